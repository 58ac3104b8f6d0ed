#include "Runtime/Utilities/WebAddress.h"

#include <gtest/gtest.h>

namespace
{
struct SchemeCase
{
    const char* address;
    WebScheme scheme;
    const char* lowered;
};

class WebAddressOf : public testing::TestWithParam<SchemeCase>
{
};

TEST_P(WebAddressOf, ReadsItsSchemeWithoutCase)
{
    EXPECT_EQ(WebAddressScheme(GetParam().address), GetParam().scheme);
    EXPECT_EQ(WithLowerCaseScheme(GetParam().address), GetParam().lowered);
}

// Only the scheme's letters change case: a host's and a path's stay as they were written.
INSTANTIATE_TEST_SUITE_P(
    Cases, WebAddressOf,
    testing::Values(SchemeCase{"http://host/a", WebScheme::Http, "http://host/a"},
                    SchemeCase{"HTTP://Host/A.ts", WebScheme::Http, "http://Host/A.ts"},
                    SchemeCase{"hTtP://host", WebScheme::Http, "http://host"},
                    SchemeCase{"https://host/a", WebScheme::Https, "https://host/a"},
                    SchemeCase{"HTTPS://HOST:8443/SEG.ts", WebScheme::Https, "https://HOST:8443/SEG.ts"},
                    SchemeCase{"Https://", WebScheme::Https, "https://"},
                    // Another scheme, a scheme without its "//", a relative address and none at all.
                    SchemeCase{"FTP://host/a", WebScheme::None, "FTP://host/a"},
                    SchemeCase{"HTTP:host", WebScheme::None, "HTTP:host"},
                    SchemeCase{"httpx://host", WebScheme::None, "httpx://host"},
                    SchemeCase{"HTTPS", WebScheme::None, "HTTPS"},
                    SchemeCase{"part0.ts", WebScheme::None, "part0.ts"},
                    SchemeCase{"", WebScheme::None, ""}));
} // namespace
