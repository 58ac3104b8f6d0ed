#include "Runtime/Serialize/SaveAndLoadHelper.h"

#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Serialize/GarbageCollectSharedAssets.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <limits>
#include <map>
#include <set>

// Scene loading reports under the source file its messages have always named.
#define SceneLoadingError(message)                                                                           \
    LogStdStringWithLocation(std::string(message), 0, "Runtime/Misc/SaveAndLoadHelper", __LINE__, kLogError, \
                             0, 0)

namespace
{
SceneLoadingServices gServices;

const char* const kUnloadableClassNames[] = {"Texture", "Material", "Mesh", "AudioClip", "AnimationClip"};

bool IsKept(const Object& object)
{
    return (object.GetHideFlags() & kHideFlagsDontUnload) != 0;
}

bool IsRegisteredClass(int classID)
{
    const ClassInfo* info = Object::FindClassInfo(classID);
    return info != nullptr && info->factory != nullptr;
}

// A damaged table can fail in every entry: the first few are named, the rest counted.
const int kNamedTableFaults = 16;

/// Why the entry's object cannot be created from the file; empty when it can. A damaged entry is one whose
/// bytes lie outside the object data: nothing in the table can then be trusted.
std::string ObjectTableFault(const SerializedObjectInfo& info, SInt64 dataEnd, bool& damaged)
{
    const SInt64 end = static_cast<SInt64>(info.byteStart) + info.byteSize;
    damaged = false;
    // An entry without bytes (a destroyed one) may hold zeros.
    if (end > dataEnd || (info.byteSize != 0 && info.byteStart < UInt32(kSerializedFileHeaderSize)))
    {
        damaged = true;
        return Format("its %u bytes at %u lie outside the object data (bytes %d to %lld)", info.byteSize,
                      info.byteStart, kSerializedFileHeaderSize, static_cast<long long>(dataEnd));
    }
    if (info.isDestroyed != 0)
        return std::string();
    const ClassInfo* classInfo = Object::FindClassInfo(info.classID);
    if (classInfo == nullptr || classInfo->factory == nullptr || classInfo->isAbstract)
        return Format("its class %d is none the player can make", static_cast<int>(info.classID));
    return std::string();
}

/// The kinds of fault the table check names, each summed up in its own words past the named ones.
enum TableFaultKind
{
    kFaultCannotBeCreated,
    kFaultRepeatedLocalID,
    kFaultOverlappingBytes,
    kTableFaultKinds
};

/// The number of damaged entries of the file's table, each named; -1 when the file does not open, said with
/// why unless it is not there (its callers tell a missing file their own way). Entries of classes the player
/// cannot make, and the files it refers to that do not open, are named too when asked: every walk over the
/// file passes them by, so they are said where the file is loaded, once. When the load takes the file's
/// managers, such an entry among them is named as the damaged manager it stands for.
int CheckObjectTable(const std::string& path, bool nameUnmakeable, bool loadsManagers = false)
{
    PersistentManager* persistent = GetPersistentManager();
    if (persistent == nullptr)
        return -1;
    const SerializedFile* file = persistent->OpenSerializedFile(path);
    if (file == nullptr)
    {
        const std::string failure = persistent->GetOpenFailure(path);
        if (FileExists(persistent->RemapToAbsolutePath(path)))
            SceneLoadingError(Format("The file '%s' cannot be read: %s", path.c_str(),
                                     failure.empty() ? "it does not open" : failure.c_str()));
        return -1;
    }
    if (nameUnmakeable)
    {
        // Opening another file moves the stream table, not the files in it.
        const std::vector<FileIdentifier> externals = file->GetExternalRefs();
        std::set<std::string> named;
        for (const FileIdentifier& external : externals)
        {
            if (persistent->OpenSerializedFile(external.pathName) != nullptr ||
                !named.insert(external.pathName).second)
                continue;
            const std::string failure = persistent->GetOpenFailure(external.pathName);
            SceneLoadingError(Format("The file '%s' refers to the file '%s', which cannot be read: %s; what "
                                     "its objects take from it stays missing",
                                     path.c_str(), external.pathName.c_str(),
                                     failure.empty() ? "it does not open" : failure.c_str()));
        }
    }
    int damagedCount = 0;
    int named = 0;
    int unnamed[kTableFaultKinds] = {};
    auto name = [&](TableFaultKind kind, const std::string& line)
    {
        if (++named <= kNamedTableFaults)
            SceneLoadingError(line);
        else
            ++unnamed[kind];
    };
    const std::vector<SerializedObjectInfo>& table = file->GetObjectTable();
    // The manager block runs up to the file's first object of a registered class that is no game manager;
    // the scene load makes afresh each level manager the block does not give.
    SInt32 managerBlockEnd = std::numeric_limits<SInt32>::max();
    if (loadsManagers)
    {
        for (const SerializedObjectInfo& info : table)
        {
            const ClassInfo* classInfo = Object::FindClassInfo(info.classID);
            if (info.isDestroyed == 0 && classInfo != nullptr && classInfo->factory != nullptr &&
                !Object::IsDerivedFromClassID(info.classID, ClassID(GameManager)))
                managerBlockEnd = std::min(managerBlockEnd, info.pathID);
        }
    }
    // The reader answers a local ID with its first entry; the entries it reads, by where their bytes begin.
    std::map<SInt32, size_t> firstEntry;
    std::vector<size_t> read;
    for (size_t i = 0; i < table.size(); ++i)
    {
        const SerializedObjectInfo& info = table[i];
        bool damaged = false;
        const std::string fault = ObjectTableFault(info, file->GetMetadataOffset(), damaged);
        if (damaged)
            ++damagedCount;
        const auto [first, isFirst] = firstEntry.emplace(info.pathID, i);
        if (!damaged && !isFirst)
        {
            // Neither damage nor a class the player lacks: the load passes the later entry by, and says so.
            if (nameUnmakeable)
            {
                const SerializedObjectInfo& kept = table[first->second];
                bool keptDamaged = false;
                // A first entry the player makes nothing of leaves the local ID without an object.
                const bool nothingMade =
                    kept.isDestroyed != 0 ||
                    !ObjectTableFault(kept, file->GetMetadataOffset(), keptDamaged).empty();
                name(
                    kFaultRepeatedLocalID,
                    Format(
                        "The object %d of '%s' has another entry (class %d, %u bytes at %u), which is passed "
                        "by: its first entry (class %d, %u bytes at %u) %s",
                        static_cast<int>(info.pathID), path.c_str(), static_cast<int>(info.classID),
                        info.byteSize, info.byteStart, static_cast<int>(kept.classID), kept.byteSize,
                        kept.byteStart,
                        nothingMade && !keptDamaged ? "stands for it, and nothing is made of either"
                                                    : "is kept"));
            }
            continue;
        }
        if (fault.empty() && info.isDestroyed == 0 && info.byteSize != 0)
            read.push_back(i);
        if (fault.empty() || (!damaged && !nameUnmakeable))
            continue;
        if (loadsManagers && !damaged && info.pathID < managerBlockEnd)
            name(kFaultCannotBeCreated,
                 Format("The object %d of '%s', among the level's game managers, cannot be read: %s; each "
                        "level game manager the file does not give is made afresh",
                        static_cast<int>(info.pathID), path.c_str(), fault.c_str()));
        else
            name(kFaultCannotBeCreated, Format("The object %d of '%s' cannot be created: %s",
                                               static_cast<int>(info.pathID), path.c_str(), fault.c_str()));
    }
    if (nameUnmakeable)
    {
        // Each object is read from its own bytes: one whose bytes run into the next one's reads some of that
        // one's as its own, which the reader only notices as a read that ends early.
        std::sort(read.begin(), read.end(),
                  [&](size_t a, size_t b) { return table[a].byteStart < table[b].byteStart; });
        for (size_t i = 0; i + 1 < read.size(); ++i)
        {
            const SerializedObjectInfo& info = table[read[i]];
            const SerializedObjectInfo& next = table[read[i + 1]];
            if (static_cast<SInt64>(info.byteStart) + info.byteSize > next.byteStart)
                name(
                    kFaultOverlappingBytes,
                    Format("The object %d of '%s' has bytes that overlap the object %d's: its %u bytes at %u "
                           "run past %u, where that one's begin; both are read as they stand",
                           static_cast<int>(info.pathID), path.c_str(), static_cast<int>(next.pathID),
                           info.byteSize, info.byteStart, next.byteStart));
        }
    }
    if (unnamed[kFaultCannotBeCreated] != 0)
        SceneLoadingError(Format("%d more objects of '%s' cannot be created", unnamed[kFaultCannotBeCreated],
                                 path.c_str()));
    if (unnamed[kFaultRepeatedLocalID] != 0)
        SceneLoadingError(Format("%d more entries of '%s' repeat a local ID and are passed by",
                                 unnamed[kFaultRepeatedLocalID], path.c_str()));
    if (unnamed[kFaultOverlappingBytes] != 0)
        SceneLoadingError(
            Format("%d more objects of '%s' have bytes that overlap the next one's; all are read "
                   "as they stand",
                   unnamed[kFaultOverlappingBytes], path.c_str()));
    return damagedCount;
}

GameManager* AsManager(Object* object)
{
    return Object::DerivesFromClass(object, ClassID(GameManager)) ? static_cast<GameManager*>(object)
                                                                  : nullptr;
}

// Global managers stay bound to "mainData", and script assets to their file wherever they lie: a script is no
// scene content, and a behaviour kept across the next level change still runs it.
bool StaysBoundToItsFile(Object* object)
{
    return Object::DerivesFromClass(object, ClassID(GlobalGameManager)) ||
           Object::DerivesFromClass(object, ClassID(MonoScript));
}

void RunLevelLoadedCalls()
{
    if (gServices.physicsAwakeAfterLoad != nullptr)
        gServices.physicsAwakeAfterLoad();
    if (DelayedCallManager* calls = GetDelayedCallManager())
        calls->Update(DelayedCallManager::kRunAfterLevelLoad);
}

/// Destroys with the deleting destructor every live object the filter picks, listing them anew.
template <class Filter>
void DestroyObjectsWhere(int classID, Filter filter)
{
    std::vector<int> ids;
    Object::FindAllDerivedObjects(classID, &ids);
    for (int id : ids)
    {
        // An earlier destruction may have taken this one with it.
        Object* object = Object::LookupInstanceID(id);
        if (object != nullptr && filter(*object))
            delete object;
    }
}
} // namespace

