// The managed API's core as scripts use it: a behaviour moving a transform, the log levels, the preference
// store behind PlayerPrefs, and the release of reference-counted records from the finalizer thread.

#include "MonoTestFixture.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Export/ScriptingRandom.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/RefCountedRecord.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Preferences/PreferenceStore.h"
#include "Runtime/Serialize/TransferUtility.h"

#include <csignal>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace
{
// Copies a value-type field straight into the native matrix, so the managed struct must have the
// same size and element order as m_Data. A missing field fails the test without stopping it, and
// the default-constructed matrix is returned.
Matrix4x4f ReadMatrixField(MonoObject* instance, const char* name)
{
    Matrix4x4f matrix;
    MonoClassField* field = mono_class_get_field_from_name(mono_object_get_class(instance), name);
    EXPECT_NE(field, nullptr) << name;
    if (field != nullptr)
        mono_field_get_value(instance, field, matrix.m_Data);
    return matrix;
}

// Runs a static method and returns its string. The result is cast without a type check, so the
// method must return a string or nothing; null and void both come back as an empty string. Entries
// of the argument array are addresses for value types and object pointers for reference types.
std::string CallCore(MonoImage* image, const char* method, void** arguments = nullptr,
                     const char* className = "CoreCalls")
{
    MonoClass* klass = mono_class_from_name(image, "", className);
    // The count -1 accepts any number of parameters, so method names in these classes should not
    // be overloaded.
    MonoMethod* found = klass != nullptr ? mono_class_get_method_from_name(klass, method, -1) : nullptr;
    EXPECT_NE(found, nullptr) << method;
    if (found == nullptr)
        return std::string();
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(found, nullptr, arguments, &exception);
    EXPECT_EQ(exception, nullptr) << method;
    return result != nullptr ? MonoStringToStdString(reinterpret_cast<MonoString*>(result)) : std::string();
}

class ManagedCore : public ScriptTest
{
protected:
    // CoreCalls, AssetCalls and CrashCalls are looked up in this image, so the index depends on
    // the order of the manager's assemblies.
    MonoImage* Image() { return m_Scene->manager->GetAssemblyImage(2); }
    // Declaring Call here hides the Call that other tests use on a behaviour; in this fixture the
    // name means a static method found by class.
    std::string Call(const char* method, void** arguments = nullptr, const char* className = "CoreCalls")
    {
        return CallCore(Image(), method, arguments, className);
    }
};

TEST_F(ManagedCore, BehaviourMovingATransformGivesTheEngineWorldMatrix)
{
    Zelvo::GameObject* gameObject = CreateGameObjectWithComponents("mover", {"Transform"});
    m_GameObjectIDs.push_back(gameObject->GetInstanceID());
    MonoBehaviour* behaviour = AddScript(*gameObject, "MovingScript");
    StepFrames(3);

    // Three frames: x moved to 3, turned 3 x 30 = 90 degrees about y, scaled 2 along y.
    Matrix4x4f expected;
    // The angle is in radians: 1.5707964 is a quarter turn.
    expected.SetTRS(Vector3f(3, 0, 0), AxisAngleToQuaternion(Vector3f(0, 1, 0), 1.5707964f),
                    Vector3f(1, 2, 1));
    const Matrix4x4f engine = gameObject->QueryComponent<Transform>()->GetLocalToWorldMatrix();
    const Matrix4x4f managed = ReadMatrixField(behaviour->GetInstance(), "managedLocalToWorld");
    const Matrix4x4f managedTRS = ReadMatrixField(behaviour->GetInstance(), "managedTRS");
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_NEAR(engine[i], expected[i], 1e-5f) << i;
        // The managed property has to hand over the engine's own matrix, so the match is exact.
        // The other two comparisons allow 1e-5 because their matrices are calculated separately
        // and rounding differs.
        EXPECT_EQ(managed[i], engine[i]) << i;
        EXPECT_NEAR(managedTRS[i], engine[i], 1e-5f) << i;
    }
}

