/*
 * Binds objects in memory to places in serialized files and loads them on request. Paths become
 * file indices, the remapper ties an index and local ID to an instance ID, and a stream opens when
 * its index is first needed. A read puts its file on a stack, because the file numbers inside
 * references count from that file. Links followed meanwhile come back through the hooks into
 * LoadObject, so loads nest; it leaves link repair to the outermost load. The constructor installs
 * the manager process-wide and the destructor takes it out.
 */
#include "Runtime/Serialize/PersistentManager.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"

#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <chrono>
#include <unordered_set>

namespace
{
PersistentManager* gPersistentManager = nullptr;

constexpr int kCacheBlockSize = 16384;
constexpr UInt32 kMemoryFileOptions = 0x100;
// Reading clears the dirty bit 1 and the load-state bit; binding to a file sets both and the persistent bit.
constexpr std::uint8_t kClearedAfterLoad = 0x06;
// The 0x06 above plus 0x08, the persistent bit, which therefore survives the clearing after a
// load.
constexpr std::uint8_t kSetWhenMadePersistent = 0x0E;

double MonotonicSeconds()
{
    using namespace std::chrono;
    // Set on the first call, so only differences between two results mean anything.
    static const steady_clock::time_point start = steady_clock::now();
    return duration<double>(steady_clock::now() - start).count();
}

/// A set of instance IDs: the positive even ones up to a bound (the highest the remapper handed out) are bits
/// of a table, others are hashed.
class InstanceIDSet
{
public:
    // A highest ID of 10 gives 6 bits, and ID 10 uses the last one, bit 5.
    explicit InstanceIDSet(int highestInstanceID)
        : m_Bits(highestInstanceID > 0 ? static_cast<size_t>(highestInstanceID / 2) + 1 : 0)
    {
    }
    /// False when the ID was there already.
    bool Insert(int instanceID)
    {
        const size_t index = static_cast<size_t>(instanceID / 2);
        // Odd IDs must go to the hashed set, as halving would put them on the bit of the even ID
        // below.
        if (instanceID > 0 && instanceID % 2 == 0 && index < m_Bits.size())
        {
            if (m_Bits[index])
                return false;
            m_Bits[index] = true;
            return true;
        }
        return m_Others.insert(instanceID).second;
    }

private:
    std::vector<bool> m_Bits;
    std::unordered_set<int> m_Others;
};

/// Keeps a file on top of the stack for the reads of one scope, also when they nest.
class ActiveFileScope
{
public:
    ActiveFileScope(std::deque<int>& stack, int fileIndex) : m_Stack(stack) { m_Stack.push_back(fileIndex); }
    // Scopes end in the reverse order of their start, so the entry removed is the one this scope
    // pushed.
    ~ActiveFileScope() { m_Stack.pop_back(); }
    ActiveFileScope(const ActiveFileScope&) = delete;
    ActiveFileScope& operator=(const ActiveFileScope&) = delete;

private:
    std::deque<int>& m_Stack;
};
} // namespace

PersistentManager* GetPersistentManager()
{
    return gPersistentManager;
}

PersistentManager::PersistentManager(int loadOptions, int cacheBlockCount)
    : m_Remapper(std::make_unique<InstanceIDRemapper>()), m_CacheBlockCount(cacheBlockCount),
      m_LoadOptions(static_cast<UInt32>(loadOptions)), m_Resolver(*this), m_Hooks(*this)
{
    AssertMsg(gPersistentManager == nullptr, "A second persistent manager replaces the first");
    // From here on GetPersistentManager, new visitors and the persistence hooks lead to this
    // manager.
    gPersistentManager = this;
    SetDefaultInstanceIDResolver(&m_Resolver);
    SetPersistenceHooks(&m_Hooks);
}