SceneLoadingServices& GetSceneLoadingServices()
{
    return gServices;
}

int GetManagerSlotClassID(int slot)
{
    if (slot < 0 || slot >= kManagerCount)
        return -1;
    const int classID = GetManagerTable().m_ClassIDs[slot];
    if (classID <= 0 || !Object::IsClassImplemented(classID) || !IsRegisteredClass(classID))
        return -1;
    return classID;
}

void ReportGlobalManagerFileFault(const std::string& path, int slot, int classID, const std::string& outcome)
{
    PersistentManager* persistent = GetPersistentManager();
    if (persistent == nullptr)
        return;
    // A file that failed to open is not opened again: that would say its fault a second time.
    std::string failure = persistent->GetOpenFailure(path);
    const SerializedFile* file = failure.empty() ? persistent->OpenSerializedFile(path) : nullptr;
    if (file == nullptr)
    {
        if (failure.empty())
            failure = persistent->GetOpenFailure(path);
        ErrorString(Format("The file '%s' cannot be read: %s", path.c_str(),
                           failure.empty() ? "it does not open" : failure.c_str()));
        return;
    }
    const int localID = slot + 1;
    std::string fault;
    // The reader answers a local ID with its first entry.
    const std::vector<SerializedObjectInfo>& table = file->GetObjectTable();
    const auto entry =
        std::find_if(table.begin(), table.end(),
                     [localID](const SerializedObjectInfo& info) { return info.pathID == localID; });
    if (entry == table.end() || entry->isDestroyed != 0)
        fault = "the file holds no such object";
    else
    {
        bool damaged = false;
        fault = ObjectTableFault(*entry, file->GetMetadataOffset(), damaged);
        if (fault.empty())
            fault = Object::IsDerivedFromClassID(entry->classID, classID)
                        ? std::string("its bytes could not be read")
                        : Format("it is of class %s", Object::ClassIDToString(entry->classID).c_str());
    }
    ErrorString(Format("The object %d of '%s', the global game manager #%i (%s), cannot be read: %s%s%s",
                       localID, path.c_str(), slot, Object::ClassIDToString(classID).c_str(), fault.c_str(),
                       outcome.empty() ? "" : "; ", outcome.c_str()));
}

