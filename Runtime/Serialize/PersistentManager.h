#pragma once
// The persistent manager: the one owner of every open data file and the authority on which object lives
// where. Each data file gets a small file index by its path (ASCII case ignored); each object of a file gets
// a positive even instance ID the first time anybody mentions it, long before it is read. Objects are read
// on demand (one at a time, or a whole file) and woken right after reading; references are translated
// between instance IDs and the (m_FileID, m_PathID) pairs files store, relative to the file being read.
//
// Objects made at run time never pass through here: their instance IDs are negative.
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/InstanceIDResolver.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Utilities/PoolAllocator.h"

#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

/// Identifies an object in a file. Ordered by file first, so all keys of one file form one run.
struct ObjectFileKey
{
    SInt32 localID = 0;
    SInt32 fileIndex = 0;

    friend bool operator<(const ObjectFileKey& a, const ObjectFileKey& b)
    {
        return a.fileIndex != b.fileIndex ? a.fileIndex < b.fileIndex : a.localID < b.localID;
    }
    friend bool operator==(const ObjectFileKey&, const ObjectFileKey&) = default;
};

/// One file of the stream table.
struct StreamEntry
{
    /// Null while the file is not open (never opened, failed to open, or closed).
    std::unique_ptr<SerializedFile> stream;
    /// The highest local ID handed out in this file so far; raised to the file's own when it opens.
    SInt32 highestLocalID = 0;
    /// Why the last attempt to open the file failed; empty once it opens.
    std::string openFailure;
};

/// Hands out and remembers the instance IDs of file objects. The nodes of its maps come from the shared
/// "mempoolalloc" pools.
class InstanceIDRemapper
{
public:
    /// The key's ID, allocated (2, 4, 6, ...) or taken back from the reusable ones when new.
    SInt32 GetOrCreateInstanceID(SInt32 fileIndex, SInt32 localID);
    /// -1 when the ID is in no file.
    SInt32 InstanceIDToFileIndex(SInt32 instanceID) const;
    /// False when the ID is in no file.
    bool InstanceIDToFileKey(SInt32 instanceID, ObjectFileKey& key) const;
    /// Forgets the ID; with remember the same ID comes back for its key.
    void Remove(SInt32 instanceID, bool remember);
    /// Binds id and key to each other, dropping whatever either was bound to before.
    void SetupRemapping(SInt32 instanceID, const ObjectFileKey& key);
    /// Inserts the IDs of the file's keys whose objects are live.
    void AddLoadedInstanceIDs(SInt32 fileIndex, std::set<SInt32>& instanceIDs) const;
    /// The IDs of every key of the file, live or not.
    void GetInstanceIDsOfFile(SInt32 fileIndex, std::vector<SInt32>& instanceIDs) const;
    SInt32 GetHighestInstanceID() const { return m_HighestInstanceID; }
    /// Changes whenever a key loses its ID or an ID its key: while it stays, GetOrCreateInstanceID answers
    /// every key it answered before with the same ID.
    UInt32 GetBindingGeneration() const { return m_BindingGeneration; }

private:
    template <class Key, class Value>
    using PooledHashMap = std::unordered_map<Key, Value, std::hash<Key>, std::equal_to<Key>,
                                             PoolAllocator<std::pair<const Key, Value>>>;

    /// The keys of one file. Files number their objects 1, 2, 3, ...: those local IDs index a table, any
    /// other (negative, far beyond the count, or bound to instance ID 0) goes to the hashed spill-over.
    struct FileKeys
    {
        /// Instance ID by local ID; 0 = no key in the table (the spill-over may still hold one).
        std::vector<SInt32> byLocalID;
        PooledHashMap<SInt32, SInt32> spill;
        size_t count = 0;

        /// False when the file has no such key.
        bool Find(SInt32 localID, SInt32& instanceID) const;
        void Insert(SInt32 localID, SInt32 instanceID);
        void Erase(SInt32 localID);
        template <class Function>
        void ForEach(Function&& function) const;
    };
    /// The key of an instance ID.
    struct KeySlot
    {
        ObjectFileKey key;
        bool present = false;
    };

    /// Null when the file has no keys.
    const FileKeys* FindFileKeys(SInt32 fileIndex) const;
    FileKeys& GetFileKeys(SInt32 fileIndex);
    void EraseFileKey(const ObjectFileKey& key);
    /// The slot of an ID the table covers, or null.
    const KeySlot* FindKeySlot(SInt32 instanceID) const;
    void SetKey(SInt32 instanceID, const ObjectFileKey& key);
    /// False when the ID had no key.
    bool EraseKey(SInt32 instanceID);

