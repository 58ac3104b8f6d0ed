#include "Runtime/Utilities/Version.h"

#include "Runtime/Utilities/LogAssert.h"

namespace
{
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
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

std::uint32_t Pack(unsigned major, unsigned minor, unsigned patch, char type, unsigned build)
{
    return ((major / 10 % 10) << 28) | ((major % 10) << 24) | ((minor % 10) << 20) | ((patch % 10) << 16) |
           ReleaseTypeBits(type) | ((build / 100 % 10) << 8) | ((build / 10 % 10) << 4) | (build % 10);
}

std::uint32_t Malformed(const std::string& version)
{
    ErrorString(Format("Invalid version string '%s'", version.c_str()));
    return 0;
}
} // namespace

std::uint32_t ParseVersionString(const std::string& version)
{
    const std::string& s = version;
    const size_t n = s.size();
    if (n == 0)
        return 0;
    if (!IsDigit(s[0]))
        return Malformed(version);

    size_t i = 1;
    unsigned major = static_cast<unsigned>(s[0] - '0');
    if (i < n && IsDigit(s[i]))
        major = major * 10 + static_cast<unsigned>(s[i++] - '0');

    // A version may stop after any number, with or without a closing '.'; it is then a release.
    auto ends = [&]() { return i >= n || (s[i] == '.' && i + 1 >= n); };
    unsigned minor = 0;
    unsigned patch = 0;
    if (ends())
        return Pack(major, minor, patch, 'r', 0);
    if (s[i] == '.')
    {
        if (!IsDigit(s[i + 1]))
            return Malformed(version);
        minor = static_cast<unsigned>(s[i + 1] - '0');
        i += 2;
        if (ends())
            return Pack(major, minor, patch, 'r', 0);
        if (s[i] == '.')
        {
            if (!IsDigit(s[i + 1]))
                return Malformed(version);
            patch = static_cast<unsigned>(s[i + 1] - '0');
            i += 2;
            if (i >= n)
                return Pack(major, minor, patch, 'r', 0);
        }
    }

    const char type = s[i++];
    if (!IsLetter(type))
        return Malformed(version);
    // Up to three build digits; whatever follows them is not part of the number.
    unsigned build = 0;
    for (int digits = 0; digits < 3 && i < n && IsDigit(s[i]); ++digits, ++i)
        build = build * 10 + static_cast<unsigned>(s[i] - '0');
    return Pack(major, minor, patch, type, build);
}