namespace
{
/// Whether the file's entry of the local ID is present and its bytes lie outside the object data: nothing in
/// the file's table can then be trusted.
bool HoldsDamagedEntry(const std::string& path, int localID)
{
    PersistentManager* persistent = GetPersistentManager();
    const SerializedFile* file = persistent != nullptr ? persistent->OpenSerializedFile(path) : nullptr;
    if (file == nullptr)
        return false;
    // The reader answers a local ID with its first entry.
    const std::vector<SerializedObjectInfo>& table = file->GetObjectTable();
    const auto entry =
        std::find_if(table.begin(), table.end(),
                     [localID](const SerializedObjectInfo& info) { return info.pathID == localID; });
    bool damaged = false;
    if (entry != table.end())
        ObjectTableFault(*entry, file->GetMetadataOffset(), damaged);
    return damaged;
}
} // namespace

Object* CreateGameManager(int classID)
{
    Object* manager = Object::Produce(classID, 0, 0);
    if (manager == nullptr)
    {
        ErrorString(Format("Could not create the game manager of class %d", classID));
        return nullptr;
    }
    manager->Reset();
    manager->SetName(Object::ClassIDToString(classID));
    return manager;
}

std::string PlayerLoadGlobalManagers(const std::string& path)
{
    PersistentManager* persistent = GetPersistentManager();
    ManagerTable& table = GetManagerTable();
    for (int slot = 0; slot < kGlobalManagerCount; ++slot)
    {
        const int instanceID =
            persistent != nullptr ? persistent->GetInstanceIDFromPathAndLocalID(path, slot + 1) : 0;
        const int storedClassID = persistent != nullptr ? persistent->GetSerializedClassID(instanceID) : -1;
        const int slotClassID = GetManagerSlotClassID(slot);
        if (slotClassID == -1)
        {
            table.m_Managers[slot] = nullptr;
            continue;
        }
        if (storedClassID != -1 && Object::FindClassInfo(storedClassID) != nullptr &&
            Object::IsDerivedFromClassID(storedClassID, ClassID(GlobalGameManager)))
        {
            Object* object = PPtr<Object>::FromInstanceID(instanceID).Get();
            if (!Object::DerivesFromClass(object, slotClassID))
            {
                ReportGlobalManagerFileFault(path, slot, slotClassID);
                return Format("Could not load global game manager #%i\n", slot);
            }
            table.m_Managers[slot] = AsManager(object);
        }
        else if (storedClassID != -1 && (slot == kMonoManagerSlot || HoldsDamagedEntry(path, slot + 1)))
        {
            // A script manager made empty would run the game without its scripts; a table that places an
            // entry outside the object data can be trusted in none of its entries.
            ReportGlobalManagerFileFault(path, slot, slotClassID);
            return Format("Could not load global game manager #%i\n", slot);
        }
        else
        {
            if (storedClassID != -1)
            {
                // Something else stands at the manager's place: it is said once, and its entry is forgotten,
                // so that neither the manager block nor the whole-file load makes an object of it.
                const std::string className = Object::ClassIDToString(slotClassID);
                ReportGlobalManagerFileFault(path, slot, slotClassID,
                                             Format("a %s made afresh takes its place", className.c_str()));
                persistent->MakeObjectUnpersistent(instanceID, 1);
            }
            table.m_Managers[slot] = AsManager(CreateGameManager(slotClassID));
        }
    }
    const std::string text = RefreshManagerTable();
    return text.empty() ? std::string() : Format("PlayerLoadGlobalManagers: %s\n", text.c_str());
}

