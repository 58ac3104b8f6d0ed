/*
 * Loads the script assemblies into the Mono domain and rebuilds what depends on them. Waking from
 * the file repairs the assembly lists, sets entry 0 and starts a reload. The reload drops managed
 * instances and references, unloads the domain, opens the chosen assemblies, and then refreshes
 * the class tables, the common classes, the script caches and the behaviours, in that order.
 * Names, identifiers and images share one index, the assembly index. Class and vtable pointers
 * belong to the current load, so they are looked up again after each successful one.
 */
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoGUIEvent.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"

#include <algorithm>

const char* const kEngineAssemblyIdentifier = "Zelvo Engine Special";
const char* const kEditorAssemblyIdentifier = "Zelvo Editor Special";

// A path starting with a slash is used as it stands; any other is taken relative to the data
// folder.
static std::string MakeAbsoluteAssemblyPath(const std::string& path)
{
    if (!path.empty() && path[0] == '/')
        return path;
    return AppendPathComponent(GetDataFolderPath(), path);
}

MonoManager::MonoManager(int mode) : Super(mode), m_HasCompileErrors(false)
{
    // Without an image this still sizes both tables and fills them with null, so lookups by class
    // ID work, and return null, before any assembly is loaded.
    RebuildClassIDMaps(nullptr, nullptr);
}

MonoManager::~MonoManager()
{
    m_HasCompileErrors = false;
    // The wrapper code was given a pointer into m_VTablesByClassID, which is destroyed with this
    // object, so the pointer is withdrawn first.
    SetWrapperVTables(nullptr, 0);
    SetLogPreprocessCallback(nullptr);
}

void MonoManager::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    // The two lists are read from the file independently; a damaged file may store them with different
    // lengths. Every name is kept, an identifier the file lacks is empty.
    if (m_AssemblyNames.size() != m_AssemblyIdentifiers.size())
    {
        ZELVO_LOG(
            Format("The script manager's assembly list holds %zu names but %zu identifiers; the missing "
                   "entries stay empty",
                   m_AssemblyNames.size(), m_AssemblyIdentifiers.size()),
            kLogError, GetInstanceID());
        // The shorter list is padded to the longer: 3 names with 2 identifiers become 3 of each,
        // the third identifier being empty.
        const std::size_t size = std::max(m_AssemblyNames.size(), m_AssemblyIdentifiers.size());
        m_AssemblyNames.resize(size);
        m_AssemblyIdentifiers.resize(size);
    }
    // Entry 0 is overwritten whatever the file held, and created if the lists were empty, so the
    // load below has an engine assembly to try.
    SetAssemblyName(0, GetEngineAssemblyPath(), kEngineAssemblyIdentifier);
    LoadAllAssemblies();
}

// Chooses the assemblies to open and passes them to ReloadAssemblies. Entry 0 is requested without
// looking for its file, so its absence shows up as a failure. Entry 1 is not requested here. From
// entry 2 on, a name whose file does not exist is left out and so is not reported: with four names
// and no file for entry 3, the mask holds 0 and 2.
int MonoManager::LoadAllAssemblies()
{
    DynamicBitset mask(static_cast<std::uint32_t>(m_AssemblyNames.size()));
    if (!m_AssemblyNames.empty())
        mask.Set(0);
    for (std::uint32_t i = 2; i < m_AssemblyNames.size(); ++i)
    {
        if (FileExists(MakeAbsoluteAssemblyPath(m_AssemblyNames[i])))
            mask.Set(i);
    }
    return ReloadAssemblies(mask);
}