PersistentManager::~PersistentManager()
{
    // The files hold a pointer to m_Resolver, a member of this manager, so they go while it still
    // exists.
    for (StreamEntry& entry : m_Streams)
        entry.stream.reset();
    m_Remapper.reset();
    // Each global is cleared only while it still points here, so that a manager installed later
    // keeps its own.
    if (GetDefaultInstanceIDResolver() == &m_Resolver)
        SetDefaultInstanceIDResolver(nullptr);
    if (GetPersistenceHooks() == &m_Hooks)
        SetPersistenceHooks(nullptr);
    if (gPersistentManager == this)
        gPersistentManager = nullptr;
    // The next manager gives these instance IDs to other objects.
    ForgetReportedReferencesToAnotherClass();
}

// The three tables share one index and must grow together. A derived class calls this once for
// each path it numbers, which keeps its own list in step too.
void PersistentManager::AddFileIndex()
{
    m_Streams.emplace_back();
    m_GlobalToLocalFileID.emplace_back();
    m_LocalToGlobalFileIndex.emplace_back();
}

bool PersistentManager::IsValidFileIndex(int fileIndex) const
{
    return fileIndex >= 0 && static_cast<size_t>(fileIndex) < m_Streams.size();
}

void PersistentManager::SetPathRemap(const std::string& from, const std::string& to)
{
    m_RemapFrom = from;
    m_RemapTo = to;
}

std::string PersistentManager::RemapToAbsolutePath(const std::string& path) const
{
    // Only the whole path is replaced, ignoring case; a path that merely starts with it is not.
    if (!m_RemapFrom.empty() && StrICmp(path, m_RemapFrom) == 0)
        return m_RemapTo;
    return MakeAbsolutePath(path);
}

// Opens the file on first use. When that fails the entry comes back without a stream and with the
// reason in openFailure, and the next call tries again. The reference holds only until another
// path gets an index, since that may move the entries.
StreamEntry& PersistentManager::GetStreamEntry(int fileIndex)
{
    if (!IsValidFileIndex(fileIndex))
    {
        AssertString(Format("File index %d was never handed out", fileIndex));
        // Shared by all bad indices and reset each time, so that nothing one caller wrote into it
        // reaches the next.
        static StreamEntry none;
        none = StreamEntry();
        return none;
    }
    if (m_Streams[fileIndex].stream)
        return m_Streams[fileIndex];

    const std::string path = PathIndexToPathName(fileIndex);
    if (path.empty())
        return m_Streams[fileIndex];
    const std::string absolute = RemapToAbsolutePath(path);
    if (absolute.empty() || !FileExists(absolute))
    {
        m_Streams[fileIndex].openFailure = "it does not exist";
        return m_Streams[fileIndex];
    }

    auto file = std::make_unique<SerializedFile>();
    if (!file->InitializeRead(absolute, kCacheBlockSize, m_CacheBlockCount, true, 0))
    {
        m_Streams[fileIndex].openFailure = file->GetReadFailure();
        return m_Streams[fileIndex];
    }
    file->SetInstanceIDResolver(&m_Resolver);
    m_Streams[fileIndex].stream = std::move(file);
    m_Streams[fileIndex].openFailure.clear();
    // Registering hands out indices for the externals and so grows the table.
    RegisterFileReferences(fileIndex);
    return m_Streams[fileIndex];
}

// Numbers the externals from 1 in the order the file lists them, with 0 for the file itself. If
// file 5 lists files 2 and 7, its local numbers 0, 1 and 2 mean files 5, 2 and 7.
void PersistentManager::RegisterFileReferences(int fileIndex)
{
    // Refers to the file object, which stays in place when inserting externals moves the entry
    // that owns it.
    SerializedFile& file = *m_Streams[fileIndex].stream;
    m_Streams[fileIndex].highestLocalID =
        std::max(m_Streams[fileIndex].highestLocalID, file.GetHighestLocalID());
    const std::vector<FileIdentifier> externals = file.GetExternalRefs();
    for (size_t i = 0; i < externals.size(); ++i)
    {
        const int global = InsertFileIdentifier(externals[i], true);
        const int local = static_cast<int>(i) + 1;
        m_GlobalToLocalFileID[fileIndex][global] = local;
        m_LocalToGlobalFileIndex[fileIndex][local] = global;
    }
    // Written after the externals, so a file that lists itself still has its own index translated
    // to 0.
    m_GlobalToLocalFileID[fileIndex][fileIndex] = 0;
    m_LocalToGlobalFileIndex[fileIndex][0] = fileIndex;
}