std::string RefreshManagerTable()
{
    ManagerTable& table = GetManagerTable();
    std::string text;
    for (int slot = 0; slot < kManagerCount; ++slot)
    {
        table.m_Managers[slot] = nullptr;
        const int classID = GetManagerSlotClassID(slot);
        if (classID == -1)
            continue;
        std::vector<Object*> found;
        const int count = Object::FindAllDerivedObjectPointers(classID, &found);
        if (count == 1)
            table.m_Managers[slot] = AsManager(found.front());
        else if (slot < kGlobalManagerCount)
            text += (count == 0 ? " Missing " : " Too many instances of ") + Object::ClassIDToString(classID);
    }
    return text;
}

int LoadSceneFileAndManagers(const std::string& path)
{
    if (gServices.setCameraCopyNeeded != nullptr)
        gServices.setCameraCopyNeeded(false);
    ManagerTable& table = GetManagerTable();
    for (GameManager*& manager : table.m_Managers)
        manager = nullptr;

    std::map<int, std::set<int>> byClass;
    PersistentManager* persistent = GetPersistentManager();
    if (persistent != nullptr)
    {
        std::vector<int> localIDs;
        persistent->GetAllLocalIDsAtPath(path, localIDs);
        for (int localID : localIDs)
        {
            const int instanceID = persistent->GetInstanceIDFromPathAndLocalID(path, localID);
            const int classID = persistent->GetSerializedClassID(instanceID);
            if (Object::FindClassInfo(classID) == nullptr)
                continue;
            if (!Object::IsDerivedFromClassID(classID, ClassID(GameManager)))
                break;
            byClass[classID].insert(instanceID);
        }
    }
    std::vector<Object*> live;
    Object::FindAllDerivedObjectPointers(ClassID(GameManager), &live);
    for (Object* manager : live)
        byClass[manager->GetClassID()].insert(manager->GetInstanceID());

    for (int slot = 0; slot < kManagerCount; ++slot)
    {
        const int classID = GetManagerSlotClassID(slot);
        if (classID == -1)
            continue;
        // The smallest ID wins; a candidate its file cannot produce gives way to the next, so that a slot
        // never stays empty.
        GameManager* chosen = nullptr;
        for (int instanceID : byClass[classID])
        {
            // A damaged file can name one class in its table and hold another: only an object of the slot's
            // class may stand in it.
            Object* object = PPtr<Object>::FromInstanceID(instanceID).Get();
            chosen = Object::DerivesFromClass(object, classID) ? AsManager(object) : nullptr;
            if (chosen != nullptr)
                break;
        }
        table.m_Managers[slot] = chosen != nullptr ? chosen : AsManager(CreateGameManager(classID));
    }
    if (persistent == nullptr)
        return 1;
    return persistent->LoadFileCompletely(path, nullptr, -1);
}

