#pragma once
// TextAsset: a named asset holding a text (shader include files, script assets, raw text for scripts).

#include "Runtime/BaseClasses/NamedObject.h"

#include <string>

class TextAsset : public NamedObject
{
    DECLARE_OBJECT_CLASS(TextAsset, NamedObject)
    DECLARE_OBJECT_SERIALIZE(TextAsset)

public:
    explicit TextAsset(int mode) : NamedObject(mode) {}

    /// Replaces the text and marks the asset dirty.
    virtual bool SetScript(const std::string& script);
    /// What the asset stands for; the plain asset has nothing to say (script and shader assets do).
    virtual std::string GetScript() const { return std::string(); }

    const std::string& GetText() const { return m_Script; }
    const std::string& GetPathName() const { return m_PathName; }
    void SetPathName(const std::string& path) { m_PathName = path; }

protected:
    std::string m_PathName;
    std::string m_Script;
};
