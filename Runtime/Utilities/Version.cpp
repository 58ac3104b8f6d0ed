#include "Runtime/Utilities/Version.h"

namespace
{
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::uint32_t ReleaseTypeBits(char type)
{
    switch (type)
    {
    case 'd':
    case 'D':
        return 0x2000;
    case 'a':
    case 'A':
        return 0x4000;
    case 'b':
    case 'B':
        return 0x6000;
    case 'f':
    case 'F':
    case 'r':
    case 'R':
        return 0x8000;
    default:
        return 0;
    }
}

// A character read where a digit belongs: its distance from '0', reduced to 0..9 by the packing.
int DigitValue(char c)
{
    return c - '0';
}

unsigned Mod10(int value)
{
    return static_cast<unsigned>((value % 10 + 10) % 10);
}

std::uint32_t Pack(int major, int minor, int patch, char type, int build)
{
    return (Mod10(major / 10) << 28) | (Mod10(major) << 24) | (Mod10(minor) << 20) | (Mod10(patch) << 16) |
           ReleaseTypeBits(type) | (Mod10(build / 100) << 8) | (Mod10(build / 10) << 4) | Mod10(build);
}
} // namespace

// Never fails: a character where a digit belongs counts by its distance from '0'.
std::uint32_t ParseVersionString(const std::string& version)
{
    const std::string& s = version;
    const size_t n = s.size();
    if (n == 0)
        return 0;

    size_t i = 1;
    int major = DigitValue(s[0]);
    if (i < n && IsDigit(s[i]))
        major = major * 10 + DigitValue(s[i++]);

    // A version may stop after any number, with or without a closing '.'; it is then a release.
    auto ends = [&]() { return i >= n || (s[i] == '.' && i + 1 >= n); };
    int minor = 0;
    int patch = 0;
    if (ends())
        return Pack(major, minor, patch, 'r', 0);
    if (s[i] == '.')
    {
        minor = DigitValue(s[i + 1]);
        i += 2;
        if (ends())
            return Pack(major, minor, patch, 'r', 0);
        if (s[i] == '.')
        {
            patch = DigitValue(s[i + 1]);
            i += 2;
            if (i >= n)
                return Pack(major, minor, patch, 'r', 0);
        }
    }

    const char type = s[i++];
    // The three characters after the type are the build's digits, whatever they hold; anything after them is
    // not part of the number.
    int build = 0;
    for (int digits = 0; digits < 3 && i < n; ++digits, ++i)
        build = build * 10 + DigitValue(s[i]);
    return Pack(major, minor, patch, type, build);
}
