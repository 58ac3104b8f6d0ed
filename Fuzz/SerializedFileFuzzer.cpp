// Feeds arbitrary bytes to the serialized-file reader: the header and metadata checks, every object of the
// table through the streamed readers, and the same streams through the safe reader under the first stored
// type tree of the file. Seeds are files our writer makes (--write-seeds DIR).
#include "Fuzz/FuzzerStartup.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/FileCache.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Serialize/TypeTree.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
// Two small object classes carry a mix of field kinds (strings, pairs, a map, raw bytes,
// references) through the real serialization code. When seeds are asked for, MakeSeed links one
// object of each and writes them out once per version, byte order and variant. Each fuzz input is
// opened in memory, and each object that can be read is read by ReadObject. If a tree could be
// taken from the file, a fresh object of the same class is then filled from the same byte range by
// the safe reader. Both paths share gResolver, and class and conversion registration must come
// before either.
constexpr int kFuzzNodeClassID = 1101;
constexpr int kFuzzAssetClassID = 1102;
} // namespace

struct FuzzPoint
{
    float x = 0, y = 0, z = 0;
    // This name, not the C++ struct name, is what the type answers when asked for its type string.
    static const char* GetTypeString() { return "Vector3f"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
    }
};

class FuzzNode : public EditorExtension
{
    DECLARE_OBJECT_CLASS_WITH_ID(FuzzNode, EditorExtension, kFuzzNodeClassID)
    DECLARE_OBJECT_SERIALIZE(FuzzNode)

public:
    explicit FuzzNode(int mode) : EditorExtension(mode) {}

    // Each pair holds a class ID and a reference; MakeSeed pairs the asset's class ID with a
    // pointer to the asset.
    std::vector<std::pair<SInt32, PPtr<EditorExtension>>> m_Component;
    UInt32 m_Layer = 0;
    std::string m_Name;
    UInt16 m_Tag = 0;
    bool m_IsActive = true;
};

class FuzzAsset : public NamedObject
{
    DECLARE_OBJECT_CLASS_WITH_ID(FuzzAsset, NamedObject, kFuzzAssetClassID)
    DECLARE_OBJECT_SERIALIZE(FuzzAsset)

public:
    explicit FuzzAsset(int mode) : NamedObject(mode) {}

    std::vector<FuzzPoint> m_Points;
    std::map<std::string, std::vector<SInt16>> m_Table;
    std::vector<std::string> m_Names;
    double m_Weight = 0;
    UInt8 m_Flags = 0;
    std::vector<UInt8> m_Blob;
    PPtr<FuzzNode> m_Node;
};

template <class TransferFunction>
void FuzzNode::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Component, "m_Component", 0x10061);
    TRANSFER(m_Layer);
    TRANSFER(m_Name);
    TRANSFER(m_Tag);
    transfer.Transfer(m_IsActive, "m_IsActive", 1);
}

template <class TransferFunction>
void FuzzAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Points);
    TRANSFER(m_Table);
    TRANSFER(m_Names);
    TRANSFER(m_Weight);
    TRANSFER(m_Flags);
    // m_Flags is a single byte, so the stream is aligned again before the raw bytes. Reading and
    // writing both pass here, which keeps their offsets equal.
    transfer.Align();
    // When writing, this is the length to store. When reading, the transfer replaces it with the
    // stored length, which the resize below depends on.
    UInt32 size = static_cast<UInt32>(m_Blob.size());
    SInt32 position = 0;
    transfer.TransferTypelessData(size, position, "m_Blob");
    // Chosen at compile time, so a transfer type that neither reads nor writes skips both branches
    // and need not have the typeless-data methods.
    if constexpr (TransferFunction::IsReading())
    {
        // The buffer must have its full length before the read, which fills it through a bare
        // pointer.
        m_Blob.resize(size);
        transfer.ReadTypelessDataAt(position, 0, size, m_Blob.data());
    }
    else if constexpr (TransferFunction::IsWriting())
    {
        transfer.WriteTypelessDataAt(position, 0, size, m_Blob.data());
    }
    TRANSFER(m_Node);
}

