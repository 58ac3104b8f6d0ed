#pragma once
// The macros that declare and implement an engine class.
//
//     class Transform : public Zelvo::Component
//     {
//         DECLARE_OBJECT_CLASS(Transform, Component)      // class ID from ClassIDs.h, Super, factory, name
//         DECLARE_OBJECT_SERIALIZE(Transform)             // the Transform template and the six transfer
//         entries
//     public:
//         explicit Transform(int mode);
//         ...
//     };
//
//     IMPLEMENT_OBJECT_CLASS(Transform)                   // in Transform.cpp, inside the class's namespace
//     IMPLEMENT_OBJECT_SERIALIZE(Transform)               // from
//     Runtime/Serialize/TransferFunctions/SerializeTransfer.h
//
// A class that hands initialize and cleanup functions to the registry declares
// `static void InitializeClass(); static void CleanupClass();` and uses IMPLEMENT_OBJECT_CLASS_WITH_INIT.
// A class is abstract (its factory makes nothing) when its row of the class table says so or when it has
// pure virtual operations. Every class needs a constructor taking the object mode (see Object).

#include "Runtime/BaseClasses/ClassIDs.h"

#include <type_traits>
#include <typeinfo>

class Object;

/// Declares a class whose ID is given explicitly (classes outside the class table, such as test classes).
#define DECLARE_OBJECT_CLASS_WITH_ID(Class, Base, ID)                                                        \
public:                                                                                                      \
    using Super = Base;                                                                                      \
    static constexpr int kClassID = (ID);                                                                    \
    static const char* GetClassStringStatic()                                                                \
    {                                                                                                        \
        return #Class;                                                                                       \
    }                                                                                                        \
    static void RegisterClass();                                                                             \
    static Object* ProduceObject(int mode);                                                                  \
    int GetClassID() const override                                                                          \
    {                                                                                                        \
        return kClassID;                                                                                     \
    }                                                                                                        \
    static_assert(ClassMatchesTableRow((ID), #Class, Base::kClassID),                                        \
                  #Class " disagrees with its row of the class table (name or base class)");                 \
                                                                                                             \
private:

/// Declares a class of the class table: its ID is ClassID(Class).
#define DECLARE_OBJECT_CLASS(Class, Base) DECLARE_OBJECT_CLASS_WITH_ID(Class, Base, CLASS_##Class)

/// Declares the class's one transfer template and the six transfer entry points that run it.
#define DECLARE_OBJECT_SERIALIZE(Class)                                                                      \
public:                                                                                                      \
    template <class TransferFunction>                                                                        \
    void Transfer(TransferFunction& transfer);                                                               \
    void TransferTypeTree(TypeTreeTransfer& transfer) override;                                              \
    void TransferSafeBinaryRead(SafeBinaryRead& transfer) override;                                          \
    void TransferBinaryWrite(BinaryWrite& transfer) override;                                                \
    void TransferSwappedBinaryRead(SwappedBinaryRead& transfer) override;                                    \
    void TransferBinaryRead(BinaryRead& transfer) override;                                                  \
    void TransferRemapPPtr(PPtrRemapTransfer& transfer) override;                                            \
                                                                                                             \
private:

#define ZELVO_IMPLEMENT_CLASS_REGISTRATION(Class, initialize, cleanup)                                       \
    Object* Class::ProduceObject(int mode)                                                                   \
    {                                                                                                        \
        /* A dependent if constexpr, so that abstract classes need no constructible body. */                 \
        return [](auto type, int objectMode) -> Object*                                                      \
        {                                                                                                    \
            using Type = typename decltype(type)::type;                                                      \
            if constexpr (std::is_abstract_v<Type>)                                                          \
            {                                                                                                \
                (void)objectMode;                                                                            \
                return nullptr;                                                                              \
            }                                                                                                \
            else                                                                                             \
                return new Type(objectMode);                                                                 \
        }(std::type_identity<Class>{}, mode);                                                                \
    }                                                                                                        \
    void Class::RegisterClass()                                                                              \
    {                                                                                                        \
        RegisterObjectClassInfo(Class::kClassID, Class::Super::kClassID, &Class::Super::RegisterClass,       \
                                #Class, typeid(Class*).name(), static_cast<int>(sizeof(Class)),              \
                                &Class::ProduceObject, std::is_abstract_v<Class>);                           \
    }                                                                                                        \
    static const bool gClassQueued_##Class =                                                                 \
        QueueClassRegistration(Class::kClassID, &Class::RegisterClass, initialize, cleanup)

/// Implements the factory and the register function and queues the class for engine start-up.
#define IMPLEMENT_OBJECT_CLASS(Class) ZELVO_IMPLEMENT_CLASS_REGISTRATION(Class, nullptr, nullptr)

/// As IMPLEMENT_OBJECT_CLASS, also handing Class::InitializeClass and Class::CleanupClass to the registry.
#define IMPLEMENT_OBJECT_CLASS_WITH_INIT(Class)                                                              \
    ZELVO_IMPLEMENT_CLASS_REGISTRATION(Class, &Class::InitializeClass, &Class::CleanupClass)

using ClassRegistrationFunction = void (*)();
using ObjectFactory = Object* (*)(int mode);

/// Queues a class for engine start-up; safe in any static initialiser. Returns true.
bool QueueClassRegistration(int classID, ClassRegistrationFunction registerClass,
                            ClassRegistrationFunction initialize, ClassRegistrationFunction cleanup);

/// The body of every register function: registers the base first when needed, then the class's own record.
/// A class whose row of the class table is abstract registers as abstract whatever its code says.
void RegisterObjectClassInfo(int classID, int baseClassID, ClassRegistrationFunction registerBase,
                             const char* name, const char* rttiName, int size, ObjectFactory factory,
                             bool isAbstractType);
