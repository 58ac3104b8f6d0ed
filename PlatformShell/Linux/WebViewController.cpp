/*
 * Load puts two views over the main view and hands the address to OpenURL; a false return leads to
 * LoadFailed, which swaps the page for error HTML. Action undoes this and unpauses the player.
 */
#include "PlatformShell/Linux/WebViewController.h"

#include <algorithm>

#include "Runtime/Misc/Player.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Without a main view, or when the view isn't in its list, this does nothing.
void RemoveSubview(PlatformView& view)
{
    if (PlatformView* main = GetMainView())
        main->subviews.erase(std::remove(main->subviews.begin(), main->subviews.end(), &view),
                             main->subviews.end());
}
} // namespace

// The frames stack without a gap: 16 + 432 = 448, where the button starts.
WebViewController::WebViewController()
    : m_WebViewFrame{0, 16, 320, 432}, m_CloseButtonFrame{0, 448, 320, 32}, m_CloseTitle("Close")
{
    m_WebView.multipleTouchEnabled = false;
    m_CloseButton.multipleTouchEnabled = false;
}

WebViewController::~WebViewController()
{
    // The main view's list holds pointers to these members, which would dangle after destruction.
    RemoveViews();
}

void WebViewController::RemoveViews()
{
    RemoveSubview(m_WebView);
    RemoveSubview(m_CloseButton);
    m_Shown = false;
}

void WebViewController::Load(const std::string& address)
{
    if (PlatformView* main = GetMainView())
    {
        // Keeps a repeated Load from listing the views twice.
        RemoveViews();
        main->subviews.push_back(&m_WebView);
        main->subviews.push_back(&m_CloseButton);
    }
    m_Shown = true;
    m_StatusBarShown = true;
    // Set before OpenURL, since LoadFailed overwrites it.
    m_Page = address;
    if (!OpenURL(address))
        LoadFailed(IsOpenableURL(address) ? "The page could not be opened."
                                          : "The address is not supported.");
}

void WebViewController::Action()
{
    RemoveViews();
    m_StatusBarShown = false;
    PlayerPause(false);
}

void WebViewController::LoadFailed(const std::string& description)
{
    m_Page = Format("<html><center><font size=+5 color='red'>An error occurred:<br>%s</font></center></html>",
                    description.c_str());
    ConsolePrintf("Web view: %s\n", m_Page.c_str());
}
