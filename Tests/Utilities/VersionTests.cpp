#include "Runtime/Utilities/Version.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
struct VersionCase
{
    const char* text;
    std::uint32_t expected;
};

class ParseVersion : public testing::TestWithParam<VersionCase>
{
};

TEST_P(ParseVersion, PacksEachFieldIntoItsNibbles)
{
    LogCapture capture;
    EXPECT_EQ(ParseVersionString(GetParam().text), GetParam().expected) << GetParam().text;
    EXPECT_EQ(capture.Take(), "");
}

// Nibbles from the top: major tens, major units, minor, patch, release type (d 2, a 4, b 6, f and r 8, other
// letters 0, in the top three bits of its nibble), then the build's hundreds, tens and units.
INSTANTIATE_TEST_SUITE_P(Cases, ParseVersion,
                         testing::Values(VersionCase{"2.1a1", 0x02104001}, VersionCase{"1.7.0f1", 0x01708001},
                                         VersionCase{"3", 0x03008000}, VersionCase{"3.", 0x03008000},
                                         VersionCase{"1.2b12", 0x01206012}, VersionCase{"19.1f1", 0x19108001},
                                         VersionCase{"1.6.0", 0x01608000}, VersionCase{"1.6.", 0x01608000},
                                         VersionCase{"2.5.1", 0x02518000}, VersionCase{"2.6d3", 0x02602003},
                                         VersionCase{"2.6D3", 0x02602003}, VersionCase{"2.6R", 0x02608000},
                                         VersionCase{"2.6x7", 0x02600007}, VersionCase{"2a1", 0x02004001},
                                         VersionCase{"2.1.3b456", 0x02136456},
                                         // The build has at most three digits.
                                         VersionCase{"2.1a12345", 0x02104123}, VersionCase{"", 0}));

// Characters where digits belong count by their distance from '0' mod 10 ('x' is 72 past it, '.' 2 before
// it), and whatever stands where the release type belongs is taken as one; nothing is logged.
INSTANTIATE_TEST_SUITE_P(Malformed, ParseVersion,
                         testing::Values(VersionCase{"x.1", 0x72108000}, VersionCase{"2.x", 0x02208000},
                                         VersionCase{"2..1", 0x02800000}, VersionCase{"2.1-1", 0x02100001},
                                         VersionCase{"2.1.0.", 0x02100000},
                                         VersionCase{"2.1.10", 0x02110000}));

// The three characters after the release type are the build's digits whatever they are: the build is then
// 10 x 10 x first + 10 x second + third, by their distances from '0', and packed by its hundreds, tens and
// units. "1x" is 10 + 72 = 82; "3 (" is 300 - 160 - 8 = 132 (' ' is 16 before '0', '(' 8); "0x" is 72.
INSTANTIATE_TEST_SUITE_P(BuildCharacters, ParseVersion,
                         testing::Values(VersionCase{"1.0b1x", 0x01006082},
                                         VersionCase{"2.1f3 (beta)", 0x02108132},
                                         VersionCase{"2.1a0x", 0x02104072}));
} // namespace
