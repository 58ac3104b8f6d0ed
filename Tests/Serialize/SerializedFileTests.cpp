/*
 * These tests write objects with SerializedFileWriter, mostly into a byte vector, and open the
 * result with SerializedFile to compare tables, references and field values. Several compare or
 * patch exact bytes, relying on the 12-byte big-endian header of metadata size, file size and
 * version, with the metadata at the end of the file. The fixture registers the classes before each
 * test and lends its resolver to the files it opens. Damaged files are made by patching a small
 * valid one, so each case differs from a readable file in a known place.
 */
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Tests/Serialize/SerializeTestClasses.h"
#include "Tests/Serialize/SerializeTestUtilities.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace
{
class SerializedFileTest : public testing::Test
{
protected:
    void SetUp() override { EnsureSerializeTestClasses(); }

    /// Opens bytes as a file in memory; the bytes must outlive the file.
    std::unique_ptr<SerializedFile> Open(const std::vector<UInt8>& bytes)
    {
        auto file = std::make_unique<SerializedFile>();
        if (!file->InitializeFromMemory("memory", bytes.data(), static_cast<int>(bytes.size()), 0x100))
            return nullptr;
        // The file gets a pointer to the fixture's resolver, which outlives the files that tests
        // hold as local variables.
        file->SetInstanceIDResolver(&m_Resolver);
        return file;
    }

    template <class T>
    std::unique_ptr<T> Read(SerializedFile& file, SInt32 localID)
    {
        // Both outputs start with values the checks below reject, so the checks prove that
        // ReadObject set them, even when it returns null. A null tree and an unset flag are
        // expected because the stored layout matches the class.
        TypeTree* tree = reinterpret_cast<TypeTree*>(1);
        bool changed = true;
        Object* object = file.ReadObject(localID, 0, 0, &tree, &changed);
        EXPECT_EQ(tree, nullptr);
        EXPECT_FALSE(changed);
        EXPECT_TRUE(object == nullptr || dynamic_cast<T*>(object) != nullptr);
        // Ownership passes to the caller. A null object gives an empty pointer, which the tests
        // for absent, destroyed and unknown objects compare against.
        return std::unique_ptr<T>(static_cast<T*>(object));
    }

    TestInstanceIDResolver m_Resolver;
};

// The range must lie inside the bytes, as nothing here checks it.
std::vector<UInt8> Slice(const std::vector<UInt8>& bytes, UInt32 start, UInt32 size)
{
    return std::vector<UInt8>(bytes.begin() + start, bytes.begin() + start + size);
}

// Overwrites four existing bytes, highest first: the shifts are 24, 16, 8 and 0, so 51 becomes 0,
// 0, 0, 51. The vector is not grown, so at + 4 must not exceed its size.
void PutBE(std::vector<UInt8>& bytes, size_t at, UInt32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<size_t>(i)] = static_cast<UInt8>(value >> (24 - 8 * i));
}
} // namespace

