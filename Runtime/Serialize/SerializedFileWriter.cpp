/*
 * Collects objects and lays them out as one serialized file in memory, which WriteToFile then
 * stores on disk. Objects and external targets must be registered before WriteToMemory, because it
 * streams each object with this writer as the resolver and looks its references up in those maps.
 * Streaming may itself add external files, so the metadata comes after the objects. The header is
 * filled in last, when the sizes are known.
 */
#include "Runtime/Serialize/SerializedFileWriter.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/SwapStreamByTypeTree.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/LogAssert.h"

#include <climits>
#include <cstdio>

namespace
{
// Appends straight to the file's own buffer, so its writes can be mixed with direct insertions as
// long as both happen in file order.
class MetadataBuilder
{
public:
    MetadataBuilder(std::vector<UInt8>& bytes, bool swap) : m_Bytes(bytes), m_Swap(swap) {}

    template <class T>
    void Write(T value)
    {
        // The value is a copy, so swapping it leaves the caller's field unchanged.
        if (m_Swap)
            SwapEndianBytes(value);
        const UInt8* raw = reinterpret_cast<const UInt8*>(&value);
        m_Bytes.insert(m_Bytes.end(), raw, raw + sizeof(T));
    }
    void WriteString(const std::string& text)
    {
        // The text must not contain a zero byte, since the reader ends the string at the first
        // one.
        m_Bytes.insert(m_Bytes.end(), text.begin(), text.end());
        m_Bytes.push_back(0);
    }

private:
    std::vector<UInt8>& m_Bytes;
    bool m_Swap;
};

// Overwrites four bytes that must already exist; 256 becomes 00 00 01 00.
void PutBigEndianWord(std::vector<UInt8>& bytes, size_t at, UInt32 value)
{
    bytes[at] = static_cast<UInt8>(value >> 24);
    bytes[at + 1] = static_cast<UInt8>(value >> 16);
    bytes[at + 2] = static_cast<UInt8>(value >> 8);
    bytes[at + 3] = static_cast<UInt8>(value);
}
} // namespace

SerializedFileWriter::SerializedFileWriter(int version, bool bigEndian)
    : m_Version(version), m_BigEndian(bigEndian)
{
}

bool SerializedFileWriter::AddObject(Object& object, SInt32 localID)
{
    // A path ID of 0 is what an unresolved reference is written as, so an object under it could
    // not be told from none.
    if (localID == 0)
    {
        ErrorString("Local ID 0 names no object; it cannot be written");
        return false;
    }
    // The table stores the class ID in 16 signed bits; 40000 would come back negative.
    if (object.GetClassID() < 0 || object.GetClassID() > SHRT_MAX)
    {
        ErrorString(Format("Class ID %d does not fit the object table", object.GetClassID()));
        return false;
    }
    // Only the address is kept, so the object must stay alive until the file is written. On a
    // duplicate ID the first object keeps its place.
    if (!m_Objects.emplace(localID, &object).second)
    {
        ErrorString(Format("Local ID %d is used twice", static_cast<int>(localID)));
        return false;
    }
    // An instance ID of 0 is not recorded; otherwise null references would resolve to this object.
    if (object.GetInstanceID() != 0)
        m_LocalIDOfInstance[object.GetInstanceID()] = localID;
    return true;
}

void SerializedFileWriter::AddExternalObject(SInt32 instanceID, const FileIdentifier& file, SInt32 localID)
{
    m_ExternalObjects[instanceID] = ExternalObject{file, localID};
}

SInt32 SerializedFileWriter::AddExternalFile(const FileIdentifier& file)
{
    for (size_t i = 0; i < m_Externals.size(); ++i)
    {
        // Files are matched by path alone, so the GUID and type of the first one added are kept.
        // The result is the index plus one, because 0 stands for this file itself.
        if (m_Externals[i].pathName == file.pathName)
            return static_cast<SInt32>(i + 1);
    }
    m_Externals.push_back(file);
    return static_cast<SInt32>(m_Externals.size());
}

void SerializedFileWriter::InstanceIDToFileIDAndPathID(SInt32 instanceID, SInt32& fileID, SInt32& pathID)
{
    fileID = 0;
    pathID = 0;
    // Objects of this file take precedence over external ones. An ID found in neither map leaves
    // both outputs 0, a null reference.
    auto local = m_LocalIDOfInstance.find(instanceID);
    if (local != m_LocalIDOfInstance.end())
    {
        pathID = local->second;
        return;
    }
    auto external = m_ExternalObjects.find(instanceID);
    if (external != m_ExternalObjects.end())
    {
        // An external file enters the list when a reference to it is first written; one that is
        // registered but never referenced is not stored.
        fileID = AddExternalFile(external->second.file);
        pathID = external->second.localID;
    }
}