    // Keys by file index, then local ID: every reference resolution looks one up.
    std::vector<FileKeys> m_FileKeyToInstanceID;
    PooledHashMap<SInt32, FileKeys> m_FarFileKeyToInstanceID;
    // Keys by instance ID: the IDs handed out are 2, 4, 6, ..., so ID / 2 indexes a table; other IDs (bound
    // by SetupRemapping) go to the spill-over.
    std::vector<KeySlot> m_InstanceIDToFileKey;
    PooledHashMap<SInt32, ObjectFileKey> m_InstanceIDToFileKeySpill;
    std::map<ObjectFileKey, SInt32, std::less<ObjectFileKey>,
             PoolAllocator<std::pair<const ObjectFileKey, SInt32>>>
        m_ReusableInstanceIDs;
    SInt32 m_HighestInstanceID = 0;
    UInt32 m_BindingGeneration = 0;
};

/// Load option: validate each object before waking it.
constexpr UInt32 kLoadCheckConsistency = 0x800;

class PersistentManager
{
public:
    PersistentManager(int loadOptions, int cacheBlockCount);
    virtual ~PersistentManager();
    PersistentManager(const PersistentManager&) = delete;
    PersistentManager& operator=(const PersistentManager&) = delete;

    /// The file index of the external's path (created when asked).
    virtual int InsertFileIdentifier(const FileIdentifier& file, bool create) = 0;
    /// The file index of path; -1 when it has none and create is false.
    virtual int InsertPathName(const std::string& path, bool create) = 0;
    /// The path as first written; empty for an index never handed out.
    virtual std::string PathIndexToPathName(int index) = 0;
    virtual FileIdentifier PathIndexToFileIdentifier(int index) = 0;

    // Paths and files.
    /// Redirects one path (compared ignoring case) to another location.
    void SetPathRemap(const std::string& from, const std::string& to);
    std::string RemapToAbsolutePath(const std::string& path) const;
    /// The entry of the index, opening its file on demand. Valid until the next call that opens a file.
    StreamEntry& GetStreamEntry(int fileIndex);
    /// The open file of path; null when it cannot be opened.
    SerializedFile* OpenSerializedFile(const std::string& path);
    /// Why the file of path did not open the last time it was asked for; empty when it did or never was.
    std::string GetOpenFailure(const std::string& path);
    /// Registers a file held in memory (owned by the caller, who keeps it alive) under path.
    bool LoadFromMemory(const std::string& path, const UInt8* data, int size);
    /// Closes the file; its index, path and instance IDs stay, so it opens again on the next request.
    void CloseFile(const std::string& path);
    /// The manager runs on the main thread only; these bracket callers that expect a lock.
    void Lock() {}
    void Unlock() {}

    // Objects and instance IDs.
    /// The instance ID of (path, localID), allocated when new; nothing is read.
    int GetInstanceIDFromPathAndLocalID(const std::string& path, int localID);
    /// The IDs of the objects the file holds, then those of its objects that are in memory.
    void GetInstanceIDsAtPath(const std::string& path, std::set<int>& instanceIDs);
    /// Only the IDs of the file's objects that are in memory; the file is not opened.
    void GetLoadedInstanceIDsAtPath(const std::string& path, std::set<int>& instanceIDs);
    int CountObjectsAtPath(const std::string& path);
    /// Ascending local IDs of the file's present objects of registered classes; empty when it does not open.
    void GetAllLocalIDsAtPath(const std::string& path, std::vector<int>& localIDs);
    /// The class ID the file stores for the object; -1 when unknown.
    int GetSerializedClassID(int instanceID);
    /// The same for a file already open; -1 when it is not (nothing is opened).
    int GetSerializedClassIDOfOpenFile(int instanceID) const;
    /// True when the object's file opens, holds it, and its class can be produced.
    bool IsObjectAvailable(int instanceID);
    std::string GetPathNameOfInstanceID(int instanceID);
    /// The file key of a file object; false for an ID in no file.
    bool InstanceIDToFileKey(int instanceID, ObjectFileKey& key) const;

    /// The object of the ID, read from its file and woken; an object already in memory is returned as it
    /// is. Null when it cannot be read.
    Object* LoadObject(int instanceID);
    /// Reads the listed objects (count -1: all) of the file that are not in memory and wakes each right after
    /// reading. 1 when the file does not open, else 0.
    int LoadFileCompletely(const std::string& path, const int* localIDs, int count);