// One component, a 4-character name, tag 0 and the active flag: 4 + (4 + 8) + 4 + (4 + 4) + 2 + 1 = 31 bytes,
// nothing padding the end; the next object starts at the next multiple of 4.
TEST_F(SerializedFileTest, GameObjectStreamsAsThirtyOneBytes)
{
    SerializeTestGameObject gameObject(0);
    SerializeTestComponent component(0);
    gameObject.m_Component.push_back({kSerializeTestComponentID, PPtr<EditorExtension>(&component)});
    gameObject.m_Layer = 5;
    gameObject.m_Name = "abcd";
    component.m_GameObject = &gameObject;
    component.m_Value = -1;

    SerializedFileWriter writer;
    // The objects are added in the order 2, 1 on purpose: the table is expected to come back
    // sorted by path ID, with the data laid out in that order too.
    ASSERT_TRUE(writer.AddObject(component, 2));
    ASSERT_TRUE(writer.AddObject(gameObject, 1));
    std::vector<UInt8> bytes;
    ASSERT_TRUE(writer.WriteToMemory(bytes));

    auto file = Open(bytes);
    ASSERT_NE(file, nullptr);
    const auto& table = file->GetObjectTable();
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0].pathID, 1);
    // Object data begins right behind the 12-byte header.
    EXPECT_EQ(table[0].byteStart, 12u);
    EXPECT_EQ(table[0].byteSize, 31u);
    EXPECT_EQ(table[0].classID, kSerializeTestGameObjectID);
    EXPECT_EQ(table[1].pathID, 2);
    // The first object ends at 12 + 31 = 43, and one byte of padding leads to 44.
    EXPECT_EQ(table[1].byteStart, 44u);
    // In order: one component, its class ID 1002 as 0xEA 3, file 0 and path 2, layer 5, the name's
    // length and letters, a two-byte tag and the active flag. No padding follows the name because
    // its four letters already end on a multiple of 4.
    EXPECT_EQ(Slice(bytes, 12, 31), Bytes({1, 0, 0, 0, 0xEA, 3, 0, 0, 0,   0,   0,   0,   2, 0, 0, 0,
                                           5, 0, 0, 0, 4,    0, 0, 0, 'a', 'b', 'c', 'd', 0, 0, 1}));
    // File 0 and path 1 point back to the game object, and the last four bytes are -1.
    EXPECT_EQ(Slice(bytes, 44, 12), Bytes({0, 0, 0, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));

    auto read = Read<SerializeTestGameObject>(*file, 1);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->m_Layer, 5u);
    EXPECT_EQ(read->m_Name, "abcd");
    EXPECT_EQ(read->m_Tag, 0);
    EXPECT_TRUE(read->m_IsActive);
    ASSERT_EQ(read->m_Component.size(), 1u);
    EXPECT_EQ(read->m_Component[0].first, kSerializeTestComponentID);
    // The pointer written from a live object comes back as the ID the resolver computes for this
    // file, 2 * (0 * 100000 + 2) = 4, and not as the component's original instance ID.
    EXPECT_EQ(read->m_Component[0].second.GetInstanceID(), m_Resolver.FileIDAndPathIDToInstanceID(0, 2));
}

struct GoldenFileCase
{
    // Becomes part of the test's name, so it must be unique in the list and hold just letters,
    // digits or underscores.
    const char* name;
    bool bigEndian;
    std::vector<UInt8> bytes;
};

class SerializedFileGolden : public SerializedFileTest, public testing::WithParamInterface<GoldenFileCase>
{
};

// A version 5 file without objects and one external: metadata of 1 + 4 + 4 + 4 + 16 + 4 + 4 + 2 = 39 bytes,
// so a file of 51 bytes; the header is big-endian in both byte orders.
TEST_P(SerializedFileGolden, WritesAndReadsTheExactBytes)
{
    SerializedFileWriter writer(5, GetParam().bigEndian);
    FileIdentifier library;
    library.pathName = "lib";
    library.type = 3;
    library.guid.data[0] = 0x01020304;
    writer.AddExternalFile(library);
    writer.SetTrailingText("t");
    std::vector<UInt8> bytes;
    ASSERT_TRUE(writer.WriteToMemory(bytes));
    // The writer is held to the fixed bytes, and the reader below opens those same fixed bytes
    // instead of the output, so a matching mistake in both cannot pass.
    EXPECT_EQ(bytes, GetParam().bytes);

    auto file = Open(GetParam().bytes);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetVersion(), 5);
    // Big-endian files need swapping here because the tests expect to run on a little-endian
    // machine.
    EXPECT_EQ(file->ShouldSwapEndian(), GetParam().bigEndian);
    ASSERT_EQ(file->GetExternalRefs().size(), 1u);
    // File ID 0 means the file itself, so this first external is file 1 when a reference names it.
    EXPECT_EQ(file->GetExternalRefs()[0], library);
    EXPECT_EQ(file->GetTrailingText(), "t");
    EXPECT_EQ(file->GetHighestLocalID(), 0);
}

