/*
 * Checks how DynamicBitset keeps its bits in 32-bit words: how many words a size takes, which bit
 * of which word an index means, and what fill masks, copies, moves, resizes and a repeated Init
 * leave behind. Several tests read the raw words, because bits beyond the count must stay clear
 * there and Test cannot show them.
 */
#include "Runtime/Utilities/DynamicBitset.h"

#include <gtest/gtest.h>

namespace
{
// The word count is the bit count over 32, rounded up: 33 bits take 2 words, and 530 take 17,
// which hold 544.
struct SizeCase
{
    std::uint32_t bits;
    std::uint32_t words;
};

class DynamicBitsetSize : public testing::TestWithParam<SizeCase>
{
};

TEST_P(DynamicBitsetSize, InitAllocatesWholeWordsZeroed)
{
    DynamicBitset set;
    set.Init(GetParam().bits);
    EXPECT_EQ(set.GetBitCount(), GetParam().bits);
    EXPECT_EQ(set.GetWordCount(), GetParam().words);
    // The word pointer is null exactly when the set has no words.
    EXPECT_EQ(set.GetWords() == nullptr, GetParam().words == 0);
    for (std::uint32_t i = 0; i < set.GetBitCount(); ++i)
        EXPECT_FALSE(set.Test(i));
}

INSTANTIATE_TEST_SUITE_P(Cases, DynamicBitsetSize,
                         testing::Values(SizeCase{0, 0}, SizeCase{1, 1}, SizeCase{32, 1}, SizeCase{33, 2},
                                         SizeCase{530, 17}));

TEST(DynamicBitset, BitsLiveInWordIndexOver32)
{
    // Index 33 is bit 1 of word 1, hence the value 2; index 69 is bit 5 of word 2, as 69 = 2 * 32
    // + 5.
    DynamicBitset set(70);
    set.Set(0);
    set.Set(33);
    set[69] = true;
    EXPECT_EQ(set.GetWords()[0], 1u);
    EXPECT_EQ(set.GetWords()[1], 2u);
    EXPECT_EQ(set.GetWords()[2], 1u << 5);
    set.Clear(33);
    set[0] = false;
    EXPECT_FALSE(set.Test(33));
    EXPECT_FALSE(set[0]);
    EXPECT_TRUE(set[69]);
}

TEST(DynamicBitset, MaskFillsAtMostTheLow32Bits)
{
    DynamicBitset wide(40, 0xFFFFFFFFu);
    for (std::uint32_t i = 0; i < 40; ++i)
        EXPECT_EQ(wide.Test(i), i < 32) << i;
    // Eight mask bits meet a set of four, so the upper four are dropped from the word.
    DynamicBitset narrow(4, 0xFFu);
    EXPECT_EQ(narrow.GetWords()[0], 0x0Fu);
}

TEST(DynamicBitset, CopyOwnsItsWords)
{
    DynamicBitset source(45, 0x5u);
    source.Set(44);
    DynamicBitset copy(source);
    EXPECT_EQ(copy.GetBitCount(), 45u);
    EXPECT_EQ(copy.GetWordCount(), 2u);
    EXPECT_NE(copy.GetWords(), source.GetWords());
    EXPECT_TRUE(copy.Test(0));
    EXPECT_TRUE(copy.Test(2));
    EXPECT_TRUE(copy.Test(44));
    // A change to the source after the copy must not show in the copy.
    source.Clear(44);
    EXPECT_TRUE(copy.Test(44));

    DynamicBitset assigned(3);
    assigned = copy;
    EXPECT_EQ(assigned.GetBitCount(), 45u);
    EXPECT_TRUE(assigned.Test(44));
    DynamicBitset moved(std::move(assigned));
    EXPECT_TRUE(moved.Test(44));
    EXPECT_EQ(assigned.GetBitCount(), 0u);
}

TEST(DynamicBitset, ResizeKeepsOldBitsAndGivesNewOnesTheValue)
{
    DynamicBitset set(10, 0x3FFu);
    set.Resize(40, false);
    EXPECT_EQ(set.GetWordCount(), 2u);
    for (std::uint32_t i = 0; i < 40; ++i)
        EXPECT_EQ(set.Test(i), i < 10) << i;

    set.Resize(5, true);
    EXPECT_EQ(set.GetBitCount(), 5u);
    EXPECT_EQ(set.GetWords()[0], 0x1Fu) << "the rest of the last word is cleared";

    // Growth from 5 to 70 bits fills the rest of word 0 as well as the new words. Word 2 then
    // holds bits 64 to 69, six bits, which is 0x3F.
    set.Resize(70, true);
    for (std::uint32_t i = 0; i < 70; ++i)
        EXPECT_TRUE(set.Test(i)) << i;
    // Bits beyond the count stay clear in the last word.
    EXPECT_EQ(set.GetWords()[2], 0x3Fu);

    set.Resize(0, true);
    EXPECT_EQ(set.GetBitCount(), 0u);
    EXPECT_EQ(set.GetWordCount(), 0u);
    EXPECT_EQ(set.GetWords(), nullptr);
}

TEST(DynamicBitset, InitOnASetInUseStartsClear)
{
    // The size stays 8, so Init must clear the words even where no other amount of storage is
    // needed.
    DynamicBitset set(8, 0xFFu);
    set.Init(8);
    EXPECT_EQ(set.GetWords()[0], 0u);
}
} // namespace
