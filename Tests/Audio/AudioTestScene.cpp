/*
 * Gives audio tests a world they can hear without a sound card. The constructor moves OpenAL onto
 * the loopback device and installs a fresh audio manager; the helpers turn sine samples into clips
 * and attach sources and listeners to game objects; Render pulls the mix, which RMS and
 * ToneFrequency then measure. The device choice, the audio session and the manager slot belong to
 * the whole process, so one scene must be destroyed before the next is built.
 */
#include "Tests/Audio/AudioTestScene.h"

#include <cmath>

#include "External/AudioQueue/AudioQueue.h"
#include "External/AudioQueue/IMA4.h"
#include "Runtime/Audio/AudioLoopback.h"
#include "Runtime/Audio/AudioQueuePlayer.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ObjectModelStart.h"

namespace
{
const double kTwoPi = 6.283185307179586;

void EnsureEngineInitialized()
{
    static bool initialized = false;
    if (initialized)
        return;
    // Set before the start-up runs, so the start is attempted once per process.
    initialized = true;
    LogCapture quiet;
    TestObjectModel::StartOnce();
}

std::vector<std::int16_t> Tone(float frequency, float seconds, int channels, int rate, float amplitude)
{
    const int frames = static_cast<int>(seconds * rate);
    std::vector<std::int16_t> samples;
    for (int i = 0; i < frames; ++i)
    {
        const double value = amplitude * std::sin(kTwoPi * frequency * i / rate);
        for (int c = 0; c < channels; ++c)
            samples.push_back(static_cast<std::int16_t>(std::lround(value * 32767.0)));
    }
    return samples;
}
} // namespace

AudioTestScene::AudioTestScene()
{
    EnsureEngineInitialized();
    // Whatever the start-up opened (the default device, if any) makes room for the loopback device.
    CleanupOpenAL();
    ResetAudioSessionState();
    // The choice of device has to come before InitializeOpenAL, which opens it.
    UseLoopbackAudioDevice();
    InitializeOpenAL();
    m_Manager = static_cast<AudioManager*>(Object::Produce(ClassID(AudioManager)));
    // Put in the table by hand so that code looking the manager up there finds this scene's.
    GetManagerTable().m_Managers[kAudioManagerSlot] = m_Manager;
}

AudioTestScene::~AudioTestScene()
{
    // Newest first, so a source goes before the clip that was made for it. Looking each ID up
    // avoids a dangling pointer when a test has already deleted the object, as the clip tests do.
    for (auto id = m_Objects.rbegin(); id != m_Objects.rend(); ++id)
        DeleteObject(Object::LookupInstanceID(*id));
    DeleteObject(m_Manager);
    // Cleared so that the table does not keep a pointer to the deleted manager.
    GetManagerTable().m_Managers[kAudioManagerSlot] = nullptr;
    CleanupOpenAL();
    ResetAudioSessionState();
    UseDefaultAudioDevice();
}

AudioClip& AudioTestScene::MakeToneClip(float frequency, float seconds, int format, int rate, float amplitude)
{
    const int channels = format == kAudioFormatStereo8 || format == kAudioFormatStereo16 ? 2 : 1;
    const bool eightBit = format == kAudioFormatMono8 || format == kAudioFormatStereo8;
    const std::vector<std::int16_t> tone = Tone(frequency, seconds, channels, rate, amplitude);
    std::vector<UInt8> bytes;
    for (std::int16_t sample : tone)
    {
        // 8-bit samples are unsigned with silence at 128: the high byte is shifted up, so -32768
        // becomes 0, 0 becomes 128 and 32767 becomes 255.
        if (eightBit)
            bytes.push_back(static_cast<UInt8>((sample >> 8) + 128));
        else
        {
            // Low byte first: sample 0x1234 is stored as 0x34, 0x12.
            bytes.push_back(static_cast<UInt8>(sample & 0xFF));
            bytes.push_back(static_cast<UInt8>((sample >> 8) & 0xFF));
        }
    }
    AudioClip* clip = static_cast<AudioClip*>(Object::Produce(ClassID(AudioClip)));
    clip->SetAudioData(format, rate, std::move(bytes));
    m_Objects.push_back(clip->GetInstanceID());
    return *clip;
}

