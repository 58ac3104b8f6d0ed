#pragma once
// An in-game web page screen with a Close button. On this platform the page itself opens in the desktop's
// browser (through OpenURL); the screen keeps its two views over the game and its error page, and the Close
// button removes them and resumes the player. Whoever shows it pauses the player before.
#include <string>

#include "Runtime/Misc/PlayerPlatform.h"

struct ViewFrame
{
    float x = 0, y = 0, width = 0, height = 0;
};

class WebViewController
{
public:
    WebViewController();
    ~WebViewController();
    WebViewController(const WebViewController&) = delete;
    WebViewController& operator=(const WebViewController&) = delete;

    /// Adds the web view and then the button to the main view, shows the status bar and loads the address.
    void Load(const std::string& address);
    /// The Close button: removes both views, hides the status bar and resumes the player.
    void Action();
    /// The load-failed event: shows the error page with the description.
    void LoadFailed(const std::string& description);

    bool IsShown() const { return m_Shown; }
    bool IsStatusBarShown() const { return m_StatusBarShown; }
    /// The page shown in the web view: the address, or the error page's HTML.
    const std::string& GetPage() const { return m_Page; }
    const std::string& GetCloseTitle() const { return m_CloseTitle; }
    ViewFrame GetWebViewFrame() const { return m_WebViewFrame; }
    ViewFrame GetCloseButtonFrame() const { return m_CloseButtonFrame; }
    const PlatformView& GetWebView() const { return m_WebView; }
    const PlatformView& GetCloseButton() const { return m_CloseButton; }

private:
    void RemoveViews();

    PlatformView m_WebView;
    PlatformView m_CloseButton;
    ViewFrame m_WebViewFrame;
    ViewFrame m_CloseButtonFrame;
    std::string m_CloseTitle;
    std::string m_Page;
    bool m_Shown = false;
    bool m_StatusBarShown = false;
};
