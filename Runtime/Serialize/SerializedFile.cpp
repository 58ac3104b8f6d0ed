/*
 * Opens a serialized data file and builds objects from it on request. Both initializers set up
 * m_Cache and go through ReadHeader, which checks the three header words against the real size and
 * passes the metadata block to ReadMetadata. That fills m_Objects, m_Externals and the byte order,
 * which later calls rely on, so an initializer has to succeed before objects are read. ReadObject
 * then finds an entry through FindObject, produces an empty object of its class and streams its
 * byte range through the cache. The table must stay sorted by path ID, since the lookups use
 * binary search.
 */
#include "Runtime/Serialize/SerializedFile.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/CacheWrap.h"
#include "Runtime/Serialize/FileCache.h"
#include "Runtime/Serialize/SwapEndianBytes.h"
#include "Runtime/Serialize/TransferFunctions/BinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/SwappedBinaryRead.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace
{
// The bytes are joined by shifts, so the result does not depend on the host's byte order: 00 00 01
// 00 gives 256. The header words keep this order in little-endian files too, because they are read
// before the byte that tells the order of the rest.
UInt32 ReadBigEndianWord(CacheBase& cache, int position)
{
    UInt8 bytes[4] = {0, 0, 0, 0};
    ReadFromCache(cache, bytes, position, 4);
    return (UInt32(bytes[0]) << 24) | (UInt32(bytes[1]) << 16) | (UInt32(bytes[2]) << 8) | UInt32(bytes[3]);
}

/// A moving pointer over the metadata block; every read is checked against the block's end.
class MetadataParser
{
public:
    MetadataParser(const UInt8* begin, const UInt8* end, bool swap)
        : m_Cursor(begin), m_End(end), m_Swap(swap)
    {
    }

    bool ReadU8(UInt8& value)
    {
        if (m_End - m_Cursor < 1)
            return false;
        value = *m_Cursor++;
        return true;
    }

    template <class T>
    bool Read(T& value)
    {
        // A failed read leaves both the cursor and value as they were. Callers print counts in
        // their failure messages, so they set them to 0 first.
        if (m_End - m_Cursor < static_cast<long>(sizeof(T)))
            return false;
        // Strings of varying length come before some fields, so a field may sit at an odd address;
        // copying avoids an unaligned load.
        std::memcpy(&value, m_Cursor, sizeof(T));
        m_Cursor += sizeof(T);
        if (m_Swap)
        {
            if constexpr (sizeof(T) == 2)
                value = static_cast<T>(__builtin_bswap16(static_cast<UInt16>(value)));
            else if constexpr (sizeof(T) == 4)
                value = static_cast<T>(__builtin_bswap32(static_cast<UInt32>(value)));
        }
        return true;
    }

    bool ReadString(std::string& value)
    {
        if (m_Cursor == nullptr || m_Cursor >= m_End)
            return false;
        // The search stops at the end of the block, so a text without a terminator is refused
        // instead of running on into other memory.
        const void* terminator = std::memchr(m_Cursor, 0, static_cast<size_t>(m_End - m_Cursor));
        if (terminator == nullptr)
            return false;
        const UInt8* stop = static_cast<const UInt8*>(terminator);
        value.assign(reinterpret_cast<const char*>(m_Cursor), static_cast<size_t>(stop - m_Cursor));
        // The terminator is consumed as well; an empty string therefore still takes one byte.
        m_Cursor = stop + 1;
        return true;
    }

    /// A count of entries of at least minSize bytes each must fit in what is left.
    bool IsCountSound(UInt32 count, long minSize) const
    {
        // Dividing the bytes left avoids the overflow that count * minSize could cause. With 100
        // bytes left and entries of 20, a count of 5 passes and 6 does not.
        return count <= static_cast<UInt64>((m_End - m_Cursor) / minSize);
    }

    // Handed out by reference so that ReadTypeTree and the object table loop can move the parser
    // past what they consumed themselves.
    const UInt8*& Cursor() { return m_Cursor; }
    const UInt8* End() const { return m_End; }

private:
    const UInt8* m_Cursor;
    const UInt8* m_End;
    bool m_Swap;
};

/// One field of a 20-byte object entry.
template <class T>
T ReadEntryField(const UInt8* entry, int offset, bool swap)
{
    // There is no bounds check here: the caller must already know that the whole entry lies inside
    // the block.
    T value;
    std::memcpy(&value, entry + offset, sizeof(T));
    if (swap)
        SwapEndianBytes(value);
    return value;
}

// A class ID, two empty names and the four words every version stores.
constexpr long kMinStoredTypeSize = 4 + 2 + 4 * 4;

void LogInvalidMetadata()
{
    ErrorString("Fatal error while reading file. Header is invalid!");
}
} // namespace