int MonoManager::ReloadAssemblies(DynamicBitset mask)
{
    // A repeated reload is logged as an error but still carried out.
    if (!m_AssemblyImages.empty())
        LogMessageWithLocation("Reload Assembly may not be called multiple times in the player", 0,
                               "Runtime/Mono/MonoManager", 669, kLogError, 0, 0);

    // Instance IDs are kept instead of pointers because the same list is used again after the
    // reload, and an ID whose object is gone resolves to null.
    std::vector<int> behaviours;
    Object::FindAllDerivedObjects(CLASS_MonoBehaviour, &behaviours);
    for (int instanceID : behaviours)
    {
        if (MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(Object::IDToPointer(instanceID)))
            behaviour->ReleaseInstance();
    }
    // Any other engine object may also cache a managed object of the old domain. These references
    // are cleared before the unload, as they would dangle afterwards.
    std::vector<Object*> objects;
    Object::FindAllDerivedObjectPointers(CLASS_Object, &objects);
    for (Object* object : objects)
    {
        if (object->GetCachedMonoObject() != nullptr)
            Object::SetManagedReference(object, nullptr);
    }

    UnloadMonoDomain(mono_domain_get());
    // Without a domain nothing can be opened, so the reload ends before the assemblies are
    // touched.
    if (mono_domain_get() == nullptr)
        return kNothingLoaded;

    LoadAssemblies(mask);
    int result = kAssembliesLoaded;
    m_FailedAssemblies.clear();
    for (std::uint32_t i = 0; i < m_AssemblyNames.size(); ++i)
    {
        // Only requested entries count as failures. The size check is needed because the image
        // list can be shorter than the name list.
        if (!mask.Test(i) || (i < m_AssemblyImages.size() && m_AssemblyImages[i] != nullptr))
            continue;
        LogStdStringWithLocation("Loading script assembly \"" + m_AssemblyNames[i] + "\" failed!", 0,
                                 "Runtime/Mono/MonoManager", 742, kLogScriptingHostReport, 0,
                                 GetInstanceID());
        m_FailedAssemblies.push_back(m_AssemblyNames[i]);
        result = kSomeAssemblyFailed;
    }
    mono_gc_collect(mono_gc_max_generation());

    // Without the engine assembly the others are of no use: their images are dropped, the class
    // tables and common classes are reset to null, and the result is kNothingLoaded even if some
    // of them opened. The failed names stay available.
    if (m_AssemblyImages.empty() || m_AssemblyImages[0] == nullptr)
    {
        std::fill(m_AssemblyImages.begin(), m_AssemblyImages.end(), nullptr);
        RebuildClassIDMaps(nullptr, nullptr);
        m_CommonClasses = CommonScriptingClasses();
        return kNothingLoaded;
    }

    // The class ID tables come first because RebuildCommonClasses takes the MonoBehaviour class
    // from them.
    RebuildClassIDMaps(m_AssemblyImages[0], m_AssemblyImages.size() > 1 ? m_AssemblyImages[1] : nullptr);
    RebuildCommonClasses();

    // Every script is handed its class from the new images before any behaviour is rebuilt. The
    // class is null when the script's assembly is unknown or not loaded, or does not contain it.
    std::vector<Object*> scripts;
    Object::FindAllDerivedObjectPointers(CLASS_MonoScript, &scripts);
    for (Object* object : scripts)
    {
        MonoScript* script = static_cast<MonoScript*>(object);
        MonoClass* klass = FindClassInAssembly(script->GetScriptClassName(), GetScriptNamespace(*script),
                                               script->GetAssemblyIdentifier());
        script->RebuildMethodCache(klass, this);
    }
    for (int instanceID : behaviours)
    {
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(Object::IDToPointer(instanceID));
        if (behaviour == nullptr)
            continue;
        // Behaviours destroyed since the list was made were skipped above; the rest get their
        // instance back, and their game object is told that its supported messages may have
        // changed.
        behaviour->RebuildInstance(nullptr);
        if (Zelvo::GameObject* gameObject = behaviour->GetGameObjectPtr())
            gameObject->SetSupportedMessagesDirty();
    }
    return result;
}

