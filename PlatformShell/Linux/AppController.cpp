#include "PlatformShell/Linux/AppController.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "PlatformShell/Linux/Accelerometer.h"
#include "PlatformShell/Linux/GLWindow.h"
#include "PlatformShell/Linux/MoviePlayer.h"
#include "Runtime/Audio/AudioQueuePlayer.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Input/OnScreenKeyboard.h"
#include "Runtime/Input/TouchInput.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/PlayerPlatform.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Web/WWW.h"

namespace
{
const double kFrameSeconds = 1.0 / 30.0;
// How long the end waits for the downloads it stops.
const double kDownloadStopSeconds = 5.0;
// The threads of movies let go end by themselves, mostly at once; one stuck where nothing interrupts it is
// left to the exit after this long.
const double kMovieReaderEndSeconds = 2.0;

WindowDesc gWindowDesc;
int gRepaintCount = 0;
const AppDesc* gAppDesc = nullptr;
AppDelegateHooks gDelegateHooks;
void (*gFrameDone)(void* userData) = nullptr;
void* gFrameDoneUserData = nullptr;

// The clock of a deterministic run: it moves only between frames, by exactly one frame.
double gFixedClockNow = 0.0;
double FixedClock()
{
    return gFixedClockNow;
}

bool CreateWindowForDevice()
{
    int width = 0;
    int height = 0;
    if (!CreateWindow(gWindowDesc, &width, &height))
        return false;
    SetNativeScreenSize(width, height);
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->SetWindowRect(Rectf(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)));
    return true;
}

void PresentForDevice(const DeviceFrameStats&)
{
    iPhonePresentFrame();
}

void Repaint()
{
    const int frame = gRepaintCount + 1;
    const int presentsBefore = GetPresentedFrameCount();
    // The platform's events of the time between two frames arrive before the touch frame closes.
    if (gAppDesc != nullptr && gAppDesc->beforeFrame != nullptr)
        gAppDesc->beforeFrame(frame, gAppDesc->frameHookData);
    if (gDelegateHooks.beforeFrame != nullptr)
        gDelegateHooks.beforeFrame();
    iPhoneUpdateTouchFrame();
    const bool playerLoopRuns = !IsPlayerPaused();
    iPhonePlayerFrame();
    // Every frame presents once, so that the frames written keep step with the frames run and with the sound
    // rendered after each. The player loop presents the frame before at its start; its first frame has
    // nothing before it and still counts, as the run's closing present shows the last frame's picture.
    const bool presented = playerLoopRuns || GetPresentedFrameCount() != presentsBefore;
    // A movie plays while the player is paused; its frames are drawn and shown here.
    UpdateMoviePlayback(presented);
    // A frame that drew nothing (the player paused, a movie waiting or ending) shows the screen as it stands.
    if (!presented && GetPresentedFrameCount() == presentsBefore)
        iPhonePresentFrame();
    RunAccelerometerWatchdog();
    ++gRepaintCount;
    if (gAppDesc != nullptr && gAppDesc->afterFrame != nullptr)
        gAppDesc->afterFrame(frame, gAppDesc->frameHookData);
    if (gFrameDone != nullptr)
        gFrameDone(gFrameDoneUserData);
}

// The handshake between the pacing thread and the main thread: one request at a time, answered when the
// frame is done, so that frames never overlap.
class FrameRequests
{
public:
    /// Pacing thread: asks for a frame and waits until it ran; false once the main thread stopped.
    bool RequestAndWait()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        if (m_Closed)
            return false;
        m_Requested = true;
        m_Changed.notify_all();
        m_Changed.wait(lock, [this] { return !m_Requested || m_Closed; });
        return !m_Closed;
    }
    /// Main thread: waits for a request (false when stop was set meanwhile).
    bool WaitForRequest(const std::atomic<bool>& stop)
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        while (!m_Requested)
        {
            if (stop.load())
                return false;
            m_Changed.wait_for(lock, std::chrono::milliseconds(50));
        }
        return true;
    }
    void FrameDone()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Requested = false;
        m_Changed.notify_all();
    }
    void Close()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Closed = true;
        m_Changed.notify_all();
    }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    bool m_Requested = false;
    bool m_Closed = false;
};

void PacingThread(FrameRequests& requests)
{
    using Clock = std::chrono::steady_clock;
    for (;;)
    {
        const Clock::time_point start = Clock::now();
        if (!requests.RequestAndWait())
            return;
        const double took = std::chrono::duration<double>(Clock::now() - start).count();
        const double sleep = PacingSleepSeconds(took);
        if (sleep > 0.0)
            std::this_thread::sleep_for(std::chrono::duration<double>(sleep));
    }
}

bool FramesLeft(const AppDesc& desc, const std::atomic<bool>& stop)
{
    return !stop.load() && (desc.frames == 0 || gRepaintCount < desc.frames);
}
} // namespace

double PacingSleepSeconds(double frameSeconds)
{
    const double remaining = kFrameSeconds - frameSeconds;
    if (remaining < -0.001)
        return 0.001;
    return remaining <= 0.0 ? 0.0 : remaining;
}

void RunPacedFrames(const std::atomic<bool>& stop, const std::function<bool()>& more,
                    const std::function<void()>& frame)
{
    FrameRequests requests;
    std::thread pacer(PacingThread, std::ref(requests));
    while (more() && requests.WaitForRequest(stop))
    {
        frame();
        requests.FrameDone();
    }
    requests.Close();
    pacer.join();
}

void iPhonePlayerInit(const PlayerStartupDesc& desc)
{
    if (!PlayerStartup(desc))
        std::exit(1);
}