SerializedFile::SerializedFile() = default;
SerializedFile::~SerializedFile() = default;

bool SerializedFile::InitializeRead(const std::string& path, int cacheBlockSize, int cacheBlockCount,
                                    bool read, UInt32 options)
{
    m_FromMemory = false;
    if (!read)
    {
        ErrorString("Write serialize not supported");
        m_Cache.reset();
        return ReadHeader(options);
    }
    m_Cache = std::make_unique<FileCacherRead>(path, cacheBlockSize, cacheBlockCount);
    return ReadHeader(options);
}

bool SerializedFile::InitializeFromMemory(const std::string&, const UInt8* data, int size, UInt32 options)
{
    m_FromMemory = true;
    m_Cache = std::make_unique<MemoryCacherRead>(data, size);
    return ReadHeader(options);
}

bool SerializedFile::Refuse(std::string reason)
{
    m_ReadFailure = std::move(reason);
    return false;
}

bool SerializedFile::ReadHeader(UInt32 options)
{
    m_ReadFailure.clear();
    m_Options = options;
    // This is provisional. Once the metadata is reached, its endianness byte replaces the value
    // taken from the options.
    m_SwapEndian = (options & kTransferSwapEndian) != 0;
    m_Version = kCurrentSerializedFileVersion;
    m_MetadataOffset = kSerializedFileHeaderSize;
    m_Dirty = false;
    // Without a cache there is nothing to parse, so the defaults above stand and the call
    // succeeds; ReadObject answers null as long as there is no cache.
    if (!m_Cache)
        return true;

    CacheBase& cache = *m_Cache;
    // The header takes 12 bytes, so a file of 11 or fewer cannot hold its three words.
    if (cache.GetFileSize() <= 11)
        return Refuse(cache.GetFileSize() == 0 ? std::string("it is empty")
                                               : Format("its header is cut short: the file holds %d bytes",
                                                        static_cast<int>(cache.GetFileSize())));
    UInt32 metadataSize = ReadBigEndianWord(cache, 0);
    UInt32 fileSize = ReadBigEndianWord(cache, 4);
    SInt32 version = static_cast<SInt32>(ReadBigEndianWord(cache, 8));
    // The metadata is the last block of the file: a size of 1000 with 200 bytes of metadata puts
    // it at 800. Signed 64-bit arithmetic makes an oversized block come out negative, where
    // unsigned words would wrap to a large offset.
    SInt64 metadataOffset = static_cast<SInt64>(fileSize) - static_cast<SInt64>(metadataSize);

    if (metadataSize == 0xFFFFFFFF)
        return Refuse("its header is invalid: it gives no size for its table");
    if (static_cast<SInt64>(cache.GetFileSize()) < static_cast<SInt64>(fileSize))
        return Refuse(Format("it is cut short at byte %lld of %u",
                             static_cast<long long>(cache.GetFileSize()), fileSize));
    // Shorter files were answered above as cut short, so what fails here is a file with more bytes
    // than its header states.
    if (static_cast<SInt64>(cache.GetFileSize()) != static_cast<SInt64>(fileSize))
        return Refuse(Format("its header is invalid: it gives a file of %u bytes, and the file holds %lld",
                             fileSize, static_cast<long long>(cache.GetFileSize())));
    if (metadataOffset < 0 || metadataOffset > cache.GetFileSize())
        return Refuse(
            Format("its header is invalid: its table of %u bytes does not fit in the file", metadataSize));
    if (version == 1 || version > kCurrentSerializedFileVersion)
        return Refuse(Format("its header is invalid: the player reads no files of version %d", version));
    // The metadata starts with its endianness byte; an empty block has none to read.
    if (metadataSize == 0)
    {
        LogInvalidMetadata();
        return Refuse("its header is invalid: it gives an empty table");
    }
    // The file's own values replace the defaults only after every header check has passed.
    m_Version = version;
    m_MetadataOffset = static_cast<int>(metadataOffset);
    return ReadMetadata(static_cast<int>(metadataSize));
}

