#include "Runtime/Utilities/UTF8.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
int CountOccurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

struct ConversionCase
{
    const char* name;
    std::string utf8;
    std::vector<std::uint16_t> expected;
};

class ConvertUTF8 : public testing::TestWithParam<ConversionCase>
{
};

TEST_P(ConvertUTF8, GivesTheUTF16Units)
{
    std::vector<std::uint16_t> units{0xBEEF};
    LogCapture capture;
    EXPECT_TRUE(ConvertUTF8ToUTF16Vector(GetParam().utf8, units));
    EXPECT_EQ(units, GetParam().expected);
    EXPECT_EQ(capture.Take(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConvertUTF8,
    testing::Values(ConversionCase{"Empty", "", {}}, ConversionCase{"Ascii", "Hi!", {'H', 'i', '!'}},
                    ConversionCase{"TwoBytes", "A\xC3\xA9", {0x41, 0xE9}},
                    ConversionCase{"ThreeBytes", "\xE2\x82\xAC", {0x20AC}},
                    ConversionCase{"HighestBmp", "\xEF\xBF\xBF", {0xFFFF}},
                    // U+1F600 lies beyond the 16-bit plane: a surrogate pair.
                    ConversionCase{"FourBytes", "\xF0\x9F\x98\x80", {0xD83D, 0xDE00}},
                    ConversionCase{"Highest", "\xF4\x8F\xBF\xBF", {0xDBFF, 0xDFFF}},
                    ConversionCase{"EmbeddedZero", std::string("a\0b", 3), {'a', 0, 'b'}},
                    // Input that ends inside a sequence that could go on drops the unfinished tail.
                    ConversionCase{"CutTwoByte", "ab\xC3", {'a', 'b'}},
                    ConversionCase{"CutFourByte", "a\xF0\x9F\x98", {'a'}}),
    [](const testing::TestParamInfo<ConversionCase>& info) { return std::string(info.param.name); });

struct IllegalCase
{
    const char* name;
    std::string utf8;
};

class IllegalUTF8 : public testing::TestWithParam<IllegalCase>
{
};

TEST_P(IllegalUTF8, LogsAndGivesNoUnits)
{
    std::vector<std::uint16_t> units;
    LogCapture capture;
    EXPECT_FALSE(ConvertUTF8ToUTF16Vector(GetParam().utf8, units));
    EXPECT_TRUE(units.empty());
    EXPECT_TRUE(capture.Contains("Invalid UTF-8 sequence at byte "));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IllegalUTF8,
    testing::Values(IllegalCase{"StrayContinuation", "ab\x80"}, IllegalCase{"OverlongTwoByte", "\xC0\xAF"},
                    IllegalCase{"OverlongThreeByte", "\xE0\x80\xAF"},
                    IllegalCase{"OverlongFourByte", "\xF0\x80\x80\xAF"},
                    IllegalCase{"Surrogate", "\xED\xA0\x80"}, IllegalCase{"AboveUnicode", "\xF4\x90\x80\x80"},
                    IllegalCase{"FiveByteLead", "\xF8\x88\x80\x80\x80"}, IllegalCase{"FF", "x\xFFyyyyy"},
                    IllegalCase{"MissingContinuation", "\xC3(x"},
                    // Near the end, with fewer bytes left than the lead announces, a bad byte is as
                    // illegal as anywhere: nothing of such a text may pass for the whole of it.
                    IllegalCase{"CutIllegalLead", "ok\xC1"}, IllegalCase{"CutOverlong", "ok\xE0\x80"},
                    IllegalCase{"CutBeforeAscii", "ab\xE3"
                                                  "A"},
                    IllegalCase{"CutFiveByteLead", "ok\xF8\x88\x80\x80"}, IllegalCase{"CutFF", "x\xFFy"},
                    IllegalCase{"CutFFAtTheEnd", "s\xFF"}),
    [](const testing::TestParamInfo<IllegalCase>& info) { return std::string(info.param.name); });

TEST(ConvertUTF8ToUTF16, ReportsTheUnitCount)
{
    const char text[] = "\xC3\xA9t\xC3\xA9";
    std::uint16_t units[sizeof(text) - 1];
    int count = -1;
    ASSERT_TRUE(ConvertUTF8ToUTF16(text, 5, units, count));
    ASSERT_EQ(count, 3);
    EXPECT_EQ(units[0], 0xE9);
    EXPECT_EQ(units[1], 't');
    EXPECT_EQ(units[2], 0xE9);

    LogCapture capture;
    count = -1;
    EXPECT_FALSE(ConvertUTF8ToUTF16("\x80", 1, units, count));
    EXPECT_EQ(count, 0);
}

struct DamagedCase
{
    const char* name;
    std::string utf8;
    std::vector<std::uint16_t> expected;
    int replaced;
};

class ConvertDamagedUTF8 : public testing::TestWithParam<DamagedCase>
{
};

TEST_P(ConvertDamagedUTF8, KeepsTheTextAndReplacesEachBadPart)
{
    std::vector<std::uint16_t> units{0xBEEF};
    LogCapture capture;
    EXPECT_EQ(ConvertUTF8ToUTF16Replacing(GetParam().utf8, units), GetParam().replaced);
    EXPECT_EQ(units, GetParam().expected);
    EXPECT_EQ(capture.Take(), "");
}

// 0xFFFD is the replacement character. A bad part is a byte no character starts with, or a lead with the
// continuation bytes that fit it before a byte that does not (or the end).
const std::uint16_t R = 0xFFFD;
INSTANTIATE_TEST_SUITE_P(
    Cases, ConvertDamagedUTF8,
    testing::Values(DamagedCase{"Empty", "", {}, 0},
                    DamagedCase{"WellFormed",
                                "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
                                {'A', 0xE9, 0x20AC, 0xD83D, 0xDE00},
                                0},
                    DamagedCase{"EmbeddedZero", std::string("a\0b", 3), {'a', 0, 'b'}, 0},
                    DamagedCase{"FFBetweenLetters",
                                "AB\xFF"
                                "CD",
                                {'A', 'B', R, 'C', 'D'},
                                1},
                    DamagedCase{"StrayContinuation",
                                "a\x80"
                                "b",
                                {'a', R, 'b'},
                                1},
                    // C0 starts no character (every two-byte form it leads is overlong).
                    DamagedCase{"OverlongTwoByte", "\xC0\xAF", {R, R}, 2},
                    DamagedCase{"OverlongThreeByte", "\xE0\x80\xAF", {R, R, R}, 3},
                    DamagedCase{"Surrogate", "\xED\xA0\x80", {R, R, R}, 3},
                    DamagedCase{"AboveUnicode", "\xF4\x90\x80\x80", {R, R, R, R}, 4},
                    // A lead and the continuations that fit it are one bad part when the sequence breaks off.
                    DamagedCase{"BrokenByALetter",
                                "\xE2\x82"
                                "A",
                                {R, 'A'},
                                1},
                    DamagedCase{"CutAtTheEnd", "ab\xF0\x9F\x98", {'a', 'b', R}, 1},
                    DamagedCase{"SurrogateFFAndZero",
                                std::string("AB\xED\xA0\x80\xFF\0D", 8),
                                {'A', 'B', R, R, R, R, 0, 'D'},
                                4}),
    [](const testing::TestParamInfo<DamagedCase>& info) { return std::string(info.param.name); });

// Texts from data files and downloads keep what is valid; valid text converts exactly as the strict form
// converts it, so that callers of either see the same units. Only the first damaged text of an owner is said.
TEST(ConvertOutsideText, KeepsValidTextAsTheStrictFormAndSaysOnceForEachDamagedOwner)
{
    for (const std::string& valid : {std::string(), std::string("Hi!"), std::string("A\xC3\xA9\xE2\x82\xAC"),
                                     std::string("\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF"), std::string("a\0b", 3)})
    {
        std::vector<std::uint16_t> strict, outside{0xBEEF};
        LogCapture capture;
        ASSERT_TRUE(ConvertUTF8ToUTF16Vector(valid, strict));
        ConvertOutsideTextToUTF16(valid, outside, "The text of the text asset", "valid");
        EXPECT_EQ(outside, strict);
        EXPECT_EQ(capture.Take(), "");
    }

    // Owners of their own in each run of the test: what was said stays said for the process.
    static int run = 0;
    const std::string tail = "tail " + std::to_string(++run);
    const std::uint16_t R = 0xFFFD;
    std::vector<std::uint16_t> units;
    LogCapture capture;
    ConvertOutsideTextToUTF16("x\xFFy", units, "The text of the text asset", tail);
    EXPECT_EQ(units, (std::vector<std::uint16_t>{'x', R, 'y'}));
    ConvertOutsideTextToUTF16("s\xFF\xFE", units, "The text of the text asset", tail);
    EXPECT_EQ(units, (std::vector<std::uint16_t>{'s', R, R}));
    // Another owner of a damaged text, whose name is damaged too: the log reads it with U+FFFD (EF BF BD).
    ConvertOutsideTextToUTF16("a\xC3", units, "The name of the object", tail + "\xC3");
    EXPECT_EQ(units, (std::vector<std::uint16_t>{'a', R}));
    const std::string log = capture.Take();
    EXPECT_EQ(CountOccurrences(log, "is not valid UTF-8"), 2) << log;
    EXPECT_TRUE(
        Contains(log, "The text of the text asset '" + tail +
                          "' is not valid UTF-8: 1 damaged part reads as U+FFFD and the rest is kept"))
        << log;
    EXPECT_TRUE(Contains(log, "The name of the object '" + tail + "\xEF\xBF\xBD' is not valid UTF-8")) << log;
    EXPECT_FALSE(Contains(log, "Invalid UTF-8 sequence")) << log;
}

struct UTF16Case
{
    const char* name;
    std::vector<std::uint16_t> units;
    std::string expected;
};

class ConvertUTF16 : public testing::TestWithParam<UTF16Case>
{
};

TEST_P(ConvertUTF16, GivesTheUTF8BytesWithUnpairedSurrogatesReplaced)
{
    const std::vector<std::uint16_t>& units = GetParam().units;
    EXPECT_EQ(ConvertUTF16ToUTF8(units.data(), static_cast<int>(units.size())), GetParam().expected);
}

// U+FFFD, the replacement character, is EF BF BD in UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConvertUTF16,
    testing::Values(UTF16Case{"Empty", {}, ""}, UTF16Case{"Ascii", {'H', 'i'}, "Hi"},
                    UTF16Case{"EmbeddedZero", {'a', 0, 'b'}, std::string("a\0b", 3)},
                    UTF16Case{"TwoAndThreeBytes",
                              {0xE9, 0x7FF, 0x800, 0x20AC, 0xFFFF},
                              "\xC3\xA9\xDF\xBF\xE0\xA0\x80\xE2\x82\xAC\xEF\xBF\xBF"},
                    UTF16Case{"Pairs",
                              {0xD83D, 0xDE00, 0xD800, 0xDC00, 0xDBFF, 0xDFFF},
                              "\xF0\x9F\x98\x80\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"},
                    UTF16Case{"LoneHighInside",
                              {'a', 0xD800, 'b'},
                              "a\xEF\xBF\xBD"
                              "b"},
                    UTF16Case{"LoneHighAtTheEnd", {'a', 0xDBFF}, "a\xEF\xBF\xBD"},
                    UTF16Case{"LoneLow",
                              {0xDC00, 'z'},
                              "\xEF\xBF\xBD"
                              "z"},
                    // A low unit before a high one pairs with neither.
                    UTF16Case{"Reversed", {0xDE00, 0xD83D}, "\xEF\xBF\xBD\xEF\xBF\xBD"},
                    // Two highs: the first has no low after it, the second pairs with the low.
                    UTF16Case{"HighBeforeAPair", {0xD800, 0xD83D, 0xDE00}, "\xEF\xBF\xBD\xF0\x9F\x98\x80"}),
    [](const testing::TestParamInfo<UTF16Case>& info) { return std::string(info.param.name); });

TEST(UTF16String, ViewsWithoutCopyingAndCopiesIntoItsOwnBuffer)
{
    const std::uint16_t characters[] = {'a', 0xE9, 'z'};
    UTF16String view(characters, 3);
    EXPECT_EQ(view.GetCharacters(), characters);
    EXPECT_EQ(view.GetLength(), 3);
    EXPECT_FALSE(view.OwnsCharacters());

    UTF16String copy(view);
    EXPECT_NE(copy.GetCharacters(), characters);
    EXPECT_TRUE(copy.OwnsCharacters());
    ASSERT_EQ(copy.GetLength(), 3);
    EXPECT_TRUE(std::equal(characters, characters + 3, copy.GetCharacters()));

    UTF16String copyOfCopy(copy);
    EXPECT_NE(copyOfCopy.GetCharacters(), copy.GetCharacters());
    EXPECT_EQ(copyOfCopy.GetCharacters()[1], 0xE9);
}

TEST(UTF16String, NullOrEmptyGivesAnEmptyString)
{
    const std::uint16_t characters[] = {'a'};
    for (const UTF16String& text : {UTF16String(), UTF16String(nullptr, 4), UTF16String(characters, 0)})
    {
        EXPECT_EQ(text.GetCharacters(), nullptr);
        EXPECT_EQ(text.GetLength(), 0);
        UTF16String copy(text);
        EXPECT_EQ(copy.GetCharacters(), nullptr);
        EXPECT_EQ(copy.GetLength(), 0);
        EXPECT_FALSE(copy.OwnsCharacters());
    }
}
} // namespace
