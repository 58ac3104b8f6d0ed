/*
 * Checks the tables that translate tag and layer numbers to names and back, the TagManager that
 * reads and writes their project part, and the search for the highest set bit. The tables are
 * shared by the whole program, so the Tags fixture puts the defaults back before and after each
 * test. Each direction of a table is entered separately, which is why a clashing registration can
 * fail one way and still succeed the other. The TagManager tests compare with a byte stream built
 * by hand, so reading and writing are each held to a fixed layout and not merely to each other.
 */
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/BaseClasses/SceneTestClasses.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
// Resetting beforehand makes a test independent of what ran earlier; resetting afterwards keeps
// its entries from reaching tests with other fixtures.
class Tags : public testing::Test
{
protected:
    void SetUp() override { RegisterDefaultTagsAndLayers(); }
    void TearDown() override { RegisterDefaultTagsAndLayers(); }
};

TEST_F(Tags, BuiltinTagsAndLayersHaveTheirNumbers)
{
    EXPECT_EQ(StringToTag("Untagged"), 0);
    EXPECT_EQ(StringToTag("Respawn"), 1);
    EXPECT_EQ(StringToTag("Finish"), 2);
    EXPECT_EQ(StringToTag("EditorOnly"), 3);
    EXPECT_EQ(StringToTag("MainCamera"), 5);
    EXPECT_EQ(StringToTag("Player"), 6);
    EXPECT_EQ(StringToTag("GameController"), 7);
    // Names are compared with their case, and -1 is the answer for an unknown name, which the
    // empty one is as long as nobody has registered it.
    EXPECT_EQ(StringToTag("player"), -1);
    EXPECT_EQ(StringToTag(""), -1);
    EXPECT_EQ(TagToName(6), "Player");
    // Number 4 has no tag.
    EXPECT_EQ(TagToName(4), "");

    EXPECT_EQ(NameToLayer("Default"), 0);
    EXPECT_EQ(NameToLayer("TransparentFX"), 1);
    EXPECT_EQ(NameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(NameToLayer("Water"), 4);
    EXPECT_EQ(NameToLayer("Nothing"), -1);
    EXPECT_EQ(LayerToName(0), "Default");
    EXPECT_EQ(LayerToName(4), "Water");
    EXPECT_EQ(LayerToName(3), "");
    EXPECT_EQ(GetDefaultLayer(), 0);
}

TEST_F(Tags, LayerNumbersOutsideTheTableHaveNoName)
{
    // The last value is the smallest int. Written as a plain -2147483648 it would have a wider
    // type on common platforms, and the list would no longer have one element type.
    for (int layer : {-1, 32, 1000, -2147483647 - 1})
        EXPECT_EQ(LayerToName(layer), "") << layer;

    LogCapture capture;
    RegisterLayer(32, "Beyond");
    EXPECT_TRUE(capture.Contains("out of range"));
    EXPECT_EQ(NameToLayer("Beyond"), -1);
}

TEST_F(Tags, DuplicateTagNameKeepsTheFirstNumberButNamesTheNewOne)
{
    LogCapture capture;
    // "Player" already leads to 6, so that direction is left alone and reported. Number 20000 was
    // free and gets the name, so two numbers now share it.
    RegisterTag(20000, "Player");
    const std::string log = capture.Take();
    EXPECT_NE(
        log.find("Default GameObject Tag: Player already registered (Filename: Runtime/BaseClasses/Tags "
                 "Line: 120)"),
        std::string::npos)
        << log;
    EXPECT_EQ(StringToTag("Player"), 6);
    EXPECT_EQ(TagToName(20000), "Player");
}

TEST_F(Tags, DuplicateTagNumberKeepsTheFirstName)
{
    LogCapture capture;
    RegisterTag(6, "Hero");
    EXPECT_TRUE(capture.Contains("Default GameObject Tag for name: Hero already registered"));
    EXPECT_EQ(TagToName(6), "Player");
    // The other half of the registration still takes place.
    EXPECT_EQ(StringToTag("Hero"), 6);
}

TEST_F(Tags, DuplicateLayerRegistrationsKeepTheEarlierEntries)
{
    LogCapture capture;
    // Layer 8 is free but the name "Water" belongs to 4, so only 8 to "Water" is entered. With
    // "Lava" it is the other way round: 4 has its name, so only "Lava" to 4 is entered.
    RegisterLayer(8, "Water");
    RegisterLayer(4, "Lava");
    const std::string log = capture.Take();
    EXPECT_NE(log.find("Default GameObject BitMask: Water already registered"), std::string::npos) << log;
    EXPECT_NE(log.find("Default GameObject BitMask for name: Lava already registered"), std::string::npos)
        << log;
    EXPECT_EQ(NameToLayer("Water"), 4);
    EXPECT_EQ(LayerToName(8), "Water");
    EXPECT_EQ(LayerToName(4), "Water");
    EXPECT_EQ(NameToLayer("Lava"), 4);
}

TEST_F(Tags, OnlyTheFirstEmptyNameIsRegisteredAndSilently)
{
    LogCapture capture;
    // The first tag and the first layer with an empty name take it. For 20001 and 9 the name is
    // already in use, as with any duplicate, but here nothing is logged.
    RegisterTag(20000, "");
    RegisterTag(20001, "");
    RegisterLayer(8, "");
    RegisterLayer(9, "");
    EXPECT_EQ(capture.Take(), "");
    EXPECT_EQ(StringToTag(""), 20000);
    EXPECT_EQ(NameToLayer(""), 8);
}

TEST_F(Tags, UserTagNamesAlwaysEndWithAnEmptyName)
{
    std::vector<std::string> names;
    GetUserTagNames(names);
    EXPECT_EQ(names, std::vector<std::string>{""});

    // The vector still holds the result of the first call. The next result has no extra empty name
    // in front, so the call replaces the contents and does not append.
    RegisterTag(20000, "Enemy");
    RegisterTag(20001, "Coin");
    RegisterTag(30001, "OutsideTheUserRange");
    GetUserTagNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"Enemy", "Coin", ""}));

    // A tag with an empty name does not add a second empty entry: the list keeps its three names.
    RegisterTag(20002, "");
    GetUserTagNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"Enemy", "Coin", ""}));
}

