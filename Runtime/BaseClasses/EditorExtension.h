#pragma once
// EditorExtension: the common base of everything that lives in a scene or a data file (game objects,
// components, game managers, named assets).

#include "Runtime/BaseClasses/BaseObject.h"

class EditorExtension : public Object
{
    DECLARE_OBJECT_CLASS(EditorExtension, Object)
    DECLARE_OBJECT_SERIALIZE(EditorExtension)

public:
    explicit EditorExtension(int mode) : Object(mode) {}
    /// Nothing is a prefab at run time.
    virtual bool IsPrefab() const { return false; }
};