// Opens the requested assemblies in index order and records their images. A failed open leaves a
// null image, which ReloadAssemblies reports afterwards.
void MonoManager::LoadAssemblies(DynamicBitset mask)
{
    // Folder 1 is tried first and folder 0 only if that fails. The outcome of the last attempt is
    // not checked, so a missing support library does not stop the load.
    MonoDomain* domain = mono_domain_get();
    // The script languages' runtime support; the game's assemblies reference them by name.
    if (mono_domain_assembly_open(
            domain, AppendPathComponent(GetAssemblySearchFolder(1), "Boo.Lang.dll").c_str()) == nullptr)
        mono_domain_assembly_open(domain,
                                  AppendPathComponent(GetAssemblySearchFolder(0), "Boo.Lang.dll").c_str());
    mono_domain_assembly_open(
        domain, AppendPathComponent(GetAssemblySearchFolder(1), "ZelvoScript.Lang.dll").c_str());

    for (std::uint32_t i = 0; i < m_AssemblyNames.size(); ++i)
    {
        // A mask shorter than the name list leaves the remaining entries unrequested.
        if (i < mask.GetBitCount() && mask.Test(i))
        {
            // The list grows only as far as the last requested entry: a mask of 0 and 2 over four
            // names gives three slots, with slot 1 null. Readers must therefore check the size.
            if (m_AssemblyImages.size() < i + 1)
                m_AssemblyImages.resize(i + 1, nullptr);
            m_AssemblyImages[i] = nullptr;
            MonoAssembly* assembly =
                mono_domain_assembly_open(domain, MakeAbsoluteAssemblyPath(GetAssemblyName(i)).c_str());
            if (assembly != nullptr)
                m_AssemblyImages[i] = mono_assembly_get_image(assembly);
        }
        else if (i < m_AssemblyImages.size())
            m_AssemblyImages[i] = nullptr;

        // The custom libraries are opened after entry 1 and before entry 2, whether or not entry 1
        // was requested, so they are in the domain before the later assemblies. With fewer than
        // two names they are not opened. Their images are not recorded, so FindClass does not
        // search them.
        if (i == 1)
        {
            for (const std::string& path : m_CustomDlls)
                mono_domain_assembly_open(domain, MakeAbsoluteAssemblyPath(path).c_str());
        }
    }
}

// Grows both lists as needed, filling any gap with empty strings, so that an index valid for one
// is valid for the other.
void MonoManager::SetAssemblyName(unsigned index, const std::string& name, const std::string& identifier)
{
    if (m_AssemblyNames.size() < index + 1)
        m_AssemblyNames.resize(index + 1);
    if (m_AssemblyIdentifiers.size() < index + 1)
        m_AssemblyIdentifiers.resize(index + 1);
    m_AssemblyNames[index] = name;
    m_AssemblyIdentifiers[index] = identifier;
}

std::string MonoManager::GetAssemblyName(unsigned index) const
{
    return index < m_AssemblyNames.size() ? m_AssemblyNames[index] : std::string();
}

int MonoManager::GetAssemblyIndexFromIdentifier(const std::string& identifier) const
{
    for (std::size_t i = 0; i < m_AssemblyIdentifiers.size(); ++i)
    {
        if (m_AssemblyIdentifiers[i] == identifier)
            return static_cast<int>(i);
    }
    return -1;
}

int MonoManager::GetAssemblyIndexFromImage(MonoImage* image) const
{
    for (std::size_t i = 0; i < m_AssemblyImages.size(); ++i)
    {
        if (m_AssemblyImages[i] == image)
            return static_cast<int>(i);
    }
    return -1;
}

MonoImage* MonoManager::GetAssemblyImage(unsigned index) const
{
    return index < m_AssemblyImages.size() ? m_AssemblyImages[index] : nullptr;
}

MonoClass* MonoManager::FindClassInAssembly(const std::string& className, const std::string& nameSpace,
                                            const std::string& identifier) const
{
    const int index = GetAssemblyIndexFromIdentifier(identifier);
    MonoImage* image = index >= 0 ? GetAssemblyImage(static_cast<unsigned>(index)) : nullptr;
    if (image == nullptr)
        return nullptr;
    // The class name is matched within one assembly only, so equal names in different assemblies
    // do not get mixed up.
    return mono_class_from_name(image, nameSpace.c_str(), className.c_str());
}

void MonoManager::RegisterScript(MonoScript* script)
{
    if (script != nullptr)
        m_Scripts.insert(PPtr<MonoScript>(script));
}

// Walks the set until the predicate accepts a script. Entries whose script no longer resolves are
// erased on the way and the manager is marked dirty, as the set is saved. Pruning ends at the
// match: with a dead entry, A and B in that order, a search for A removes the dead one and does
// not reach B.
template <class Match>
static MonoScript* FindScript(std::set<PPtr<MonoScript>>& scripts, MonoManager& manager, Match match)
{
    for (auto it = scripts.begin(); it != scripts.end();)
    {
        MonoScript* script = *it;
        if (script == nullptr)
        {
            // erase returns the next iterator, so the loop must not advance again.
            it = scripts.erase(it);
            manager.SetDirty();
            continue;
        }
        if (match(*script))
            return script;
        ++it;
    }
    return nullptr;
}

MonoScript* MonoManager::FindScriptByClassName(const std::string& className)
{
    return FindScript(m_Scripts, *this,
                      [&](MonoScript& script) { return script.GetScriptClassName() == className; });
}

