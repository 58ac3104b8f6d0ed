/*
 * Drives game time and sound in lockstep for managed tests: each stepped frame advances the time
 * manager, runs the scene's script timing with the resulting delta, then mixes one frame's worth
 * of audio. Install fills the shared pointers and binds the internal calls; Uninstall clears the
 * pointers again. Stepping dereferences the scene and time manager unchecked, so it must happen
 * between the two.
 */
#include "Managed/Tests/Runner/GameFrames.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "Managed/Tests/Support/ScriptingTestHost.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioLoopback.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioQueuePlayer.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/MonoUtility.h"

namespace
{
const int kFramesPerSecond = 50;
const double kTwoPi = 6.283185307179586;

// Borrowed from the caller of Install and not deleted here, so the scene has to outlive every
// stepped frame.
ScriptingTest::Scene* g_Scene = nullptr;
TimeManager* g_Time = nullptr;
AudioManager* g_Audio = nullptr;
bool g_Loopback = false;

void MixAudio(int samples, std::vector<float>& mixed)
{
    // Without the loopback device nothing is rendered, yet the audio manager still gets its
    // update.
    if (g_Loopback)
        RenderLoopbackAudio(samples, mixed);
    if (g_Audio != nullptr)
        g_Audio->Update();
}

void Frames_Step(int count)
{
    std::vector<float> mixed;
    for (int i = 0; i < count; ++i)
    {
        // Time moves first because the scene takes its delta from it; StepFrame's default then
        // gives one fixed step per frame.
        g_Time->Update();
        g_Scene->StepFrame(g_Time->GetDeltaTime());
        mixed.clear();
        MixAudio(kLoopbackSampleRate / kFramesPerSecond, mixed);
    }
}

// A mono 16-bit sine clip at 22050 Hz.
MonoObject* Frames_MakeToneClip(float frequency, float seconds)
{
    const int rate = 22050;
    // The fraction is cut off: 0.5 s gives 11025 samples, or 22050 bytes.
    const int count = static_cast<int>(seconds * rate);
    std::vector<UInt8> bytes;
    for (int i = 0; i < count; ++i)
    {
        const auto sample =
            static_cast<std::int16_t>(std::lround(0.5 * 32767.0 * std::sin(kTwoPi * frequency * i / rate)));
        // Low byte first: a sample of -2 (0xFFFE) is stored as FE, FF.
        bytes.push_back(static_cast<UInt8>(sample & 0xFF));
        bytes.push_back(static_cast<UInt8>((sample >> 8) & 0xFF));
    }
    AudioClip* clip = static_cast<AudioClip*>(Object::Produce(ClassID(AudioClip)));
    clip->SetAudioData(kAudioFormatMono16, rate, std::move(bytes));
    return GetMonoWrapper(clip);
}

// Root mean square of the mix over the next seconds, without stepping frames.
float Frames_HeardLevel(float seconds)
{
    std::vector<float> mixed;
    // Rounds to whole 1/50 s chunks: 0.5 s is 25 chunks, while 0.005 s rounds to none and the
    // result is 0.
    const int chunks = static_cast<int>(std::lround(seconds * kFramesPerSecond));
    for (int i = 0; i < chunks; ++i)
        MixAudio(kLoopbackSampleRate / kFramesPerSecond, mixed);
    double sum = 0.0;
    for (float sample : mixed)
        sum += static_cast<double>(sample) * sample;
    return mixed.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / mixed.size()));
}
// The levels' tag manager names the game's tags; a test names those it uses.
void Frames_RegisterTag(MonoString* name)
{
    const std::string text = MonoStringToStdString(name);
    // A known name keeps its tag, so several tests may register the same one.
    if (StringToTag(text) != -1)
        return;
    for (uint32_t tag = kFirstUserTag; tag < kLastUserTag; ++tag)
    {
        // An empty name marks a free tag; the first one found is taken.
        if (TagToName(tag).empty())
        {
            RegisterTag(tag, text);
            return;
        }
    }
}
} // namespace

namespace GameFrames
{
void Install(ScriptingTest::Scene& scene)
{
    g_Scene = &scene;
    ManagerTable& table = GetManagerTable();
    g_Time = static_cast<TimeManager*>(Object::Produce(ClassID(TimeManager)));
    g_Time->SetCaptureFramerate(kFramesPerSecond);
    table.m_Managers[kTimeManagerSlot] = g_Time;
    // The old OpenAL state is torn down before the device choice, and the audio manager is
    // produced only once the new device is initialized.
    CleanupOpenAL();
    ResetAudioSessionState();
    g_Loopback = UseLoopbackAudioDevice();
    InitializeOpenAL();
    g_Audio = static_cast<AudioManager*>(Object::Produce(ClassID(AudioManager)));
    table.m_Managers[kAudioManagerSlot] = g_Audio;
    mono_add_internal_call("ZelvoTests.Frames::Step", reinterpret_cast<const void*>(&Frames_Step));
    mono_add_internal_call("ZelvoTests.Frames::MakeToneClip",
                           reinterpret_cast<const void*>(&Frames_MakeToneClip));
    mono_add_internal_call("ZelvoTests.Frames::RegisterTag",
                           reinterpret_cast<const void*>(&Frames_RegisterTag));
    mono_add_internal_call("ZelvoTests.Frames::HeardLevel",
                           reinterpret_cast<const void*>(&Frames_HeardLevel));
}

void Uninstall()
{
    ManagerTable& table = GetManagerTable();
    // The slots are emptied before the deletes so that the table never points at a deleted
    // manager.
    table.m_Managers[kAudioManagerSlot] = nullptr;
    table.m_Managers[kTimeManagerSlot] = nullptr;
    DeleteObject(g_Audio);
    DeleteObject(g_Time);
    g_Audio = nullptr;
    g_Time = nullptr;
    // Runs after the audio manager is gone, and before the default device is chosen again.
    CleanupOpenAL();
    ResetAudioSessionState();
    UseDefaultAudioDevice();
    g_Scene = nullptr;
}
} // namespace GameFrames