bool SerializedFile::ReadMetadata(int metadataSize)
{
    // The header placed the block inside the file: a cache that holds the whole file is parsed in place.
    std::vector<UInt8> buffer;
    const UInt8* metadata = m_Cache->GetContiguousBytes();
    if (metadata != nullptr &&
        static_cast<SInt64>(m_MetadataOffset) + metadataSize <= m_Cache->GetContiguousSize())
        metadata += m_MetadataOffset;
    else
    {
        // The copy has to live until the function returns, because the parser points into it.
        buffer.resize(static_cast<size_t>(metadataSize));
        ReadFromCache(*m_Cache, buffer.data(), m_MetadataOffset, metadataSize);
        metadata = buffer.data();
    }

    // ReadHeader refuses an empty block, so this byte exists. A 1 means that the multi-byte values
    // after it are reversed when read, a 0 that they are taken as stored.
    UInt8 endianness = metadata[0];
    if (endianness > 1)
        return Refuse(
            Format("its table is invalid: it begins with the byte %u, which is no byte order", endianness));
    m_SwapEndian = endianness != 0;
    MetadataParser parser(metadata + 1, metadata + metadataSize, m_SwapEndian);

    // The stored trees are parsed for validity only; the streamed readers do not use them.
    UInt32 typeCount = 0;
    // A stored type takes at least 22 bytes, so 10 types need 220. Passing this check does not
    // prove that the types fit, since real trees are larger; each one is still checked as it is
    // read.
    if (!parser.Read(typeCount) || !parser.IsCountSound(typeCount, kMinStoredTypeSize))
    {
        LogInvalidMetadata();
        return Refuse(Format("its table is cut short: its %u types do not fit in it", typeCount));
    }
    for (UInt32 i = 0; i < typeCount; ++i)
    {
        SInt32 classID = 0;
        if (!parser.Read(classID))
        {
            LogInvalidMetadata();
            return Refuse(Format("its table is cut short in its type %u", i));
        }
        TypeTree tree;
        // Reading the tree is also what brings the cursor to the next type and, after the last
        // one, to the object count.
        if (!ReadTypeTree(tree, &parser.Cursor(), parser.End(), m_Version, m_SwapEndian))
            return Refuse(Format("its table is invalid: the type of class %d cannot be read", classID));
    }

    UInt32 objectCount = 0;
    // Entries have a fixed size of 20 bytes, so this one check covers the whole table.
    if (!parser.Read(objectCount) || !parser.IsCountSound(objectCount, kObjectInfoSize))
    {
        LogInvalidMetadata();
        return Refuse(
            Format("its table is cut short: the entries of its %u objects do not fit in it", objectCount));
    }
    // The count was checked against the bytes left, so the entries are taken without further checks.
    m_Objects.clear();
    m_Objects.reserve(objectCount);
    const UInt8* entry = parser.Cursor();
    for (UInt32 i = 0; i < objectCount; ++i)
    {
        // Entries keep their stored order, and FindObject's binary search depends on that order
        // being ascending by path ID.
        SerializedObjectInfo& info = m_Objects.emplace_back();
        info.pathID = ReadEntryField<SInt32>(entry, 0, m_SwapEndian);
        info.byteStart = ReadEntryField<UInt32>(entry, 4, m_SwapEndian);
        info.byteSize = ReadEntryField<UInt32>(entry, 8, m_SwapEndian);
        info.typeID = ReadEntryField<SInt32>(entry, 12, m_SwapEndian);
        info.classID = ReadEntryField<SInt16>(entry, 16, m_SwapEndian);
        info.isDestroyed = ReadEntryField<UInt16>(entry, 18, m_SwapEndian);
        entry += kObjectInfoSize;
    }
    // The loop advanced its own pointer; without handing it back, the count of external files
    // would be read from the first object entry.
    parser.Cursor() = entry;

    UInt32 externalsCount = 0;
    // Every external file ends with a path that takes at least its terminator, hence the minimum
    // of 1. The check also keeps a damaged count from making the resize below larger than the
    // bytes left could justify.
    if (!parser.Read(externalsCount) || !parser.IsCountSound(externalsCount, 1))
    {
        LogInvalidMetadata();
        return Refuse(
            Format("its table is cut short: its %u external files do not fit in it", externalsCount));
    }
    m_Externals.clear();
    m_Externals.resize(externalsCount);
    for (FileIdentifier& external : m_Externals)
    {
        bool ok = true;
        // The layout grows with the version: before 5 an entry is only its path, 5 puts the GUID
        // and type in front of it, and 6 puts one more string before those.
        if (m_Version == 6)
            ok = parser.ReadString(external.leadingText);
        if (ok && m_Version >= 5)
        {
            // Once a read fails, ok stays false and the remaining reads are skipped, so one test
            // after the path covers the whole entry.
            for (UInt32& word : external.guid.data)
                ok = ok && parser.Read(word);
            ok = ok && parser.Read(external.type);
        }
        ok = ok && parser.ReadString(external.pathName);
        if (!ok)
        {
            LogInvalidMetadata();
            return Refuse("its table is cut short in its external files");
        }
    }

    if (m_Version >= 5 && !parser.ReadString(m_TrailingText))
    {
        LogInvalidMetadata();
        return Refuse("its table is cut short before its closing text");
    }
    return true;
}