// Null when the file does not open. The entry keeps ownership, so the pointer ends with CloseFile
// or the manager.
SerializedFile* PersistentManager::OpenSerializedFile(const std::string& path)
{
    return GetStreamEntry(InsertPathName(path, true)).stream.get();
}

// Does not try to open anything: a path without an index, or one not tried yet, gives an empty
// text.
std::string PersistentManager::GetOpenFailure(const std::string& path)
{
    const int fileIndex = InsertPathName(path, false);
    return IsValidFileIndex(fileIndex) ? m_Streams[fileIndex].openFailure : std::string();
}

// Puts a file read from memory in the place of one on disk; later calls for the path find the
// stream open and do not look at the disk.
bool PersistentManager::LoadFromMemory(const std::string& path, const UInt8* data, int size)
{
    const int fileIndex = InsertPathName(path, true);
    if (!IsValidFileIndex(fileIndex))
        return false;
    if (m_Streams[fileIndex].stream)
    {
        ErrorString(Format("The data file '%s' is open already", path.c_str()));
        return false;
    }
    auto file = std::make_unique<SerializedFile>();
    // On failure the path keeps its index, but its entry stays without a stream.
    if (!file->InitializeFromMemory(RemapToAbsolutePath(path), data, size, kMemoryFileOptions))
        return false;
    file->SetInstanceIDResolver(&m_Resolver);
    m_Streams[fileIndex].stream = std::move(file);
    RegisterFileReferences(fileIndex);
    return true;
}

void PersistentManager::CloseFile(const std::string& path)
{
    const int fileIndex = InsertPathName(path, false);
    if (!IsValidFileIndex(fileIndex) || !m_Streams[fileIndex].stream)
        return;
    // The remapper is left alone, so instance IDs keep their meaning and the next request for the
    // file opens it again. The number tables are rebuilt by that opening.
    m_Streams[fileIndex].stream.reset();
    m_GlobalToLocalFileID[fileIndex].clear();
    m_LocalToGlobalFileIndex[fileIndex].clear();
}

// Neither opens the file nor checks that it holds such an object.
int PersistentManager::GetInstanceIDFromPathAndLocalID(const std::string& path, int localID)
{
    return m_Remapper->GetOrCreateInstanceID(InsertPathName(path, true), localID);
}

// Joins the objects stored in the file with those in memory bound to it, which covers objects not
// written yet. Adds to the set without clearing it, and gives every stored object an instance ID
// on the way.
void PersistentManager::GetInstanceIDsAtPath(const std::string& path, std::set<int>& instanceIDs)
{
    const int fileIndex = InsertPathName(path, true);
    if (SerializedFile* file = GetStreamEntry(fileIndex).stream.get())
    {
        std::vector<SInt32> localIDs;
        file->GetAllObjectLocalIDs(localIDs);
        for (SInt32 localID : localIDs)
        {
            // Local ID 0 is how a null reference is stored, so it gets no instance ID.
            if (localID != 0)
                instanceIDs.insert(m_Remapper->GetOrCreateInstanceID(fileIndex, localID));
        }
    }
    m_Remapper->AddLoadedInstanceIDs(fileIndex, instanceIDs);
}

void PersistentManager::GetLoadedInstanceIDsAtPath(const std::string& path, std::set<int>& instanceIDs)
{
    // Does not create an index, so asking about an unknown path leaves no trace.
    const int fileIndex = InsertPathName(path, false);
    if (fileIndex != -1)
        m_Remapper->AddLoadedInstanceIDs(fileIndex, instanceIDs);
}

int PersistentManager::CountObjectsAtPath(const std::string& path)
{
    std::set<int> instanceIDs;
    GetInstanceIDsAtPath(path, instanceIDs);
    return static_cast<int>(instanceIDs.size());
}

