#pragma once
// A scene with the script managers over the engine assembly and the test scripts, and helpers to make game
// objects with script behaviours and to call and read the scripts.

#include "Managed/Tests/Support/ScriptingTestHost.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>

class ScriptTest : public testing::Test
{
protected:
    static constexpr const char* kScripts = "ZelvoTestScripts.dll";

    void SetUp() override
    {
        ASSERT_TRUE(ScriptingTest::StartOnce());
        LogCapture quiet; // the common-class lookups report the engine classes the API does not have yet
        m_Scene = std::make_unique<ScriptingTest::Scene>(
            std::vector<std::pair<std::string, std::string>>{{kScripts, kScripts}});
        ASSERT_NE(m_Scene->manager->GetAssemblyImage(2), nullptr);
        TakeLog();
    }

    void TearDown() override
    {
        for (int instanceID : m_GameObjectIDs)
            DeleteObject(Object::LookupInstanceID(instanceID));
        m_Scene.reset();
    }

    MonoScript* Script(const char* className) { return m_Scene->Script(className, kScripts); }

    Zelvo::GameObject* MakeGameObject(const char* name, bool active = true)
    {
        Zelvo::GameObject* gameObject = CreateGameObjectWithComponents(name, {});
        if (!active)
            gameObject->Deactivate(0);
        m_GameObjectIDs.push_back(gameObject->GetInstanceID());
        return gameObject;
    }

    /// Adds a script behaviour the way code does (script set, then Awake).
    MonoBehaviour* AddScript(Zelvo::GameObject& gameObject, const char* className)
    {
        std::string error;
        Script(className);
        Zelvo::Component* component = AddComponentByClassName(gameObject, className, &error);
        EXPECT_NE(component, nullptr) << error;
        return static_cast<MonoBehaviour*>(component);
    }

    /// Calls a public method of the behaviour's script with an optional string argument.
    void Call(MonoBehaviour& behaviour, const char* method, const char* argument = nullptr)
    {
        MonoObject* value =
            argument != nullptr ? reinterpret_cast<MonoObject*>(CreateMonoString(argument)) : nullptr;
        CallMethodOnInstanceByName(behaviour.GetInstance(), method, value, &behaviour);
    }

    /// The entries the scripts logged since the last call.
    std::string TakeLog()
    {
        MonoObject* text =
            ScriptingTest::CallStatic(m_Scene->manager->GetAssemblyImage(2), "", "TestLog", "Take");
        return MonoStringToStdString(reinterpret_cast<MonoString*>(text));
    }

    void StepFrames(int count, double deltaTime = 0.02)
    {
        for (int i = 0; i < count; ++i)
            m_Scene->StepFrame(deltaTime);
    }

    std::unique_ptr<ScriptingTest::Scene> m_Scene;
    std::vector<int> m_GameObjectIDs;
};