// After the header come the byte order flag, zero types, zero objects and one external: the
// 16-byte guid, the type 3 and the path ending in a zero byte. The text "t" with its zero byte
// closes the file. The two cases differ in the flag and in how the count, the guid word and the
// type are ordered.
INSTANTIATE_TEST_SUITE_P(
    ByteOrders, SerializedFileGolden,
    testing::Values(GoldenFileCase{"LittleEndian", false,
                                   Bytes({0, 0, 0, 39, 0, 0, 0, 51, 0, 0, 0, 5,   0,   0,   0, 0,   0,
                                          0, 0, 0, 0,  1, 0, 0, 0,  4, 3, 2, 1,   0,   0,   0, 0,   0,
                                          0, 0, 0, 0,  0, 0, 0, 3,  0, 0, 0, 'l', 'i', 'b', 0, 't', 0})},
                    GoldenFileCase{"BigEndian", true,
                                   Bytes({0, 0, 0, 39, 0, 0, 0, 51, 0, 0, 0, 5,   1,   0,   0, 0,   0,
                                          0, 0, 0, 0,  0, 0, 0, 1,  1, 2, 3, 4,   0,   0,   0, 0,   0,
                                          0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 3, 'l', 'i', 'b', 0, 't', 0})}),
    [](const testing::TestParamInfo<GoldenFileCase>& info) { return info.param.name; });

struct VersionOrderCase
{
    int version;
    bool bigEndian;
};

class SerializedFileRoundTrip : public SerializedFileTest,
                                public testing::WithParamInterface<VersionOrderCase>
{
};

TEST_P(SerializedFileRoundTrip, EveryVersionAndByteOrderReadsBackWhatWasWritten)
{
    const int version = GetParam().version;
    SerializeTestAsset asset(0);
    asset.SetName("asset name");
    asset.m_Curve = {0.5f, -1.25f, 3};
    asset.m_Table = {{"low", -2}, {"high", 300}};
    asset.m_Weight = 2.5;
    asset.m_Enabled = true;
    asset.m_Blob = {1, 2, 3, 4, 5, 6, 7};
    SerializeTestAsset other(0);
    other.SetName("other");
    asset.m_Other = &other;
    // This ID belongs to no object in the test. The writer can store it because AddExternalObject
    // below maps it to path 40 in the external file.
    other.m_Other = PPtr<SerializeTestAsset>::FromInstanceID(-99990);

    SerializedFileWriter writer(version, GetParam().bigEndian);
    FileIdentifier elsewhere;
    elsewhere.pathName = "Library/elsewhere";
    elsewhere.type = 2;
    elsewhere.guid.data[3] = 77;
    elsewhere.leadingText = "lead";
    writer.AddExternalObject(-99990, elsewhere, 40);
    // Here too the higher ID is added first, so reading must not depend on the order of the
    // AddObject calls.
    ASSERT_TRUE(writer.AddObject(other, 9));
    ASSERT_TRUE(writer.AddObject(asset, 3));
    writer.SetTrailingText("trailing");
    std::vector<UInt8> bytes;
    ASSERT_TRUE(writer.WriteToMemory(bytes));

    auto file = Open(bytes);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetVersion(), version);
    EXPECT_EQ(file->ShouldSwapEndian(), GetParam().bigEndian);
    EXPECT_EQ(file->GetHighestLocalID(), 9);
    for (const SerializedObjectInfo& info : file->GetObjectTable())
        EXPECT_EQ(info.byteStart % 4, 0u);

    ASSERT_EQ(file->GetExternalRefs().size(), 1u);
    const FileIdentifier& external = file->GetExternalRefs()[0];
    EXPECT_EQ(external.pathName, "Library/elsewhere");
    // Older formats have no room for some fields, so they come back as defaults: the leading text
    // needs version 6, while the type, the guid and the trailing text need version 5. The path is
    // stored in every version tested.
    EXPECT_EQ(external.leadingText, version == 6 ? "lead" : "");
    EXPECT_EQ(external.type, version >= 5 ? 2 : 0);
    EXPECT_EQ(external.guid.data[3], version >= 5 ? 77u : 0u);
    EXPECT_EQ(file->GetTrailingText(), version >= 5 ? "trailing" : "");

    LogCapture log;
    auto read = Read<SerializeTestAsset>(*file, 3);
    auto readOther = Read<SerializeTestAsset>(*file, 9);
    // An empty log also shows that each object used exactly its stored range, since a difference
    // in size would be reported.
    EXPECT_EQ(log.Take(), "");
    ASSERT_NE(read, nullptr);
    ASSERT_NE(readOther, nullptr);
    EXPECT_EQ(read->GetName(), "asset name");
    EXPECT_EQ(read->m_Curve, asset.m_Curve);
    EXPECT_EQ(read->m_Table, asset.m_Table);
    EXPECT_EQ(read->m_Weight, 2.5);
    EXPECT_TRUE(read->m_Enabled);
    EXPECT_EQ(read->m_Blob, asset.m_Blob);
    // The asset added as 9 lies in the same file, so its file ID is 0 and the expected instance ID
    // is 18.
    EXPECT_EQ(read->m_Other.GetInstanceID(), m_Resolver.FileIDAndPathIDToInstanceID(0, 9));
    // The external is file 1, which gives 2 * (100000 + 40) = 200080.
    EXPECT_EQ(readOther->m_Other.GetInstanceID(), m_Resolver.FileIDAndPathIDToInstanceID(1, 40));
}