void PersistentManager::GetAllLocalIDsAtPath(const std::string& path, std::vector<int>& localIDs)
{
    // Cleared first, so a file that does not open gives an empty list.
    localIDs.clear();
    if (SerializedFile* file = OpenSerializedFile(path))
    {
        file->GetAllObjectLocalIDs(localIDs);
        // The reader keeps its table in path-ID order; callers rely on ascending IDs whatever the file says.
        std::sort(localIDs.begin(), localIDs.end());
    }
}

// Reads the class from the file's object table, opening the file if needed but not loading the
// object. -1 stands for an unbound ID, a file that does not open or an object it lacks.
int PersistentManager::GetSerializedClassID(int instanceID)
{
    ObjectFileKey key;
    if (!m_Remapper->InstanceIDToFileKey(instanceID, key))
        return -1;
    SerializedFile* file = GetStreamEntry(key.fileIndex).stream.get();
    if (file == nullptr || !file->IsObjectAvailable(key.localID))
        return -1;
    return file->GetClassIDOfObject(key.localID);
}

// Uses only a stream that is open already, so it can be const and a closed file gives -1.
int PersistentManager::GetSerializedClassIDOfOpenFile(int instanceID) const
{
    ObjectFileKey key;
    if (!m_Remapper->InstanceIDToFileKey(instanceID, key) || !IsValidFileIndex(key.fileIndex))
        return -1;
    const SerializedFile* file = m_Streams[key.fileIndex].stream.get();
    if (file == nullptr || !file->IsObjectAvailable(key.localID))
        return -1;
    return file->GetClassIDOfObject(key.localID);
}

// Tells whether a load could produce an object: the file must hold it, and its class must be known
// here, have a factory and not be abstract.
bool PersistentManager::IsObjectAvailable(int instanceID)
{
    const int classID = GetSerializedClassID(instanceID);
    if (classID == -1)
        return false;
    const ClassInfo* info = Object::FindClassInfo(classID);
    return info != nullptr && info->factory != nullptr && !info->isAbstract;
}

std::string PersistentManager::GetPathNameOfInstanceID(int instanceID)
{
    const int fileIndex = m_Remapper->InstanceIDToFileIndex(instanceID);
    // The empty string is what LivesInDataFile takes as the sign of an object outside any file.
    return fileIndex == -1 ? std::string() : PathIndexToPathName(fileIndex);
}

bool PersistentManager::InstanceIDToFileKey(int instanceID, ObjectFileKey& key) const
{
    return m_Remapper->InstanceIDToFileKey(instanceID, key);
}

void PersistentManager::PostLoadObject(Object& object)
{
    if ((m_LoadOptions & kLoadCheckConsistency) != 0)
        object.CheckConsistency();
    object.AwakeAfterLoad(1);
    // Cleared last, so that changes made by the check or the wake-up do not leave a freshly read
    // object dirty: 0x0E becomes 0x08.
    object.SetFlagByte(static_cast<std::uint8_t>(object.GetFlagByte() & ~kClearedAfterLoad));
}

// Reads one object whose ID must not be live yet, then wakes it. Null means that it could not be
// read or was dropped straight after reading.
Object* PersistentManager::ReadAndWake(int fileIndex, SerializedFile& file, SInt32 localID, int instanceID)
{
    Object* object;
    // A read that others' reads interrupt keeps what it reached itself.
    const bool outerReachedUnreadableFile = m_ReadReachedUnreadableFile;
    // Starts afresh for this object; LoadObject sets it when a link leads into a file that does
    // not open.
    m_ReadReachedUnreadableFile = false;
    {
        // Local numbers in the object's references are translated against this file. The scope
        // closes before the wake-up, which is no longer part of the read.
        ActiveFileScope scope(m_ActiveFileStack, fileIndex);
        StoredReferenceHolderScope holder(instanceID);
        object = file.ReadObject(localID, instanceID, 0, nullptr, nullptr);
    }
    m_ReadReachedUnreadableFile = outerReachedUnreadableFile;
    if (object == nullptr)
        return nullptr;
    // Has to come before the drop test, which relies on destroying an object that is still
    // persistent.
    object->SetIsPersistent(true);
    if (DestroyIfDropped(*object))
        return nullptr;
    PostLoadObject(*object);
    return object;
}

