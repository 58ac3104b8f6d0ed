#pragma once
// Small classes outside the class table, registered like engine classes, so tests own every live object of
// their class.

#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/NamedObject.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

inline constexpr int kTestBaseClassID = 200;
inline constexpr int kTestDerivedClassID = 201;
inline constexpr int kTestAbstractClassID = 202;

class TestBaseObject : public EditorExtension
{
    DECLARE_OBJECT_CLASS_WITH_ID(TestBaseObject, EditorExtension, kTestBaseClassID)

public:
    explicit TestBaseObject(int mode) : EditorExtension(mode) {}
};

class TestDerivedObject : public TestBaseObject
{
    DECLARE_OBJECT_CLASS_WITH_ID(TestDerivedObject, TestBaseObject, kTestDerivedClassID)

public:
    explicit TestDerivedObject(int mode) : TestBaseObject(mode) {}
    static void InitializeClass();
    static void CleanupClass();
};

class TestAbstractObject : public EditorExtension
{
    DECLARE_OBJECT_CLASS_WITH_ID(TestAbstractObject, EditorExtension, kTestAbstractClassID)

public:
    explicit TestAbstractObject(int mode) : EditorExtension(mode) {}
    virtual void Pure() = 0;
};

/// Runs the start-up registration once for the whole test program.
void EnsureClassesInitialized();

inline constexpr int kTestNamedClassID = 203;

class TestNamedObject : public NamedObject
{
    DECLARE_OBJECT_CLASS_WITH_ID(TestNamedObject, NamedObject, kTestNamedClassID)

public:
    explicit TestNamedObject(int mode) : NamedObject(mode) {}
};

/// Persistence and scripting hooks that record what the object model asks of them; installed while alive.
struct RecordingHooks : PersistenceHooks, ScriptingObjectHooks
{
    RecordingHooks();
    ~RecordingHooks() override;
    Object* LoadObjectByInstanceID(int instanceID) override;
    bool IsObjectAvailable(int instanceID) override;
    void MakeObjectUnpersistent(int instanceID, int mode) override;
    std::uint32_t CreatePinnedHandle(MonoObject* wrapper) override;
    void FreeHandle(std::uint32_t handle) override;
    void ClearNativePointer(MonoObject* wrapper) override;

    /// IDs the "file" holds; loading one produces a TestBaseObject with that ID.
    std::vector<int> availableIDs;
    std::vector<int> loads;
    std::vector<std::pair<int, int>> unpersisted;
    std::vector<std::uint32_t> freedHandles;
    std::uint32_t nextHandle = 7;
};

/// What the scripting host's wrapper looks like to the object model: a native pointer to clear.
struct FakeWrapper
{
    int instanceID = 0;
    Object* native = nullptr;
    MonoObject* AsMono() { return reinterpret_cast<MonoObject*>(this); }
};
