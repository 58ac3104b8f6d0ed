#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"

#include <gtest/gtest.h>

namespace
{
struct JoinCase
{
    const char* a;
    const char* b;
    const char* expected;
};

class AppendPath : public testing::TestWithParam<JoinCase>
{
};

TEST_P(AppendPath, JoinsWithExactlyOneSlash)
{
    EXPECT_EQ(AppendPathComponent(GetParam().a, GetParam().b), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, AppendPath,
                         testing::Values(JoinCase{"a", "b", "a/b"}, JoinCase{"a/", "/b", "a/b"},
                                         JoinCase{"a/", "b", "a/b"}, JoinCase{"a", "/b", "a/b"},
                                         JoinCase{"", "/b", "/b"}, JoinCase{"a", "", "a"},
                                         JoinCase{"", "", ""},
                                         JoinCase{"/A/B.app", "Data", "/A/B.app/Data"}));

TEST(AppendPathNameWithSeparator, UsesTheGivenSeparator)
{
    EXPECT_EQ(AppendPathNameWithSeparator("a", "b", ':'), "a:b");
    EXPECT_EQ(AppendPathNameWithSeparator("a:", ":b", ':'), "a:b");
    // '/' is no separator here.
    EXPECT_EQ(AppendPathNameWithSeparator("a/", "b", ':'), "a/:b");
}

struct SplitCase
{
    const char* path;
    const char* lastComponent;
    const char* withoutExtension;
};

class SplitPath : public testing::TestWithParam<SplitCase>
{
};

TEST_P(SplitPath, TakesTheLastComponentAndItsExtension)
{
    EXPECT_EQ(GetLastPathComponent(GetParam().path), GetParam().lastComponent);
    EXPECT_EQ(DeletePathExtension(GetParam().path), GetParam().withoutExtension);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplitPath,
    testing::Values(SplitCase{"Assets/level.scene", "level.scene", "Assets/level"},
                    SplitCase{"a.b/level", "level", "a.b/level"}, // the only '.' is in a folder name
                    SplitCase{"archive.tar.gz", "archive.tar.gz", "archive.tar"},
                    SplitCase{"name", "name", "name"}, SplitCase{"/A/B.app/Data", "Data", "/A/B.app/Data"},
                    SplitCase{"folder/", "", "folder/"}, SplitCase{"", "", ""}));

struct PrefixCase
{
    const char* path;
    const char* prefix;
    bool expected;
};

class PathPrefix : public testing::TestWithParam<PrefixCase>
{
};

TEST_P(PathPrefix, MatchesWholeLeadingComponentsIgnoringCase)
{
    EXPECT_EQ(IsPathPrefixIgnoringCase(GetParam().path, GetParam().prefix), GetParam().expected)
        << GetParam().path << " / " << GetParam().prefix;
}

INSTANTIATE_TEST_SUITE_P(Cases, PathPrefix,
                         testing::Values(PrefixCase{"Assets/Textures/a.png", "assets", true},
                                         PrefixCase{"Assets/Textures/a.png", "ASSETS/textures", true},
                                         PrefixCase{"Assets", "assets", true}, PrefixCase{"Assets", "", true},
                                         PrefixCase{"AssetsMore/a", "Assets", false},
                                         PrefixCase{"Ass", "Assets", false},
                                         PrefixCase{"Assets/a", "Assetz", false}));

TEST(Word, CaseChangesTouchOnlyAsciiLetters)
{
    EXPECT_EQ(ToLower(std::string("Library/Zelvo Default Resources\xC3\x89[@]")),
              "library/zelvo default resources\xC3\x89[@]");
    EXPECT_EQ(ToUpper(std::string("abc-xyz_{`}\xE9")), "ABC-XYZ_{`}\xE9");
    std::string text = "mainData";
    ToUpperInPlace(text);
    EXPECT_EQ(text, "MAINDATA");
}

TEST(Word, StrICmpComparesIgnoringAsciiCase)
{
    EXPECT_EQ(StrICmp("Library/Zelvo", "library/zelvo"), 0);
    EXPECT_LT(StrICmp("abc", "ABD"), 0);
    EXPECT_GT(StrICmp("abcd", "ABC"), 0);
    EXPECT_LT(StrICmp("", "a"), 0);
    // Bytes above 0x7F compare as unsigned values and never fold.
    EXPECT_GT(StrICmp("\xE9", "e"), 0);
    EXPECT_NE(StrICmp("\xC9", "\xE9"), 0);
}
} // namespace
