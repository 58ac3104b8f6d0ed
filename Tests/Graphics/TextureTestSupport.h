#pragma once
// What the texture tests share: the class registry started once, and textures made at run time that are
// destroyed with the test.
#include "Runtime/Graphics/Texture2D.h"

#include <memory>

/// Registers every class once for the test program (quietly).
void EnsureTextureClassesInitialized();

struct ObjectDeleter
{
    void operator()(Object* object) const;
};

template <class T>
using ObjectPtr = std::unique_ptr<T, ObjectDeleter>;

/// A fresh run-time object of class T (registered, with a negative instance ID).
template <class T>
ObjectPtr<T> MakeObject()
{
    EnsureTextureClassesInitialized();
    return ObjectPtr<T>(static_cast<T*>(Object::Produce(T::kClassID)));
}
