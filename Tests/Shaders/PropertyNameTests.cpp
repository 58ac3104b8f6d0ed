/*
 * Pins down two process-wide registries that turn shader names into integers. Property names get
 * consecutive ids that last for the whole run, so the expected ids are worked out from the count
 * at the start of the test. Keywords get indices that Cleanup cuts back to the built-ins, and an
 * index selects a bit in gShaderKeywords. The keyword tests share that state, so they reset it
 * before and after use.
 */
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywords.h"

#include <gtest/gtest.h>

#include <string>

TEST(FastPropertyName, InterningIsDenseStableAndCaseSensitive)
{
    // Names stay interned for the whole run: each run of the test takes names no earlier run took.
    int before = ShaderPropertyIdRegistry::GetCount();
    const std::string name = "_NameTestColor" + std::to_string(before);
    FastPropertyName first(name.c_str());
    EXPECT_EQ(first.index, before);
    EXPECT_EQ(FastPropertyName(name.c_str()).index, first.index);
    // Names compare byte-wise: a different case is a different property.
    const std::string lowerName = "_nameTestColor" + std::to_string(before);
    FastPropertyName lower(lowerName.c_str());
    EXPECT_EQ(lower.index, before + 1);
    EXPECT_EQ(first.GetName(), name);
    EXPECT_EQ(FastPropertyName::GetName(lower.index), lowerName);
}

TEST(FastPropertyName, UnknownIdsHaveNoName)
{
    EXPECT_STREQ(FastPropertyName().GetName(), "<noninit>");
    // An offset from the current count stays unassigned however many names other tests have
    // interned.
    EXPECT_STREQ(FastPropertyName::GetName(ShaderPropertyIdRegistry::GetCount() + 5), "<noninit>");
    EXPECT_STREQ(FastPropertyName::GetName(-7), "<noninit>");
}

TEST(ShaderKeywordRegistry, BuiltinsComeFirstAndOverflowSharesTheLastIndex)
{
    // Keywords left by an earlier test would push FIRST_NEW past 11.
    ShaderKeywordRegistry::Cleanup();
    EXPECT_EQ(ShaderKeywordRegistry::GetKeywordIndex("SPOT"), 0);
    EXPECT_EQ(ShaderKeywordRegistry::GetKeywordIndex("SHADOWS_PCF4"), 10);
    EXPECT_EQ(ShaderKeywordRegistry::GetKeywordIndex("FIRST_NEW"), 11);
    EXPECT_EQ(ShaderKeywordRegistry::GetKeywordIndex("FIRST_NEW"), 11);
    // FIRST_NEW holds 11, so KEY12 to KEY62 fill 12 to 62 and bring the count to 63.
    for (int i = 12; i < 63; ++i)
        EXPECT_EQ(ShaderKeywordRegistry::GetKeywordIndex("KEY" + std::to_string(i)), i);
    EXPECT_EQ(ShaderKeywordRegistry::GetCount(), 63);
    // The registry is full: further names share 63 and are never registered.
    EXPECT_EQ(ShaderKeywordRegistry::GetKeywordIndex("OVER_A"), 63);
    EXPECT_EQ(ShaderKeywordRegistry::GetKeywordIndex("OVER_B"), 63);
    EXPECT_EQ(ShaderKeywordRegistry::GetCount(), 63);
    EnableGlobalShaderKeyword(ShaderKeywordRegistry::GetKeywordIndex("OVER_A"));
    EXPECT_TRUE(gShaderKeywords.IsEnabled(ShaderKeywordRegistry::GetKeywordIndex("OVER_B")));

    // Shutdown forgets everything but the built-ins.
    ShaderKeywordRegistry::Cleanup();
    // KEY40 had index 40 before; now it is the first new name after the built-ins and takes 11.
    EXPECT_EQ(ShaderKeywordRegistry::GetKeywordIndex("KEY40"), 11);
    EXPECT_FALSE(gShaderKeywords.IsEnabled(63));
    ShaderKeywordRegistry::Cleanup();
}

TEST(ShaderKeywordRegistry, GlobalKeywordBitsLiveInTwoWords)
{
    gShaderKeywords.Reset();
    EnableGlobalShaderKeyword(40);
    EnableGlobalShaderKeyword(33);
    EXPECT_EQ(gShaderKeywords.words[0], 0u);
    // Index 40 is 32 + 8 and index 33 is 32 + 1, hence bits 8 and 1 of the second word.
    EXPECT_EQ(gShaderKeywords.words[1], (1u << 8) | (1u << 1));
    DisableGlobalShaderKeyword(5);
    EXPECT_EQ(gShaderKeywords.words[0], 0u);
    DisableGlobalShaderKeyword(40);
    EXPECT_EQ(gShaderKeywords.words[1], 1u << 1);
    // Out-of-range indices are ignored, never written past the set.
    EnableGlobalShaderKeyword(64);
    EnableGlobalShaderKeyword(-1);
    EXPECT_EQ(gShaderKeywords.words[0], 0u);
    EXPECT_EQ(gShaderKeywords.words[1], 1u << 1);
    gShaderKeywords.Reset();
}