AudioClip& AudioTestScene::MakeMusicClip(float frequency, float seconds, int rate)
{
    const std::vector<std::int16_t> tone = Tone(frequency, seconds, 1, rate, 0.5f);
    std::vector<UInt8> packets = EncodeIMA4(tone.data(), tone.size(), 1);
    AudioStreamBasicDescription description{};
    description.mSampleRate = rate;
    description.mFormatID = kAudioFormatAppleIMA4;
    // With one channel a packet is a single channel block; more channels would need one block
    // each.
    description.mBytesPerPacket = kIMA4BytesPerChannelBlock;
    description.mFramesPerPacket = kIMA4FramesPerPacket;
    description.mChannelsPerFrame = 1;
    std::vector<AudioClipPacketDescription> table(packets.size() / kIMA4BytesPerChannelBlock);
    for (size_t i = 0; i < table.size(); ++i)
    {
        // Packets have equal size and lie end to end, so packet 2 starts at 2 * 34 = 68.
        table[i].mStartOffset = static_cast<SInt64>(i * kIMA4BytesPerChannelBlock);
        // 0 means the count does not vary: the description's frames per packet applies.
        table[i].mVariableFramesInPacket = 0;
        table[i].mDataByteSize = kIMA4BytesPerChannelBlock;
    }
    AudioClip* clip = static_cast<AudioClip*>(Object::Produce(ClassID(AudioClip)));
    clip->SetCompressedData(description, std::move(table), kIMA4BytesPerChannelBlock, std::move(packets));
    m_Objects.push_back(clip->GetInstanceID());
    return *clip;
}

AudioSource& AudioTestScene::AddSource(const Vector3f& position, AudioClip* clip)
{
    Zelvo::GameObject* gameObject = CreateGameObjectWithComponents("Source", {"Transform"});
    // Only the game object is recorded for deletion, not the source attached to it.
    m_Objects.push_back(gameObject->GetInstanceID());
    gameObject->QueryComponent<Transform>()->SetPosition(position);
    AudioSource* source = static_cast<AudioSource*>(Object::Produce(ClassID(AudioSource)));
    // Set before the source is attached, so that joining the game object does not start it.
    source->SetPlayOnAwake(false);
    source->SetClip(clip);
    gameObject->AddComponentInternal(source);
    return *source;
}

AudioListener& AudioTestScene::AddListener(const Vector3f& position)
{
    Zelvo::GameObject* gameObject = CreateGameObjectWithComponents("Listener", {"Transform"});
    m_Objects.push_back(gameObject->GetInstanceID());
    gameObject->QueryComponent<Transform>()->SetPosition(position);
    AudioListener* listener = static_cast<AudioListener*>(Object::Produce(ClassID(AudioListener)));
    listener->SetVelocityUpdateMode(kVelocityUpdateModeDynamic);
    gameObject->AddComponentInternal(listener);
    return *listener;
}

std::vector<float> AudioTestScene::Render(float seconds)
{
    const int frameSamples = kLoopbackSampleRate / 30;
    // Rounds to whole frames of 1/30 s: 0.2 s is 6 frames, and less than half a frame renders
    // nothing.
    const int frames = static_cast<int>(std::lround(seconds * 30.0f));
    std::vector<float> samples;
    for (int i = 0; i < frames; ++i)
    {
        RenderLoopbackAudio(frameSamples, samples);
        // Updating after every frame, not once at the end, lets finished sounds be handled and
        // music buffers refilled in the course of a long render.
        m_Manager->Update();
        AudioQueuePumpCallbacks();
    }
    return samples;
}

// Samples are interleaved, so the index modulo the channel count picks the side. For 0.5, 0, -0.5,
// 0 the left is 0.5, the right 0 and both together 0.354; no samples give 0.
float AudioTestScene::RMS(const std::vector<float>& samples, int channel)
{
    double sum = 0.0;
    size_t count = 0;
    for (size_t i = 0; i < samples.size(); ++i)
    {
        if (channel >= 0 && static_cast<int>(i % kLoopbackChannels) != channel)
            continue;
        sum += samples[i] * samples[i];
        ++count;
    }
    return count > 0 ? static_cast<float>(std::sqrt(sum / count)) : 0.0f;
}

float AudioTestScene::ToneFrequency(const std::vector<float>& samples)
{
    int crossings = 0;
    int first = -1;
    int last = -1;
    const int frames = static_cast<int>(samples.size() / kLoopbackChannels);
    for (int i = 1; i < frames; ++i)
    {
        // Zero counts as the upper side, so a sample of exactly 0 on the way up is one crossing,
        // not two.
        if (samples[(i - 1) * kLoopbackChannels] < 0.0f && samples[i * kLoopbackChannels] >= 0.0f)
        {
            if (first < 0)
                first = i;
            last = i;
            ++crossings;
        }
    }
    // One cycle needs two crossings; this also keeps the division below from meeting a zero span.
    if (crossings < 2)
        return 0.0f;
    // Crossings enclose one cycle fewer than their number: 11 of them over 1000 frames are 10
    // cycles, or 10 * rate / 1000 Hz.
    return static_cast<float>(crossings - 1) * kLoopbackSampleRate / static_cast<float>(last - first);
}
