// Script behaviours in the builder's text: "--assemblies DIR" hosts the managed runtime over the engine
// assembly and the script assemblies of DIR, so that a MonoBehaviour's fields are laid out and written by
// the same walker the player reads them with. Without the option, script assets and behaviours are built as
// plain records (no script fields).
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Mono/ManagedBuildFolder.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tools/DataBuilder/DataBuilder.h"

#include <algorithm>
#include <filesystem>
#include <set>

namespace
{
// Assemblies of the folder that are no script assemblies: the engine's API (assembly 0) and the script
// languages' runtime support, which the manager opens by itself.
const std::set<std::string> kNotScriptAssemblies = {"ZelvoEngine.dll", "Boo.Lang.dll",
                                                    "ZelvoScript.Lang.dll"};

MonoManager* gManager = nullptr;
bool gStartedRuntime = false;

void EndScriptAssemblies();

bool BeginScriptAssemblies(const std::string& value)
{
    std::error_code failure;
    const std::filesystem::path folder = std::filesystem::absolute(value, failure);
    if (failure || !std::filesystem::is_directory(folder, failure))
    {
        ErrorString("--assemblies: '" + value + "' is not a folder");
        return false;
    }
    // The engine's API comes from the folder when it has one (the game's assemblies may lie apart from it),
    // else from the build's own managed folder.
    std::filesystem::path engineFolder = folder;
    if (!std::filesystem::is_regular_file(folder / "ZelvoEngine.dll", failure))
        engineFolder = ManagedBuildFolder();
    if (!std::filesystem::is_regular_file(engineFolder / "ZelvoEngine.dll", failure))
    {
        ErrorString("--assemblies: neither '" + folder.string() + "' nor '" + engineFolder.string() +
                    "' holds ZelvoEngine.dll");
        return false;
    }
    if (GetManagerFromTable(kMonoManagerSlot) != nullptr)
    {
        ErrorString("--assemblies: a script manager is running already");
        return false;
    }
    // Script assets cache their message methods by the engine's message table.
    InitializeMessageIdentifiers();
    BuildMessageHandlerTables();
    if (!IsMonoRuntimeStarted())
    {
        if (!StartMonoRuntime(folder.string(), engineFolder.string()))
        {
            ErrorString("--assemblies: the managed runtime does not start over '" + folder.string() + "'");
            return false;
        }
        gStartedRuntime = true;
    }

    std::vector<std::string> assemblies;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder, failure))
    {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && entry.path().extension() == ".dll" &&
            kNotScriptAssemblies.count(name) == 0)
            assemblies.push_back(name);
    }
    std::sort(assemblies.begin(), assemblies.end());

    gManager = static_cast<MonoManager*>(Object::Produce(CLASS_MonoManager));
    GetManagerTable().m_Managers[kMonoManagerSlot] = gManager;
    gManager->SetAssemblyName(1, "", kEditorAssemblyIdentifier);
    // A script names its assembly by file name ("m_AssemblyIdentifier": "Assembly - CSharp.dll").
    unsigned index = 2;
    for (const std::string& name : assemblies)
        gManager->SetAssemblyName(index++, (folder / name).string(), name);
    gManager->AwakeAfterLoad(0);
    if (gManager->GetEngineImage() == nullptr)
    {
        ErrorString("--assemblies: the engine assembly in '" + engineFolder.string() + "' does not load");
        EndScriptAssemblies();
        return false;
    }
    return true;
}

void EndScriptAssemblies()
{
    DeleteObject(gManager);
    gManager = nullptr;
    if (gStartedRuntime)
        CleanupMonoRuntime();
    gStartedRuntime = false;
}

// Every script manager made sets the wrapper tables to its own; the documents' own MonoManager objects
// must not take them from the one that runs the build.
void RestoreWrapperTables()
{
    if (MonoManager* manager = GetMonoManagerOrNull())
        manager->RebuildClassIDMaps(manager->GetEngineImage(), nullptr);
}

std::string WakeScript(Object& object)
{
    MonoManager* manager = GetMonoManagerOrNull();
    if (manager == nullptr)
        return std::string();
    MonoScript& script = static_cast<MonoScript&>(object);
    script.AwakeAfterLoad(0);
    if (script.GetScriptKind() == kScriptClassMissing)
        return "the script's class \"" + script.GetScriptClassName() + "\" is in no assembly named \"" +
               script.GetAssemblyIdentifier() + "\" of --assemblies";
    manager->RegisterScript(&script);
    return std::string();
}

// The behaviour gets its script (and the script's instance, with the defaults its constructor gives) before
// any field is applied.
std::string SetScriptFromText(Object& object, const TextValue& text, const TextReferenceResolver& resolve)
{
    const TextValue* scriptText = text.Find("m_Script");
    if (GetMonoManagerOrNull() == nullptr || scriptText == nullptr || scriptText->kind == TextValue::kNull)
        return std::string();
    SInt32 instanceID = 0;
    std::string error;
    // A reference that does not resolve is reported where the field is applied.
    if (!resolve(*scriptText, "MonoScript", instanceID, error))
        return std::string();
    MonoScript* script = dynamic_cast<MonoScript*>(Object::LookupInstanceID(instanceID));
    if (script != nullptr)
        static_cast<MonoBehaviour&>(object).SetScript(script);
    return std::string();
}

// A script field holds only objects whose managed class is the field's class or derives from it; the
// walker would set any other to null.
std::string CheckScriptReference(const std::string& className, Object* target)
{
    if (className.size() < 2 || className[0] != '$' || GetMonoManagerOrNull() == nullptr)
        return std::string();
    const std::string expected = className.substr(1);
    if (target == nullptr)
        return "a field of a script holds objects of this build only, not of files outside it";
    MonoObject* wrapper = GetMonoWrapper(target);
    if (wrapper == nullptr)
        return "the reference names a " + target->GetClassName() + " without a script instance, not a " +
               expected;
    MonoClass* klass = mono_object_get_class(wrapper);
    for (MonoClass* current = klass; current != nullptr; current = mono_class_get_parent(current))
    {
        if (expected == mono_class_get_name(current))
            return std::string();
    }
    return std::string("the reference names a ") + mono_class_get_name(klass) + ", not a " + expected;
}

const bool gRegistered = []
{
    RegisterDataBuilderOption(
        {"--assemblies", "DIR",
         "hosts the managed runtime over the script assemblies of DIR (with its ZelvoEngine.dll, else "
         "the build's), so that script behaviours get their fields",
         &BeginScriptAssemblies, &EndScriptAssemblies});
    DataBuilderClassHooks scripts{CLASS_MonoScript};
    scripts.early = true;
    scripts.afterFields = &WakeScript;
    RegisterDataBuilderClassHooks(scripts);
    DataBuilderClassHooks behaviours{CLASS_MonoBehaviour};
    behaviours.beforeFields = &SetScriptFromText;
    RegisterDataBuilderClassHooks(behaviours);
    SetDataBuilderReferenceCheck(&CheckScriptReference);
    SetDataBuilderObjectsMadeStep(&RestoreWrapperTables);
    return true;
}();
} // namespace