// When this returns true the object is deleted and the caller must not touch the reference again.
// Objects that are not components are kept.
bool PersistentManager::DestroyIfDropped(Object& object)
{
    if (!Object::DerivesFromClass(&object, ClassID(Component)) ||
        Zelvo::KeepLoadedComponent(static_cast<Zelvo::Component&>(object)))
        return false;
    // Destroyed while still persistent, its links to the rest of the file are left as stored instead of
    // followed; then its entry is marked destroyed, so that no later reference reads it again.
    const int instanceID = object.GetInstanceID();
    delete &object;
    MakeObjectUnpersistent(instanceID, 1);
    return true;
}

// Gives the live object or reads it from its file. Reading may follow links back into this method;
// nested calls only queue what they read, and the outermost one repairs the links of all of it.
Object* PersistentManager::LoadObject(int instanceID)
{
    // Reading an ID that is live would make a second object under the same ID.
    if (Object* live = Object::LookupInstanceID(instanceID))
        return live;
    ObjectFileKey key;
    if (!m_Remapper->InstanceIDToFileKey(instanceID, key))
        return nullptr;
    SerializedFile* file = GetStreamEntry(key.fileIndex).stream.get();
    if (file == nullptr)
    {
        // Noted for the object whose read followed this link, so that it can tell data left unread
        // from data that is wrong.
        m_ReadReachedUnreadableFile = true;
        return nullptr;
    }
    Object* object;
    // Settling the messages at the batch's end may read more: still inside this load.
    ++m_LoadDepth;
    {
        Zelvo::SupportedMessagesBatch messages;
        object = ReadAndWake(key.fileIndex, *file, key.localID, instanceID);
    }
    --m_LoadDepth;
    if (object != nullptr)
        m_ReadOnDemand.push_back(instanceID);
    // A whole-file load repairs what it read, on demand or not, once it is done.
    if (m_LoadDepth == 0)
        RepairObjectsReadOnDemand();
    // Looked up again by ID, so that an object destroyed during the repair gives null and not a
    // dangling pointer.
    return Object::LookupInstanceID(instanceID);
}

void PersistentManager::RepairObjectsReadOnDemand()
{
    // Keeps the depth above 0, so that a LoadObject made by the repair queues its object instead
    // of starting a repair of its own.
    ++m_LoadDepth;
    // The repair reads objects it follows links to: those are repaired in the next round.
    while (!m_ReadOnDemand.empty())
    {
        std::vector<int> read;
        // Empties the member list for the next round. If repairing A reads B, B lands there and is
        // repaired next; the loop ends with a round that reads nothing.
        read.swap(m_ReadOnDemand);
        std::vector<Object*> objects;
        for (const int instanceID : read)
        {
            // The list holds IDs, not pointers, because an object may be destroyed between its
            // read and its turn.
            if (Object* object = Object::LookupInstanceID(instanceID))
                objects.push_back(object);
        }
        RepairLoadedObjectLinks(objects);
    }
    --m_LoadDepth;
}