TEST_F(ManagedCore, DebugLogsEachLevelWithItsContextAndRefusesNullOnlyForErrors)
{
    Zelvo::GameObject* context = MakeGameObject("context");
    void* arguments[] = {GetMonoWrapper(context)};
    LogCapture capture;
    Call("LogLevels", arguments);
    const std::string log = capture.Take();
    // Numbers log their decimal text; null logs the placeholder.
    for (const char* line : {"42 (Filename: Runtime/Export/Generated/BaseClass",
                             "Null (Filename:", "careful (Filename:", "broken (Filename:"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    // Null is accepted as a plain message above, but as an error it has to raise; the script
    // catches that and answers "raised".
    EXPECT_EQ(Call("LogErrorOfNull"), "raised");
}

TEST_F(ManagedCore, DestroyImmediateKeepsAnAssetUnlessAssetsAreAllowed)
{
    TextAsset* asset = static_cast<TextAsset*>(Object::Produce(CLASS_TextAsset));
    const int id = asset->GetInstanceID();
    asset->SetIsPersistent(true); // as an object of a data file is
    bool allow = false;
    // The array holds the address of allow, so setting the variable to true further down changes
    // the next call made with the same array.
    void* refused[] = {GetMonoWrapper(asset), &allow};
    LogCapture capture;
    Call("DestroyNow", refused, "AssetCalls");
    EXPECT_NE(capture.Take().find("Refusing to destroy an asset immediately"), std::string::npos);
    // The steps below use the asset again, so the test stops here if the refused call destroyed it
    // after all.
    ASSERT_EQ(Object::LookupInstanceID(id), asset);

    allow = true;
    Call("DestroyNow", refused, "AssetCalls");
    EXPECT_EQ(Object::LookupInstanceID(id), nullptr);

    // Objects made at run time need no permission.
    Zelvo::GameObject* made = CreateGameObjectWithComponents("made", {});
    // The ID is read first because the pointer is no longer valid once the object is destroyed;
    // looking the ID up is then the way to check.
    const int madeID = made->GetInstanceID();
    allow = false;
    void* plain[] = {GetMonoWrapper(made), &allow};
    Call("DestroyNow", plain, "AssetCalls");
    EXPECT_EQ(Object::LookupInstanceID(madeID), nullptr);
}

TEST_F(ManagedCore, TextAssetTextEndsAtTheFirstZeroWhileBytesKeepEverything)
{
    TextAsset* asset = static_cast<TextAsset*>(Object::Produce(CLASS_TextAsset));
    // The length 9 counts four letters, the zero and four more letters. Without it the string
    // would end at the zero and the test would prove nothing.
    asset->SetScript(std::string("line\0rest", 9));
    void* arguments[] = {GetMonoWrapper(asset)};
    EXPECT_EQ(Call("TextAndBytes", arguments, "AssetCalls"), "line|9|line");
    DeleteObject(asset);
}

TEST_F(ManagedCore, CommitSuicideEndsTheProcessTheDefinedWay)
{
    MonoClass* klass = mono_class_from_name(Image(), "", "CrashCalls");
    MonoMethod* method = mono_class_get_method_from_name(klass, "CommitSuicide", 1);
    ASSERT_NE(method, nullptr);
    // Shared by the child process and this one. The mode is a value type, so its address is
    // passed.
    auto commit = [method](int mode)
    {
        void* arguments[] = {&mode};
        mono_runtime_invoke(method, nullptr, arguments, nullptr);
    };
    // Mode 0 announces a null dereference (on standard output) but aborts instead of making one. The
    // runtime's threads make a forked child unsafe, so the child is a process started again for this test.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The exact signal matters: a real null dereference would normally end the child with SIGSEGV
    // instead of SIGABRT.
    EXPECT_EXIT(commit(0), testing::KilledBySignal(SIGABRT), "");
    LogCapture capture;
    // Runs in the test process itself, so reaching the next line already shows that this mode
    // returns after logging.
    commit(1);
    commit(7); // unknown modes do nothing
    EXPECT_NE(capture.Take().find("Intentionally caused fatal error"), std::string::npos);
}

struct AbstractCase
{
    const char* name;
    const char* version; // of the build settings; null: none
    // Whether the behaviour is expected to get a managed instance despite its abstract class.
    bool hasInstance;
};

class AbstractScripts : public ScriptTest, public testing::WithParamInterface<AbstractCase>
{
};

// Only data older than 2.1 keeps the lenient treatment: 1.6.0 gets an instance, 2.1a1 and 2.2b3 do
// not. Missing build settings count as new data.
TEST_P(AbstractScripts, DataOlderThanTheAbstractRuleStillGetsAnInstance)
{
    BuildSettings* settings = nullptr;
    if (GetParam().version != nullptr)
    {
        // The stored version text (five characters padded to eight) ends the stored form.
        settings = static_cast<BuildSettings*>(Object::Produce(CLASS_BuildSettings));
        std::vector<UInt8> bytes;
        WriteObjectToMemory(*settings, bytes);
        // Copies exactly five characters over the old text and leaves the stored length alone, so
        // each version in the table must be five characters long.
        std::memcpy(bytes.data() + bytes.size() - 8, GetParam().version, 5);
        ReadObjectFromMemory(*settings, bytes);
        settings->AwakeAfterLoad(1);
        // Guards the byte patch: if the stored layout changes and the version is no longer at the
        // end, the test stops here.
        ASSERT_EQ(settings->GetVersion(), GetParam().version);
        // Has to be in place before the behaviour receives its script, since the version decides
        // whether an instance is made.
        GetManagerTable().m_Managers[kBuildSettingsSlot] = settings;
    }
    Zelvo::GameObject* gameObject = MakeGameObject("abstract");
    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(Object::Produce(CLASS_MonoBehaviour));
    gameObject->AddComponentInternal(behaviour);
    behaviour->SetScript(Script("AbstractBehaviour"));
    EXPECT_EQ(behaviour->GetInstance() != nullptr, GetParam().hasInstance);
    if (settings != nullptr)
    {
        // The table holds a plain pointer, so the slot is cleared before the settings are deleted;
        // otherwise later lookups would find a dead object.
        GetManagerTable().m_Managers[kBuildSettingsSlot] = nullptr;
        DeleteObject(settings);
    }
}

// The last argument names each case after its name field. GoogleTest needs these names to be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Versions, AbstractScripts,
                         testing::Values(AbstractCase{"Older", "1.6.0", true},
                                         AbstractCase{"First", "2.1a1", false},
                                         AbstractCase{"Newer", "2.2b3", false},
                                         AbstractCase{"NoBuildSettings", nullptr, false}),
                         [](const testing::TestParamInfo<AbstractCase>& info) { return info.param.name; });

// Gives each test an empty preference folder of its own, so stored values neither come from nor
// reach another test.
class ManagedPreferences : public ManagedCore
{
protected:
    void SetUp() override
    {
        ManagedCore::SetUp();
        // The process ID keeps test processes running at the same time apart; the removal below
        // clears leftovers of an earlier process that had the same ID.
        m_Folder = std::filesystem::temp_directory_path() / ("ManagedPreferences" + std::to_string(getpid()));
        std::filesystem::remove_all(m_Folder);
        SetPreferenceFolder(m_Folder.string());
    }
    void TearDown() override
    {
        // The store is pointed away from the folder before the folder is deleted.
        SetPreferenceFolder("");
        std::filesystem::remove_all(m_Folder);
        ManagedCore::TearDown();
    }
    std::filesystem::path m_Folder;
};

TEST_F(ManagedPreferences, RoundTripAndSurviveARestartAfterTheFramesWrite)
{
    Call("StorePreferences");
    // The literal is split before "bing" because a hex escape takes every hex digit that follows,
    // and b is one; joined, the escape would no longer end at B8.
    const std::string stored = "3|2.5|\xC3\x86r\xC3\xB8sk\xC3\xB8"
                               "bing \xE2\x9C\x88|True|2||fallback|0";
    EXPECT_EQ(Call("ReadPreferences"), stored);

    // The player ends without its shutdown after the frame's scheduled write: the next run finds the values.
    EXPECT_TRUE(GetPreferenceStore().SynchronizeIfDue(50.0));
    // Setting the same folder again stands for a new run: the store has to take its values from
    // the file, not from memory.
    SetPreferenceFolder(m_Folder.string());
    EXPECT_EQ(Call("ReadPreferences"), stored);

    Call("DeleteLives");
    EXPECT_TRUE(GetPreferenceStore().SynchronizeIfDue(51.0));
    SetPreferenceFolder(m_Folder.string());
    // The first field was 3; after the delete it reads as 0, and that has to survive the reload as
    // well.
    EXPECT_EQ(Call("ReadPreferences").substr(0, 2), "0|");
}

TEST_F(ManagedPreferences, SettersKeepTheValueWhenTheDiskRefusesTheWrite)
{
    void* arguments[] = {CreateMonoString("key")};
    EXPECT_EQ(Call("SetStringReports", arguments), "stored");
    EXPECT_TRUE(GetPreferenceStore().SynchronizeIfDue(50.0));
    // The write must be finished before the file is replaced, or a late writer could put the file
    // back.
    EXPECT_TRUE(GetPreferenceStore().WaitForWrites());
    // A folder where the store's file goes: no one, not even the superuser, can replace it by a file.
    const std::string file = GetPreferenceStore().GetFilePath();
    std::filesystem::remove(file);
    // The inner folder keeps the outer one from being empty, so a plain remove cannot clear the
    // way for the file.
    std::filesystem::create_directories(file + "/taken");
    // The setter changes memory only: it answers as the store does, always true.
    EXPECT_EQ(Call("SetStringReports", arguments), "stored");
    LogCapture capture;
    // True says only that a write was due and started. The failure appears in WaitForWrites, and
    // the changes then still count as unsaved.
    EXPECT_TRUE(GetPreferenceStore().SynchronizeIfDue(51.0));
    EXPECT_FALSE(GetPreferenceStore().WaitForWrites());
    EXPECT_TRUE(capture.Contains("Could not write the preference file"));
    EXPECT_TRUE(GetPreferenceStore().HasUnsavedChanges());
}

// Reports its own deletion through a flag. The destructor writes through the pointer, so the flag
// has to outlive the record.
struct CountedRecord : RefCountedRecord
{
    explicit CountedRecord(bool* deleted) : m_Deleted(deleted) {}
    ~CountedRecord() override { *m_Deleted = true; }
    bool* m_Deleted;
};

TEST_F(ManagedCore, FinalizerReleasesOfRefCountedRecordsWaitForTheMainThread)
{
    bool deleted = false;
    CountedRecord* record = new CountedRecord(&deleted);
    MonoClass* klass = m_Scene->manager->GetCommonClasses().refCounted;
    ASSERT_NE(klass, nullptr);
    MonoObject* first = CreateRefCountedMonoWrapper(record, klass);
    MonoObject* second = CreateRefCountedMonoWrapper(record, klass);
    // Each wrapper holds one reference, so two wrappers give two. The test keeps none of its own,
    // and the record goes with the last wrapper's release.
    ASSERT_EQ(record->GetRefCount(), 2);
    EXPECT_EQ(GetRefCountedRecord(first), record);

    // Two wrappers of one record are equal; the release call is what the finalizer makes.
    MonoMethod* equals = mono_class_get_method_from_name(mono_get_object_class(), "Equals", 1);
    void* other[] = {second};
    MonoObject* same =
        mono_runtime_invoke(mono_object_get_virtual_method(first, equals), first, other, nullptr);
    EXPECT_TRUE(*static_cast<bool*>(mono_object_unbox(same)));

    MonoMethod* release = mono_class_get_method_from_name(klass, "Release", 0);
    ASSERT_NE(release, nullptr);
    // The finalizer only queues: the counts are the main thread's.
    mono_runtime_invoke(release, first, nullptr, nullptr);
    mono_runtime_invoke(release, second, nullptr, nullptr);
    EXPECT_EQ(record->GetRefCount(), 2);
    EXPECT_FALSE(deleted);
    // The wrapper loses its pointer at once, although the record itself lives until the queue is
    // processed.
    EXPECT_EQ(GetRefCountedRecord(first), nullptr);
    // Both queued releases are applied here, taking the count from 2 to 0, which deletes the
    // record.
    ProcessQueuedRefCountedReleases();
    EXPECT_TRUE(deleted);
}
// The player's --random-seed: the host fixes the generator the scripts draw from.
TEST_F(ManagedCore, AHostSeedRepeatsTheScriptsDraws)
{
    MonoImage* engine = m_Scene->manager->GetEngineImage();
    // Draws through the managed getter, as a script would. Draws lie between 0 and 1, so the -1
    // returned for a failed call cannot pass for one.
    const auto draw = [engine]()
    {
        MonoObject* value = ScriptingTest::CallStatic(engine, "ZelvoEngine", "Random", "get_value");
        EXPECT_NE(value, nullptr);
        return value != nullptr ? *static_cast<float*>(mono_object_unbox(value)) : -1.0f;
    };
    // State 0 * 214013 + 2531011 = 2531011; (2531011 >> 16) & 0x7FFF = 38, scaled by 1 / 32767.
    SetScriptingRandomSeed(0);
    EXPECT_FLOAT_EQ(draw(), 38 * 3.0518509e-05f);
    SetScriptingRandomSeed(1);
    // A braced list is evaluated from left to right, so the array keeps the order of the draws.
    const float first[] = {draw(), draw(), draw()};
    SetScriptingRandomSeed(1);
    // The same seed repeats the same arithmetic, so the draws are compared exactly, without a
    // tolerance.
    for (float expected : first)
        EXPECT_EQ(draw(), expected);
}
} // namespace