    /// Binds live objects to (path, local ID); a local ID of 0 asks for a new one, written back.
    void MakeObjectPersistent(int instanceID, int localID, const std::string& path);
    void MakeObjectsPersistent(const int* instanceIDs, int* localIDs, int count, const std::string& path);
    /// Detaches an ID from its file: mode 0 forgets, 1 also marks the object destroyed in its file, 2 marks
    /// it destroyed and keeps its ID for the same key.
    void MakeObjectUnpersistent(int instanceID, int mode);

    /// Reference translation relative to the file being read or written (the top of the file stack).
    bool InstanceIDToFileIDAndPathID(int instanceID, int& fileID, int& pathID);
    void FileIDAndPathIDToInstanceID(int fileID, int pathID, int& instanceID);

    InstanceIDRemapper& GetRemapper() { return *m_Remapper; }
    int GetCacheBlockCount() const { return m_CacheBlockCount; }
    UInt32 GetLoadOptions() const { return m_LoadOptions; }

protected:
    /// A new file index was handed out: grows the tables by one entry.
    void AddFileIndex();

private:
    /// Reads one object with the file on top of the stack; marks and wakes it.
    Object* ReadAndWake(int fileIndex, SerializedFile& file, SInt32 localID, int instanceID);
    /// Destroys, before anything wakes it, a component just read that its game object does not list (see
    /// Zelvo::KeepLoadedComponent); true when it did.
    bool DestroyIfDropped(Object& object);
    void PostLoadObject(Object& object);
    /// Makes the links of the objects read since the outermost load began agree (see
    /// RepairLoadedObjectLinks), also of those the repair itself reads.
    void RepairObjectsReadOnDemand();
    void RegisterFileReferences(int fileIndex);
    bool IsValidFileIndex(int fileIndex) const;

    /// Lets stored references of files being read resolve through this manager.
    class Resolver final : public InstanceIDResolver
    {
    public:
        explicit Resolver(PersistentManager& manager) : m_Manager(manager) {}
        void InstanceIDToFileIDAndPathID(SInt32 instanceID, SInt32& fileID, SInt32& pathID) override;
        SInt32 FileIDAndPathIDToInstanceID(SInt32 fileID, SInt32 pathID) override;
        bool ReadReachedUnreadableFile() const override { return m_Manager.m_ReadReachedUnreadableFile; }

    private:
        PersistentManager& m_Manager;
    };
    /// What the object model asks of the persistence layer (loading on dereference, detaching on delete).
    class Hooks final : public PersistenceHooks
    {
    public:
        explicit Hooks(PersistentManager& manager) : m_Manager(manager) {}
        Object* LoadObjectByInstanceID(int instanceID) override;
        bool IsObjectAvailable(int instanceID) override;
        void MakeObjectUnpersistent(int instanceID, int mode) override;
        int GetStoredClassID(int instanceID) override;
        std::string GetPathNameOfInstanceID(int instanceID) override;

    private:
        PersistentManager& m_Manager;
    };

    std::vector<StreamEntry> m_Streams;
    std::vector<std::map<int, int>> m_GlobalToLocalFileID;
    std::vector<std::map<int, int>> m_LocalToGlobalFileIndex;
    std::unique_ptr<InstanceIDRemapper> m_Remapper;
    std::string m_RemapFrom;
    std::string m_RemapTo;
    int m_CacheBlockCount;
    std::deque<int> m_ActiveFileStack;
    /// Loads under way (on demand, whole files, repairs); objects read on demand wait in
    /// m_ReadOnDemand until the outermost one ends.
    int m_LoadDepth = 0;
    std::vector<int> m_ReadOnDemand;
    /// Whether the object read last (the innermost read under way) asked for an object of a file that does
    /// not open.
    bool m_ReadReachedUnreadableFile = false;
    UInt32 m_LoadOptions;
    Resolver m_Resolver;
    Hooks m_Hooks;
};

/// Maps paths to file indices; the manager the player makes. Constructing it makes it the global manager,
/// the default resolver of stored references and the object model's persistence layer.
class PathNamePersistentManager final : public PersistentManager
{
public:
    PathNamePersistentManager(int loadOptions, int cacheBlockCount);
    ~PathNamePersistentManager() override;

    int InsertFileIdentifier(const FileIdentifier& file, bool create) override;
    int InsertPathName(const std::string& path, bool create) override;
    std::string PathIndexToPathName(int index) override;
    FileIdentifier PathIndexToFileIdentifier(int index) override;

private:
    std::map<std::string, int> m_PathToIndex;
    std::vector<std::string> m_PathNames;
};

/// The global manager; null before construction and after destruction.
PersistentManager* GetPersistentManager();
