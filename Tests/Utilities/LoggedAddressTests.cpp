#include "Runtime/Utilities/LoggedAddress.h"

#include <gtest/gtest.h>

namespace
{
struct AddressCase
{
    const char* address;
    const char* logged;
};

class LoggedAddressOf : public testing::TestWithParam<AddressCase>
{
};

TEST_P(LoggedAddressOf, LeavesOutTheUserPartOnly)
{
    EXPECT_EQ(LoggedAddress(GetParam().address), GetParam().logged);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoggedAddressOf,
    testing::Values(AddressCase{"http://user:password@host/file.txt", "http://host/file.txt"},
                    AddressCase{"https://user:password@host:8443/a?b=c#d", "https://host:8443/a?b=c#d"},
                    AddressCase{"http://user@host", "http://host"},
                    AddressCase{"http://:password@host/", "http://host/"},
                    // The last "@" of the authority ends the user part; a password's own is written "%40".
                    AddressCase{"http://us@er:pa@ss@host/x", "http://host/x"},
                    AddressCase{"http://user:pa%40ss@host/x", "http://host/x"},
                    // An "@" after the authority is the path's, the query's or the fragment's.
                    AddressCase{"http://host/a@b", "http://host/a@b"},
                    AddressCase{"http://host?a=b@c", "http://host?a=b@c"},
                    AddressCase{"http://host#a@b", "http://host#a@b"},
                    AddressCase{"http://user:password@host?next=a@b", "http://host?next=a@b"},
                    // Without a scheme the downloads read the address from its start.
                    AddressCase{"user:password@host/file", "host/file"},
                    AddressCase{"host/file", "host/file"},
                    AddressCase{"mailto:ann@example.com", "mailto:ann@example.com"},
                    AddressCase{"MailTo:ann@example.com", "MailTo:ann@example.com"}, AddressCase{"", ""},
                    AddressCase{"http://", "http://"}, AddressCase{"/a@b", "/a@b"}));
} // namespace