// Tries the entry found last and the one after it, then falls back to a binary search. Only a hit
// moves the cursor. The cursor is written although the method is const, so lookups from several
// threads need a lock outside. The pointer returned leads into m_Objects and does not survive an
// insertion by MarkObjectDestroyed.
const SerializedObjectInfo* SerializedFile::FindObject(SInt32 localID) const
{
    for (size_t at = m_FindCursor; at < m_FindCursor + 2 && at < m_Objects.size(); ++at)
    {
        if (m_Objects[at].pathID == localID)
        {
            m_FindCursor = at;
            return &m_Objects[at];
        }
    }
    auto found =
        std::lower_bound(m_Objects.begin(), m_Objects.end(), localID,
                         [](const SerializedObjectInfo& info, SInt32 id) { return info.pathID < id; });
    // The search gives the first entry that is not smaller, which may be another object: looking
    // for 5 among 3 and 8 lands on 8.
    if (found == m_Objects.end() || found->pathID != localID)
        return nullptr;
    m_FindCursor = static_cast<size_t>(found - m_Objects.begin());
    return &*found;
}

namespace
{
/// The end position of the object's read; -1 when it ran outside its range (the cursor stops there, so its
/// position alone would not show it).
template <class Reader>
SInt64 ReadObjectStream(Object& object, CacheBase& cache, const SerializedObjectInfo& info, UInt32 flags,
                        InstanceIDResolver* resolver)
{
    Reader reader(flags, resolver);
    // The cache works with int positions; capping the unsigned values keeps those above INT32_MAX
    // from turning negative.
    int start = static_cast<int>(std::min<UInt32>(info.byteStart, INT32_MAX));
    int size = static_cast<int>(std::min<UInt32>(info.byteSize, INT32_MAX));
    reader.GetCache().InitRead(cache, start, size);
    if constexpr (std::is_same_v<Reader, SwappedBinaryRead>)
        object.TransferSwappedBinaryRead(reader);
    else
        object.TransferBinaryRead(reader);
    int end = reader.GetCache().End();
    return reader.GetCache().IsOutOfBounds() ? -1 : end;
}

/// An object that reached for an object of a file that does not open (a script whose file is missing) reads
/// less than it stores: only that file is damaged, and it is named once where it is loaded. A read that ran
/// long or past its range is told all the same.
bool ExcusesShortRead(const InstanceIDResolver* resolver, SInt64 end, SInt64 expected)
{
    // For a range that ends at 500, a read that stopped at 480 can be excused, while one that
    // ended at 510 or came back as -1 cannot.
    return end != -1 && end < expected && resolver != nullptr && resolver->ReadReachedUnreadableFile();
}
} // namespace