bool CanLoadSceneFile(const std::string& path)
{
    return CheckObjectTable(path, false) == 0;
}

void LoadScene(const std::string& path, std::set<int>& instanceIDs, bool unloadUnused)
{
    // A level change checked the file before it tore the old level down; the first level has no level to
    // fall back to. Either way what of it cannot be created is said here, and the rest loads.
    CheckObjectTable(path, true, true);
    if (LoadSceneFileAndManagers(path) != 0)
        SceneLoadingError("couldn't load scene: " + path);

    if (PersistentManager* persistent = GetPersistentManager())
    {
        persistent->GetInstanceIDsAtPath(path, instanceIDs);
        for (int instanceID : instanceIDs)
        {
            // Everything else becomes scene content.
            Object* object = PPtr<Object>::FromInstanceID(instanceID).Get();
            if (!StaysBoundToItsFile(object))
                persistent->MakeObjectUnpersistent(instanceID, 0);
        }
    }

    if (unloadUnused)
    {
        UnloadUnusedAssets();
        PurgeCachesAfterUnload();
    }
    else
        RunLevelLoadedCalls();
    if (gServices.applyTextureSettings != nullptr)
        gServices.applyTextureSettings();
}

bool LoadLevelAdditive(const std::string& path)
{
    PersistentManager* persistent = GetPersistentManager();
    // The caller is told; an additive load logs nothing of its own but the objects it cannot create. A
    // damaged table is refused, an object of a class the player cannot make is passed by.
    if (persistent == nullptr || CheckObjectTable(path, true) != 0)
        return false;
    std::vector<int> localIDs;
    persistent->GetAllLocalIDsAtPath(path, localIDs);
    size_t start = 0;
    for (size_t i = 0; i < localIDs.size(); ++i)
    {
        const int classID =
            persistent->GetSerializedClassID(persistent->GetInstanceIDFromPathAndLocalID(path, localIDs[i]));
        if (Object::FindClassInfo(classID) == nullptr)
            continue;
        if (!Object::IsDerivedFromClassID(classID, ClassID(GameManager)))
            break;
        start = i + 1;
    }
    persistent->LoadFileCompletely(path, localIDs.data() + start, static_cast<int>(localIDs.size() - start));

    std::set<int> instanceIDs;
    persistent->GetInstanceIDsAtPath(path, instanceIDs);
    for (int instanceID : instanceIDs)
        if (!Object::DerivesFromClass(Object::LookupInstanceID(instanceID), ClassID(MonoScript)))
            persistent->MakeObjectUnpersistent(instanceID, 0);
    return true;
}

