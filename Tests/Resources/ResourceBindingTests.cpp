/*
 * Calls the managed Resources class through the Mono runtime and checks which native objects come
 * back for a path and a type. Each test gets its own resource manager, placed in the global
 * manager table, with two objects registered under overlapping paths. Helpers look up the managed
 * method by name, invoke it and unwrap the results, so tests can compare them with the fixture's
 * own pointers. The last test asks for a built-in resource instead, which comes from the test
 * resource file and not from this container.
 */
#include "Managed/Tests/Support/ScriptingTestHost.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/TextAsset.h"
#include "Tests/Resources/ResourceTestFiles.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Scripts' view of the resource manager: a container of a text asset and a game object, reached through
// the managed Resources class.
class ResourceBindings : public testing::Test
{
protected:
    void SetUp() override
    {
        ResourceTest::SetUpOnce();
        // A fatal failure here ends SetUp, and the test body is then skipped.
        ASSERT_TRUE(ScriptingTest::StartOnce());
        LogCapture quiet; // the common-class lookups report the engine classes the API does not have yet
        m_Scene = std::make_unique<ScriptingTest::Scene>(std::vector<std::pair<std::string, std::string>>{});
        m_Manager = static_cast<ResourceManager*>(Object::Produce(CLASS_ResourceManager));
        // The managed calls take no manager argument, so the container has to be reachable through
        // this global slot.
        GetManagerTable().m_Managers[kResourceManagerSlot] = m_Manager;

        m_Sound = static_cast<TextAsset*>(Object::Produce(CLASS_TextAsset));
        m_Sound->SetName("sound");
        m_Prefab = CreateGameObjectWithComponents("prefab", {"Transform"});
        // The paths overlap on purpose: two objects share one path, one entry lies below it, and
        // one merely starts with the same letters. Registration order matters, because the sound
        // must come before the prefab for the expected results.
        m_Manager->AddResource("sounds/boom", m_Sound);
        m_Manager->AddResource("sounds/boom", m_Prefab);
        m_Manager->AddResource("sounds/boom/loud", m_Sound);
        m_Manager->AddResource("soundsextra", m_Sound);
        m_Manager->AddResource("prefab", m_Prefab);
    }

    void TearDown() override
    {
        DeleteObject(m_Prefab);
        DeleteObject(m_Sound);
        DeleteObject(m_Manager);
        m_Scene.reset();
    }

    // Gives the managed type object that a script would get from typeof. The class must exist in
    // the engine image's ZelvoEngine namespace.
    MonoObject* TypeObject(const char* className)
    {
        MonoClass* klass = mono_class_from_name(m_Scene->manager->GetEngineImage(), "ZelvoEngine", className);
        return reinterpret_cast<MonoObject*>(
            mono_type_get_object(mono_domain_get(), mono_class_get_type(klass)));
    }

    MonoObject* Call(const char* method, const char* path, MonoObject* type, MonoObject** exception = nullptr)
    {
        MonoClass* klass =
            mono_class_from_name(m_Scene->manager->GetEngineImage(), "ZelvoEngine", "Resources");
        // The 2 is the parameter count, which selects the overload taking a path and a type.
        MonoMethod* found = mono_class_get_method_from_name(klass, method, 2);
        // Mono expects reference arguments as the object pointers themselves, not as addresses of
        // them.
        void* arguments[] = {CreateMonoString(path), type};
        MonoObject* thrown = nullptr;
        MonoObject* result = mono_runtime_invoke(found, nullptr, arguments, &thrown);
        if (exception != nullptr)
            *exception = thrown;
        // The result of an invoke that threw is not meaningful, so it is dropped. Without an
        // exception pointer, the caller sees a throw only as null.
        return thrown != nullptr ? nullptr : result;
    }

    Object* Native(MonoObject* wrapper) { return WrapperToNativeOrNull(wrapper); }

    // Keeps the order and any duplicates of the managed array, since the tests compare both.
    std::vector<Object*> LoadAll(const char* path, const char* className)
    {
        MonoArray* array = reinterpret_cast<MonoArray*>(Call("LoadAll", path, TypeObject(className)));
        std::vector<Object*> objects;
        for (int i = 0; i < GetMonoArrayLength(array); ++i)
            objects.push_back(Native(mono_array_get(array, MonoObject*, i)));
        return objects;
    }