Object* SerializedFile::ReadObject(SInt32 localID, int instanceID, int creationMode, TypeTree** outTypeTree,
                                   bool* outChanged)
{
    if (outTypeTree != nullptr)
        *outTypeTree = nullptr;
    if (outChanged != nullptr)
        *outChanged = false;

    const SerializedObjectInfo* info = FindObject(localID);
    // Tested before anything is produced, so an absent or destroyed entry leaves no half-made
    // object behind.
    if (info == nullptr || info->isDestroyed != 0 || !m_Cache)
        return nullptr;

    Object* object = Object::Produce(info->classID, instanceID, creationMode);
    if (object == nullptr)
    {
        ErrorString(Format("Could not produce class with ID %d", static_cast<int>(info->classID)));
        return nullptr;
    }

    UInt32 flags = kTransferFileReferences;
    // The flag is tested, not the pointer: a resolver explicitly set to null stays null and is not
    // replaced by the default one.
    InstanceIDResolver* resolver = m_HasResolver ? m_Resolver : GetDefaultInstanceIDResolver();
    // Widened before adding, since the sum of two 32-bit values may not fit in 32 bits. An object
    // at 4096 of 64 bytes must end at 4160.
    SInt64 expected = static_cast<SInt64>(info->byteStart) + info->byteSize;
    if (m_SwapEndian)
    {
        flags |= kTransferSwapEndian;
        SInt64 end = ReadObjectStream<SwappedBinaryRead>(*object, *m_Cache, *info, flags, resolver);
        // A mismatch is only logged; the caller still gets the object with whatever was read into
        // it.
        if (end != expected && !ExcusesShortRead(resolver, end, expected))
            ErrorString("position - info.byteStart != info.byteSize");
    }
    else
    {
        SInt64 end = ReadObjectStream<BinaryRead>(*object, *m_Cache, *info, flags, resolver);
        if (end != expected && !ExcusesShortRead(resolver, end, expected))
            ErrorString("position - info.byteStart != info.byteSize");
    }
    return object;
}

bool SerializedFile::IsObjectAvailable(SInt32 localID) const
{
    const SerializedObjectInfo* info = FindObject(localID);
    return info != nullptr && info->isDestroyed == 0;
}

int SerializedFile::GetClassIDOfObject(SInt32 localID) const
{
    // Destroyed entries still answer with their class, unlike in IsObjectAvailable. An entry that
    // MarkObjectDestroyed had to insert has class 0, the same answer as for an unknown ID.
    const SerializedObjectInfo* info = FindObject(localID);
    return info != nullptr ? info->classID : 0;
}

SInt32 SerializedFile::GetHighestLocalID() const
{
    // The table is sorted, so the last entry has the highest ID. Destroyed entries count too.
    return m_Objects.empty() ? 0 : m_Objects.back().pathID;
}

void SerializedFile::GetAllObjectLocalIDs(std::vector<SInt32>& localIDs) const
{
    // IDs are appended; what the caller already had in the list stays.
    localIDs.reserve(localIDs.size() + m_Objects.size());
    // Files hold long runs of one class: its answer is asked once per run.
    int lastClassID = -1;
    bool lastProducible = false;
    for (const SerializedObjectInfo& info : m_Objects)
    {
        if (info.isDestroyed != 0)
            continue;
        // Classes in the order 1, 1, 1, 4 cost two lookups instead of four.
        if (info.classID != lastClassID)
        {
            const ClassInfo* classInfo = Object::FindClassInfo(info.classID);
            lastClassID = info.classID;
            lastProducible = classInfo != nullptr && classInfo->factory != nullptr;
        }
        if (lastProducible)
            localIDs.push_back(info.pathID);
    }
}

// Returns whether the table already had the ID. An unknown ID still gets an entry, marked
// destroyed, so later lookups find it and treat it as unavailable.
bool SerializedFile::MarkObjectDestroyed(SInt32 localID)
{
    m_Dirty = true;
    auto found =
        std::lower_bound(m_Objects.begin(), m_Objects.end(), localID,
                         [](const SerializedObjectInfo& info, SInt32 id) { return info.pathID < id; });
    if (found != m_Objects.end() && found->pathID == localID)
    {
        found->isDestroyed = 1;
        return true;
    }
    SerializedObjectInfo destroyed;
    destroyed.pathID = localID;
    destroyed.isDestroyed = 1;
    // Inserting at the search position keeps the table sorted: 5 goes between 3 and 8. Later
    // entries shift by one, which may leave m_FindCursor on a neighbour; that does no harm, as
    // FindObject compares path IDs before it accepts an entry.
    m_Objects.insert(found, destroyed);
    return false;
}

void SerializedFile::AddExternalReference(const FileIdentifier& file)
{
    // Added at the end, so the file IDs already in use keep their meaning; the new file's ID is
    // the list's new size.
    m_Externals.push_back(file);
    m_Dirty = true;
}