IMPLEMENT_OBJECT_CLASS(FuzzNode);
IMPLEMENT_OBJECT_SERIALIZE(FuzzNode)
IMPLEMENT_OBJECT_CLASS(FuzzAsset);
IMPLEMENT_OBJECT_SERIALIZE(FuzzAsset)

namespace
{
/// Every stored reference resolves to an even instance ID that names no live object.
class FuzzResolver : public InstanceIDResolver
{
public:
    void InstanceIDToFileIDAndPathID(SInt32, SInt32& fileID, SInt32& pathID) override { fileID = pathID = 0; }
    SInt32 FileIDAndPathIDToInstanceID(SInt32 fileID, SInt32 pathID) override
    {
        // Unsigned arithmetic lets any file and path ID wrap without overflow. The mask clears the
        // lowest bit and the top two, and adding 2 rules out zero, so results run from 2 to
        // 0x40000000. File 1, path 2 gives 7921, masked to 7920, then 7922. Neighbouring paths can
        // share a result: paths 2 and 3 of file 0 both give 4.
        return static_cast<SInt32>((static_cast<UInt32>(fileID) * 7919u + static_cast<UInt32>(pathID)) &
                                   0x3FFFFFFE) +
               2;
    }
};

FuzzResolver gResolver;

std::vector<UInt8> MakeSeed(int version, bool bigEndian, int variant)
{
    FuzzNode node(0);
    FuzzAsset asset(0);
    // The names are 4 and 25 characters long, one a multiple of four and the other not.
    node.m_Name = variant == 0 ? "abcd" : "a longer game object name";
    node.m_Layer = 3;
    node.m_Tag = static_cast<UInt16>(variant);
    node.m_Component.push_back({kFuzzAssetClassID, PPtr<EditorExtension>(&asset)});
    asset.SetName("asset");
    asset.m_Points = {{1, 2, 3}, {4, 5, 6}};
    asset.m_Table = {{"x", {1, -2}}, {"yy", {}}};
    asset.m_Names = {"", "one", "three"};
    asset.m_Weight = 0.25;
    asset.m_Flags = 5;
    // Variant 0 gives 13 bytes of value 1, variant 1 gives 53 bytes of value 2; neither length is
    // a multiple of four.
    asset.m_Blob.assign(static_cast<size_t>(13 + variant * 40), static_cast<UInt8>(variant + 1));
    asset.m_Node = &node;
    // Variant 0 refers to the node in the same file. Variant 1 uses the ID registered below as an
    // external object, so the two literals must stay equal.
    asset.m_Node = PPtr<FuzzNode>::FromInstanceID(variant == 0 ? node.GetInstanceID() : -123456);

    SerializedFileWriter writer(version, bigEndian);
    FileIdentifier other;
    other.pathName = "library/other";
    other.leadingText = "lead";
    other.guid.data[1] = 0xABCDEF;
    writer.AddExternalObject(-123456, other, 11);
    writer.AddObject(node, 1);
    // The asset gets ID 2 or 3, so variant 1 leaves a gap after the node's ID 1.
    writer.AddObject(asset, 2 + variant);
    writer.SetTrailingText("trailing");
    std::vector<UInt8> bytes;
    writer.WriteToMemory(bytes);
    return bytes;
}

void WriteSeeds(const char* directory)
{
    int written = 0;
    // Both ends are included, and each version yields four files: two byte orders times two
    // variants.
    for (int version = kMinSerializedFileVersion; version <= kCurrentSerializedFileVersion; ++version)
    {
        for (int bigEndian = 0; bigEndian < 2; ++bigEndian)
        {
            for (int variant = 0; variant < 2; ++variant)
            {
                std::vector<UInt8> bytes = MakeSeed(version, bigEndian != 0, variant);
                std::string path = std::string(directory) + "/seed-v" + std::to_string(version) +
                                   (bigEndian ? "-be" : "-le") + "-" + std::to_string(variant);
                // A seed that cannot be opened is passed over and left out of the printed count.
                if (std::FILE* out = std::fopen(path.c_str(), "wb"))
                {
                    std::fwrite(bytes.data(), 1, bytes.size(), out);
                    std::fclose(out);
                    ++written;
                }
            }
        }
    }
    std::printf("wrote %d seeds to %s\n", written, directory);
}

UInt32 BigEndianWord(const UInt8* bytes)
{
    // Each byte is widened to unsigned first, as shifting a byte of 0x80 or more by 24 would
    // overflow a signed int. The bytes 0, 0, 1, 44 give 300 on any host.
    return (UInt32(bytes[0]) << 24) | (UInt32(bytes[1]) << 16) | (UInt32(bytes[2]) << 8) | UInt32(bytes[3]);
}

/// The first stored tree of an accepted file (the reader drops them; the safe reader is fed it here).
bool ReadFirstStoredTree(const UInt8* data, size_t size, int version, bool swap, TypeTree& tree)
{
    // The first word is read as big-endian whatever the file's own order, and the metadata is
    // taken to fill the end of the file. With 1000 bytes and a metadata size of 200, it starts at
    // 800 and the cursor at 801. Call this only for data the reader has accepted: a size larger
    // than the file would wrap the subtraction.
    UInt32 metadataSize = BigEndianWord(data);
    size_t offset = size - metadataSize;
    const UInt8* cursor = data + offset + 1;
    const UInt8* end = data + size;
    if (end - cursor < 8)
        return false;
    UInt32 typeCount;
    // Copied because the cursor may be unaligned. The count is not swapped, since it is only
    // compared with zero, which reads the same in both orders.
    std::memcpy(&typeCount, cursor, 4);
    if (typeCount == 0)
        return false;
    // Steps over the count and the four bytes after it, the eight bytes checked for above.
    cursor += 8;
    return ReadTypeTree(tree, &cursor, end, version, swap);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    Object::InitializeAllClasses();
    RegisterSafeReadConversions();
    // Runs after the registration, which the seed objects rely on, and before output is silenced,
    // so that the seed count is still seen.
    WriteSeedsWhenAsked(*argc, *argv, WriteSeeds);
    SilenceStandardOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const UInt8* data, size_t size)
{
    // Inputs over 16 MiB are skipped, which also keeps the casts of size to int exact.
    if (size > (1u << 24))
        return 0;
    SerializedFile file;
    if (!file.InitializeFromMemory("fuzz", data, static_cast<int>(size), 0x100))
        return 0;
    // Set before any object is read, as references are resolved during the read.
    file.SetInstanceIDResolver(&gResolver);

    TypeTree stored;
    bool haveTree = ReadFirstStoredTree(data, size, file.GetVersion(), file.ShouldSwapEndian(), stored);
    MemoryCacherRead cache(data, static_cast<int>(size));

    std::vector<SInt32> ids;
    file.GetAllObjectLocalIDs(ids);
    for (SInt32 id : ids)
    {
        Object* object = file.ReadObject(id, 0, 0, nullptr, nullptr);
        if (object == nullptr)
            continue;
        if (haveTree)
        {
            for (const SerializedObjectInfo& info : file.GetObjectTable())
            {
                if (info.pathID != id)
                    continue;
                // A second object of the same class, so the safe reader starts from default fields
                // and not from those just read.
                Object* fresh = Object::Produce(object->GetClassID(), 0, 0);
                if (fresh == nullptr)
                    break;
                SafeBinaryRead reader;
                reader.SetInstanceIDResolver(&gResolver);
                UInt32 flags = kTransferFileReferences | (file.ShouldSwapEndian() ? kTransferSwapEndian : 0);
                // The one stored tree serves every object, so it may describe another class than
                // the one being filled. Offsets and sizes are unsigned in the table; capping them
                // keeps the casts from going negative, so 0x80000000 becomes 0x7FFFFFFF.
                reader.InitSafeRead(stored, cache,
                                    static_cast<int>(std::min<UInt32>(info.byteStart, INT32_MAX)),
                                    static_cast<int>(std::min<UInt32>(info.byteSize, INT32_MAX)), flags);
                fresh->TransferSafeBinaryRead(reader);
                reader.End();
                DeleteObject(fresh);
                // Only the first table entry with this ID is tried.
                break;
            }
        }
        // Deleted within the loop, so objects do not pile up over a file or from one input to the
        // next.
        DeleteObject(object);
    }
    return 0;
}
