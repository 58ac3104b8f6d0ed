#include "Managed/Tests/Support/ScriptingTestHost.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Misc/AssetBundle.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Network/NetworkRecords.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeTransfer.h"
#include "Tests/Serialize/SerializeTestUtilities.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Scripts' view of a bundle made in memory: two assets under one name, a name stored with capitals and an
// entry whose asset is gone.
class AssetBundleBindings : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ScriptingTest::StartOnce());
        LogCapture quiet;
        m_Scene = std::make_unique<ScriptingTest::Scene>(std::vector<std::pair<std::string, std::string>>{});
        m_Text = static_cast<TextAsset*>(Object::Produce(CLASS_TextAsset));
        m_Prefab = CreateGameObjectWithComponents("prefab", {"Transform"});
        TextAsset* gone = static_cast<TextAsset*>(Object::Produce(CLASS_TextAsset));
        m_Bundle = static_cast<AssetBundle*>(Object::Produce(CLASS_AssetBundle));
        m_Bundle->AddAsset("pair", Info(gone));
        m_Bundle->AddAsset("pair", Info(m_Text));
        m_Bundle->AddAsset("pair", Info(m_Prefab));
        m_Bundle->AddAsset("Capital", Info(m_Text));
        m_Bundle->SetMainAsset(Info(m_Prefab));
        DeleteObject(gone);
    }

    void TearDown() override
    {
        if (Object::IDToPointer(m_BundleID()) != nullptr)
            DeleteObject(m_Bundle);
        DeleteObject(m_Prefab);
        DeleteObject(m_Text);
        m_Scene.reset();
    }

    int m_BundleID() const { return m_Bundle->GetInstanceID(); }

    static AssetInfo Info(Object* object)
    {
        AssetInfo info;
        info.asset = object;
        return info;
    }

    MonoClass* EngineClass(const char* name)
    {
        return mono_class_from_name(m_Scene->manager->GetEngineImage(), "ZelvoEngine", name);
    }

    MonoObject* TypeObject(const char* className)
    {
        return reinterpret_cast<MonoObject*>(
            mono_type_get_object(mono_domain_get(), mono_class_get_type(EngineClass(className))));
    }

    MonoObject* Invoke(const char* method, std::vector<void*> arguments, MonoObject** exception = nullptr)
    {
        MonoMethod* found =
            mono_class_get_method_from_name(EngineClass("AssetBundle"), method, int(arguments.size()));
        MonoObject* thrown = nullptr;
        MonoObject* result = mono_runtime_invoke(found, GetMonoWrapper(m_Bundle), arguments.data(), &thrown);
        if (exception != nullptr)
            *exception = thrown;
        return thrown != nullptr ? nullptr : result;
    }

    Object* Load(const char* name, const char* type)
    {
        return WrapperToNativeOrNull(Invoke("Load", {CreateMonoString(name), TypeObject(type)}));
    }

    std::vector<Object*> LoadAll(const char* type)
    {
        MonoArray* array = reinterpret_cast<MonoArray*>(Invoke("LoadAll", {TypeObject(type)}));
        std::vector<Object*> objects;
        for (int i = 0; i < GetMonoArrayLength(array); ++i)
            objects.push_back(WrapperToNativeOrNull(mono_array_get(array, MonoObject*, i)));
        return objects;
    }

    std::unique_ptr<ScriptingTest::Scene> m_Scene;
    TextAsset* m_Text = nullptr;
    Zelvo::GameObject* m_Prefab = nullptr;
    AssetBundle* m_Bundle = nullptr;
};

TEST_F(AssetBundleBindings, LoadTakesTheFirstLoadableEntryOfTheTypeUnderTheLowerCasedName)
{
    Object* transform = m_Prefab->FindComponentByClass(CLASS_Transform);
    EXPECT_EQ(Load("PAIR", "Object"), m_Text) << "the entry whose asset is gone is passed over";
    EXPECT_EQ(Load("pair", "GameObject"), m_Prefab);
    EXPECT_EQ(Load("Pair", "Transform"), transform) << "a game object answers for its components";
    EXPECT_EQ(Load("capital", "Object"), nullptr) << "a name stored with capitals is never found";
    EXPECT_EQ(Load("Capital", "Object"), nullptr);
    EXPECT_EQ(Load("nothing", "Object"), nullptr);
}

TEST_F(AssetBundleBindings, LoadAllTakesEveryEntryInKeyOrder)
{
    Object* transform = m_Prefab->FindComponentByClass(CLASS_Transform);
    // "Capital" sorts before "pair"; the game object brings its component too.
    EXPECT_EQ(LoadAll("Object"), (std::vector<Object*>{m_Text, m_Text, m_Prefab, transform}));
    EXPECT_EQ(LoadAll("TextAsset"), (std::vector<Object*>{m_Text, m_Text}));
    EXPECT_TRUE(LoadAll("MonoBehaviour").empty());
}

TEST_F(AssetBundleBindings, MainAssetNullTypesAndUnloadingWithoutStream)
{
    MonoMethod* getter = mono_class_get_method_from_name(EngineClass("AssetBundle"), "get_mainAsset", 0);
    MonoObject* thrown = nullptr;
    EXPECT_EQ(WrapperToNativeOrNull(mono_runtime_invoke(getter, GetMonoWrapper(m_Bundle), nullptr, &thrown)),
              m_Prefab);
    for (const char* method : {"Load", "LoadAll"})
    {
        MonoObject* exception = nullptr;
        if (std::strcmp(method, "Load") == 0)
            Invoke(method, {CreateMonoString("pair"), nullptr}, &exception);
        else
            Invoke(method, {nullptr}, &exception);
        ASSERT_NE(exception, nullptr) << method;
        EXPECT_STREQ(mono_class_get_name(mono_object_get_class(exception)), "NullReferenceException");
    }
    LogCapture log;
    ScriptingBool all = 1;
    Invoke("Unload", {&all});
    EXPECT_TRUE(log.Contains("Resource file has already been unloaded."));
    EXPECT_NE(Object::IDToPointer(m_BundleID()), nullptr) << "a bundle without files stays";
}