void CollectSceneObjects(std::vector<int>& instanceIDs)
{
    std::vector<Object*> objects;
    Object::FindAllDerivedObjectPointers(ClassID(EditorExtension), &objects);
    for (Object* object : objects)
    {
        if (!object->IsPersistent() && !IsKept(*object) &&
            !Object::DerivesFromClass(object, ClassID(GameManager)))
            instanceIDs.push_back(object->GetInstanceID());
    }
}

void CollectLevelManagers(std::vector<int>& instanceIDs)
{
    std::set<int> seen;
    for (int slot = 0; slot < kManagerCount; ++slot)
    {
        GameManager* manager = GetManagerTable().m_Managers[slot];
        if (Object::DerivesFromClass(manager, ClassID(LevelGameManager)) &&
            seen.insert(manager->GetInstanceID()).second)
            instanceIDs.push_back(manager->GetInstanceID());
    }
}

void DestroyLevelObjects()
{
    if (gServices.flushCuller != nullptr)
        gServices.flushCuller();

    std::vector<int> sceneObjects;
    CollectSceneObjects(sceneObjects);
    // Game objects first: each takes its components and, through its transform, its children with it.
    for (int instanceID : sceneObjects)
    {
        Object* object = Object::LookupInstanceID(instanceID);
        if (Object::DerivesFromClass(object, ClassID(GameObject)))
            DeleteObject(object);
    }
    for (int instanceID : sceneObjects)
        DeleteObject(Object::LookupInstanceID(instanceID));

    std::vector<int> levelManagers;
    CollectLevelManagers(levelManagers);
    for (int instanceID : levelManagers)
        DeleteObject(Object::LookupInstanceID(instanceID));

    if (gServices.resetEmptyPhysicsScene != nullptr)
        gServices.resetEmptyPhysicsScene();

    std::vector<int> left;
    CollectSceneObjects(left);
    if (!left.empty())
        SceneLoadingError("!objects.empty ()");
    if (Object::FindAllDerivedObjects(ClassID(LevelGameManager), nullptr) != 0)
        SceneLoadingError("Object::FindAllDerivedObjects (ClassID (LevelGameManager), NULL)");
}

void UnloadUnusedAssets()
{
    std::vector<int> candidates;
    for (const char* name : kUnloadableClassNames)
    {
        const int classID = Object::StringToClassID(name);
        if (classID != -1)
            candidates.push_back(classID);
    }
    UnloadUnusedAssets(candidates);
}

