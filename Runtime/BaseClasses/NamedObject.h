#pragma once
// NamedObject: the base of every named asset (materials, meshes, textures, clips, fonts, text assets,
// shaders, physic materials, asset bundles, flares); it adds the serialized m_Name.

#include "Runtime/BaseClasses/EditorExtension.h"

#include <string>

class NamedObject : public EditorExtension
{
    DECLARE_OBJECT_CLASS(NamedObject, EditorExtension)
    DECLARE_OBJECT_SERIALIZE(NamedObject)

public:
    explicit NamedObject(int mode) : EditorExtension(mode) {}

    const std::string& GetName() const override { return m_Name; }
    /// Stores a different name and marks the object dirty; the same name changes nothing.
    void SetName(const std::string& name) override;

protected:
    std::string m_Name;
};
