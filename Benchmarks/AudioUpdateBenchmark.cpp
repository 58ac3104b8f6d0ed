// The audio manager's per-frame update with 32 playing 3D sources and a listener, all in dynamic velocity
// mode, beside the bare OpenAL calls that update makes (per source its state query, position and velocity;
// the listener's position, velocity and orientation). "ratio" is the update's time over the bare calls'.
#include <AL/al.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioLoopback.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/BaseClasses/Transform.h"

namespace
{
const int kSourceCount = 32;

// Builds the engine, a listener and the playing sources once, then measures the bare calls on
// those same sources, so both sides work on identical OpenAL state.
struct AudioScene
{
    AudioManager* manager = nullptr;
    std::vector<AudioSource*> sources;
    double bareSeconds = 0.0;

    AudioScene()
    {
        Object::InitializeAllClasses();
        InitializeMessageIdentifiers();
        BuildMessageHandlerTables();
        RegisterDefaultTagsAndLayers();
        // The loopback device is chosen before OpenAL is initialized, and both come before the
        // clip and sources are made.
        UseLoopbackAudioDevice();
        InitializeOpenAL();
        manager = static_cast<AudioManager*>(Object::Produce(ClassID(AudioManager)));
        GetManagerTable().m_Managers[kAudioManagerSlot] = manager;

        // One second of mono sound at 22050 Hz, two bytes per sample.
        std::vector<UInt8> samples(22050 * 2);
        for (size_t i = 0; i < samples.size() / 2; ++i)
        {
            // 0.125 radians per sample gives a tone of about 439 Hz, with a peak of 8000 out of
            // 32767.
            const auto value = static_cast<std::int16_t>(8000.0 * std::sin(i * 0.125));
            // Low byte first: a value of -2 is 0xFFFE and is stored as FE, FF.
            samples[i * 2] = static_cast<UInt8>(value & 0xFF);
            samples[i * 2 + 1] = static_cast<UInt8>((value >> 8) & 0xFF);
        }
        AudioClip* clip = static_cast<AudioClip*>(Object::Produce(ClassID(AudioClip)));
        clip->SetAudioData(kAudioFormatMono16, 22050, samples);

        Zelvo::GameObject* listenerObject = CreateGameObjectWithComponents("Listener", {"Transform"});
        AudioListener* listener = static_cast<AudioListener*>(Object::Produce(ClassID(AudioListener)));
        listener->SetVelocityUpdateMode(kVelocityUpdateModeDynamic);
        listenerObject->AddComponentInternal(listener);
        for (int i = 0; i < kSourceCount; ++i)
        {
            Zelvo::GameObject* gameObject = CreateGameObjectWithComponents("Source", {"Transform"});
            gameObject->QueryComponent<Transform>()->SetPosition(Vector3f(static_cast<float>(i), 0.0f, 5.0f));
            AudioSource* source = static_cast<AudioSource*>(Object::Produce(ClassID(AudioSource)));
            // Awake playback is off, so the explicit Play after the component is attached is what
            // starts the source.
            source->SetPlayOnAwake(false);
            source->SetClip(clip);
            // The clip lasts one second; without looping the sources would run out during the
            // benchmark and the update would have less to do.
            source->SetLoop(true);
            source->SetVelocityUpdateMode(kVelocityUpdateModeDynamic);
            gameObject->AddComponentInternal(source);
            source->Play();
            sources.push_back(source);
        }
        // Runs last, because the bare calls need the sources' OpenAL names. Each run averages 100
        // passes, and the smallest of 200 averages is kept as seconds per pass, which filters out
        // interruptions.
        bareSeconds = 1e30;
        for (int run = 0; run < 200; ++run)
            bareSeconds = std::min(bareSeconds, TimeBareCalls(100) / 100.0);
    }

    // One pass makes 3 listener calls and 3 per source, 99 in all for 32 sources. The values are
    // constants, so no transform is read here.
    void BareCalls()
    {
        const float position[3] = {1.0f, 2.0f, -3.0f};
        const float velocity[3] = {0.0f, 0.0f, 0.0f};
        const float orientation[6] = {0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f};
        alListenerfv(AL_POSITION, position);
        alListenerfv(AL_VELOCITY, velocity);
        alListenerfv(AL_ORIENTATION, orientation);
        for (AudioSource* source : sources)
        {
            const unsigned name = source->GetMainChannel().GetSource();
            ALint state = AL_INITIAL;
            alGetSourcei(name, AL_SOURCE_STATE, &state);
            benchmark::DoNotOptimize(state);
            alSourcefv(name, AL_POSITION, position);
            alSourcefv(name, AL_VELOCITY, velocity);
        }
    }

    double TimeBareCalls(int count)
    {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < count; ++i)
            BareCalls();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
};

AudioScene& GetScene()
{
    // Built on first use and shared by both benchmarks, so the engine and OpenAL are initialized
    // once per process.
    static AudioScene scene;
    return scene;
}
} // namespace

static void AudioManagerUpdate32Sources(benchmark::State& state)
{
    AudioScene& scene = GetScene();
    for (auto _ : state)
        scene.manager->Update();
    // The rate flag gives bareSeconds * iterations / time, and kInvert turns it over. With 20 us
    // bare and 1000 updates in 30 ms the counter reads 30 / 20 = 1.5, so above 1 the update is
    // slower than the bare calls.
    state.counters["ratio"] = benchmark::Counter(
        scene.bareSeconds, benchmark::Counter::Flags(benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert));
}
BENCHMARK(AudioManagerUpdate32Sources)->Unit(benchmark::kMicrosecond);

static void BareOpenALCallsOf32Sources(benchmark::State& state)
{
    AudioScene& scene = GetScene();
    for (auto _ : state)
        scene.BareCalls();
}
BENCHMARK(BareOpenALCallsOf32Sources)->Unit(benchmark::kMicrosecond);