bool SerializedFileWriter::WriteToMemory(std::vector<UInt8>& file)
{
    file.clear();
    if (m_Version < kMinSerializedFileVersion || m_Version > kCurrentSerializedFileVersion)
    {
        ErrorString(Format("Serialized file version %d cannot be written", m_Version));
        return false;
    }

    // Object streams, each starting at a multiple of 4 so that alignment inside them is the reader's.
    file.assign(kSerializedFileHeaderSize, 0);
    std::vector<SerializedObjectInfo> table;
    // One type entry per layout, keyed by the type ID the objects store. A class whose layout follows its
    // objects' values (a script behaviour's fields follow its script) has more than one: its first layout
    // is keyed by the class ID, as every class's only one is, and each further one by the next negative ID.
    std::map<SInt32, TypeTree> trees;
    std::map<SInt32, int> classOfType;
    SInt32 nextExtraTypeID = -1;
    // The map runs in ascending local ID, which gives the sorted object table that the reader's
    // binary search needs.
    for (auto& [localID, object] : m_Objects)
    {
        // A file of 17 bytes grows to 20 here. The padding belongs to no object: byteStart is
        // taken after it, and byteSize counts the stream alone.
        while (file.size() % 4 != 0)
            file.push_back(0);

        std::vector<UInt8> stream;
        stream.clear();
        {
            MemoryCacher cache(stream, 0);
            BinaryWrite writer(kTransferFileReferences);
            writer.SetInstanceIDResolver(this);
            writer.GetCache().InitWrite(cache, 0);
            object->TransferBinaryWrite(writer);
            writer.GetCache().End();
        }

        TypeTree tree;
        GenerateTypeTree(*object, tree, kTransferFileReferences);
        // The stream is written little-endian and then swapped field by field along its tree.
        // Unless the walk covers exactly the whole stream, some bytes would keep the wrong order,
        // so the file is given up.
        if (m_BigEndian && SwapStreamByTypeTree(tree, stream, true) != static_cast<SInt64>(stream.size()))
        {
            ErrorString(
                Format("The stream of local ID %d does not match its type tree", static_cast<int>(localID)));
            return false;
        }
        const int classID = object->GetClassID();
        SInt32 typeID = 0;
        bool known = false;
        for (const auto& [candidate, candidateClass] : classOfType)
        {
            // Both maps are filled together, so indexing trees with a candidate never creates an
            // entry.
            if (!known && candidateClass == classID && IsStoredTypeTreeEqual(trees[candidate], tree))
            {
                typeID = candidate;
                known = true;
            }
        }
        if (!known)
        {
            // A class 50 with three layouts gets the type IDs 50, -1 and -2. The negative IDs are
            // shared by all classes, so another class's second layout would be -3.
            typeID = trees.count(classID) == 0 ? classID : nextExtraTypeID--;
            classOfType.emplace(typeID, classID);
            trees.emplace(typeID, std::move(tree));
        }

        SerializedObjectInfo info;
        info.pathID = localID;
        info.byteStart = static_cast<UInt32>(file.size());
        info.byteSize = static_cast<UInt32>(stream.size());
        info.typeID = typeID;
        info.classID = static_cast<SInt16>(object->GetClassID());
        table.push_back(info);
        file.insert(file.end(), stream.begin(), stream.end());
    }

    // Taken before the endianness byte, which the reader counts as the first byte of the metadata.
    size_t metadataOffset = file.size();
    file.push_back(m_BigEndian ? 1 : 0);
    MetadataBuilder metadata(file, m_BigEndian);
    metadata.Write(static_cast<UInt32>(trees.size()));
    std::vector<UInt8> treeBytes;
    for (const auto& [typeID, tree] : trees)
    {
        metadata.Write(typeID);
        treeBytes.clear();
        WriteTypeTree(tree, treeBytes, m_Version, m_BigEndian);
        file.insert(file.end(), treeBytes.begin(), treeBytes.end());
    }
    metadata.Write(static_cast<UInt32>(table.size()));
    for (const SerializedObjectInfo& info : table)
    {
        metadata.Write(info.pathID);
        metadata.Write(info.byteStart);
        metadata.Write(info.byteSize);
        metadata.Write(info.typeID);
        metadata.Write(info.classID);
        metadata.Write(info.isDestroyed);
    }
    metadata.Write(static_cast<UInt32>(m_Externals.size()));
    // The order must not change, as references already written hold positions in this list. The
    // version tests mirror those in ReadMetadata.
    for (const FileIdentifier& external : m_Externals)
    {
        if (m_Version == 6)
            metadata.WriteString(external.leadingText);
        if (m_Version >= 5)
        {
            for (UInt32 word : external.guid.data)
                metadata.Write(word);
            metadata.Write(external.type);
        }
        metadata.WriteString(external.pathName);
    }
    if (m_Version >= 5)
        metadata.WriteString(m_TrailingText);

    // The reader handles offsets and sizes as int, and the header words below are narrowed to 32
    // bits.
    if (file.size() > static_cast<size_t>(INT_MAX))
    {
        ErrorString("The serialized file is too large");
        file.clear();
        return false;
    }
    // A version 2 file without objects, types or external files has 13 bytes of metadata and 25 in
    // all, from which the reader gets the offset 12.
    PutBigEndianWord(file, 0, static_cast<UInt32>(file.size() - metadataOffset));
    PutBigEndianWord(file, 4, static_cast<UInt32>(file.size()));
    PutBigEndianWord(file, 8, static_cast<UInt32>(m_Version));
    return true;
}

bool SerializedFileWriter::WriteToFile(const std::string& path)
{
    std::vector<UInt8> bytes;
    // The file is built before the path is opened, so a failed build does not truncate what is
    // already there.
    if (!WriteToMemory(bytes))
        return false;
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr)
    {
        ErrorString("Could not open '" + path + "' for writing");
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // The close comes first in the condition so that it runs even after a failed write; buffered
    // data may also fail only at this point.
    ok = std::fclose(out) == 0 && ok;
    if (!ok)
        ErrorString("Could not write '" + path + "'");
    return ok;
}