// A ping's record goes with the main thread's next pass of queued releases, not on the finalizer thread.
TEST_F(AssetBundleBindings, PingRecordsAreFreedOnTheMainThread)
{
    MonoClass* pingClass = EngineClass("Ping");
    MonoObject* ping = mono_object_new(mono_domain_get(), pingClass);
    MonoMethod* constructor = mono_class_get_method_from_name(pingClass, ".ctor", 1);
    void* address[] = {CreateMonoString("127.0.0.1")};
    mono_runtime_invoke(constructor, ping, address, nullptr);
    PingRecord* record = nullptr;
    std::memcpy(&record, reinterpret_cast<char*>(ping) + GetFirstFieldOffset(), sizeof(record));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetRefCount(), 1);
    MonoMethod* destroy = mono_class_get_method_from_name(pingClass, "DestroyPing", 0);
    mono_runtime_invoke(destroy, ping, nullptr, nullptr);
    PingRecord* cleared = record;
    std::memcpy(&cleared, reinterpret_cast<char*>(ping) + GetFirstFieldOffset(), sizeof(cleared));
    EXPECT_EQ(cleared, nullptr);
    EXPECT_EQ(record->GetRefCount(), 1) << "still alive until the main thread releases it";
    ProcessQueuedRefCountedReleases();
    mono_runtime_invoke(destroy, ping, nullptr, nullptr); // a second destroy finds nothing
}

// A bool handed to a reading or a writing stream comes back as 0 or 1.
TEST_F(AssetBundleBindings, BitStreamBoolsAreNormalised)
{
    MonoClass* streamClass = EngineClass("BitStream");
    for (bool reading : {true, false})
    {
        BitStreamRecord record(reading);
        MonoObject* stream = mono_object_new(mono_domain_get(), streamClass);
        BitStreamRecord* pointer = &record;
        std::memcpy(reinterpret_cast<char*>(stream) + GetFirstFieldOffset(), &pointer, sizeof(pointer));
        MonoMethod* isReading = mono_class_get_method_from_name(streamClass, "get_isReading", 0);
        MonoObject* answer = mono_runtime_invoke(isReading, stream, nullptr, nullptr);
        EXPECT_EQ(*static_cast<ScriptingBool*>(mono_object_unbox(answer)), reading);
        MonoMethod* serialize = mono_class_get_method_from_name(streamClass, "INTERNAL_CALL_Serializeb", 2);
        ScriptingBool value = 7;
        void* arguments[] = {stream, &value};
        mono_runtime_invoke(serialize, nullptr, arguments, nullptr);
        EXPECT_EQ(value, 1) << (reading ? "reading" : "writing");
    }
}
// The first stored layout: assets named directly, no preload table.
struct FirstBundleLayout
{
    std::string name = "old";
    std::map<std::string, PPtr<Object>> container{{"a", PPtr<Object>()}, {"b", PPtr<Object>()}};
    PPtr<Object> mainAsset;
    static const char* GetTypeString() { return "AssetBundle"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(container, "m_Container");
        transfer.Transfer(mainAsset, "m_MainAsset");
    }
};

struct BundleRoot
{
    AssetBundle* bundle;
    static const char* GetTypeString() { return "AssetBundle"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        bundle->Transfer(transfer);
    }
};

TEST(AssetBundleLayouts, TheFirstLayoutReadsAsEntriesWithoutPreloadRanges)
{
    ASSERT_TRUE(ScriptingTest::StartOnce());
    RegisterSafeReadConversions();
    FirstBundleLayout stored;
    TypeTree tree;
    GenerateTypeTreeOfValue(stored, tree);
    std::vector<UInt8> bytes = WriteToBytes<BinaryWrite>(stored);
    MemoryCacher cache(bytes, static_cast<int>(bytes.size()));
    AssetBundle* bundle = static_cast<AssetBundle*>(Object::Produce(CLASS_AssetBundle));
    AssetInfo ranged;
    ranged.preloadIndex = 3;
    ranged.preloadSize = 2;
    bundle->SetMainAsset(ranged);
    bundle->AddAsset("stale", ranged);
    SafeBinaryRead reader;
    reader.InitSafeRead(tree, cache, 0, static_cast<int>(bytes.size()), 0);
    BundleRoot root{bundle};
    reader.Transfer(root, "Base");
    reader.End();
    EXPECT_EQ(bundle->GetName(), "old");
    const AssetBundle::Range all = bundle->GetAllAssets();
    std::vector<std::string> names;
    for (auto entry = all.first; entry != all.second; ++entry)
    {
        names.push_back(entry->first);
        EXPECT_EQ(entry->second.preloadIndex, 0);
        EXPECT_EQ(entry->second.preloadSize, 0);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(bundle->GetMainAssetInfo().preloadIndex, 0);
    EXPECT_EQ(bundle->GetMainAssetInfo().preloadSize, 0);
    DeleteObject(bundle);
}
} // namespace
