#include "Runtime/Utilities/UTF8.h"

#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <mutex>
#include <set>

namespace
{
// Number of continuation bytes a lead byte announces; 0 for bytes that start no multi-byte sequence
// (ASCII, and stray continuation bytes, which the legality check rejects). The old five- and six-byte
// leads announce four and five: never legal, but they count when the input ends before them.
int TrailingBytes(unsigned char lead)
{
    if (lead < 0xC0)
        return 0;
    if (lead < 0xE0)
        return 1;
    if (lead < 0xF0)
        return 2;
    if (lead < 0xF8)
        return 3;
    if (lead < 0xFC)
        return 4;
    return 5;
}

// Checks the bytes of one sequence, or of the start of one that the input cuts off.
bool IsLegalSequence(const unsigned char* bytes, int count)
{
    const unsigned char lead = bytes[0];
    if ((lead >= 0x80 && lead < 0xC2) || lead > 0xF4)
        return false;
    if (count < 2)
        return true;
    const unsigned char second = bytes[1];
    if (second < 0x80 || second > 0xBF)
        return false;
    // Overlong forms, surrogates and values above U+10FFFF show in the second byte.
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
        (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F))
        return false;
    for (int i = 2; i < count; ++i)
    {
        if (bytes[i] < 0x80 || bytes[i] > 0xBF)
            return false;
    }
    return true;
}
} // namespace

bool ConvertUTF8ToUTF16(const char* source, int byteCount, std::uint16_t* output, int& unitCount)
{
    unitCount = 0;
    if (byteCount <= 0 || source == nullptr)
        return byteCount == 0 || source != nullptr;

    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(source);
    int read = 0;
    int written = 0;
    while (read < byteCount)
    {
        const int length = TrailingBytes(bytes[read]) + 1;
        // Input that ends inside a sequence drops that tail, but only when what is there could begin one: a
        // bad byte near the end is as illegal as anywhere else.
        const int available = std::min(length, byteCount - read);
        if (!IsLegalSequence(bytes + read, available))
        {
            ErrorString(Format("Invalid UTF-8 sequence at byte %d", read));
            return false;
        }
        if (available < length)
            break;

        std::uint32_t ch = bytes[read] & (0xFFu >> (length == 1 ? 1 : length + 1));
        for (int i = 1; i < length; ++i)
            ch = (ch << 6) | (bytes[read + i] & 0x3Fu);
        read += length;

        if (ch < 0x10000)
        {
            output[written++] = static_cast<std::uint16_t>(ch);
        }
        else
        {
            ch -= 0x10000;
            output[written++] = static_cast<std::uint16_t>(0xD800 + (ch >> 10));
            output[written++] = static_cast<std::uint16_t>(0xDC00 + (ch & 0x3FF));
        }
    }
    unitCount = written;
    return true;
}

bool ConvertUTF8ToUTF16Vector(const std::string& utf8, std::vector<std::uint16_t>& utf16)
{
    utf16.assign(utf8.size(), 0);
    int count = 0;
    const bool result = ConvertUTF8ToUTF16(utf8.data(), static_cast<int>(utf8.size()), utf16.data(), count);
    utf16.resize(static_cast<size_t>(count));
    return result;
}

int ConvertUTF8ToUTF16Replacing(const std::string& utf8, std::vector<std::uint16_t>& utf16)
{
    utf16.clear();
    utf16.reserve(utf8.size());
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
    const size_t count = utf8.size();
    int replaced = 0;
    size_t read = 0;
    while (read < count)
    {
        const unsigned char lead = bytes[read];
        if (lead < 0x80)
        {
            utf16.push_back(lead);
            ++read;
            continue;
        }
        // The continuation bytes the lead needs, and the range its first one must lie in (overlong forms,
        // surrogates and values above U+10FFFF are told by it); 0 for a byte no sequence starts with.
        int needed = 0;
        unsigned char low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF)
            needed = 1;
        else if (lead >= 0xE0 && lead <= 0xEF)
        {
            needed = 2;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        }
        else if (lead >= 0xF0 && lead <= 0xF4)
        {
            needed = 3;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        }
        std::uint32_t ch = lead & (0x3Fu >> needed);
        size_t next = read + 1;
        int taken = 0;
        while (taken < needed && next < count && bytes[next] >= low && bytes[next] <= high)
        {
            ch = (ch << 6) | (bytes[next] & 0x3Fu);
            ++next;
            ++taken;
            low = 0x80;
            high = 0xBF;
        }
        read = next;
        if (needed == 0 || taken < needed)
        {
            utf16.push_back(0xFFFD);
            ++replaced;
        }
        else if (ch < 0x10000)
            utf16.push_back(static_cast<std::uint16_t>(ch));
        else
        {
            ch -= 0x10000;
            utf16.push_back(static_cast<std::uint16_t>(0xD800 + (ch >> 10)));
            utf16.push_back(static_cast<std::uint16_t>(0xDC00 + (ch & 0x3FF)));
        }
    }
    return replaced;
}

