#pragma once
// Starts the engine's object model and the managed runtime once per test process, over the assemblies the
// build put into its managed folder, and steps frames the way the player loop runs script timing.

#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Mono/ManagedBuildFolder.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Tests/Support/ObjectModelStart.h"

#include <cstdlib>
#include <string>

namespace ScriptingTest
{
inline const char* ManagedFolder()
{
    static const std::string folder = ManagedBuildFolder();
    return folder.c_str();
}

/// The test clock the delayed calls read.
class TestClock : public GameClock
{
public:
    double GetCurTime() const override { return time; }
    int GetFrameCount() const override { return frame; }
    double time = 0.0;
    int frame = 0;
};

inline TestClock& Clock()
{
    static TestClock clock;
    return clock;
}

/// Object model (shared with the program's other fixtures) and runtime, once per process; the runtime is
/// shut down at exit.
inline bool StartOnce()
{
    static bool started = false;
    static bool result = false;
    if (started)
        return result;
    started = true;
    TestObjectModel::StartOnce();
    SetDataFolderPath(ManagedFolder());
    SetGameClock(&Clock());
    result = StartMonoRuntime(ManagedFolder(), ManagedFolder());
    if (result)
        std::atexit([] { CleanupMonoRuntime(); });
    return result;
}

/// The managers scripts need, in their slots, and a script manager over the engine assembly and the script
/// assemblies given (file name and identifier, assembly index 2 onwards).
class Scene
{
public:
    explicit Scene(const std::vector<std::pair<std::string, std::string>>& scriptAssemblies)
    {
        // Each scene starts its clock at 0, as in a process of its own.
        Clock().time = 0.0;
        Clock().frame = 0;
        ManagerTable& table = GetManagerTable();
        table.m_Managers[kDelayedCallManagerSlot] = Make<GameManager>(CLASS_DelayedCallManager);
        table.m_Managers[kBehaviourManagerSlot] = Make<GameManager>(CLASS_BehaviourManager);
        table.m_Managers[kFixedBehaviourManagerSlot] = Make<GameManager>(CLASS_FixedBehaviourManager);
        table.m_Managers[kLateBehaviourManagerSlot] = Make<GameManager>(CLASS_LateBehaviourManager);
        table.m_Managers[kUpdateManagerSlot] = Make<GameManager>(CLASS_UpdateManager);
        manager = static_cast<MonoManager*>(Object::Produce(CLASS_MonoManager));
        table.m_Managers[kMonoManagerSlot] = manager;
        manager->SetAssemblyName(1, "", "Zelvo Editor Special");
        unsigned index = 2;
        for (const auto& assembly : scriptAssemblies)
            manager->SetAssemblyName(index++, AppendPathComponent(ManagedFolder(), assembly.first),
                                     assembly.second);
        manager->AwakeAfterLoad(0);
    }

    ~Scene()
    {
        for (MonoScript* script : scripts)
            DeleteObject(script);
        for (int slot : {kDelayedCallManagerSlot, kBehaviourManagerSlot, kFixedBehaviourManagerSlot,
                         kLateBehaviourManagerSlot, kUpdateManagerSlot, kMonoManagerSlot})
            DeleteObject(GetManagerFromTable(slot));
    }

    /// A script asset for a class of the given assembly identifier, registered with the manager.
    MonoScript* Script(const std::string& className, const std::string& identifier)
    {
        MonoScript* script = static_cast<MonoScript*>(Object::Produce(CLASS_MonoScript));
        script->Init("", className, identifier, false);
        script->AwakeAfterLoad(0);
        manager->RegisterScript(script);
        scripts.push_back(script);
        return script;
    }

    /// One frame as the player loop runs script timing: start-of-frame calls, fixedSteps fixed steps, Update,
    /// after-Update calls, LateUpdate, after-Update calls again, end-of-frame calls.
    void StepFrame(double deltaTime = 0.02, int fixedSteps = 1)
    {
        TestClock& clock = Clock();
        clock.frame++;
        clock.time += deltaTime;
        DelayedCallManager& delayed = *GetDelayedCallManager();
        delayed.Update(DelayedCallManager::kRunStartOfFrame);
        for (int i = 0; i < fixedSteps; ++i)
        {
            GetFixedBehaviourManager()->Update();
            delayed.Update(DelayedCallManager::kRunAfterFixedStep);
        }
        GetBehaviourManager()->Update();
        delayed.Update(DelayedCallManager::kRunAfterUpdate);
        GetLateBehaviourManager()->Update();
        delayed.Update(DelayedCallManager::kRunAfterUpdate);
        delayed.Update(DelayedCallManager::kRunEndOfFrame);
    }

    MonoManager* manager = nullptr;
    std::vector<MonoScript*> scripts;

private:
    template <class T>
    static T* Make(int classID)
    {
        return static_cast<T*>(Object::Produce(classID));
    }
};

/// Calls a static method of a class of the image by name; null on failure or exception.
inline MonoObject* CallStatic(MonoImage* image, const char* nameSpace, const char* className,
                              const char* method, void** arguments = nullptr, int parameterCount = -1)
{
    MonoClass* klass = image != nullptr ? mono_class_from_name(image, nameSpace, className) : nullptr;
    MonoMethod* found =
        klass != nullptr ? mono_class_get_method_from_name(klass, method, parameterCount) : nullptr;
    if (found == nullptr)
        return nullptr;
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(found, nullptr, arguments, &exception);
    return exception != nullptr ? nullptr : result;
}
} // namespace ScriptingTest
