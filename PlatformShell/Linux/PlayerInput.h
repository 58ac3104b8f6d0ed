#pragma once
// Where the player's input comes from on Linux: an input script, a desktop window, or both, with the
// window's events optionally recorded as a script. Its two frame hooks go into AppDesc.

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PlatformShell/Linux/DesktopWindow.h"
#include "PlatformShell/Linux/InputScript.h"

class PlayerInput
{
public:
    /// Where window events come from: the desktop window, or a test's own events.
    using WindowEventSource = std::function<void(std::vector<WindowEvent>& events)>;

    /// warning: set when lines of the script follow its quit (they are never reached).
    bool LoadScript(const std::string& path, std::string& error, std::string* warning = nullptr);
    /// Opens the desktop window for a screen of width x height portrait points, at scale times its size (0:
    /// the largest multiple that fits the display); false with the reason when there is no display.
    bool OpenWindow(int width, int height, std::string& error, int scale = 0);
    /// Window events from source instead of a window (width and height as the window's).
    void SetWindowEventSource(WindowEventSource source, int width, int height);
    bool RecordTo(const std::string& path, std::string& error);
    /// Set when the window was closed or the script's quit was reached.
    void SetStopFlag(std::atomic<bool>* stop) { m_Stop = stop; }

    /// The frame's events: the script's, then the window's; recorded, then delivered.
    void BeforeFrame(int frame);
    /// Shows the frame in the window, upright in the screen's orientation.
    void AfterFrame(int frame);
    /// Ends the recording with a quit in the last frame run, and closes the window.
    void Close();

    static void BeforeFrameHook(int frame, void* self)
    {
        static_cast<PlayerInput*>(self)->BeforeFrame(frame);
    }
    static void AfterFrameHook(int frame, void* self) { static_cast<PlayerInput*>(self)->AfterFrame(frame); }

private:
    bool m_HasScript = false;
    InputScriptPlayer m_Script;
    std::unique_ptr<DesktopWindow> m_Window;
    WindowEventSource m_WindowEvents;
    std::unique_ptr<WindowInputTranslator> m_Translator;
    InputRecorder m_Recorder;
    InputDelivery m_Delivery;
    std::atomic<bool>* m_Stop = nullptr;
    // The last frame begun; once begun, a frame runs to its end.
    int m_LastFrame = 0;
    std::vector<std::uint8_t> m_Pixels;
    std::vector<std::uint8_t> m_Shown;
};
