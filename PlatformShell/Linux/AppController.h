#pragma once
// The application shell on Linux: the plain entry points through which the shell drives the player, the
// start-up of the application, and the two ways frames are run - paced in real time by a second thread
// (at most 30 frames a second), or deterministically on a fixed clock for tests and recordings.

#include <atomic>
#include <functional>
#include <string>

#include "PlatformShell/Linux/GLWindow.h"
#include "Runtime/Misc/PlayerStartup.h"

/// Player start-up; prints the failed step's line and ends the process with exit code 1 on failure.
void iPhonePlayerInit(const PlayerStartupDesc& desc);
/// The touch slots' per-frame update; nothing while paused.
void iPhoneUpdateTouchFrame();
/// One frame of the player loop; nothing while paused.
void iPhonePlayerFrame();
void iPhonePlayerPause(bool pause);
/// Activates or deactivates the audio session (no audio on this platform yet).
void iPhoneSetAudioSessionActive(bool active);
/// Shutdown that cannot be cancelled.
void iPhonePlayerQuit();
/// Presents the window surface; the graphics device calls it at the start of every frame but the first.
void iPhonePresentFrame();

/// The application's life cycle events, as the platform delivers them.
void ApplicationWillResignActive();
void ApplicationDidBecomeActive();
void ApplicationWillTerminate();
/// The platform is short of memory; only said in the log.
void ApplicationDidReceiveMemoryWarning();

/// What an extension of the application delegate adds to the life cycle (each may be null): launched runs
/// after the shell's start-up and first frame; willResignActive before the player pauses; didBecomeActive
/// after it resumes; willTerminate after the player quit; beforeFrame on the main thread before every frame.
struct AppDelegateHooks
{
    void (*launched)() = nullptr;
    void (*willResignActive)() = nullptr;
    void (*didBecomeActive)() = nullptr;
    void (*willTerminate)() = nullptr;
    void (*beforeFrame)() = nullptr;
};
void SetAppDelegateHooks(const AppDelegateHooks& hooks);

/// What the shell needs to run the player.
struct AppDesc
{
    PlayerStartupDesc startup;
    WindowDesc window;
    /// Frames to run; 0 runs until stop is set.
    int frames = 0;
    /// Frames per second of the fixed clock; 0 paces in real time.
    int fixedFps = 0;
    /// With fixedFps: frames are still paced in real time (a person plays), the clock stays fixed.
    bool paceFixedClock = false;
    /// Called with the frame's number (1 for the first) before its touch update, and after the frame.
    void (*beforeFrame)(int frame, void* userData) = nullptr;
    void (*afterFrame)(int frame, void* userData) = nullptr;
    void* frameHookData = nullptr;
    /// Called once after the start-up and the first frame, before the delegate's launched hook (may be null).
    void (*launched)() = nullptr;
    /// Called after every frame the player ran (may be null).
    void (*frameDone)(void* userData) = nullptr;
    void* frameDoneUserData = nullptr;
    /// Called when the frames are over and the quit begins (may be null).
    void (*quitReached)() = nullptr;
};

/// Starts the player (the first frame runs at once, as the launch does), then runs the frames until
/// desc.frames are done or stop is set, and quits. Returns the process exit code.
int RunApplication(const AppDesc& desc, const std::atomic<bool>& stop);

/// Frames paced in real time: a second thread asks for a frame at most every 1/30 s and waits until it ran;
/// frame runs on the calling thread for each request while more() holds and stop is not set. The thread has
/// ended when this returns.
void RunPacedFrames(const std::atomic<bool>& stop, const std::function<bool()>& more,
                    const std::function<void()>& frame);

/// The pacing thread's sleep after a frame that took frameSeconds: what is left of 1/30 s; a frame late
/// by more than 1 ms is followed by a 1 ms sleep, one late by up to 1 ms by none.
double PacingSleepSeconds(double frameSeconds);

/// The frame count Repaint has run (the first frame included).
int GetRepaintCount();