void iPhoneUpdateTouchFrame()
{
    if (!IsPlayerPaused())
        AdvanceTouchFrame();
}

void iPhonePlayerFrame()
{
    if (!IsPlayerPaused())
        PlayerLoop();
}

void iPhonePlayerPause(bool pause)
{
    PlayerPause(pause);
}

void iPhoneSetAudioSessionActive(bool active)
{
    if (active)
        ActivateAudioSession(false);
    else
        DeactivateAudioSession();
}

void iPhonePlayerQuit()
{
    PlayerCleanup(true, true);
}

void iPhonePresentFrame()
{
    if (WindowSurface* surface = GetWindowSurface())
        PresentSurface(*surface);
}

void SetAppDelegateHooks(const AppDelegateHooks& hooks)
{
    gDelegateHooks = hooks;
}

void ApplicationWillResignActive()
{
    if (gDelegateHooks.willResignActive != nullptr)
        gDelegateHooks.willResignActive();
    ConsolePrintf("-> applicationDidResignActive()\n");
    iPhoneSetAudioSessionActive(false);
    iPhonePlayerPause(true);
}

void ApplicationDidBecomeActive()
{
    ConsolePrintf("-> applicationDidBecomeActive()\n");
    iPhoneSetAudioSessionActive(true);
    iPhonePlayerPause(false);
    if (gDelegateHooks.didBecomeActive != nullptr)
        gDelegateHooks.didBecomeActive();
}

void ApplicationWillTerminate()
{
    ConsolePrintf("-> applicationWillTerminate()\n");
    DiscardMoviePlayback();
    iPhonePlayerQuit();
    // Downloads still running (the scripts' quit may have started one) end with the player.
    if (!StopDownloads(kDownloadStopSeconds))
        ConsolePrintf("Downloads still running at the end did not stop within %.0f s\n",
                      kDownloadStopSeconds);
    if (!MovieReader::WaitForLetGoReaders(kMovieReaderEndSeconds))
        ConsolePrintf("Movie readers still running at the end did not stop within %.0f s\n",
                      kMovieReaderEndSeconds);
    if (gDelegateHooks.willTerminate != nullptr)
        gDelegateHooks.willTerminate();
}

void ApplicationDidReceiveMemoryWarning()
{
    ConsolePrintf("WARNING -> applicationDidReceiveMemoryWarning()\n");
}

int GetRepaintCount()
{
    return gRepaintCount;
}

namespace
{
// The orientation the game's build launches in (on the phone, the status bar's at launch).
int LaunchOrientation()
{
    const PlayerSettings* settings = GetPlayerSettings();
    const ScreenManager& screen = GetScreenManager();
    const int shortSide = std::min(screen.GetWidth(), screen.GetHeight());
    const int longSide = std::max(screen.GetWidth(), screen.GetHeight());
    const bool landscape = settings != nullptr && settings->defaultScreenWidth == longSide &&
                           settings->defaultScreenHeight == shortSide;
    return landscape ? kLandscapeLeft : kPortrait;
}
} // namespace

int RunApplication(const AppDesc& desc, const std::atomic<bool>& stop)
{
    gWindowDesc = desc.window;
    gRepaintCount = 0;
    gAppDesc = &desc;
    gFrameDone = desc.frameDone;
    gFrameDoneUserData = desc.frameDoneUserData;
    if (desc.fixedFps > 0)
    {
        gFixedClockNow = 0.0;
        SetMonotonicClockSource(FixedClock);
    }
    GfxDeviceShellHooks hooks;
    hooks.createWindow = CreateWindowForDevice;
    hooks.presentFrame = PresentForDevice;
    hooks.getScreenOrientation = GetScreenOrientation;
    SetGfxDeviceShellHooks(hooks);

    iPhonePlayerInit(desc.startup);
    ResetAccelerometer();
    RegisterAccelerometer();
    // The shell's window stands upright, as the phone's status bar does at launch, unless the game was built
    // for a landscape launch: its default screen is the native screen turned on its side.
    SetScreenOrientation(LaunchOrientation());
    CreateKeyboardViewController();

    // The launch runs the first frame itself, before any paced request.
    Repaint();
    if (desc.launched != nullptr)
        desc.launched();
    if (gDelegateHooks.launched != nullptr)
        gDelegateHooks.launched();
    if (desc.fixedFps > 0 && !desc.paceFixedClock)
    {
        while (FramesLeft(desc, stop))
        {
            gFixedClockNow += 1.0 / desc.fixedFps;
            Repaint();
        }
    }
    else
    {
        RunPacedFrames(
            stop, [&desc, &stop] { return FramesLeft(desc, stop); },
            [&desc]
            {
                if (desc.fixedFps > 0)
                    gFixedClockNow += 1.0 / desc.fixedFps;
                Repaint();
            });
    }

    if (desc.quitReached != nullptr)
        desc.quitReached();
    // The last frame drawn is shown (and read by a frame writer) before the player goes.
    if (gGfxDevice != nullptr)
    {
        MarkNextPresentLast();
        gGfxDevice->PresentFrame();
    }
    ApplicationWillTerminate();
    ShutdownGfxDevice();
    DestroyWindow();
    DestroyKeyboardViewController();
    SetGfxDeviceShellHooks(GfxDeviceShellHooks());
    gFrameDone = nullptr;
    gFrameDoneUserData = nullptr;
    if (desc.fixedFps > 0)
        SetMonotonicClockSource(nullptr);
    gAppDesc = nullptr;
    return 0;
}