INSTANTIATE_TEST_SUITE_P(Versions, SerializedFileRoundTrip,
                         testing::Values(VersionOrderCase{2, false}, VersionOrderCase{3, false},
                                         VersionOrderCase{4, false}, VersionOrderCase{5, false},
                                         VersionOrderCase{6, false}, VersionOrderCase{2, true},
                                         VersionOrderCase{3, true}, VersionOrderCase{4, true},
                                         VersionOrderCase{5, true}, VersionOrderCase{6, true}),
                         [](const testing::TestParamInfo<VersionOrderCase>& info)
                         {
                             // Joins both parameters so that the ten names stay distinct, for
                             // example "Version2BigEndian".
                             return "Version" + std::to_string(info.param.version) +
                                    (info.param.bigEndian ? "BigEndian" : "LittleEndian");
                         });

// Parses the type tree straight from the file's bytes and compares it with one generated from the
// class, so a change in what the writer stores shows up without going through SerializedFile.
TEST_F(SerializedFileTest, StoredTypeTreesAreTheClassesOwn)
{
    SerializeTestAsset asset(0);
    SerializedFileWriter writer(6);
    ASSERT_TRUE(writer.AddObject(asset, 1));
    std::vector<UInt8> bytes;
    ASSERT_TRUE(writer.WriteToMemory(bytes));

    UInt32 metadataOffset =
        static_cast<UInt32>(bytes.size()) -
        (UInt32(bytes[0]) << 24 | UInt32(bytes[1]) << 16 | UInt32(bytes[2]) << 8 | UInt32(bytes[3]));
    // Skips the byte order flag, the type count and the class ID of the first type. The tree
    // starts right after them.
    const UInt8* cursor = bytes.data() + metadataOffset + 1 + 4 + 4;
    TypeTree stored;
    ASSERT_TRUE(ReadTypeTree(stored, &cursor, bytes.data() + bytes.size(), 6, false));
    TypeTree generated;
    // The flag matches how objects are written to files, with references as file and path IDs.
    GenerateTypeTree(asset, generated, kTransferFileReferences);
    EXPECT_TRUE(IsStoredTypeTreeEqual(stored, generated)) << DumpTypeTree(stored) << DumpTypeTree(generated);
    EXPECT_EQ(stored.m_Type, "SerializeTestAsset");
    EXPECT_EQ(stored.m_Version, 3);
    // The base class transfers its name first, so that field leads the children.
    EXPECT_EQ(stored.m_Children.front().m_Name, "m_Name");
}

