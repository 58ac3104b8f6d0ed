// A movie's proxy is chosen from the environment as the downloads choose theirs: the variable the address's
// scheme reads, then all_proxy, no_proxy's names, domains, addresses and ranges going direct, a proxy
// without a scheme taken for an http one. A proxy the movie reader cannot speak to, or one its own reading
// of no_proxy would go past, fails the choice with a reason that names it without its credentials.
#include "External/MovieDecoder/MovieProxy.h"

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace
{
struct Case
{
    const char* name;
    std::string address;
    std::map<std::string, std::string> environment;
    bool chosen;
    // The proxy handed on ("" for none), or the reason the choice failed with.
    std::string proxy;
};

const std::string kProxy = "http://127.0.0.1:3128";
} // namespace

TEST(MovieProxy, IsChosenForTheAddressAsTheDownloadsChooseTheirs)
{
    const std::vector<Case> cases = {
        {"nothing set", "https://example.com/a.ts", {}, true, ""},
        {"http reads http_proxy", "http://example.com/a.ts", {{"http_proxy", kProxy}}, true, kProxy},
        {"http in capitals reads http_proxy",
         "HTTP://example.com/a.ts",
         {{"http_proxy", kProxy}},
         true,
         kProxy},
        {"http never reads HTTP_PROXY", "http://example.com/a.ts", {{"HTTP_PROXY", kProxy}}, true, ""},
        {"http never reads https_proxy", "http://example.com/a.ts", {{"https_proxy", kProxy}}, true, ""},
        {"https never reads http_proxy", "https://example.com/a.ts", {{"http_proxy", kProxy}}, true, ""},
        {"https reads https_proxy", "https://example.com/a.ts", {{"https_proxy", kProxy}}, true, kProxy},
        {"https reads HTTPS_PROXY", "HTTPS://example.com/a.ts", {{"HTTPS_PROXY", kProxy}}, true, kProxy},
        {"https_proxy before HTTPS_PROXY",
         "https://example.com/a.ts",
         {{"https_proxy", kProxy}, {"HTTPS_PROXY", "http://other:1"}},
         true,
         kProxy},
        {"an empty variable is not set",
         "https://example.com/a.ts",
         {{"https_proxy", ""}, {"all_proxy", kProxy}},
         true,
         kProxy},
        {"all_proxy then ALL_PROXY", "http://example.com/a.ts", {{"ALL_PROXY", kProxy}}, true, kProxy},
        {"the scheme's own before all_proxy",
         "http://example.com/a.ts",
         {{"http_proxy", kProxy}, {"all_proxy", "http://other:1"}},
         true,
         kProxy},
        {"a proxy without a scheme is http",
         "http://example.com/",
         {{"http_proxy", "127.0.0.1:3128"}},
         true,
         kProxy},
        {"credentials go on to the reader",
         "https://example.com/",
         {{"https_proxy", "HTTP://mover:Pa55@127.0.0.1:3128"}},
         true,
         "http://mover:Pa55@127.0.0.1:3128"},
        // no_proxy, then NO_PROXY: names, domains, addresses, ranges.
        {"no_proxy * is every host",
         "https://example.com/",
         {{"https_proxy", kProxy}, {"no_proxy", "*"}},
         true,
         ""},
        {"no_proxy * among others is no wildcard",
         "https://example.com/",
         {{"https_proxy", kProxy}, {"NO_PROXY", "foo,*"}},
         true,
         kProxy},
        {"no_proxy names the host, case aside",
         "http://Movies.Example.COM:8080/a.ts",
         {{"http_proxy", kProxy}, {"no_proxy", "other.org, movies.example.com"}},
         true,
         ""},
        {"no_proxy names its domain, with a leading dot",
         "http://cdn.movies.example.com/",
         {{"http_proxy", kProxy}, {"no_proxy", "other.org .example.com"}},
         true,
         ""},
        {"no_proxy's domain is not a tail of the name",
         "http://notexample.com/",
         {{"http_proxy", kProxy}, {"NO_PROXY", "example.com"}},
         true,
         kProxy},
        {"no_proxy before NO_PROXY",
         "http://example.com/",
         {{"http_proxy", kProxy}, {"no_proxy", "other.org"}, {"NO_PROXY", "example.com"}},
         true,
         kProxy},
        {"an empty no_proxy gives way to NO_PROXY",
         "http://example.com/",
         {{"http_proxy", kProxy}, {"no_proxy", ""}, {"NO_PROXY", "example.com"}},
         true,
         ""},
        {"no_proxy's address",
         "http://10.1.2.3:80/",
         {{"http_proxy", kProxy}, {"no_proxy", "10.1.2.3"}},
         true,
         ""},
        {"no_proxy's range",
         "http://10.1.2.3/",
         {{"http_proxy", kProxy}, {"no_proxy", "10.0.0.0/8"}},
         true,
         ""},
        {"outside no_proxy's range",
         "http://10.1.2.3/",
         {{"http_proxy", kProxy}, {"no_proxy", "10.1.3.0/24"}},
         true,
         kProxy},
        {"no_proxy's IPv6 address without brackets",
         "https://[::1]:8443/a.ts",
         {{"https_proxy", kProxy}, {"no_proxy", "::1"}},
         true,
         ""},
        {"no_proxy's IPv6 range",
         "https://[fd00::5]/",
         {{"https_proxy", kProxy}, {"no_proxy", "fd00::/16"}},
         true,
         ""},
        {"credentials in the address are not its host",
         "http://example.com@movies.org/",
         {{"http_proxy", kProxy}, {"no_proxy", "example.com"}},
         true,
         kProxy},
        // Proxies the reader cannot take, named without their credentials.
        {"a socks proxy",
         "https://example.com/",
         {{"https_proxy", "socks5h://mover:Pa55@proxy.example:1080"}},
         false,
         "its proxy socks5h://proxy.example:1080 is not one a movie can go through: only an http:// proxy "
         "is"},
        {"an https proxy",
         "http://example.com/",
         {{"http_proxy", "https://mover:Pa55@proxy.example/"}},
         false,
         "its proxy https://proxy.example is not one a movie can go through: only an http:// proxy is"},
        {"no_proxy the reader reads wider",
         "http://cdn.example.com/",
         {{"http_proxy", "http://mover:Pa55@127.0.0.1:3128"}, {"no_proxy", "foo, *.example.com"}},
         false,
         "no_proxy's \"*.example.com\" would take it past its proxy http://127.0.0.1:3128"},
        {"no_proxy's tail of an address the reader takes for a name",
         "https://10.1.2.3/",
         {{"https_proxy", kProxy}, {"no_proxy", "2.3"}},
         false,
         "no_proxy's \"2.3\" would take it past its proxy http://127.0.0.1:3128"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const MovieEnvironment environment = [&c](const char* name) -> const char*
        {
            const auto found = c.environment.find(name);
            return found != c.environment.end() ? found->second.c_str() : nullptr;
        };
        std::string proxy = "unchanged", reason = "unchanged";
        EXPECT_EQ(ChooseMovieProxy(c.address, environment, proxy, reason), c.chosen);
        EXPECT_EQ(c.chosen ? proxy : reason, c.proxy);
        EXPECT_EQ(c.chosen ? reason : proxy, "");
        EXPECT_EQ(reason.find("Pa55"), std::string::npos);
    }
}
