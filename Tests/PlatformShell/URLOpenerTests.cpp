#include <cstdlib>
#include <string>

#include "PlatformShell/Linux/WebViewController.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/PlayerPlatform.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
struct AddressCase
{
    const char* address;
    bool openable;
};

class OpenableAddresses : public testing::TestWithParam<AddressCase>
{
};

TEST_P(OpenableAddresses, OnlyWebAndMailAddressesWithoutShellCharacters)
{
    EXPECT_EQ(IsOpenableURL(GetParam().address), GetParam().openable) << GetParam().address;
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, OpenableAddresses,
    testing::Values(AddressCase{"http://example.com/page", true},
                    AddressCase{"HTTPS://example.com/a/b.html", true},
                    AddressCase{"mailto:ann@example.com", true},
                    AddressCase{"https://example.com/#top", true}, AddressCase{"file:///etc/passwd", false},
                    AddressCase{"javascript:alert(1)", false}, AddressCase{"ftp://example.com", false},
                    AddressCase{"example.com", false}, AddressCase{"http:example.com", false},
                    AddressCase{"mailto:", false}, AddressCase{"http://example.com/$(reboot)", false},
                    AddressCase{"http://a.com/`id`", false}, AddressCase{"http://a.com/;rm", false},
                    AddressCase{"http://a.com/a b", false}, AddressCase{"http://a.com/?a=1", true},
                    AddressCase{"http://a.com/?a=1&b=2", false}, AddressCase{"http://a.com/\n", false},
                    AddressCase{"http://a.com/'x'", false}, AddressCase{"http://a.com/|x", false}));

class URLOpenerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        const char* display = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        m_Display = display != nullptr ? display : "";
        m_Wayland = wayland != nullptr ? wayland : "";
        m_HadDisplay = display != nullptr;
        m_HadWayland = wayland != nullptr;
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        SetMainView(&m_MainView);
        SetPlayerPaused(true);
    }
    void TearDown() override
    {
        if (m_HadDisplay)
            setenv("DISPLAY", m_Display.c_str(), 1);
        if (m_HadWayland)
            setenv("WAYLAND_DISPLAY", m_Wayland.c_str(), 1);
        SetURLOpenerProgram("");
        SetMainView(nullptr);
        SetPlayerPaused(false);
    }
    PlatformView m_MainView;
    std::string m_Display, m_Wayland;
    bool m_HadDisplay = false, m_HadWayland = false;
};

TEST_F(URLOpenerTest, OpensOnlyWithADesktopSessionAndLogsOtherwise)
{
    {
        LogCapture log;
        EXPECT_FALSE(OpenURL("http://example.com/"));
        EXPECT_TRUE(log.Contains("no desktop session; would open 'http://example.com/'"));
    }
    {
        // A user name and password in the address never reach the log.
        LogCapture log;
        OpenURL("https://ann:secret@example.com/x");
        const std::string text = log.Take();
        EXPECT_EQ(text.find("secret"), std::string::npos) << text;
    }
    {
        LogCapture log;
        EXPECT_FALSE(OpenURL("http://example.com/$(reboot)"));
        EXPECT_TRUE(log.Contains("OpenURL: refused the address"));
    }
    setenv("DISPLAY", ":99", 1);
    SetURLOpenerProgram("true");
    EXPECT_TRUE(OpenURL("http://example.com/"));
    SetURLOpenerProgram("/nonexistent/opener");
    LogCapture log;
    EXPECT_FALSE(OpenURL("http://example.com/"));
    EXPECT_TRUE(log.Contains("could not start"));
}

TEST_F(URLOpenerTest, WebViewShowsItsViewsAndErrorPageAndCloseResumesThePlayer)
{
    WebViewController controller;
    EXPECT_EQ(controller.GetCloseTitle(), "Close");
    EXPECT_EQ(controller.GetWebViewFrame().y, 16);
    EXPECT_EQ(controller.GetWebViewFrame().height, 432);
    EXPECT_EQ(controller.GetCloseButtonFrame().y, 448);
    controller.Load("ftp://example.com/");
    ASSERT_EQ(m_MainView.subviews.size(), 2u);
    EXPECT_EQ(m_MainView.subviews[0], &controller.GetWebView());
    EXPECT_EQ(m_MainView.subviews[1], &controller.GetCloseButton());
    EXPECT_TRUE(controller.IsStatusBarShown());
    EXPECT_EQ(controller.GetPage(),
              "<html><center><font size=+5 color='red'>An error occurred:<br>The address is "
              "not supported.</font></center></html>");
    EXPECT_TRUE(IsPlayerPaused());
    controller.Action();
    EXPECT_TRUE(m_MainView.subviews.empty());
    EXPECT_FALSE(controller.IsStatusBarShown());
    EXPECT_FALSE(IsPlayerPaused());

    setenv("DISPLAY", ":99", 1);
    SetURLOpenerProgram("true");
    {
        WebViewController shown;
        shown.Load("https://example.com/news");
        EXPECT_EQ(shown.GetPage(), "https://example.com/news");
        EXPECT_EQ(m_MainView.subviews.size(), 2u);
    }
    // Destruction takes the views away.
    EXPECT_TRUE(m_MainView.subviews.empty());
}
} // namespace