namespace
{
// Builds the valid file that the damage tests start from: one component with ID 7, a null
// reference and the value 12345, so its data is 8 + 4 = 12 bytes at offset 12. It registers the
// classes itself because the parameter lists below call it before any fixture's SetUp has run.
std::vector<UInt8> SmallFile(int version = 6, bool bigEndian = false)
{
    EnsureSerializeTestClasses();
    SerializeTestComponent component(0);
    component.m_Value = 12345;
    SerializedFileWriter writer(version, bigEndian);
    writer.AddObject(component, 7);
    std::vector<UInt8> bytes;
    writer.WriteToMemory(bytes);
    return bytes;
}

// Works back from the end of the file by the metadata size in the first header word. It must be
// called while that word and the vector's length still agree.
size_t MetadataOffset(const std::vector<UInt8>& bytes)
{
    return bytes.size() -
           (size_t(bytes[0]) << 24 | size_t(bytes[1]) << 16 | size_t(bytes[2]) << 8 | size_t(bytes[3]));
}

// Offset 0 holds the metadata size, 4 the file size and 8 the version. The vector is taken by
// value, so the caller's bytes stay as they were.
std::vector<UInt8> WithHeaderWord(std::vector<UInt8> bytes, size_t at, UInt32 value)
{
    PutBE(bytes, at, value);
    return bytes;
}

/// Cuts the end of the metadata off, keeping the header consistent.
std::vector<UInt8> Truncated(std::vector<UInt8> bytes, size_t size)
{
    // Must be computed before the header or the length changes, as MetadataOffset uses both.
    // Cutting 3 bytes then lowers the metadata size and the file size by 3 each, so the header
    // checks still pass and the parser runs out of bytes. The cut must be shorter than the
    // metadata.
    size_t metadataSize = bytes.size() - MetadataOffset(bytes);
    PutBE(bytes, 0, static_cast<UInt32>(metadataSize - (bytes.size() - size)));
    bytes.resize(size);
    PutBE(bytes, 4, static_cast<UInt32>(size));
    return bytes;
}

// The offset counts from the byte order flag at 0; the type count follows at 1 to 4.
std::vector<UInt8> WithMetadataByte(std::vector<UInt8> bytes, size_t offsetInMetadata, UInt8 value)
{
    bytes[MetadataOffset(bytes) + offsetInMetadata] = value;
    return bytes;
}
} // namespace

struct RefusalCase
{
    const char* name;
    std::vector<UInt8> bytes;
    // Separates the two ways to refuse a file: some are turned down without this message, others
    // log it. Both must return false, so the result alone would not tell them apart.
    bool logsHeaderInvalid;
};

class SerializedFileRefusal : public SerializedFileTest, public testing::WithParamInterface<RefusalCase>
{
};

TEST_P(SerializedFileRefusal, RefusesTheFile)
{
    SerializedFile file;
    LogCapture log;
    EXPECT_FALSE(file.InitializeFromMemory("memory", GetParam().bytes.data(),
                                           static_cast<int>(GetParam().bytes.size()), 0));
    EXPECT_EQ(log.Contains("Fatal error while reading file. Header is invalid!"),
              GetParam().logsHeaderInvalid);
}

// Eleven bytes is one less than a header, although the size word agrees with it. The file size
// cases miss the true size by one on either side, and versions 1 and 7 lie just outside the
// accepted 2 to 6. Setting byte 4 of the metadata to 0x7F changes the top byte of the
// little-endian type count from 0 and makes it 0x7F000001, far more types than the file could
// hold.
INSTANTIATE_TEST_SUITE_P(
    BadFiles, SerializedFileRefusal,
    testing::Values(
        RefusalCase{"ElevenBytes", Bytes({0, 0, 0, 0, 0, 0, 0, 11, 0, 0, 0}), false},
        RefusalCase{"FileSizeOneMore", WithHeaderWord(SmallFile(), 4, SmallFile().size() + 1), false},
        RefusalCase{"FileSizeOneLess", WithHeaderWord(SmallFile(), 4, SmallFile().size() - 1), false},
        RefusalCase{"Version1", WithHeaderWord(SmallFile(), 8, 1), false},
        RefusalCase{"Version7", WithHeaderWord(SmallFile(), 8, 7), false},
        RefusalCase{"MetadataSizeAllOnes", WithHeaderWord(SmallFile(), 0, 0xFFFFFFFF), false},
        RefusalCase{"MetadataLargerThanFile", WithHeaderWord(SmallFile(), 0, SmallFile().size() + 4), false},
        RefusalCase{"EmptyMetadata", WithHeaderWord(SmallFile(), 0, 0), true},
        RefusalCase{"EndiannessTwo", WithMetadataByte(SmallFile(), 0, 2), false},
        RefusalCase{"HugeTypeCount", WithMetadataByte(SmallFile(), 4, 0x7F), true},
        RefusalCase{"TruncatedMetadata", Truncated(SmallFile(), SmallFile().size() - 3), true},
        RefusalCase{"BadTypeTreeChildCount", WithMetadataByte(SmallFile(), 1 + 4 + 4 + 26 + 24, 0xFF), true}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

TEST_F(SerializedFileTest, VersionZeroReadsLikeVersionFour)
{
    // Just the version word changes; the rest of the file keeps the layout of version 4, which is
    // what the reader must assume for 0.
    std::vector<UInt8> bytes = WithHeaderWord(SmallFile(4), 8, 0);
    auto file = Open(bytes);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetVersion(), 0);
    auto read = Read<SerializeTestComponent>(*file, 7);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->m_Value, 12345);
}

