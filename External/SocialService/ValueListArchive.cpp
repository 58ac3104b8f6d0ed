/*
 * Turns a list of typed values into one byte string and back. Both directions share the magic and
 * the 32-bit helpers, and reading moves one position forward, checking each length against the
 * bytes left before using it.
 */
#include "External/SocialService/ValueListArchive.h"

#include <cstdint>

namespace
{
const char kMagic[] = "ZVL1";

void AppendU32(std::string& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

bool ReadU32(const std::string& data, size_t& position, std::uint32_t& value)
{
    // Subtracting cannot overflow as position + 4 could, but it needs position to be at most the
    // size.
    if (data.size() - position < 4)
        return false;
    value = 0;
    // Without the unsigned char step, a byte such as 0x80 could sign-extend and set the higher
    // bits.
    for (int i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(data[position + i])) << (8 * i);
    position += 4;
    return true;
}
} // namespace

std::string ArchiveValueList(const std::vector<PreferenceValue>& values)
{
    std::string out(kMagic, 4);
    AppendU32(out, static_cast<std::uint32_t>(values.size()));
    for (const PreferenceValue& value : values)
    {
        out += static_cast<char>(value.type);
        AppendU32(out, static_cast<std::uint32_t>(value.text.size()));
        out += value.text;
    }
    return out;
}

bool UnarchiveValueList(const std::string& data, std::vector<PreferenceValue>& values)
{
    values.clear();
    size_t position = 4;
    std::uint32_t count = 0;
    if (data.size() < 4 || data.compare(0, 4, kMagic) != 0 || !ReadU32(data, position, count))
        return false;
    // Every element takes at least five bytes, so a count the data cannot hold is refused before any
    // memory is set aside for it.
    if (count > (data.size() - position) / 5)
        return false;
    values.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        PreferenceValue value;
        // Earlier texts may have used up the data; indexing at size() then yields a zero
        // character, which fails the type test before ReadU32 runs.
        const char type = data[position++];
        std::uint32_t length = 0;
        if ((type != PreferenceValue::kInt && type != PreferenceValue::kFloat &&
             type != PreferenceValue::kString) ||
            !ReadU32(data, position, length) || data.size() - position < length)
        {
            values.clear();
            return false;
        }
        value.type = static_cast<PreferenceValue::Type>(type);
        value.text = data.substr(position, length);
        position += length;
        values.push_back(std::move(value));
    }
    // An empty list passes only as exactly eight bytes: magic and zero count.
    if (position != data.size())
    {
        values.clear();
        return false;
    }
    return true;
}
