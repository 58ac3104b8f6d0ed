#pragma once
// What the material and shader asset tests share: the class registry started once, and objects made at
// run time that are destroyed with the test.
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

#include <memory>
#include <string>

namespace MaterialTest
{
inline void EnsureClasses()
{
    Object::InitializeAllClasses();
}

struct Deleter
{
    void operator()(Object* object) const { DeleteObject(object); }
};
template <class T>
using Owned = std::unique_ptr<T, Deleter>;

template <class T>
Owned<T> Make()
{
    EnsureClasses();
    return Owned<T>(static_cast<T*>(Object::Produce(T::kClassID)));
}

inline Owned<Shader> MakeShader(const std::string& text)
{
    Owned<Shader> shader = Make<Shader>();
    shader->SetScript(text);
    return shader;
}

inline int Prop(const char* name)
{
    return FastPropertyName(name).index;
}
} // namespace MaterialTest
