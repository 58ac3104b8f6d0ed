/*
 * Registers the small test classes and implements the hooks that stand in for storage and
 * scripting host. Constructing RecordingHooks installs it for both roles and destroying it sets
 * both to null, so two must not overlap: the end of one would leave the other uninstalled.
 */
#include "Tests/BaseClasses/TestClasses.h"

IMPLEMENT_OBJECT_CLASS(TestBaseObject);
IMPLEMENT_OBJECT_CLASS_WITH_INIT(TestDerivedObject);
IMPLEMENT_OBJECT_CLASS(TestAbstractObject);

void TestDerivedObject::InitializeClass() {}

void TestDerivedObject::CleanupClass() {}

void EnsureClassesInitialized()
{
    Object::InitializeAllClasses();
}

IMPLEMENT_OBJECT_CLASS(TestNamedObject);

RecordingHooks::RecordingHooks()
{
    SetPersistenceHooks(this);
    SetScriptingObjectHooks(this);
}

RecordingHooks::~RecordingHooks()
{
    SetPersistenceHooks(nullptr);
    SetScriptingObjectHooks(nullptr);
}

Object* RecordingHooks::LoadObjectByInstanceID(int instanceID)
{
    // Noted before the ID is looked up, so failed loads are counted too.
    loads.push_back(instanceID);
    if (std::find(availableIDs.begin(), availableIDs.end(), instanceID) == availableIDs.end())
        return nullptr;
    return Object::Produce(kTestBaseClassID, instanceID, 0);
}

bool RecordingHooks::IsObjectAvailable(int instanceID)
{
    return std::find(availableIDs.begin(), availableIDs.end(), instanceID) != availableIDs.end();
}

void RecordingHooks::MakeObjectUnpersistent(int instanceID, int mode)
{
    unpersisted.emplace_back(instanceID, mode);
}

std::uint32_t RecordingHooks::CreatePinnedHandle(MonoObject*)
{
    // Handles simply count up from 7, whatever the wrapper, so tests can predict them.
    return nextHandle++;
}

void RecordingHooks::FreeHandle(std::uint32_t handle)
{
    freedHandles.push_back(handle);
}

void RecordingHooks::ClearNativePointer(MonoObject* wrapper)
{
    // Undoes the cast made by FakeWrapper::AsMono, so the pointer must have come from there.
    reinterpret_cast<FakeWrapper*>(wrapper)->native = nullptr;
}
