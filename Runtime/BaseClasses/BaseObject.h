#pragma once
// Object, the root of every engine object: its identity (instance ID), its flag byte, its link to the
// managed wrapper, creation by class ID, lookup by instance ID and destruction. The class registry's
// queries are static members of Object too (they are implemented in ClassRegistry.cpp).
//
// Instance IDs: objects made at run time count down from -2 in steps of 2; objects of data files take the
// positive even IDs the persistent manager hands out. 0 is no object.

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ObjectDefines.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

class TypeTreeTransfer;
class SafeBinaryRead;
class BinaryWrite;
class SwappedBinaryRead;
class BinaryRead;
class PPtrRemapTransfer;
typedef struct _MonoObject MonoObject;

/// One registered class.
struct ClassInfo
{
    ClassInfo* base = nullptr;       ///< null for Object
    ObjectFactory factory = nullptr; ///< null for Object and for classes known only from the class table
    int classID = 0;
    std::string name;
    std::string rttiName; ///< the mangled name of the pointer type, e.g. "P9Transform"
    int size = 0;
    bool isAbstract = false;
};

/// Flag byte of every object.
enum ObjectFlagBits : std::uint8_t
{
    kObjectDirtyMask = 0x03,
    kObjectLoadStateBit = 0x04,
    kObjectPersistentBit = 0x08,
    kObjectHideFlagsMask = 0xF0,
};

/// Hide-flag value that keeps an object through level changes and unloading.
constexpr int kHideFlagsDontUnload = 4;

class Object
{
public:
    using ThisType = Object;
    static constexpr int kClassID = CLASS_Object;
    static const char* GetClassStringStatic() { return "Object"; }
    static void RegisterClass();

    /// Mode 0 makes a registered object (instance ID assigned, entered in the instance-ID map); any other
    /// mode makes an unregistered object with instance ID 0.
    explicit Object(int mode);
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    virtual ~Object();

    /// Objects come from pools by size (BaseObject.cpp); a class aligned beyond the heap's alignment comes
    /// from the heap.
    static void* operator new(std::size_t size);
    static void operator delete(void* memory, std::size_t size);
    static void* operator new(std::size_t size, std::align_val_t alignment);
    static void operator delete(void* memory, std::size_t size, std::align_val_t alignment);
    /// Called after the object was read from a file (mode 1) or made or copied at run time (mode 0).
    virtual void AwakeAfterLoad(int mode);
    /// Called once the data an object depends on is loaded.
    virtual void PrepareAfterLoad() {}
    /// Validates and repairs references after loading.
    virtual void CheckConsistency() {}
    /// Sets the serialized fields to their defaults.
    virtual void Reset() {}
    virtual const std::string& GetName() const;
    virtual void SetName(const std::string& name);
    /// Called on a fresh copy: drops what must not be shared with the original.
    virtual void ClearLinksAfterCopy();
    virtual int GetClassID() const { return kClassID; }
    /// Stores the low 4 bits of flags as the hide flags.
    virtual void SetHideFlags(int flags);
    /// True for objects whose behaviour is a managed script.
    virtual bool IsScriptBacked() const { return false; }
    virtual void TransferTypeTree(TypeTreeTransfer&) {}
    virtual void TransferSafeBinaryRead(SafeBinaryRead&) {}
    virtual void ReservedHook() {}
    virtual void TransferBinaryWrite(BinaryWrite&) {}
    virtual void TransferSwappedBinaryRead(SwappedBinaryRead&) {}
    virtual void TransferBinaryRead(BinaryRead&) {}
    virtual void TransferRemapPPtr(PPtrRemapTransfer&) {}

    /// Object has no fields; derived transfers start with Super::Transfer(transfer).
    template <class TransferFunction>
    void Transfer(TransferFunction&)
    {
    }

    int GetInstanceID() const { return m_InstanceID; }

    void SetDirty() { m_Flags |= kObjectDirtyMask; }
    bool IsPersistent() const { return (m_Flags & kObjectPersistentBit) != 0; }
    void SetIsPersistent(bool persistent)
    {
        m_Flags = persistent ? (m_Flags | kObjectPersistentBit) : (m_Flags & ~kObjectPersistentBit);
    }
    int GetHideFlags() const { return m_Flags >> 4; }
    /// The whole flag byte, for the persistent manager's load bookkeeping.
    std::uint8_t GetFlagByte() const { return m_Flags; }
    void SetFlagByte(std::uint8_t flags) { m_Flags = flags; }

    MonoObject* GetCachedMonoObject() const { return m_MonoObject; }
    std::uint32_t GetGCHandle() const { return m_GCHandle; }
    /// Links object to its managed wrapper under a pinned handle, or unlinks it (wrapper null): the wrapper
    /// then reports a dead object.
    static void SetManagedReference(Object* object, MonoObject* wrapper);

    /// Makes an object of a registered class. Mode 0 registers it under instanceID (0: a fresh runtime ID);
    /// other modes give an unregistered object carrying instanceID. Null for unknown or abstract classes.
    static Object* Produce(int classID, int instanceID = 0, int mode = 0);
    /// The live object with that ID, or null; never loads.
    static Object* LookupInstanceID(int instanceID);
    /// The live object with that ID, else the one the persistent manager loads, else null.
    static Object* IDToPointer(int instanceID);
    static bool IsInstanceIDAvailable(int instanceID);
    /// The class of the object of that ID: the live object's, else the one its file stores when that file is
    /// open; -1 when neither is known. Loads and opens nothing, so a reader may ask it while it reads.
    static int GetKnownClassID(int instanceID);
    /// Counts the live objects of classID or a subclass, appending their IDs (or pointers) when asked.
    static int FindAllDerivedObjects(int classID, std::vector<int>* instanceIDs);
    static int FindAllDerivedObjectPointers(int classID, std::vector<Object*>* objects);
    const std::string& GetClassName() const { return ClassIDToString(GetClassID()); }