// Reads the listed objects, or the whole file when count is -1, and then repairs their links
// together. Returns 1 when the file does not open and otherwise 0, even if single objects could
// not be read. A null list with another count reads nothing.
int PersistentManager::LoadFileCompletely(const std::string& path, const int* localIDs, int count)
{
    const double start = MonotonicSeconds();
    const int fileIndex = InsertPathName(path, true);
    if (GetStreamEntry(fileIndex).stream == nullptr)
        return 1;

    std::vector<int> all;
    if (count == -1)
    {
        GetStreamEntry(fileIndex).stream->GetAllObjectLocalIDs(all);
        // Makes the read order depend on the local IDs alone, not on the file's table.
        std::sort(all.begin(), all.end());
        localIDs = all.data();
        count = static_cast<int>(all.size());
    }
    else if (localIDs == nullptr)
        count = 0;

    // The IDs of the list, as the reads below took them; they stay valid while no key changes its binding.
    std::vector<int> instanceIDs(static_cast<size_t>(count));
    // How many leading entries of instanceIDs the read loop has finished with.
    int known = 0;
    const UInt32 generation = m_Remapper->GetBindingGeneration();
    // Objects that the reads below pull in are queued and repaired with the rest, when the objects
    // they link to had their chance to load.
    ++m_LoadDepth;
    {
        ActiveFileScope scope(m_ActiveFileStack, fileIndex);
        Zelvo::SupportedMessagesBatch messages;
        for (; known < count; ++known)
        {
            const int instanceID = m_Remapper->GetOrCreateInstanceID(fileIndex, localIDs[known]);
            instanceIDs[known] = instanceID;
            // Already in memory, perhaps because an earlier object of this list linked to it.
            if (Object::LookupInstanceID(instanceID) != nullptr)
                continue;
            // A wake-up may open other files, which moves the table: look the file up for every object.
            SerializedFile* file = m_Streams[fileIndex].stream.get();
            // The file was closed during a wake-up. The remaining objects stay unread, but the
            // pass below still finds those that are in memory.
            if (file == nullptr)
                break;
            ReadAndWake(fileIndex, *file, localIDs[known], instanceID);
        }
    }
    // The file's bytes were checked as they were read, but not what its objects say about each other (some
    // were read on demand, before their turn came).
    const bool bindingsKept = generation == m_Remapper->GetBindingGeneration();
    std::vector<Object*> objects;
    objects.reserve(static_cast<size_t>(count));
    // Built after the reads, so that its bits cover the IDs they handed out.
    InstanceIDSet listed(m_Remapper->GetHighestInstanceID());
    for (int i = 0; i < count; ++i)
    {
        // If the loop stopped at entry 3 of 5, entries 3 and 4 are looked up here; if a binding
        // changed meanwhile, all five are.
        if (i >= known || !bindingsKept)
            instanceIDs[i] = m_Remapper->GetOrCreateInstanceID(fileIndex, localIDs[i]);
        // The answer is not needed here; the mark keeps the loop over the on-demand objects from
        // adding this one a second time.
        listed.Insert(instanceIDs[i]);
        if (Object* object = Object::LookupInstanceID(instanceIDs[i]))
            objects.push_back(object);
    }
    // Objects of other files that waking these read on demand are repaired with them.
    std::vector<int> readOnDemand;
    readOnDemand.swap(m_ReadOnDemand);
    for (const int instanceID : readOnDemand)
    {
        Object* object = Object::LookupInstanceID(instanceID);
        if (object != nullptr && listed.Insert(instanceID))
            objects.push_back(object);
    }
    // Runs with the depth still raised, so objects the repair reads are queued. They are dealt
    // with just below, or by the outer load when this one is nested.
    RepairLoadedObjectLinks(objects);
    --m_LoadDepth;
    if (m_LoadDepth == 0)
        RepairObjectsReadOnDemand();
    ConsolePrintf("\n\nEnd Load File completely %f\n\n", (MonotonicSeconds() - start) * 1000.0);
    return 0;
}

// A localID of 0 picks a free number; as it is passed by value here, the caller learns it through
// InstanceIDToFileKey.
void PersistentManager::MakeObjectPersistent(int instanceID, int localID, const std::string& path)
{
    MakeObjectsPersistent(&instanceID, &localID, 1, path);
}

