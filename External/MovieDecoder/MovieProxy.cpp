#include "External/MovieDecoder/MovieProxy.h"

#include "Runtime/Utilities/WebAddress.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace
{
bool SameText(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) {
                                                  return std::tolower(static_cast<unsigned char>(x)) ==
                                                         std::tolower(static_cast<unsigned char>(y));
                                              });
}

// A variable counts only when it holds something: an empty one is as if it were not set.
std::string Variable(const MovieEnvironment& environment, const char* name)
{
    const char* value = environment(name);
    return value != nullptr ? value : "";
}

// The host of an address (scheme://[user@]host[:port]/...), an IPv6 one without its brackets.
std::string HostOf(const std::string& address)
{
    const size_t scheme = address.find("://");
    const size_t start = scheme == std::string::npos ? 0 : scheme + 3;
    std::string authority = address.substr(start, address.find_first_of("/?#", start) - start);
    const size_t user = authority.rfind('@');
    if (user != std::string::npos)
        authority.erase(0, user + 1);
    if (!authority.empty() && authority[0] == '[')
    {
        const size_t end = authority.find(']');
        return end == std::string::npos ? "" : authority.substr(1, end - 1);
    }
    return authority.substr(0, authority.find(':'));
}

// Whether the address (IPv4 or IPv6) lies in the range, given as an address with an optional "/bits"
// (none, or 0, being the whole address).
bool InRange(const std::string& host, std::string range, bool six)
{
    unsigned bits = 0;
    const size_t slash = range.find('/');
    if (slash != std::string::npos)
    {
        bits = static_cast<unsigned>(std::atoi(range.c_str() + slash + 1));
        range.erase(slash);
    }
    const unsigned width = six ? 128 : 32;
    if (bits == 0)
        bits = width;
    if (bits > width)
        return false;
    unsigned char a[16] = {}, b[16] = {};
    const int family = six ? AF_INET6 : AF_INET;
    if (inet_pton(family, host.c_str(), a) != 1 || inet_pton(family, range.c_str(), b) != 1)
        return false;
    const unsigned whole = bits / 8, rest = bits % 8;
    if (std::memcmp(a, b, whole) != 0)
        return false;
    const unsigned char mask = static_cast<unsigned char>(0xff << (8 - rest));
    return rest == 0 || (a[whole] & mask) == (b[whole] & mask);
}

// Whether the list (entries between commas and blanks; "*" alone for every host) leaves the host out of
// the proxy's way: a name as the whole name or a domain it lies in, case aside and a leading dot of the
// entry ignored; an IP address as the address or within a range of them.
bool Excluded(const std::string& list, std::string host)
{
    if (list.empty())
        return false;
    if (list == "*")
        return true;
    unsigned char ip[16];
    const bool six = inet_pton(AF_INET6, host.c_str(), ip) == 1;
    const bool four = !six && inet_pton(AF_INET, host.c_str(), ip) == 1;
    if (!six && !four && !host.empty() && host.back() == '.')
        host.pop_back();
    size_t at = 0;
    while (at < list.size())
    {
        const size_t start = list.find_first_not_of(", \t", at);
        if (start == std::string::npos)
            break;
        const size_t end = std::min(list.find_first_of(", \t", start), list.size());
        std::string_view entry(list.data() + start, end - start);
        at = end;
        if (six || four)
        {
            if (InRange(host, std::string(entry), six))
                return true;
            continue;
        }
        if (!entry.empty() && entry.back() == '.')
            entry.remove_suffix(1);
        if (!entry.empty() && entry.front() == '.')
            entry.remove_prefix(1);
        if (entry.empty())
            continue;
        if (SameText(entry, host))
            return true;
        if (entry.size() < host.size() && host[host.size() - entry.size() - 1] == '.' &&
            SameText(entry, std::string_view(host).substr(host.size() - entry.size())))
            return true;
    }
    return false;
}