    std::unique_ptr<ScriptingTest::Scene> m_Scene;
    ResourceManager* m_Manager = nullptr;
    TextAsset* m_Sound = nullptr;
    Zelvo::GameObject* m_Prefab = nullptr;
};

TEST_F(ResourceBindings, LoadTakesTheFirstEntryOfTheTypeUnderTheLowerCasedPath)
{
    Object* transform = m_Prefab->FindComponentByClass(CLASS_Transform);
    EXPECT_EQ(Native(Call("Load", "Sounds/Boom", TypeObject("Object"))), m_Sound);
    // The sound comes first under this path but is not a game object, so the search goes on to the
    // prefab.
    EXPECT_EQ(Native(Call("Load", "SOUNDS/BOOM", TypeObject("GameObject"))), m_Prefab);
    // A stored game object answers for its components.
    EXPECT_EQ(Native(Call("Load", "sounds/boom", TypeObject("Transform"))), transform);
    EXPECT_EQ(Call("Load", "sounds/boom", TypeObject("MonoBehaviour")), nullptr);
    // This path is only the parent of other entries; Load needs an entry at exactly the given
    // path.
    EXPECT_EQ(Call("Load", "sounds", TypeObject("Object")), nullptr);
}

// Nothing is merged: the sound is listed once for "sounds/boom" and again for "sounds/boom/loud",
// with the prefab and its transform between them.
TEST_F(ResourceBindings, LoadAllTakesThePathAndWhatLiesBelowIt)
{
    Object* transform = m_Prefab->FindComponentByClass(CLASS_Transform);
    // "soundsextra" only begins with the path's letters; the game object brings its first component too.
    EXPECT_EQ(LoadAll("Sounds", "Object"), (std::vector<Object*>{m_Sound, m_Prefab, transform, m_Sound}));
    EXPECT_EQ(LoadAll("sounds/boom", "Transform"), (std::vector<Object*>{transform}));
    // An empty path covers the whole container, so the prefab appears twice, once for each path it
    // was registered under.
    EXPECT_EQ(LoadAll("", "GameObject"), (std::vector<Object*>{m_Prefab, m_Prefab}));
    EXPECT_TRUE(LoadAll("nothing", "Object").empty());
}

TEST_F(ResourceBindings, ANullTypeRaisesNullReference)
{
    for (const char* method : {"Load", "LoadAll"})
    {
        MonoObject* exception = nullptr;
        // The path is a valid one, so the exception can only be due to the null type.
        Call(method, "sounds/boom", nullptr, &exception);
        ASSERT_NE(exception, nullptr) << method;
        EXPECT_STREQ(mono_class_get_name(mono_object_get_class(exception)), "NullReferenceException");
    }
}

TEST_F(ResourceBindings, BuiltinResourceByTypeKeepsOnlyWrappersOfThatType)
{
    MonoClass* klass = mono_class_from_name(m_Scene->manager->GetEngineImage(), "ZelvoEngine", "Resources");
    MonoMethod* method = mono_class_get_method_from_name(klass, "GetBuiltinResource", 3);
    auto lookup = [&](const char* type, const char* name)
    {
        int hideFlags = 15;
        // The flags are a value type, so Mono takes their address, while the type and the name are
        // passed as object pointers.
        void* arguments[] = {TypeObject(type), CreateMonoString(name), &hideFlags};
        MonoObject* exception = nullptr;
        MonoObject* result = mono_runtime_invoke(method, nullptr, arguments, &exception);
        // Rules out a throw, so a null from this helper really is the method's answer.
        EXPECT_EQ(exception, nullptr);
        return Native(result);
    };
    Object* font = lookup("Object", "Arial Rounded Bold.ttf");
    ASSERT_NE(font, nullptr);
    // Object accepts any class, so the name's first row, 10100, supplies the result.
    EXPECT_EQ(font->GetName(), "stored 10100");
    EXPECT_EQ(lookup("GameObject", "Arial Rounded Bold.ttf"), nullptr);
    // A name the table does not list gives null without a message; only a listed one that fails to load
    // is reported.
    LogCapture capture;
    EXPECT_EQ(lookup("Object", "No Such.png"), nullptr);
    EXPECT_EQ(capture.Take().find("could not be loaded from the resource file!"), std::string::npos);
}
} // namespace