// Binds live objects to a file without writing it. Entries of localIDs that are 0 are replaced by
// the number chosen, so the array is output as well. An ID without an object in memory is reported
// and skipped.
void PersistentManager::MakeObjectsPersistent(const int* instanceIDs, int* localIDs, int count,
                                              const std::string& path)
{
    const int fileIndex = InsertPathName(path, true);
    for (int i = 0; i < count; ++i)
    {
        Object* object = Object::LookupInstanceID(instanceIDs[i]);
        if (object == nullptr)
        {
            ErrorString(Format("Object %d is not in memory and cannot be bound to '%s'", instanceIDs[i],
                               path.c_str()));
            continue;
        }
        if (object->IsPersistent())
        {
            ObjectFileKey key;
            // Already bound to the wanted place, or to the wanted file with no number asked for:
            // nothing changes, and the object is not marked dirty.
            if (m_Remapper->InstanceIDToFileKey(instanceIDs[i], key) && key.fileIndex == fileIndex &&
                (key.localID == localIDs[i] || localIDs[i] == 0))
                continue;
            // Moving to another place marks the old entry destroyed, so that the object is not
            // left stored twice.
            MakeObjectUnpersistent(instanceIDs[i], 1);
        }
        StreamEntry& entry = GetStreamEntry(fileIndex);
        if (localIDs[i] == 0)
        {
            // Takes the larger of the number remembered here and the one in the file, as objects
            // bound earlier may not be written yet: with 42 remembered and 40 in the file, the new
            // one gets 43.
            SInt32 highest = entry.highestLocalID;
            if (entry.stream)
                highest = std::max(highest, entry.stream->GetHighestLocalID());
            localIDs[i] = highest + 1;
        }
        entry.highestLocalID = std::max(entry.highestLocalID, localIDs[i]);
        // Takes the place from any other object bound to the same key.
        m_Remapper->SetupRemapping(instanceIDs[i], ObjectFileKey{localIDs[i], fileIndex});
        object->SetFlagByte(static_cast<std::uint8_t>(object->GetFlagByte() | kSetWhenMadePersistent));
    }
}

// Modes 1 and 2 also mark the entry in the file destroyed, and mode 2 remembers the ID for its
// key; other modes only undo the binding. Works for an ID without a live object too.
void PersistentManager::MakeObjectUnpersistent(int instanceID, int mode)
{
    Object* object = Object::LookupInstanceID(instanceID);
    if (object != nullptr && !object->IsPersistent())
        return;
    if (mode == 1 || mode == 2)
    {
        ObjectFileKey key;
        if (m_Remapper->InstanceIDToFileKey(instanceID, key))
        {
            if (SerializedFile* file = GetStreamEntry(key.fileIndex).stream.get())
                file->MarkObjectDestroyed(key.localID);
        }
    }
    // Comes after the lookup above, because it erases the key needed to find the entry in the
    // file.
    m_Remapper->Remove(instanceID, mode == 2);
    if (object != nullptr)
        object->SetIsPersistent(false);
}

// Translates an ID into the numbers used by the file on top of the stack. A null reference
// succeeds as (0, 0); false means that the ID has no file or that no file is active.
bool PersistentManager::InstanceIDToFileIDAndPathID(int instanceID, int& fileID, int& pathID)
{
    fileID = 0;
    pathID = 0;
    if (instanceID == 0)
        return true;
    ObjectFileKey key;
    if (!m_Remapper->InstanceIDToFileKey(instanceID, key))
        return false;
    if (m_ActiveFileStack.empty())
    {
        AssertString("References are translated only while a file is read or written");
        return false;
    }
    const int writing = m_ActiveFileStack.back();
    std::map<int, int>& globalToLocal = m_GlobalToLocalFileID[writing];
    auto found = globalToLocal.find(key.fileIndex);
    if (found != globalToLocal.end())
    {
        fileID = found->second;
        pathID = key.localID;
        return true;
    }
    SerializedFile* file = m_Streams[writing].stream.get();
    if (file == nullptr)
        return false;
    // First reference from this file to the other one, so the other joins its externals.
    file->AddExternalReference(PathIndexToFileIdentifier(key.fileIndex));
    // Numbers count from 1, so the new last external's number is the length of the list: after two
    // externals the next is 3. Both tables take it, to stay inverse to each other.
    const int number = static_cast<int>(file->GetExternalRefs().size());
    globalToLocal[key.fileIndex] = number;
    m_LocalToGlobalFileIndex[writing][number] = key.fileIndex;
    fileID = number;
    pathID = key.localID;
    return true;
}