void ConvertOutsideTextToUTF16(const std::string& utf8, std::vector<std::uint16_t>& utf16, const char* what,
                               const std::string& owner)
{
    ReportDamagedOutsideText(ConvertUTF8ToUTF16Replacing(utf8, utf16), what, owner);
}

void ReportDamagedOutsideText(int replaced, const char* what, const std::string& owner)
{
    if (replaced <= 0)
        return;
    // Said once for each text's owner: a damaged label drawn every frame would otherwise fill the log.
    static std::mutex mutex;
    static std::set<std::string> reported;
    const size_t kMaxReported = 1024;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (reported.size() >= kMaxReported || !reported.insert(std::string(what) + '\n' + owner).second)
            return;
    }
    // The owner's name may be damaged too: the log gets it as it reads.
    std::vector<std::uint16_t> name;
    ConvertUTF8ToUTF16Replacing(owner, name);
    WarningString(
        Format("%s '%s' is not valid UTF-8: %d damaged part%s read%s as U+FFFD and the rest is kept", what,
               ConvertUTF16ToUTF8(name.data(), static_cast<int>(name.size())).c_str(), replaced,
               replaced == 1 ? "" : "s", replaced == 1 ? "s" : ""));
}

std::string ConvertUTF16ToUTF8(const std::uint16_t* units, int count)
{
    std::string utf8;
    if (units == nullptr || count <= 0)
        return utf8;
    utf8.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        std::uint32_t ch = units[i];
        if (ch >= 0xD800 && ch <= 0xDFFF)
        {
            const bool paired =
                ch <= 0xDBFF && i + 1 < count && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF;
            if (paired)
                ch = 0x10000 + ((ch - 0xD800) << 10) + (units[++i] - 0xDC00u);
            else
                ch = 0xFFFD;
        }
        if (ch < 0x80)
            utf8 += static_cast<char>(ch);
        else if (ch < 0x800)
        {
            utf8 += static_cast<char>(0xC0 | (ch >> 6));
            utf8 += static_cast<char>(0x80 | (ch & 0x3F));
        }
        else if (ch < 0x10000)
        {
            utf8 += static_cast<char>(0xE0 | (ch >> 12));
            utf8 += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (ch & 0x3F));
        }
        else
        {
            utf8 += static_cast<char>(0xF0 | (ch >> 18));
            utf8 += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
            utf8 += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (ch & 0x3F));
        }
    }
    return utf8;
}

UTF16String::UTF16String() : m_Characters(nullptr), m_Length(0), m_Owns(false) {}

UTF16String::UTF16String(const std::uint16_t* characters, int length)
    : m_Characters(nullptr), m_Length(0), m_Owns(false)
{
    if (characters != nullptr && length > 0)
    {
        m_Characters = characters;
        m_Length = length;
    }
}

UTF16String::UTF16String(const UTF16String& other) : m_Characters(nullptr), m_Length(0), m_Owns(false)
{
    if (other.m_Length > 0)
    {
        std::uint16_t* copy = new std::uint16_t[static_cast<size_t>(other.m_Length)];
        std::copy(other.m_Characters, other.m_Characters + other.m_Length, copy);
        m_Characters = copy;
        m_Length = other.m_Length;
        m_Owns = true;
    }
}

UTF16String::~UTF16String()
{
    if (m_Owns)
        delete[] m_Characters;
}
