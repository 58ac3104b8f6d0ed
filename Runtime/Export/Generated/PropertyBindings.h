#pragma once
// The accessor pair of a component property in the binding files: the getter reads through the
// engine getter, the setter calls the engine setter; both resolve "self" first. BOOL_PROPERTY crosses
// managed booleans; PROPERTY_ENTRIES makes the two table entries.

#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cmath>
#include <initializer_list>

/// The first of a script's components that is no finite number, else 0: CHECK_FINITE_SETTING of it refuses
/// and names a vector, colour or rectangle as one setting.
inline float FirstNonFinite(std::initializer_list<float> components)
{
    for (float component : components)
        if (!std::isfinite(component))
            return component;
    return 0.0f;
}

/// A class whose settings go to the physics kit (it declares kKitBound) binds them through the kit's gate.
template <class T>
concept KitBound = requires
{
    T::kKitBound;
};

#define COMPONENT_PROPERTY(Class, Type, Name, Getter, Setter)                                                \
    Type Class##_get_##Name(MonoObject* self)                                                                \
    {                                                                                                        \
        Class* object = WrapperToNativeOrThrow<Class>(self);                                                 \
        return object != nullptr ? (Type)object->Getter() : Type();                                          \
    }                                                                                                        \
    void Class##_set_##Name(MonoObject* self, Type value)                                                    \
    {                                                                                                        \
        static_assert(!KitBound<Class>,                                                                      \
                      #Class "'s settings go to the physics kit: bind them with KIT_PROPERTY");              \
        if (Class* object = WrapperToNativeOrThrow<Class>(self))                                             \
            object->Setter(value);                                                                           \
    }

#define COMPONENT_BOOL_PROPERTY(Class, Name, Getter, Setter)                                                 \
    ScriptingBool Class##_get_##Name(MonoObject* self)                                                       \
    {                                                                                                        \
        Class* object = WrapperToNativeOrThrow<Class>(self);                                                 \
        return object != nullptr && object->Getter();                                                        \
    }                                                                                                        \
    void Class##_set_##Name(MonoObject* self, ScriptingBool value)                                           \
    {                                                                                                        \
        if (Class* object = WrapperToNativeOrThrow<Class>(self))                                             \
            object->Setter(value != 0);                                                                      \
    }

#define PROPERTY_ENTRIES(Class, Name)                                                                        \
    ZELVO_ICALL(#Class "::get_" #Name, Class##_get_##Name),                                                  \
        ZELVO_ICALL(#Class "::set_" #Name, Class##_set_##Name)