TEST_F(SerializedFileTest, DestroyedEntriesAreNeverProduced)
{
    std::vector<UInt8> bytes = SmallFile();
    // isDestroyed is the last u16 of the only object entry, after 4 + the stored tree + 4.
    auto file = Open(bytes);
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->IsObjectAvailable(7));
    EXPECT_EQ(file->GetClassIDOfObject(7), kSerializeTestComponentID);
    std::vector<SInt32> ids;
    file->GetAllObjectLocalIDs(ids);
    EXPECT_EQ(ids, std::vector<SInt32>{7});

    EXPECT_TRUE(file->MarkObjectDestroyed(7));
    // The call returns false for an ID the file does not hold, but it still leaves a destroyed
    // entry for it. That entry sorts before 7, so it is the first in the table below.
    EXPECT_FALSE(file->MarkObjectDestroyed(3));
    EXPECT_TRUE(file->IsDirty());
    EXPECT_FALSE(file->IsObjectAvailable(7));
    EXPECT_FALSE(file->IsObjectAvailable(3));
    EXPECT_EQ(file->GetObjectTable().front().pathID, 3);
    // The list is emptied first so that the check does not see the 7 from the earlier call.
    ids.clear();
    file->GetAllObjectLocalIDs(ids);
    EXPECT_TRUE(ids.empty());
    // A destroyed object and one that was never in the file both give null.
    EXPECT_EQ(Read<SerializeTestComponent>(*file, 7), nullptr);
    EXPECT_EQ(Read<SerializeTestComponent>(*file, 8), nullptr);
}

TEST_F(SerializedFileTest, UnknownClassIsLoggedAndSkipped)
{
    std::vector<UInt8> bytes = SmallFile();
    // The only object entry ends before the externals count and the empty trailing text.
    size_t entry = bytes.size() - 1 - 4 - 20;
    // The class ID is a little-endian u16 at offset 16 of the 20-byte entry, so 0xE7 and 0x03 make
    // 0x03E7. The type list still names the real class, so only the entry points to an unknown
    // one.
    bytes[entry + 16] = 0xE7; // 999
    bytes[entry + 17] = 0x03;
    auto file = Open(bytes);
    ASSERT_NE(file, nullptr);
    std::vector<SInt32> ids;
    file->GetAllObjectLocalIDs(ids);
    EXPECT_TRUE(ids.empty());
    LogCapture log;
    EXPECT_EQ(Read<SerializeTestComponent>(*file, 7), nullptr);
    EXPECT_TRUE(log.Contains("Could not produce class with ID 999"));
}