// The movie reader reads `no_proxy` itself, whatever proxy it is given: entries between blanks and commas
// (the last one empty when the list ends with one), "*" for every host, an entry's leading "*" and then "."
// dropped, and the rest matched, case and all, against the whole host or the end of it after a dot. The
// entry that so takes the host past a proxy, if one does (an empty list is read as one empty entry).
bool ReaderExcludes(const char* variable, const std::string& host, std::string& which)
{
    if (variable == nullptr)
        return false;
    const std::string list = variable;
    size_t at = 0;
    for (;;)
    {
        const size_t start = std::min(list.find_first_not_of(", ", at), list.size());
        const size_t end = std::min(list.find_first_of(", ", start), list.size());
        const std::string entry = list.substr(start, end - start);
        std::string_view pattern(entry);
        bool match = pattern == "*";
        if (!match)
        {
            if (!pattern.empty() && pattern.front() == '*')
                pattern.remove_prefix(1);
            if (!pattern.empty() && pattern.front() == '.')
                pattern.remove_prefix(1);
            match = pattern.size() <= host.size() &&
                    std::string_view(host).substr(host.size() - pattern.size()) == pattern &&
                    (pattern.size() == host.size() || host[host.size() - pattern.size() - 1] == '.');
        }
        if (match)
        {
            which = entry;
            return true;
        }
        if (end >= list.size())
            return false;
        at = end + 1;
    }
}
} // namespace

bool ChooseMovieProxy(const std::string& address, const MovieEnvironment& environment, std::string& proxy,
                      std::string& reason)
{
    proxy.clear();
    reason.clear();
    const WebScheme scheme = WebAddressScheme(address);
    const bool secure = scheme == WebScheme::Https;
    if (scheme == WebScheme::None)
        return true;
    const std::string host = HostOf(address);
    std::string exclusions = Variable(environment, "no_proxy");
    if (exclusions.empty())
        exclusions = Variable(environment, "NO_PROXY");
    if (Excluded(exclusions, host))
        return true;
    // Plain http reads only the lower-case name: a server's "Proxy:" header becomes HTTP_PROXY in programs
    // started on behalf of a request.
    std::string chosen = Variable(environment, secure ? "https_proxy" : "http_proxy");
    if (chosen.empty() && secure)
        chosen = Variable(environment, "HTTPS_PROXY");
    if (chosen.empty())
        chosen = Variable(environment, "all_proxy");
    if (chosen.empty())
        chosen = Variable(environment, "ALL_PROXY");
    if (chosen.empty())
        return true;
    // A proxy named without its scheme is an http one.
    const size_t proxySchemeEnd = chosen.find("://");
    const std::string proxyScheme =
        proxySchemeEnd == std::string::npos ? "http" : chosen.substr(0, proxySchemeEnd);
    const std::string rest = proxySchemeEnd == std::string::npos ? chosen : chosen.substr(proxySchemeEnd + 3);
    // What is told of the proxy leaves out its credentials (everything up to the last "@").
    const size_t credentials = rest.rfind('@');
    const std::string after = credentials == std::string::npos ? rest : rest.substr(credentials + 1);
    std::string shown = proxyScheme;
    std::transform(shown.begin(), shown.end(), shown.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    shown += "://" + after.substr(0, after.find_first_of("/?#"));
    if (!SameText(proxyScheme, "http"))
    {
        reason = "its proxy " + shown + " is not one a movie can go through: only an http:// proxy is";
        return false;
    }
    std::string which;
    if (ReaderExcludes(environment("no_proxy"), host, which))
    {
        reason = "no_proxy's \"" + which + "\" would take it past its proxy " + shown;
        return false;
    }
    proxy = "http://" + rest;
    return true;
}

bool ChooseMovieProxy(const std::string& address, std::string& proxy, std::string& reason)
{
    return ChooseMovieProxy(
        address, [](const char* name) { return std::getenv(name); }, proxy, reason);
}
