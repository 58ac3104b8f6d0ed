#pragma once
// CGProgram: a GPU program text kept as an asset. This device builds no GPU programs, so the asset only
// carries its text; it stores exactly the fields of a TextAsset.

#include "Runtime/Mono/TextAsset.h"

#include <string>

class CGProgram : public TextAsset
{
    DECLARE_OBJECT_CLASS(CGProgram, TextAsset)
    DECLARE_OBJECT_SERIALIZE(CGProgram)

public:
    explicit CGProgram(int mode) : TextAsset(mode) {}

    /// The program's own name: the part of its program text after the last '/', all of it without one.
    std::string GetScript() const override;

    const std::string& GetCGProgram() const { return m_CGProgram; }
    void SetCGProgram(const std::string& text) { m_CGProgram = text; }

private:
    std::string m_CGProgram;
};