TEST_F(SerializedFileTest, ObjectRangePastItsStreamIsReadWithZerosAndReported)
{
    std::vector<UInt8> bytes = SmallFile();
    // Counted back from the end: one byte for the empty trailing text, four for the externals
    // count and 20 for the entry. The byte size sits at offset 8 of the entry, and patching its
    // low byte is enough for sizes this small.
    size_t entry = bytes.size() - 1 - 4 - 20;
    // byteSize 12 -> 8: m_Value lies outside the range.
    bytes[entry + 8] = 8;
    auto file = Open(bytes);
    ASSERT_NE(file, nullptr);
    LogCapture log;
    auto read = Read<SerializeTestComponent>(*file, 7);
    std::string text = log.Take();
    ASSERT_NE(read, nullptr);
    // The reference uses up all 8 bytes, so the value begins at the end of the range and reads as
    // 0 instead of the 12345 still present in the file. The object is produced despite the errors.
    EXPECT_EQ(read->m_Value, 0);
    EXPECT_NE(text.find("[Position out of bounds!]"), std::string::npos);
    EXPECT_NE(text.find("position - info.byteStart != info.byteSize"), std::string::npos);

    // A stream longer than the class reads is reported too.
    bytes[entry + 8] = 16;
    // The range is now 12 to 28, which still lies inside the file. The class reads its 12 bytes
    // correctly and leaves 4 unused, so the size difference is the error to look for.
    auto longer = Open(bytes);
    LogCapture again;
    auto readLonger = Read<SerializeTestComponent>(*longer, 7);
    EXPECT_EQ(readLonger->m_Value, 12345);
    EXPECT_TRUE(again.Contains("position - info.byteStart != info.byteSize"));
}

TEST_F(SerializedFileTest, BigEndianObjectsReadSwapped)
{
    std::vector<UInt8> bytes = SmallFile(6, true);
    // The header takes 12 bytes and the null reference 8, so the value is at 20. 12345 is 0x3039,
    // stored here with its high byte first.
    EXPECT_EQ(Slice(bytes, 12 + 8, 4), Bytes({0, 0, 0x30, 0x39}));
    auto file = Open(bytes);
    ASSERT_NE(file, nullptr);
    auto read = Read<SerializeTestComponent>(*file, 7);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->m_Value, 12345);
}

TEST_F(SerializedFileTest, FilesOnDiskAreReadThroughTheBlockCache)
{
    // The process ID keeps test programs running at the same time from overwriting each other's
    // file.
    std::string path =
        (std::filesystem::temp_directory_path() / ("zelvo_serialize_disk_file" + std::to_string(getpid())))
            .string();
    SerializeTestAsset asset(0);
    // The blob's 40000 bytes and the curve's 5000 * 4 = 20000 bytes are both larger than the 16384
    // passed to InitializeRead, so neither can be read from a single block.
    asset.m_Blob.assign(40000, 0x5A);
    asset.m_Curve.assign(5000, 1.0f);
    SerializedFileWriter writer;
    ASSERT_TRUE(writer.AddObject(asset, 1));
    ASSERT_TRUE(writer.WriteToFile(path));

    SerializedFile file;
    ASSERT_TRUE(file.InitializeRead(path, 16384, 2, true, 0));
    EXPECT_FALSE(file.IsFromMemory());
    auto read = Read<SerializeTestAsset>(file, 1);
    // Removed before the assertions so that a failing one does not leave the file behind. The
    // object's data has been read by now.
    std::remove(path.c_str());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->m_Blob, asset.m_Blob);
    EXPECT_EQ(read->m_Curve, asset.m_Curve);
}

TEST_F(SerializedFileTest, OpeningForWritingIsNotSupported)
{
    SerializedFile file;
    LogCapture log;
    // The call returns true even though it logs an error. What matters is that the file then
    // behaves as empty: no object can be read and the highest ID is 0.
    EXPECT_TRUE(file.InitializeRead("unused", 16384, 2, false, 0));
    EXPECT_TRUE(log.Contains("Write serialize not supported"));
    EXPECT_EQ(Read<SerializeTestComponent>(file, 1), nullptr);
    EXPECT_EQ(file.GetHighestLocalID(), 0);
}

TEST_F(SerializedFileTest, WriterRefusesWhatTheReaderCouldNotRead)
{
    SerializeTestComponent a(0), b(0);
    SerializedFileWriter writer;
    LogCapture log;
    EXPECT_TRUE(writer.AddObject(a, 1));
    // A path ID can be used once, and 0 is refused because a reference of file 0 and path 0 means
    // null.
    EXPECT_FALSE(writer.AddObject(b, 1));
    EXPECT_FALSE(writer.AddObject(b, 0));
    std::vector<UInt8> bytes;
    // The constructor accepts the version; the refusal comes when writing, and the output must
    // stay empty.
    SerializedFileWriter tooNew(7);
    EXPECT_FALSE(tooNew.WriteToMemory(bytes));
    EXPECT_TRUE(bytes.empty());
}
