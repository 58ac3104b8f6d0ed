#pragma once
// References between objects. Stored data names objects by instance ID only, so a reference can name an
// object that is not loaded yet; following it loads the object on demand.
//
// PPtr<T> holds the instance ID. TaggedPPtr<T> is the same reference for owners that follow it often: one
// pointer-sized word holding either the object pointer (bit 0 clear) or the unresolved instance ID with bit 0
// set (instance IDs are even); the first access resolves it and writes the pointer back.
//
// Serialized, both are m_FileID and m_PathID (two SInt32); the transfer visitors convert, through the
// persistent manager, with GetInstanceID/SetInstanceID. Stored data may name an object of another class
// than the reference's (a damaged or edited file): following such a reference gives null, and says so once.

#include "Runtime/BaseClasses/BaseObject.h"

#include <compare>
#include <cstdint>
#include <string>
#include <type_traits>

/// The object as a T, or null when it is of another class. The derivation bit test answers once the
/// registry is built; a class it does not know yet falls back to the language's own check.
template <class T>
T* CastObjectTo(Object* object)
{
    if constexpr (std::is_same_v<T, Object>)
        return object;
    else
    {
        if (object == nullptr)
            return nullptr;
        if (Object::DerivesFromClass(object, T::kClassID))
            return static_cast<T*>(object);
        return dynamic_cast<T*>(object);
    }
}

/// Says, once for each object and class asked for, that a reference to a T names an object of another
/// class and reads as missing; with the object that holds it and that object's file when the reference was
/// read from one (see StoredReferenceHolderScope).
void ReportReferenceToAnotherClass(int instanceID, const Object& object, int expectedClassID);
/// Forgets what ReportReferenceToAnotherClass said and what the readers noted for it: instance IDs are given
/// again by a new persistent manager.
void ForgetReportedReferencesToAnotherClass();

/// While one lives, the references a file's reader reads are taken to be held by the object of that ID (the
/// one being read). A reference whose object is already known to be of another class than the reference's
/// is noted with its holder, so that following it later can say where it is stored.
class StoredReferenceHolderScope
{
public:
    explicit StoredReferenceHolderScope(int holderInstanceID);
    ~StoredReferenceHolderScope();
    StoredReferenceHolderScope(const StoredReferenceHolderScope&) = delete;
    StoredReferenceHolderScope& operator=(const StoredReferenceHolderScope&) = delete;

private:
    int m_Outer;
};
/// The readers call this for each reference to an object of class expectedClassID they read.
void NoteStoredReference(int instanceID, int expectedClassID);

template <class T>
class PPtr
{
public:
    PPtr() = default;
    PPtr(T* object) : m_InstanceID(object != nullptr ? object->GetInstanceID() : 0) {}
    PPtr& operator=(T* object)
    {
        m_InstanceID = object != nullptr ? object->GetInstanceID() : 0;
        return *this;
    }

    static PPtr FromInstanceID(int instanceID)
    {
        PPtr p;
        p.m_InstanceID = instanceID;
        return p;
    }
    int GetInstanceID() const { return m_InstanceID; }
    void SetInstanceID(int instanceID) { m_InstanceID = instanceID; }

    /// The object: live, else loaded from its file; null for 0 or when it cannot be loaded.
    /// A reference to an object of another class (a corrupt or edited file) reads as null.
    T* Get() const
    {
        Object* object = Object::IDToPointer(m_InstanceID);
        T* typed = CastObjectTo<T>(object);
        if constexpr (!std::is_same_v<T, Object>)
        {
            if (typed == nullptr && object != nullptr)
                ReportReferenceToAnotherClass(m_InstanceID, *object, T::kClassID);
        }
        return typed;
    }
    operator T*() const { return Get(); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }

    /// True when the ID names a live object or one its file can produce.
    bool IsValid() const { return m_InstanceID != 0 && Object::IsInstanceIDAvailable(m_InstanceID); }
    bool IsNull() const { return m_InstanceID == 0; }

    friend bool operator==(const PPtr& a, const PPtr& b) { return a.m_InstanceID == b.m_InstanceID; }
    friend bool operator!=(const PPtr& a, const PPtr& b) { return a.m_InstanceID != b.m_InstanceID; }
    friend bool operator<(const PPtr& a, const PPtr& b) { return a.m_InstanceID < b.m_InstanceID; }
    // Without this, pairs and tuples holding a reference would order by the conversion to T*: by address,
    // and with a load from file for each comparison.
    friend std::strong_ordering operator<=>(const PPtr& a, const PPtr& b)
    {
        return a.m_InstanceID <=> b.m_InstanceID;
    }

    /// Tells the reader's note keeping of a reference just read (see StoredReferenceHolderScope).
    static void NoteRead(int instanceID)
    {
        if constexpr (!std::is_same_v<T, Object>)
            NoteStoredReference(instanceID, T::kClassID);
    }

    /// The serialized type name, "PPtr<" + class name + ">", built once per class.
    static const char* GetTypeString()
    {
        static const std::string typeString = std::string("PPtr<") + T::GetClassStringStatic() + ">";
        return typeString.c_str();
    }

private:
    int m_InstanceID = 0;
};

template <class T>
class TaggedPPtr
{
public:
    TaggedPPtr() = default;
    TaggedPPtr(T* object) : m_Word(reinterpret_cast<std::uintptr_t>(object)) {}
    TaggedPPtr& operator=(T* object)
    {
        m_Word = reinterpret_cast<std::uintptr_t>(object);
        return *this;
    }

    static TaggedPPtr FromInstanceID(int instanceID)
    {
        TaggedPPtr p;
        p.SetInstanceID(instanceID);
        return p;
    }

    /// Stores an unresolved reference (the form a read from a file leaves; ID 0 reads as 1 and resolves to
    /// null).
    void SetInstanceID(int instanceID)
    {
        m_Word = static_cast<std::uintptr_t>(static_cast<std::intptr_t>(instanceID)) | 1u;
    }
    /// The referenced instance ID without resolving: from the unresolved word, else the pointed object's.
    int GetInstanceID() const
    {
        if (IsUnresolved())
            return UnresolvedID();
        const T* object = reinterpret_cast<const T*>(m_Word);
        return object != nullptr ? object->GetInstanceID() : 0;
    }

    /// The object, resolving and writing back on first access (also when the answer is null).
    T* Get()
    {
        if (IsUnresolved())
            m_Word = reinterpret_cast<std::uintptr_t>(PPtr<T>::FromInstanceID(UnresolvedID()).Get());
        return reinterpret_cast<T*>(m_Word);
    }
    operator T*() { return Get(); }
    T* operator->() { return Get(); }
    T& operator*() { return *Get(); }

    bool IsUnresolved() const { return (m_Word & 1u) != 0; }
    /// The raw word, for tests and the transfer visitors.
    std::uintptr_t GetWord() const { return m_Word; }

    static const char* GetTypeString() { return PPtr<T>::GetTypeString(); }
    static void NoteRead(int instanceID) { PPtr<T>::NoteRead(instanceID); }

private:
    int UnresolvedID() const
    {
        return static_cast<int>(static_cast<std::intptr_t>(m_Word & ~std::uintptr_t(1)));
    }

    std::uintptr_t m_Word = 0;
};
