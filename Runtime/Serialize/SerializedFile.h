#pragma once
// One serialized data file: a big-endian header, the objects' streams, and metadata (stored type trees,
// the object table sorted by path ID, the external files its references point into). The file is read
// once for its header and metadata; objects are read on request, one at a time, through a block cache.
#include "Runtime/Serialize/CacheBase.h"
#include "Runtime/Serialize/SerializationTypes.h"

#include <memory>
#include <string>
#include <vector>

class Object;
class InstanceIDResolver;
class TypeTree;

struct GUID
{
    UInt32 data[4] = {0, 0, 0, 0};
    bool operator==(const GUID&) const = default;
};

/// One external reference of a serialized file: m_FileID n names entry n - 1.
struct FileIdentifier
{
    std::string pathName;
    SInt32 type = 0;
    GUID guid;
    /// Stored from version 6 on.
    std::string leadingText;
    bool operator==(const FileIdentifier&) const = default;
};

/// One entry of the object table (20 bytes in the file).
struct SerializedObjectInfo
{
    SInt32 pathID = 0;
    UInt32 byteStart = 0;
    UInt32 byteSize = 0;
    SInt32 typeID = 0;
    SInt16 classID = 0;
    UInt16 isDestroyed = 0;
};

constexpr int kSerializedFileHeaderSize = 12;
constexpr int kObjectInfoSize = 20;
constexpr int kMinSerializedFileVersion = 2;
constexpr int kCurrentSerializedFileVersion = 6;

class SerializedFile
{
public:
    SerializedFile();
    ~SerializedFile();
    SerializedFile(const SerializedFile&) = delete;
    SerializedFile& operator=(const SerializedFile&) = delete;

    /// Opens a file on disk through a FileCacherRead; only reading is supported.
    bool InitializeRead(const std::string& path, int cacheBlockSize, int cacheBlockCount, bool read,
                        UInt32 options);
    /// Opens a file held in memory, which must outlive this object; path is not used.
    bool InitializeFromMemory(const std::string& path, const UInt8* data, int size, UInt32 options);

    /// Produces the object stored under localID with the given instance ID and reads its fields; null when
    /// the table lacks it, it is destroyed, or its class cannot be produced. The outputs are set to null and
    /// false.
    Object* ReadObject(SInt32 localID, int instanceID, int creationMode, TypeTree** outTypeTree,
                       bool* outChanged);

    bool IsObjectAvailable(SInt32 localID) const;
    int GetClassIDOfObject(SInt32 localID) const;
    SInt32 GetHighestLocalID() const;
    /// Present objects whose class is registered with a factory, in table order.
    void GetAllObjectLocalIDs(std::vector<SInt32>& localIDs) const;
    bool MarkObjectDestroyed(SInt32 localID);
    void AddExternalReference(const FileIdentifier& file);

    const std::vector<FileIdentifier>& GetExternalRefs() const { return m_Externals; }
    const std::vector<SerializedObjectInfo>& GetObjectTable() const { return m_Objects; }
    const std::string& GetTrailingText() const { return m_TrailingText; }
    int GetVersion() const { return m_Version; }
    /// Where the metadata begins: the objects' bytes lie between the header and here.
    int GetMetadataOffset() const { return m_MetadataOffset; }
    bool ShouldSwapEndian() const { return m_SwapEndian; }
    bool IsDirty() const { return m_Dirty; }
    bool IsFromMemory() const { return m_FromMemory; }
    /// Why the last initialization refused the file ("its header ...", "its table ..."); empty after one
    /// that succeeded.
    const std::string& GetReadFailure() const { return m_ReadFailure; }
    /// Answers the references of objects read from this file; the default resolver when not set.
    void SetInstanceIDResolver(InstanceIDResolver* resolver)
    {
        m_Resolver = resolver;
        m_HasResolver = true;
    }

private:
    bool ReadHeader(UInt32 options);
    bool ReadMetadata(int metadataSize);
    /// Keeps the reason and answers false.
    bool Refuse(std::string reason);
    const SerializedObjectInfo* FindObject(SInt32 localID) const;

    int m_Version = kCurrentSerializedFileVersion;
    int m_MetadataOffset = kSerializedFileHeaderSize;
    std::string m_TrailingText;
    std::string m_ReadFailure;
    std::vector<SerializedObjectInfo> m_Objects;
    // Where the last lookup ended: objects are mostly read in table order, so the next one is checked first.
    mutable size_t m_FindCursor = 0;
    bool m_SwapEndian = false;
    bool m_Dirty = false;
    bool m_FromMemory = false;
    UInt32 m_Options = 0;
    std::vector<FileIdentifier> m_Externals;
    std::unique_ptr<CacheBase> m_Cache;
    InstanceIDResolver* m_Resolver = nullptr;
    bool m_HasResolver = false;
};
