#include "Runtime/BaseClasses/Tags.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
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

    RegisterTag(20000, "Enemy");
    RegisterTag(20001, "Coin");
    RegisterTag(30001, "OutsideTheUserRange");
    GetUserTagNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"Enemy", "Coin", ""}));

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

INSTANTIATE_TEST_SUITE_P(Values, HighestBit,
                         testing::Values(BitCase{0, -1}, BitCase{1, 0}, BitCase{2, 1}, BitCase{3, 1},
                                         BitCase{15, 3}, BitCase{16, 4}, BitCase{255, 7}, BitCase{256, 8},
                                         BitCase{65535, 15}, BitCase{65536, 16}, BitCase{0x80000000u, 31},
                                         BitCase{0xFFFFFFFFu, 31}));
} // namespace
