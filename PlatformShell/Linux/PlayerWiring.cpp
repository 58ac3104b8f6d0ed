#include "PlatformShell/Linux/PlayerWiring.h"

#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Input/OnScreenKeyboard.h"
#include "Runtime/Misc/EngineWiring.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"

namespace
{
// The desktop has no system keyboard: the keyboard is taken to come up at once over the bottom of the
// window, as tall as the phone's (216 of 320 points upright, 162 of 480 on its side), while the window's
// keys type into it. Nothing of it is drawn, so the console says which input view came up.
void ShowDesktopKeyboard()
{
    const KeyboardViewState view = GetKeyboardViewState();
    ConsolePrintf("-> keyboard shown: %s%s\n", view.multiline ? "text view" : "text field",
                  view.secureEntry ? ", secure entry" : "");
    const ScreenManager& screen = GetScreenManager();
    const float width = static_cast<float>(screen.GetWidth());
    const float height = static_cast<float>(screen.GetHeight());
    const float keyboardHeight = width > height ? width * 162.0f / 480.0f : width * 216.0f / 320.0f;
    KeyboardDidShow(Rectf(0.0f, height - keyboardHeight, width, keyboardHeight));
}

// Closing already cleared the area and the flags; nothing is left on screen.
void HideDesktopKeyboard() {}
} // namespace

void InstallPlayerHooks(const PlayerStartupDesc& startup)
{
    const std::string dataFolder =
        startup.dataFolder.empty() ? AppendPathComponent(startup.bundlePath, "Data") : startup.dataFolder;
    // No engine folder of its own means the data folder's; an empty name would be the working folder.
    std::vector<std::string> folders{AppendPathComponent(dataFolder, "Managed"), dataFolder};
    if (!startup.engineAssemblyFolder.empty())
        folders.push_back(startup.engineAssemblyFolder);
    RegisterManagedModules(folders);
    InstallEngineHooks();

    KeyboardPlatformHooks keyboard;
    keyboard.show = &ShowDesktopKeyboard;
    keyboard.hide = &HideDesktopKeyboard;
    SetKeyboardPlatformHooks(keyboard);
}

void CheckPlayerHooks()
{
    ReportUnwiredHooks();
}
