/*
 * Recognises an http or https prefix whatever its case, and builds on that one test to lower the
 * scheme's letters in a copy.
 */
#include "Runtime/Utilities/WebAddress.h"

namespace
{
// The prefix must already be lower case, since only text is folded.
bool StartsWithLowerCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
    {
        const char c = text[i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c | 0x20) : c) != prefix[i])
            return false;
    }
    return true;
}
} // namespace

WebScheme WebAddressScheme(std::string_view address)
{
    if (StartsWithLowerCase(address, "http://"))
        return WebScheme::Http;
    if (StartsWithLowerCase(address, "https://"))
        return WebScheme::Https;
    return WebScheme::None;
}

std::string WithLowerCaseScheme(std::string_view address)
{
    std::string lowered(address);
    const WebScheme scheme = WebAddressScheme(address);
    const size_t letters = scheme == WebScheme::Http ? 4 : scheme == WebScheme::Https ? 5 : 0;
    for (size_t i = 0; i < letters; ++i)
        if (lowered[i] >= 'A' && lowered[i] <= 'Z')
            lowered[i] = static_cast<char>(lowered[i] | 0x20);
    return lowered;
}
