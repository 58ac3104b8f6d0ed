#pragma once
// The accessor pairs of the settings scripts hand the physics kit: as COMPONENT_PROPERTY, but the setter
// passes the value through the kit's gate (CHECK_KIT_VALUE), named "Class.name", and calls the engine setter
// only with a value the kit can take. Every physics setter of the bindings is made with these.

#include "Runtime/Dynamics/KitValue.h"
#include "Runtime/Export/Generated/PropertyBindings.h"

#define KIT_PROPERTY(Class, Type, Name, Getter, Setter)                                                      \
    Type Class##_get_##Name(MonoObject* self)                                                                \
    {                                                                                                        \
        Class* object = WrapperToNativeOrThrow<Class>(self);                                                 \
        return object != nullptr ? (Type)object->Getter() : Type();                                          \
    }                                                                                                        \
    void Class##_set_##Name(MonoObject* self, Type value)                                                    \
    {                                                                                                        \
        Class* object = WrapperToNativeOrThrow<Class>(self);                                                 \
        if (object != nullptr && CHECK_KIT_VALUE(value, #Class "." #Name, object->GetInstanceID()))          \
            object->Setter(value);                                                                           \
    }
