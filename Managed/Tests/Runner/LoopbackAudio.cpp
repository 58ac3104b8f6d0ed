// ZelvoTests.Loopback: sound for the managed tests. Open puts the audio manager, on OpenAL Soft's loopback
// device, into the manager table (once); MakeToneClip makes a sine clip; HeardLevel mixes the next seconds of
// audio and answers their root mean square, so a test can tell that a sound really plays.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioLoopback.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioQueuePlayer.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/MonoUtility.h"

namespace
{
const double kTwoPi = 6.283185307179586;
const int kMixChunk = kLoopbackSampleRate / 50;

bool g_Loopback = false;

void Loopback_Open()
{
    if (GetAudioManagerPtr() != nullptr)
        return;
    CleanupOpenAL();
    ResetAudioSessionState();
    g_Loopback = UseLoopbackAudioDevice();
    InitializeOpenAL();
    std::atexit([] { CleanupOpenAL(); });
    GetManagerTable().m_Managers[kAudioManagerSlot] =
        static_cast<AudioManager*>(Object::Produce(ClassID(AudioManager)));
}

// A mono 16-bit sine clip at 22050 Hz.
MonoObject* Loopback_MakeToneClip(float frequency, float seconds)
{
    const int rate = 22050;
    const int count = static_cast<int>(seconds * rate);
    std::vector<UInt8> bytes;
    for (int i = 0; i < count; ++i)
    {
        const auto sample =
            static_cast<std::int16_t>(std::lround(0.5 * 32767.0 * std::sin(kTwoPi * frequency * i / rate)));
        bytes.push_back(static_cast<UInt8>(sample & 0xFF));
        bytes.push_back(static_cast<UInt8>((sample >> 8) & 0xFF));
    }
    AudioClip* clip = static_cast<AudioClip*>(Object::Produce(ClassID(AudioClip)));
    clip->SetAudioData(kAudioFormatMono16, rate, std::move(bytes));
    return GetMonoWrapper(clip);
}

float Loopback_HeardLevel(float seconds)
{
    std::vector<float> mixed;
    const int chunks = static_cast<int>(std::lround(seconds * 50.0f));
    for (int i = 0; i < chunks && g_Loopback; ++i)
    {
        RenderLoopbackAudio(kMixChunk, mixed);
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->Update();
    }
    double sum = 0.0;
    for (float sample : mixed)
        sum += static_cast<double>(sample) * sample;
    return mixed.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / mixed.size()));
}

#define ICALL(name, function)                                                                                \
    {                                                                                                        \
        "ZelvoTests.Loopback::" name, reinterpret_cast<const void*>(&function), InternalCallKind::kNormal    \
    }

const InternalCallEntry kLoopbackTestBindings[] = {
    ICALL("Open", Loopback_Open),
    ICALL("MakeToneClip", Loopback_MakeToneClip),
    ICALL("HeardLevel", Loopback_HeardLevel),
};
} // namespace

ZELVO_INTERNAL_CALL_TABLE(kBindingSlotHook, kLoopbackTestBindings);