MonoScript* MonoManager::FindScriptForClass(MonoClass* klass)
{
    return FindScript(m_Scripts, *this, [&](MonoScript& script) { return script.GetClass() == klass; });
}

// Finds the managed class that stands for an engine class. If the class has no managed counterpart
// of its own name, its base classes are tried in turn, so a native-only subclass of Component is
// wrapped as Component. The walk ends at class ID 0 with null.
static MonoClass* FindManagedClassForClassID(int classID, MonoImage* image, MonoClass* objectClass)
{
    for (;;)
    {
        MonoClass* klass =
            mono_class_from_name(image, "ZelvoEngine", Object::ClassIDToString(classID).c_str());
        // The name alone is not enough: a class of that name which does not derive from the
        // managed Object is passed over. With a null objectClass nothing is accepted.
        if (klass != nullptr && objectClass != nullptr &&
            (klass == objectClass || mono_class_is_subclass_of(klass, objectClass, 0)))
            return klass;
        if (classID == 0)
            return nullptr;
        classID = Object::GetSuperClassID(classID);
    }
}

void MonoManager::RebuildClassIDMaps(MonoImage* engineImage, MonoImage* /*editorImage*/)
{
    std::vector<int> classIDs;
    Object::FindAllDerivedClasses(CLASS_Object, classIDs, false);
    int largest = 0;
    for (int classID : classIDs)
        largest = std::max(largest, classID);

    // The tables are indexed directly by class ID, hence the extra element: a largest ID of 3
    // needs 4 entries. IDs that no class uses stay null.
    m_ClassesByClassID.assign(static_cast<std::size_t>(largest) + 1, nullptr);
    m_VTablesByClassID.assign(static_cast<std::size_t>(largest) + 1, nullptr);
    // assign may move the storage, so the new address is handed out each time. The loop below
    // fills the same storage in place, which keeps that address valid.
    SetWrapperVTables(m_VTablesByClassID.data(), m_VTablesByClassID.size());
    if (engineImage == nullptr)
        return;

    MonoClass* objectClass = mono_class_from_name(engineImage, "ZelvoEngine", "Object");
    InitializeWrapperLayout(objectClass);
    for (int classID : classIDs)
    {
        MonoClass* klass = FindManagedClassForClassID(classID, engineImage, objectClass);
        m_ClassesByClassID[classID] = klass;
        // Mono's vtables belong to one domain, so they cannot be carried over a domain unload.
        m_VTablesByClassID[classID] =
            klass != nullptr ? mono_class_vtable(mono_domain_get(), klass) : nullptr;
    }
}

MonoClass* MonoManager::GetClassForClassID(int classID) const
{
    if (classID < 0 || static_cast<std::size_t>(classID) >= m_ClassesByClassID.size())
        return nullptr;
    return m_ClassesByClassID[classID];
}

void MonoManager::RebuildCommonClasses()
{
    CommonScriptingClasses& common = m_CommonClasses;
    MonoImage* corlib = mono_get_corlib();
    common.monoBehaviour = GetClassForClassID(CLASS_MonoBehaviour);
// Each list from the header is expanded with a macro that assigns the member of the same name, so
// a class added to a list is declared and looked up without further code here.
#define ZELVO_LOOKUP_CLASS(member, name) common.member = GetEngineClass(name);
#define ZELVO_LOOKUP_CORE_CLASS(member, space, name)                                                         \
    common.member = mono_class_from_name(corlib, space, name);
#define ZELVO_LOOKUP_METHOD(member, klass, name) common.member = GetEngineMethod(klass, name);
// Leaves the member null without logging when the class or method does not exist, so users of
// these methods must test for null. The braces give each expansion its own owner variable.
#define ZELVO_LOOKUP_QUIET_METHOD(member, klass, name)                                                       \
    {                                                                                                        \
        MonoClass* owner = FindClass(klass, "ZelvoEngine");                                                  \
        common.member = owner != nullptr ? mono_class_get_method_from_name(owner, name, -1) : nullptr;       \
    }
    ZELVO_COMMON_ENGINE_CLASSES_1(ZELVO_LOOKUP_CLASS)
    common.enumClass = mono_get_enum_class();
    ZELVO_COMMON_CORE_CLASSES(ZELVO_LOOKUP_CORE_CLASS)
    ZELVO_COMMON_ENGINE_CLASSES_2(ZELVO_LOOKUP_CLASS)
    ZELVO_COMMON_LOGGED_METHODS(ZELVO_LOOKUP_METHOD)
    ZELVO_COMMON_QUIET_METHODS(ZELVO_LOOKUP_QUIET_METHOD)
    ZELVO_COMMON_ENGINE_CLASSES_3(ZELVO_LOOKUP_CLASS)
#undef ZELVO_LOOKUP_CLASS
#undef ZELVO_LOOKUP_CORE_CLASS
#undef ZELVO_LOOKUP_METHOD
#undef ZELVO_LOOKUP_QUIET_METHOD
    if (common.event != nullptr)
        LookupManagedEventLayout(common.event);

    // Passes the data folder to the managed stack trace code. This has to follow the load, since
    // the managed side's state is lost with the old domain. If the method is not found,
    // GetEngineMethod has already logged it.
    MonoMethod* setProjectFolder = GetEngineMethod("StackTraceUtility", "SetProjectFolder");
    if (setProjectFolder == nullptr)
        return;
    void* arguments[] = {CreateMonoStringFromStdString(GetDataFolderPath())};
    MonoObject* exception = nullptr;
    mono_runtime_invoke(setProjectFolder, nullptr, arguments, &exception);
    if (exception != nullptr)
        LogMonoException(exception);
}