// The way back: file number 0 means the file being read, others go through its table, and an
// unknown number leaves the reference null.
void PersistentManager::FileIDAndPathIDToInstanceID(int fileID, int pathID, int& instanceID)
{
    instanceID = 0;
    if (pathID == 0 || m_ActiveFileStack.empty())
        return;
    const int reading = m_ActiveFileStack.back();
    int fileIndex = reading;
    if (fileID != 0)
    {
        const std::map<int, int>& localToGlobal = m_LocalToGlobalFileIndex[reading];
        auto found = localToGlobal.find(fileID);
        if (found == localToGlobal.end())
            return;
        fileIndex = found->second;
    }
    // Only names the object; its file is neither opened nor read until someone follows the
    // reference.
    instanceID = m_Remapper->GetOrCreateInstanceID(fileIndex, pathID);
}

void PersistentManager::Resolver::InstanceIDToFileIDAndPathID(SInt32 instanceID, SInt32& fileID,
                                                              SInt32& pathID)
{
    // The interface cannot report failure, so a reference that cannot be translated is stored as
    // null.
    if (!m_Manager.InstanceIDToFileIDAndPathID(instanceID, fileID, pathID))
    {
        fileID = 0;
        pathID = 0;
    }
}

SInt32 PersistentManager::Resolver::FileIDAndPathIDToInstanceID(SInt32 fileID, SInt32 pathID)
{
    int instanceID = 0;
    m_Manager.FileIDAndPathIDToInstanceID(fileID, pathID, instanceID);
    return instanceID;
}

Object* PersistentManager::Hooks::LoadObjectByInstanceID(int instanceID)
{
    return m_Manager.LoadObject(instanceID);
}

bool PersistentManager::Hooks::IsObjectAvailable(int instanceID)
{
    return m_Manager.IsObjectAvailable(instanceID);
}

void PersistentManager::Hooks::MakeObjectUnpersistent(int instanceID, int mode)
{
    m_Manager.MakeObjectUnpersistent(instanceID, mode);
}

int PersistentManager::Hooks::GetStoredClassID(int instanceID)
{
    // Uses the variant for open files, so that asking for a class does not open one.
    return m_Manager.GetSerializedClassIDOfOpenFile(instanceID);
}

std::string PersistentManager::Hooks::GetPathNameOfInstanceID(int instanceID)
{
    return m_Manager.GetPathNameOfInstanceID(instanceID);
}

PathNamePersistentManager::PathNamePersistentManager(int loadOptions, int cacheBlockCount)
    : PersistentManager(loadOptions, cacheBlockCount)
{
    // Done on construction, so the conversions are in place before this manager reads its first
    // file.
    RegisterSafeReadConversions();
}

PathNamePersistentManager::~PathNamePersistentManager()
{
    m_PathNames.clear();
    m_PathToIndex.clear();
}

int PathNamePersistentManager::InsertFileIdentifier(const FileIdentifier& file, bool create)
{
    // The path alone identifies a file; other fields of the identifier play no part in the lookup.
    return InsertPathName(file.pathName, create);
}

int PathNamePersistentManager::InsertPathName(const std::string& path, bool create)
{
    // Paths differing only in case share an index. "Data/A" followed by "data/a" gives the same
    // one, and the stored name keeps the first spelling.
    const std::string key = ToLower(path);
    auto found = m_PathToIndex.find(key);
    if (found != m_PathToIndex.end())
        return found->second;
    if (!create)
        return -1;
    // The new index is the old length of the list, so the name and the base class's entries must
    // be added together to stay aligned.
    const int index = static_cast<int>(m_PathNames.size());
    m_PathToIndex.emplace(key, index);
    m_PathNames.push_back(path);
    AddFileIndex();
    return index;
}

std::string PathNamePersistentManager::PathIndexToPathName(int index)
{
    // Covers the -1 of an unknown path as well; GetStreamEntry takes the empty name as nothing to
    // open.
    if (index < 0 || static_cast<size_t>(index) >= m_PathNames.size())
        return std::string();
    return m_PathNames[index];
}

FileIdentifier PathNamePersistentManager::PathIndexToFileIdentifier(int index)
{
    FileIdentifier file;
    file.pathName = PathIndexToPathName(index);
    return file;
}
