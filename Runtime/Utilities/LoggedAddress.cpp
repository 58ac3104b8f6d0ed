#include "Runtime/Utilities/LoggedAddress.h"

#include <cctype>

std::string LoggedAddress(const std::string& address)
{
    const size_t scheme = address.find("://");
    const size_t start = scheme != std::string::npos ? scheme + 3 : 0;
    // A mail address's "name@" is its recipient, not a credential.
    if (scheme == std::string::npos && address.size() >= 7)
    {
        std::string head = address.substr(0, 7);
        for (char& c : head)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (head == "mailto:")
            return address;
    }
    const std::string authority = address.substr(start, address.find_first_of("/?#", start) - start);
    // The last "@" of the authority ends the user part: one inside it is written "%40".
    const size_t at = authority.rfind('@');
    if (at == std::string::npos)
        return address;
    return address.substr(0, start) + address.substr(start + at + 1);
}
