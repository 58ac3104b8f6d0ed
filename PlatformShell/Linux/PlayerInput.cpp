/*
 * Feeds each frame with input from a script, a window or both, and shows the finished frame in the
 * window. BeforeFrame gathers the events, records them and delivers them; AfterFrame shows the
 * picture and passes its orientation to the translator for the next frame's pointer events.
 * Sources, recording and the stop flag are set up before the frames run, and Close comes after the
 * last one.
 */
#include "PlatformShell/Linux/PlayerInput.h"

#include "PlatformShell/Linux/GLWindow.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Misc/DeviceServices.h"
#include "Runtime/Misc/PlayerPlatform.h"

bool PlayerInput::LoadScript(const std::string& path, std::string& error, std::string* warning)
{
    std::string unreached;
    m_HasScript = m_Script.Load(path, error, unreached);
    // Written even when there is nothing to warn about, so an old text in the caller's string is
    // cleared.
    if (warning != nullptr)
        *warning = unreached;
    if (m_HasScript && m_Script.HasLocations())
        SetLocationSourceAvailable(true);
    return m_HasScript;
}

bool PlayerInput::OpenWindow(int width, int height, std::string& error, int scale)
{
    auto window = std::make_unique<DesktopWindow>();
    if (!window->Open(error, scale))
        return false;
    // The window is kept only once it has opened, so a failed attempt leaves the earlier state
    // alone.
    m_Window = std::move(window);
    DesktopWindow* shown = m_Window.get();
    // The source holds a plain pointer to the window, which m_Window owns; Close drops both.
    SetWindowEventSource([shown](std::vector<WindowEvent>& events) { shown->Poll(events); }, width, height);
    return true;
}

void PlayerInput::SetWindowEventSource(WindowEventSource source, int width, int height)
{
    m_WindowEvents = std::move(source);
    m_Translator =
        std::make_unique<WindowInputTranslator>(static_cast<float>(width), static_cast<float>(height));
}

bool PlayerInput::RecordTo(const std::string& path, std::string& error)
{
    return m_Recorder.Open(path, error);
}

void PlayerInput::BeforeFrame(int frame)
{
    // Kept for Close, which ends the recording at this frame.
    m_LastFrame = frame;
    std::vector<ScriptedInputEvent> events;
    if (m_HasScript)
        events = m_Script.TakeFrame(frame);
    // The script's quit ends the run after this frame, as the window's close does.
    if (!events.empty() && events.back().kind == ScriptedInputEvent::kQuit && m_Stop != nullptr)
        m_Stop->store(true);
    if (m_WindowEvents)
    {
        std::vector<WindowEvent> windowEvents;
        m_WindowEvents(windowEvents);
        std::vector<ScriptedInputEvent> translated;
        for (const WindowEvent& event : windowEvents)
            m_Translator->Translate(event, frame, translated);
        // Runs even in a frame without window events, since the translator may add events of its
        // own at the frame's end.
        m_Translator->EndFrame(frame, translated);
        // Appended only after the quit test above, which looks at the last event and would
        // otherwise see a window event in place of the script's quit.
        events.insert(events.end(), translated.begin(), translated.end());
        if (m_Translator->CloseRequested() && m_Stop != nullptr)
            m_Stop->store(true);
    }
    // What the session delivered is what a replay must deliver.
    m_Recorder.Record(events);
    if (!events.empty())
        m_Delivery.Deliver(events, MonotonicSeconds());
}

void PlayerInput::AfterFrame(int)
{
    const WindowSurface* surface = GetWindowSurface();
    // Without a window of its own, as with a source set directly, nothing is read back and the
    // translator's orientation is not updated here.
    if (m_Window == nullptr || surface == nullptr || !ReadSurfacePixels(*surface, m_Pixels))
        return;
    // Upright, as a person holding the phone in the screen's orientation sees it; the pointer's events of
    // the next frame land on this picture.
    FramePresentation presentation;
    presentation.orientation = GetScreenOrientation();
    presentation.surfaceWidth = static_cast<int>(surface->width);
    presentation.surfaceHeight = static_cast<int>(surface->height);
    presentation.Turn(m_Pixels, m_Shown);
    m_Window->Show(m_Shown, presentation.GetWidth(), presentation.GetHeight());
    if (m_Translator != nullptr)
        m_Translator->SetOrientation(presentation.orientation);
}

void PlayerInput::Close()
{
    m_Recorder.Close(m_LastFrame);
    if (m_Window != nullptr)
        m_Window->Close();
    m_Window.reset();
    // The source may still point to the window just destroyed, so it must not be called again.
    m_WindowEvents = nullptr;
}