MonoClass* MonoManager::FindClass(const char* name, const char* nameSpace) const
{
    for (MonoImage* image : m_AssemblyImages)
    {
        if (image == nullptr)
            continue;
        if (MonoClass* klass = mono_class_from_name(image, nameSpace, name))
            return klass;
    }
    return nullptr;
}

MonoClass* MonoManager::GetEngineClass(const char* name) const
{
    MonoImage* image = GetEngineImage();
    if (MonoClass* klass = image != nullptr ? mono_class_from_name(image, "ZelvoEngine", name) : nullptr)
        return klass;
    LogStdStringWithLocation(
        Format("Mono Class %s couldn't be found! This might lead to random crashes later on!", name), 0,
        "Runtime/Mono/MonoManager", 1115, kLogError, 0, 0);
    return nullptr;
}

// Unlike GetEngineClass, this searches all loaded images for the class. The -1 accepts any number
// of parameters, so the method name should not be overloaded.
MonoMethod* MonoManager::GetEngineMethod(const char* className, const char* methodName) const
{
    MonoClass* klass = FindClass(className, "ZelvoEngine");
    if (MonoMethod* method =
            klass != nullptr ? mono_class_get_method_from_name(klass, methodName, -1) : nullptr)
        return method;
    LogStdStringWithLocation(
        Format("Mono Class %s and method %s couldn't be found! This might lead to random crashes later on!",
               className, methodName),
        0, "Runtime/Mono/MonoManager", 1149, kLogError, 0, 0);
    return nullptr;
}

MonoObject* MonoManager::CreateObjectOfClass(const char* name, const char* nameSpace) const
{
    MonoClass* klass = FindClass(name, nameSpace);
    // mono_object_new only allocates the object with zeroed fields; its constructor is not run
    // here.
    return klass != nullptr ? mono_object_new(mono_domain_get(), klass) : nullptr;
}

MonoManager& GetMonoManager()
{
    return *static_cast<MonoManager*>(GetManagerFromTable(kMonoManagerSlot));
}

MonoManager* GetMonoManagerOrNull()
{
    return static_cast<MonoManager*>(GetManagerFromTable(kMonoManagerSlot));
}

// The order of these calls is the order of the stored data. Images, class tables and common
// classes are left out because each load rebuilds them.
template <class TransferFunction>
void MonoManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Scripts, "m_Scripts", 0x20000);
    transfer.Transfer(m_HasCompileErrors, "m_HasCompileErrors");
    // The bool takes a single byte, so the stream is realigned before the next field.
    transfer.Align();
    transfer.Transfer(m_EngineDllModDate, "m_EngineDllModDate");
    transfer.Transfer(m_CustomDlls, "m_CustomDlls");
    transfer.Transfer(m_AssemblyNames, "m_AssemblyNames");
    transfer.Transfer(m_AssemblyIdentifiers, "m_AssemblyIdentifiers");
}

IMPLEMENT_OBJECT_SERIALIZE(MonoManager)
IMPLEMENT_OBJECT_CLASS(MonoManager);
