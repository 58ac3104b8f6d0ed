// The session's hold on the output: the system silences an application that gave its session up.
#include <gtest/gtest.h>

#include <AL/alc.h>
#include <AL/alext.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "External/AudioQueue/AudioQueue.h"
#include "Runtime/Audio/AudioLoopback.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioQueuePlayer.h"

namespace
{
// The sound library reads its list of drivers on its first call: unless one is chosen, the playback devices
// of this program are its no-output ones, so that tests reach no sound card.
const bool gNoOutputDriver = setenv("ALSOFT_DRIVERS", "null", 0) == 0;

bool CanBePausedAndTimed(ALCdevice* device)
{
    return device != nullptr && alcIsExtensionPresent(device, "ALC_SOFT_pause_device") &&
           alcIsExtensionPresent(device, "ALC_SOFT_device_clock") &&
           alcGetProcAddress(device, "alcGetInteger64vSOFT") != nullptr;
}

// The device's clock after a while, in nanoseconds.
ALCint64SOFT ClockAfterAWhile(ALCdevice* device)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    auto getInteger64 =
        reinterpret_cast<LPALCGETINTEGER64VSOFT>(alcGetProcAddress(device, "alcGetInteger64vSOFT"));
    ALCint64SOFT nanoseconds = 0;
    getInteger64(device, ALC_DEVICE_CLOCK_SOFT, 1, &nanoseconds);
    return nanoseconds;
}

// A playback device stands still while the session is inactive, as its clock shows, and plays on once the
// session is active again.
TEST(AudioSession, AnInactiveSessionPausesTheOutputDevice)
{
    ASSERT_TRUE(gNoOutputDriver);
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!CanBePausedAndTimed(device))
    {
        if (device != nullptr)
            alcCloseDevice(device);
        GTEST_SKIP() << "no playback device that can be paused and timed";
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    ASSERT_NE(context, nullptr);
    const auto clockAfterAWhile = [device] { return ClockAfterAWhile(device); };

    AudioSessionReset();
    AudioSessionInitialize(nullptr, nullptr);
    AudioSessionSetActive(true);
    AudioSessionSetOutputDevice(device);
    const ALCint64SOFT playing = clockAfterAWhile();
    EXPECT_GT(clockAfterAWhile(), playing);
    EXPECT_TRUE(AudioSessionIsOutputHeard());

    AudioSessionSetActive(false);
    EXPECT_FALSE(AudioSessionIsOutputHeard());
    const ALCint64SOFT paused = clockAfterAWhile();
    EXPECT_EQ(clockAfterAWhile(), paused);

    AudioSessionSetActive(true);
    EXPECT_GT(clockAfterAWhile(), paused);

    AudioSessionSetOutputDevice(nullptr);
    AudioSessionReset();
    alcDestroyContext(context);
    alcCloseDevice(device);
}

// The audio manager's own output device is the one the session pauses: it stands still from the session's
// deactivation to its next activation.
TEST(AudioSession, TheAudioManagersOutputDeviceStandsStillWhileTheSessionIsInactive)
{
    ASSERT_TRUE(gNoOutputDriver);
    ResetAudioSessionState();
    UseDefaultAudioDevice();
    if (!InitializeOpenAL() || !CanBePausedAndTimed(GetOpenALDevice()))
    {
        CleanupOpenAL();
        ResetAudioSessionState();
        GTEST_SKIP() << "no playback device that can be paused and timed";
    }
    ALCdevice* device = GetOpenALDevice();
    const ALCint64SOFT playing = ClockAfterAWhile(device);
    EXPECT_GT(ClockAfterAWhile(device), playing);

    DeactivateAudioSession();
    const ALCint64SOFT paused = ClockAfterAWhile(device);
    EXPECT_EQ(ClockAfterAWhile(device), paused);

    ActivateAudioSession(false);
    EXPECT_GT(ClockAfterAWhile(device), paused);
    CleanupOpenAL();
    ResetAudioSessionState();
}
} // namespace