struct BitCase
{
    uint32_t value;
    int expected;
};

class HighestBit : public testing::TestWithParam<BitCase>
{
};

TEST_P(HighestBit, FindsTheTopSetBit)
{
    EXPECT_EQ(HighestBitIndex(GetParam().value), GetParam().expected);
}

// The pairs 15 and 16, 255 and 256, 65535 and 65536 lie on either side of a 4-, 8- and 16-bit
// boundary. Zero has no set bit and gives -1.
INSTANTIATE_TEST_SUITE_P(Values, HighestBit,
                         testing::Values(BitCase{0, -1}, BitCase{1, 0}, BitCase{2, 1}, BitCase{3, 1},
                                         BitCase{15, 3}, BitCase{16, 4}, BitCase{255, 7}, BitCase{256, 8},
                                         BitCase{65535, 15}, BitCase{65536, 16}, BitCase{0x80000000u, 31},
                                         BitCase{0xFFFFFFFFu, 31}));
} // namespace

namespace
{
// Builds the stream of a TagManager: the number of tags, the tags, then kNumLayers layer names
// with no count in front. Layers beyond the given list are written as empty strings.
std::vector<UInt8> TagManagerBytes(const std::vector<std::string>& tags,
                                   const std::vector<std::string>& layers)
{
    std::vector<UInt8> bytes;
    auto putInt = [&](SInt32 value)
    {
        // Lowest byte first, so 258 becomes the bytes 2, 1, 0, 0. The cast to unsigned makes the
        // shift well defined for negative values.
        for (int i = 0; i < 4; i++)
            bytes.push_back(UInt8((UInt32)value >> (8 * i)));
    };
    auto putString = [&](const std::string& text)
    {
        putInt((SInt32)text.size());
        bytes.insert(bytes.end(), text.begin(), text.end());
        // Pads to a multiple of four, counted from the start of the stream. "Enemy" takes 4 bytes
        // of length, 5 of text and 3 zeros, 12 in all.
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
    };
    putInt((SInt32)tags.size());
    for (const std::string& tag : tags)
        putString(tag);
    for (int layer = 0; layer < kNumLayers; layer++)
        putString(layer < (int)layers.size() ? layers[layer] : std::string());
    return bytes;
}

class TagManagerTest : public Tags
{
protected:
    void SetUp() override
    {
        // The classes must be registered before a TagManager can be produced, and the start-up
        // also sets default tags, so it runs before the reset.
        EnsureSceneInitialized();
        Tags::SetUp();
        manager = static_cast<TagManager*>(Object::Produce(ClassID(TagManager)));
        ASSERT_NE(manager, nullptr);
    }
    void TearDown() override
    {
        DeleteObject(manager);
        Tags::TearDown();
    }
    TagManager* manager = nullptr;
};

TEST_F(TagManagerTest, ReadingReplacesTheProjectPartOfTheTables)
{
    RegisterTag(20005, "Stale");
    std::vector<std::string> layers(kNumLayers);
    layers[0] = "Renamed";
    layers[3] = "Lava";
    layers[8] = "Enemies";
    // A tag's place in the list gives its number, counted from 20000: "Enemy" is 20000, "Coin"
    // 20001, and the closing empty name adds no visible tag. "Stale" at 20005 is not in the list
    // and has to disappear.
    std::vector<UInt8> bytes = TagManagerBytes({"Enemy", "Coin", ""}, layers);
    ReadObjectFromMemory(*manager, bytes);

    EXPECT_EQ(TagToName(20000), "Enemy");
    EXPECT_EQ(TagToName(20001), "Coin");
    EXPECT_EQ(TagToName(20002), "");
    EXPECT_EQ(StringToTag("Coin"), 20001);
    EXPECT_EQ(StringToTag("Stale"), -1);
    EXPECT_EQ(StringToTag("Player"), 6);
    // Built-in layers keep their names whatever the file says.
    EXPECT_EQ(LayerToName(0), "Default");
    // Layer 3 is in the built-in range without having a name, and even so "Lava" is not taken from
    // the file.
    EXPECT_EQ(LayerToName(3), "");
    EXPECT_EQ(NameToLayer("Renamed"), -1);
    EXPECT_EQ(NameToLayer("Enemies"), 8);

    // Written back, the same list comes out.
    std::vector<UInt8> written;
    WriteObjectToMemory(*manager, written);
    // The built-in names are written from the tables, so they replace "Renamed" and "Lava" in the
    // expected bytes; "Enemies" at 8 is kept.
    layers[0] = "Default";
    layers[1] = "TransparentFX";
    layers[2] = "Ignore Raycast";
    layers[3] = "";
    layers[4] = "Water";
    EXPECT_EQ(written, TagManagerBytes({"Enemy", "Coin", ""}, layers));
}

TEST_F(TagManagerTest, WritingWithoutProjectTagsGivesOneEmptyName)
{
    std::vector<UInt8> written;
    WriteObjectToMemory(*manager, written);
    std::vector<std::string> layers(kNumLayers);
    layers[0] = "Default";
    layers[1] = "TransparentFX";
    layers[2] = "Ignore Raycast";
    layers[4] = "Water";
    EXPECT_EQ(written, TagManagerBytes({""}, layers));
}

TEST_F(TagManagerTest, ProjectTagWithABuiltinNameKeepsTheBuiltinNumber)
{
    // Follows the same rule as a direct duplicate registration: 20000 gets the name "Player",
    // while looking the name up still gives 6.
    std::vector<UInt8> bytes = TagManagerBytes({"Player", ""}, {});
    LogCapture capture;
    ReadObjectFromMemory(*manager, bytes);
    EXPECT_TRUE(capture.Contains("Default GameObject Tag: Player already registered"));
    EXPECT_EQ(StringToTag("Player"), 6);
    EXPECT_EQ(TagToName(20000), "Player");
}

TEST_F(TagManagerTest, TypeTreeNamesEveryLayer)
{
    TypeTree tree;
    GenerateTypeTree(*manager, tree);
    EXPECT_EQ(tree.m_Type, "TagManager");
    const TypeTree* tags = FindTypeTreeNodeByPath(tree, "tags");
    ASSERT_NE(tags, nullptr) << DumpTypeTree(tree);
    EXPECT_EQ(tags->m_Type, "vector");
    EXPECT_EQ(tags->m_MetaFlag & 0x800u, 0x800u);
    for (const auto& [name, flags] : {std::pair<const char*, UInt32>{"Builtin Layer 0", 0x810},
                                      {"Builtin Layer 7", 0x810},
                                      {"User Layer 8", 0x800},
                                      {"User Layer 31", 0x800}})
    {
        const TypeTree* node = FindTypeTreeNodeByPath(tree, name);
        ASSERT_NE(node, nullptr) << name;
        EXPECT_EQ(node->m_Type, "string");
        // The two alignment flags are masked out so that only the remaining bits are compared.
        // Built-in layers carry 0x10 on top of the 0x800 that user layers have.
        EXPECT_EQ(node->m_MetaFlag & ~(UInt32)(kMetaAlignAfter | kMetaChildAligns), flags) << name;
    }
    // One node for the tags and one for each of the 32 layers.
    EXPECT_EQ(tree.m_Children.size(), 33u);
}
} // namespace