    // Class registry.
    static void RegisterClassInfo(int classID, int baseClassID, const std::string& name, const char* rttiName,
                                  int size, ObjectFactory factory, bool isAbstract);
    /// Runs every queued register function in ascending class ID, completes the records from the class table
    /// and builds the derivation matrix. Once.
    static void InitializeAllClasses();
    /// Runs every queued initialize function in ascending class ID.
    static void InitializeClassesAfterGraphics();
    /// Runs every queued cleanup function in ascending class ID and frees the registration table.
    static void CleanupAllClasses();
    static inline const ClassInfo* FindClassInfo(int classID);
    static int GetSuperClassID(int classID);
    static const std::string& ClassIDToString(int classID);
    static int StringToClassID(const char* name);
    static int StdStringToClassID(const std::string& name);
    static int ClassIDFromRTTIName(const char* rttiName);
    static inline bool IsDerivedFromClassID(int derived, int base);
    static bool DerivesFromClass(const Object* object, int base)
    {
        return object != nullptr && IsDerivedFromClassID(object->GetClassID(), base);
    }
    /// Appends, in ascending class ID, every registered class deriving from base (base included).
    static void FindAllDerivedClasses(int base, std::vector<int>& classIDs, bool onlyNonAbstract);
    /// True when code of the class registered it (not only its row of the class table).
    static bool IsClassImplemented(int classID);

private:
    /// FindClassInfo for IDs beyond the plain table.
    static const ClassInfo* FindClassInfoOutsideTable(int classID);

    int m_InstanceID;
    std::uint8_t m_Flags;
    std::uint8_t m_Spare;
    std::uint32_t m_GCHandle;
    MonoObject* m_MonoObject;
};

// The derivation matrix, kept in two plain globals so the hot callers test one bit inline.
extern const std::uint32_t* gClassDerivationWords;
extern int gClassDerivationCount;

// The registry's records by class ID, also kept in plain globals: every produced object looks its class up.
extern const ClassInfo* const* gClassInfoByID;
extern std::size_t gClassInfoByIDCount;

inline const ClassInfo* Object::FindClassInfo(int classID)
{
    if (static_cast<unsigned>(classID) < gClassInfoByIDCount)
        return gClassInfoByID[static_cast<unsigned>(classID)];
    return FindClassInfoOutsideTable(classID);
}

inline bool Object::IsDerivedFromClassID(int derived, int base)
{
    const unsigned count = static_cast<unsigned>(gClassDerivationCount);
    if (static_cast<unsigned>(derived) >= count || static_cast<unsigned>(base) >= count)
        return false;
    const std::size_t bit = static_cast<std::size_t>(derived) * count + static_cast<unsigned>(base);
    return ((gClassDerivationWords[bit >> 5] >> (bit & 31)) & 1u) != 0;
}

/// Loads the object of that ID through the persistent manager; null for 0 or when it cannot be loaded.
Object* LoadObjectByInstanceID(int instanceID);
/// Detaches the object from its file and destroys it; null is ignored.
void DeleteObject(Object* object);

/// While true, the managed DestroyImmediate is refused (set around physics callbacks).
void SetDisallowImmediateDestruction(bool disallow);
bool GetDisallowImmediateDestruction();

/// Queues a class's three start-up functions by class ID; a second registration of an ID is reported and
/// replaces the first.
void RegisterClassById(int classID, ClassRegistrationFunction registerClass,
                       ClassRegistrationFunction initialize, ClassRegistrationFunction cleanup);

/// What the object model needs of the persistent manager. The persistence layer installs one; without it
/// nothing loads and nothing is available beyond the live objects.
class PersistenceHooks
{
public:
    virtual ~PersistenceHooks() = default;
    /// Reads the object of that ID from its file; null when it cannot.
    virtual Object* LoadObjectByInstanceID(int instanceID) = 0;
    /// True when the ID maps to an object present in its file whose class is registered and not abstract.
    virtual bool IsObjectAvailable(int instanceID) = 0;
    /// Detaches the ID from its file (mode as the persistent manager defines it).
    virtual void MakeObjectUnpersistent(int instanceID, int mode) = 0;
    /// The class ID the ID's file stores for it while that file is open; -1 otherwise. Opens nothing.
    virtual int GetStoredClassID(int /*instanceID*/) { return -1; }
    /// The path of the ID's file; empty for an ID in no file.
    virtual std::string GetPathNameOfInstanceID(int /*instanceID*/) { return std::string(); }
};
void SetPersistenceHooks(PersistenceHooks* hooks);
PersistenceHooks* GetPersistenceHooks();

/// What the object model needs of the scripting host to keep and drop managed wrappers.
class ScriptingObjectHooks
{
public:
    virtual ~ScriptingObjectHooks() = default;
    /// A pinned runtime handle that keeps wrapper alive.
    virtual std::uint32_t CreatePinnedHandle(MonoObject* wrapper) = 0;
    virtual void FreeHandle(std::uint32_t handle) = 0;
    /// Clears the wrapper's cached native-object pointer so that it reports a dead object.
    virtual void ClearNativePointer(MonoObject* wrapper) = 0;
};
void SetScriptingObjectHooks(ScriptingObjectHooks* hooks);
ScriptingObjectHooks* GetScriptingObjectHooks();