void UnloadUnusedAssets(const std::vector<int>& candidateClassIDs)
{
    Object* scriptMapper = GetManagerTable().m_Managers[kScriptMapperSlot];
    std::set<Object*> roots;
    std::vector<Object*> live;
    Object::FindAllDerivedObjectPointers(ClassID(Object), &live);
    for (Object* object : live)
    {
        if (object == scriptMapper)
            continue;
        if (!object->IsPersistent() || IsKept(*object) ||
            Object::DerivesFromClass(object, ClassID(MonoBehaviour)))
            roots.insert(object);
    }

    GarbageCollectorOld collector;
    std::set<int> marked;
    collector.MarkFromRoots(roots, marked);

    std::vector<int> candidates;
    for (int classID : candidateClassIDs)
        Object::FindAllDerivedObjects(classID, &candidates);
    for (int instanceID : candidates)
    {
        Object* object = Object::LookupInstanceID(instanceID);
        // Freed without detaching: the ID stays bound to its file, and the next dereference reads it again.
        if (object != nullptr && marked.count(instanceID) == 0 && object->IsPersistent() && !IsKept(*object))
            delete object;
    }
}

void PurgeCachesAfterUnload()
{
    if (gServices.clearTextMeshCache != nullptr)
        gServices.clearTextMeshCache();
    if (gServices.releaseAllRenderTextures != nullptr)
        gServices.releaseAllRenderTextures();
    if (gGfxDevice != nullptr)
        gGfxDevice->InvalidateState();
    if (gServices.collectManagedGarbage != nullptr)
        gServices.collectManagedGarbage();
    if (gServices.updateAllParticleSystems != nullptr)
        gServices.updateAllParticleSystems();
    if (gServices.updateAllRenderers != nullptr)
        gServices.updateAllRenderers();
    RunLevelLoadedCalls();
}

void DestroyAllObjects(bool keepFlagged)
{
    DestroyObjectsWhere(ClassID(GameObject), [](Object& object) { return !IsKept(object); });
    DestroyObjectsWhere(ClassID(GameObject), [](Object&) { return true; });
    DestroyObjectsWhere(
        ClassID(Object), [](Object& object)
        { return !Object::DerivesFromClass(&object, ClassID(GameManager)) && !IsKept(object); });
    DestroyObjectsWhere(ClassID(Object),
                        [keepFlagged](Object& object) {
                            return !Object::DerivesFromClass(&object, ClassID(GameManager)) &&
                                   !(keepFlagged && IsKept(object));
                        });

    for (void (*cleanup)() : {gServices.cleanupRenderBuffers, gServices.clearRenderTargets,
                              gServices.cleanupLightCachedObjects, gServices.cleanupRendererSharedObjects})
    {
        if (cleanup != nullptr)
            cleanup();
    }

    ManagerTable& table = GetManagerTable();
    PersistentManager* persistent = GetPersistentManager();
    for (int slot = kManagerCount - 1; slot >= 1; --slot)
    {
        GameManager* manager = table.m_Managers[slot];
        if (manager == nullptr)
            continue;
        if (persistent != nullptr)
            persistent->MakeObjectUnpersistent(manager->GetInstanceID(), 0);
        delete manager;
        table.m_Managers[slot] = nullptr;
    }

    DestroyObjectsWhere(ClassID(Object),
                        [keepFlagged](Object& object) { return !(keepFlagged && IsKept(object)); });

    if (gServices.releaseMaterialCachedState != nullptr)
    {
        const int materialClassID = Object::StringToClassID("Material");
        std::vector<Object*> materials;
        if (materialClassID != -1)
            Object::FindAllDerivedObjectPointers(materialClassID, &materials);
        for (Object* material : materials)
            gServices.releaseMaterialCachedState(*material);
    }
}

void CleanupEngine()
{
    DestroyAllObjects(false);
    CleanupMessageIdentifiers();
    Object::CleanupAllClasses();
    // The default parsed shader, the global sheets and base state, then the name and keyword registries.
    Shader::ReleaseDefaultParsedShader();
}
