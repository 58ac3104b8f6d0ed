/*
 * Plays a component's clips through OpenAL: one main channel for the assigned clip plus a list of
 * one-shots that this code allocates and deletes. Play and PlayOneShot open a channel through
 * CreateChannel, which pushes gain, pitch and roll-off to the OpenAL source; later setters store
 * the new value and repeat the push for channels that have a source. Update and FixedUpdate both
 * lead to UpdateSpatial, which moves the sources with the game object and frees finished
 * one-shots. Source number 0 means that a channel has no OpenAL source, so it is tested before
 * direct OpenAL calls on an existing channel. Compressed clips take separate branches, since their
 * playback and time live in the music player.
 */
#include "Runtime/Audio/AudioSource.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/PlayerPlatform.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
const float kMinPitch = 0.1f;
const float kMaxPitch = 10.0f;
// Above 1000 units per second a position change is a jump, not a motion.
const float kMaxSquaredSpeed = 1000000.0f;

// NaN is tested first because both range comparisons are false for it and would let it through.
// Otherwise 0 becomes 0.1, 25 becomes 10, and 1.5 passes unchanged.
float ClampPitch(float pitch)
{
    // NaN is no pitch at all: the clip plays at its own speed (OpenAL would refuse it and keep the error).
    if (std::isnan(pitch))
        return 1.0f;
    if (pitch < kMinPitch)
        return kMinPitch;
    if (pitch > kMaxPitch)
        return kMaxPitch;
    return pitch;
}

// OpenAL refuses a negative gain and minimum or maximum gains outside [0, 1], keeping the old value and
// leaving an error behind; a volume that a fade took below 0 is silence, and one so large that its product
// with the listener's overflows is the largest gain there is (an infinite one, attenuated to 0 by distance,
// would be NaN in OpenAL's mixer, which plays it at full gain). Non-finite settings are refused before they
// get here; a NaN read from a damaged file is silence.
float OpenALGain(float gain)
{
    // The comparison is false for NaN as well as for zero and negative values, so all of them end
    // as 0.
    return gain > 0.0f ? std::min(gain, std::numeric_limits<float>::max()) : 0.0f;
}

// Limits a minimum or maximum gain to [0, 1]: 1.5 gives 1, -0.2 gives 0, and NaN gives 0 because
// it fails the comparison.
float OpenALGainBound(float gain)
{
    return gain > 0.0f ? std::min(gain, 1.0f) : 0.0f;
}

// OpenAL refuses a negative roll-off, keeping the old one and leaving an error behind: a source whose factor
// is below 0 is not attenuated at all.
float OpenALRolloff(float factor)
{
    return factor > 0.0f ? std::min(factor, std::numeric_limits<float>::max()) : 0.0f;
}

// The sample frames of the buffer attached to a source; 0 when it has none.
int BufferFrames(unsigned source)
{
    ALint buffer = 0;
    alGetSourcei(source, AL_BUFFER, &buffer);
    if (buffer == 0)
        return 0;
    ALint bytes = 0, channels = 0, bits = 0;
    alGetBufferi(static_cast<ALuint>(buffer), AL_SIZE, &bytes);
    alGetBufferi(static_cast<ALuint>(buffer), AL_CHANNELS, &channels);
    alGetBufferi(static_cast<ALuint>(buffer), AL_BITS, &bits);
    // 16-bit stereo gives 2 * 16 / 8 = 4 bytes per frame, so a buffer of 176400 bytes holds 44100
    // frames. The test below keeps a buffer that reports no format from dividing by zero.
    const int frameBytes = channels * bits / 8;
    return frameBytes > 0 ? bytes / frameBytes : 0;
}

// Without a time manager the answer is 0, which makes the velocity in UpdateSpatial zero while
// positions still get through.
float InverseDeltaTime()
{
    TimeManager* time = GetTimeManager();
    return time != nullptr ? time->GetInvDeltaTime() : 0.0f;
}
} // namespace

AudioSource::AudioSource(int mode)
    : Super(mode), m_Pitch(1.0f), m_Volume(1.0f), m_MinVolume(0.0f), m_MaxVolume(1.0f), m_RolloffFactor(0.1f),
      m_Loop(false), m_IgnoreListenerVolume(false), m_PlayOnAwake(true),
      m_VelocityUpdateMode(kVelocityUpdateModeAuto)
{
}

// One-shots are held by raw pointer and belong to this object, so they have to be stopped and
// deleted here.
AudioSource::~AudioSource()
{
    DeleteOneShots();
    m_Channel.Stop();
}

// The strings differ from the member names in places ("m_audioClip", "Loop"), so renaming a member
// must leave its string alone. The listener-volume flag and the velocity mode are not transferred
// here and keep what the constructor or a setter gave them.
template <class TransferFunction>
void AudioSource::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_AudioClip, "m_audioClip", 2);
    transfer.Transfer(m_PlayOnAwake, "m_PlayOnAwake", 2048);
    transfer.Align();
    transfer.Transfer(m_Volume, "m_Volume", 2048);
    transfer.Transfer(m_Pitch, "m_Pitch", 2048);
    transfer.Transfer(m_MinVolume, "m_MinVolume");
    transfer.Transfer(m_MaxVolume, "m_MaxVolume");
    transfer.Transfer(m_RolloffFactor, "m_RolloffFactor");
    transfer.Transfer(m_Loop, "Loop");
    // Replacement happens on reading alone, and each fallback equals the constructor's default.
    // Finite values pass even when out of range; CheckConsistency limits the pitch, and the gains
    // and roll-off are limited when they are sent to OpenAL.
    if (TransferFunction::IsReading())
    {
        // The channel takes these as they are: a NaN would silence the source or the mix.
        m_FileValues.Replace(m_Volume, 1.0f, "m_Volume");
        m_FileValues.Replace(m_Pitch, 1.0f, "m_Pitch");
        m_FileValues.Replace(m_MinVolume, 0.0f, "m_MinVolume");
        m_FileValues.Replace(m_MaxVolume, 1.0f, "m_MaxVolume");
        m_FileValues.Replace(m_RolloffFactor, 0.1f, "m_RolloffFactor");
    }
}

IMPLEMENT_OBJECT_CLASS(AudioSource);
IMPLEMENT_OBJECT_SERIALIZE(AudioSource);

float AudioSource::ListenerFactor() const
{
    if (m_IgnoreListenerVolume)
        return 1.0f;
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr ? manager->GetVolume() : 1.0f;
}

float AudioSource::ChannelVolume(float volume) const
{
    const float listener = ListenerFactor();
    const float value = volume * listener;
    if (value < m_MinVolume * listener)
        return m_MinVolume * listener;
    if (value > m_MaxVolume * listener)
        return m_MaxVolume * listener;
    return value;
}

// The channel gets a volume already held within the bounds, while OpenAL gets the unbounded gain
// and the two bounds separately, because it applies them itself after distance attenuation.
// Clamping the gain beforehand would change how a loud source fades with distance.
void AudioSource::ApplySettings(AudioChannel& channel, float volume, bool loop)
{
    channel.SetVolume(ChannelVolume(volume));
    const unsigned source = channel.GetSource();
    alSourcef(source, AL_GAIN, OpenALGain(volume * ListenerFactor()));
    alSourcef(source, AL_MIN_GAIN, OpenALGainBound(m_MinVolume * ListenerFactor()));
    alSourcef(source, AL_MAX_GAIN, OpenALGainBound(m_MaxVolume * ListenerFactor()));
    alSourcef(source, AL_ROLLOFF_FACTOR, OpenALRolloff(m_RolloffFactor));
    // Sent without a clamp: this relies on SetPitch and CheckConsistency keeping m_Pitch within
    // range.
    alSourcef(source, AL_PITCH, m_Pitch);
    channel.SetLoop(loop);
}

bool AudioSource::CreateChannel(AudioClip* clip, AudioChannel& channel, float volume, bool loop)
{
    if (!channel.Create(clip, loop))
        return false;
    ApplySettings(channel, volume, loop);
    // Settles the velocity mode and, for a dynamic source, places the main channel at once. A new
    // one-shot is not in m_OneShots yet, so this call does not reach it; PlayOneShot pushes its
    // position itself.
    Update();
    return true;
}

// Sends the position without a velocity, so a sound starts in the right place instead of waiting
// for the next spatial update. The z axis is negated because OpenAL's coordinates are
// right-handed; UpdateSpatial must flip it the same way.
void AudioSource::PushPosition(unsigned source)
{
    Transform* transform = GetGameObject().QueryComponent<Transform>();
    if (transform == nullptr)
        return;
    const Vector3f position = transform->GetPosition();
    const float openAL[3] = {position.x, position.y, -position.z};
    alSourcefv(source, AL_POSITION, openAL);
}

void AudioSource::Play()
{
    if (!IsActive())
        return;
    if (m_Channel.GetSource() == 0)
    {
        // Compressed music goes to the music player and needs no source of its own: while the audio
        // session is inactive none can be made, and the player holds the start back until it is active.
        if (!CreateChannel(GetClip(), m_Channel, m_Volume, m_Loop))
            return;
    }
    // Asked again because CreateChannel can succeed without giving the channel a source, as with
    // compressed music.
    if (m_Channel.GetSource() != 0)
        PushPosition(m_Channel.GetSource());
    m_Channel.Play();
}

// Plays a clip beside the main channel, unlooped, at volumeScale times the source's volume: 0.5 on
// a source at 0.4 gives 0.2 before the listener and the bounds. The scale is kept so that later
// volume changes can work out the product again.
void AudioSource::PlayOneShot(AudioClip* clip, float volumeScale)
{
    if (!IsActive())
        return;
    if (!CHECK_FINITE_SETTING(volumeScale, "the volume scale of AudioSource.PlayOneShot", GetInstanceID()))
        return;
    OneShot* oneShot = new OneShot();
    oneShot->clip = clip;
    CreateChannel(clip, oneShot->channel, volumeScale * m_Volume, false);
    oneShot->volumeScale = volumeScale;
    // The source decides, not CreateChannel's result: UpdateSpatial treats a one-shot without a
    // source as finished, so one is not added to the list.
    if (oneShot->channel.GetSource() == 0)
    {
        delete oneShot;
        return;
    }
    PushPosition(oneShot->channel.GetSource());
    oneShot->channel.Play();
    // From here the list owns the object; UpdateSpatial deletes it when it has finished,
    // DeleteOneShots when all are dropped.
    m_OneShots.push_back(oneShot);
}

void AudioSource::Pause()
{
    m_Channel.Pause();
}

void AudioSource::Stop()
{
    m_Channel.Stop();
}

bool AudioSource::IsPlaying()
{
    return m_Channel.GetSource() != 0 && m_Channel.IsPlaying();
}

float AudioSource::GetTime()
{
    AudioClip* clip = GetClip();
    // Tested before the source, since compressed music can have a playing time without an OpenAL
    // source.
    if (clip != nullptr && clip->IsAppleNative())
        return m_Channel.GetMusicTime();
    if (m_Channel.GetSource() == 0)
        return 0.0f;
    if (m_Channel.IsStreamed())
        return m_Channel.GetStreamTime();
    if (clip == nullptr || clip->GetFrequency() <= 0)
        return 0.0f;
    // The offset counts sample frames, so 22050 at 44100 Hz is 0.5 s.
    ALint offset = 0;
    alGetSourcei(m_Channel.GetSource(), AL_SAMPLE_OFFSET, &offset);
    return static_cast<float>(offset) / static_cast<float>(clip->GetFrequency());
}

void AudioSource::SetTime(float seconds)
{
    if (!CHECK_FINITE_SETTING(seconds, "AudioSource.time", GetInstanceID()))
        return;
    // Reaches the channel before the returns below, so the new time is passed on even for
    // compressed music or when there is no source.
    m_Channel.SetTime(seconds);
    AudioClip* clip = GetClip();
    // Compressed music keeps its time in the music player: its channel's source holds no buffer to move in.
    if (clip == nullptr || clip->IsAppleNative())
        return;
    // Truncated toward zero first: a time a hair below 0 is the clip's first sample.
    const float samples = std::trunc(seconds * static_cast<float>(clip->GetFrequency()));
    if (m_Channel.GetSource() == 0)
        return;
    if (m_Channel.IsStreamed())
    {
        m_Channel.SeekStream(seconds);
        return;
    }
    // OpenAL refuses an offset outside the buffer and keeps the error for whatever call comes next, while the
    // play before it would have started the source from where it stood: such a time is refused.
    const int frames = BufferFrames(m_Channel.GetSource());
    // For a clip of 44100 frames at 44100 Hz, 0.5 s is frame 22050 and is accepted, while 1.0 s is
    // frame 44100, one past the last, and is refused. A source without a buffer has 0 frames, so
    // every time is refused.
    if (!(samples >= 0.0f && samples < static_cast<float>(frames)))
    {
        ZELVO_LOG(Format("Setting AudioSource.time to %.2f is refused: the clip '%s' is %.2f s long.",
                         seconds, clip->GetName().c_str(),
                         clip->GetFrequency() > 0 ? static_cast<double>(frames) / clip->GetFrequency() : 0.0),
                  kLogError, GetInstanceID());
        return;
    }
    // On a source that is not playing, OpenAL keeps an offset for the next play; starting first
    // makes the jump take effect now. A paused or stopped source is therefore started by setting
    // its time.
    alSourcePlay(m_Channel.GetSource());
    alSourcei(m_Channel.GetSource(), AL_SAMPLE_OFFSET, static_cast<int>(samples));
}

AudioClip* AudioSource::GetClip() const
{
    return m_AudioClip.GetInstanceID() != 0 ? m_AudioClip.Get() : nullptr;
}

void AudioSource::SetClip(AudioClip* clip)
{
    const int instanceID = clip != nullptr ? clip->GetInstanceID() : 0;
    // Assigning the clip already set leaves the playback untouched.
    if (instanceID == m_AudioClip.GetInstanceID())
        return;
    // The main channel still plays the old clip and is stopped before the reference changes;
    // one-shots have clips of their own and play on.
    m_Channel.Stop();
    m_AudioClip = clip;
    SetDirty();
}

void AudioSource::SetVolume(float volume)
{
    if (!CHECK_FINITE_SETTING(volume, "AudioSource.volume", GetInstanceID()))
        return;
    m_Channel.SetVolume(ChannelVolume(volume));
    if (m_Channel.GetSource() != 0)
        alSourcef(m_Channel.GetSource(), AL_GAIN, OpenALGain(volume * ListenerFactor()));
    for (OneShot* oneShot : m_OneShots)
    {
        // One-shots follow the source's volume through their own scale, so their balance with the
        // main channel holds.
        const float nominal = volume * oneShot->volumeScale;
        oneShot->channel.SetVolume(ChannelVolume(nominal));
        if (oneShot->channel.GetSource() != 0)
            alSourcef(oneShot->channel.GetSource(), AL_GAIN, OpenALGain(nominal * ListenerFactor()));
    }
    // The value is stored as given, even below 0 or above the maximum; limits are applied each
    // time it is sent out, so changing a bound later works from the original volume.
    m_Volume = volume;
    SetDirty();
}

// The listener's volume scales the bounds as well as the gain, so all three are sent again.
// Sending the gain alone would leave the old minimum holding the sound up after the listener was
// turned down.
void AudioSource::ApplyVolume()
{
    auto apply = [this](AudioChannel& channel, float nominal)
    {
        channel.SetVolume(ChannelVolume(nominal));
        const unsigned source = channel.GetSource();
        if (source == 0)
            return;
        alSourcef(source, AL_GAIN, OpenALGain(nominal * ListenerFactor()));
        alSourcef(source, AL_MIN_GAIN, OpenALGainBound(m_MinVolume * ListenerFactor()));
        alSourcef(source, AL_MAX_GAIN, OpenALGainBound(m_MaxVolume * ListenerFactor()));
    };
    apply(m_Channel, m_Volume);
    for (OneShot* oneShot : m_OneShots)
        apply(oneShot->channel, m_Volume * oneShot->volumeScale);
}

void AudioSource::SetPitch(float pitch)
{
    pitch = ClampPitch(pitch);
    if (m_Channel.GetSource() != 0)
        AudioManager::SetSourcePitch(m_Channel.GetSource(), pitch);
    for (OneShot* oneShot : m_OneShots)
    {
        if (oneShot->channel.GetSource() != 0)
            AudioManager::SetSourcePitch(oneShot->channel.GetSource(), pitch);
    }
    // Stores the clamped pitch, so GetPitch can answer something other than what was passed in.
    m_Pitch = pitch;
    SetDirty();
}

void AudioSource::SetMinVolume(float volume)
{
    if (!CHECK_FINITE_SETTING(volume, "AudioSource.minVolume", GetInstanceID()))
        return;
    // Stored before ApplyVolume, which reads the member.
    m_MinVolume = volume;
    ApplyVolume();
    SetDirty();
}

void AudioSource::SetMaxVolume(float volume)
{
    if (!CHECK_FINITE_SETTING(volume, "AudioSource.maxVolume", GetInstanceID()))
        return;
    m_MaxVolume = volume;
    ApplyVolume();
    SetDirty();
}

void AudioSource::SetRolloffFactor(float factor)
{
    if (!CHECK_FINITE_SETTING(factor, "AudioSource.rolloffFactor", GetInstanceID()))
        return;
    m_RolloffFactor = factor;
    if (m_Channel.GetSource() != 0)
        alSourcef(m_Channel.GetSource(), AL_ROLLOFF_FACTOR, OpenALRolloff(m_RolloffFactor));
    for (OneShot* oneShot : m_OneShots)
    {
        if (oneShot->channel.GetSource() != 0)
            alSourcef(oneShot->channel.GetSource(), AL_ROLLOFF_FACTOR, OpenALRolloff(m_RolloffFactor));
    }
    SetDirty();
}

void AudioSource::SetLoop(bool loop)
{
    // One-shots are left out on purpose of their kind: PlayOneShot creates them without looping,
    // and a looping one would not finish and be freed.
    m_Loop = loop;
    m_Channel.SetLoop(loop);
    SetDirty();
}

void AudioSource::SetIgnoreListenerVolume(bool ignore)
{
    m_IgnoreListenerVolume = ignore;
    SetVolume(m_Volume);
}

void AudioSource::SetPlayOnAwake(bool play)
{
    m_PlayOnAwake = play;
    SetDirty();
}

// Acts while the mode is still automatic and a game object exists. Once a definite mode is found
// it stays, even if the object's components change, until SetVelocityUpdateMode sets another.
void AudioSource::ResolveVelocityUpdateModeOnce()
{
    if (m_VelocityUpdateMode == kVelocityUpdateModeAuto && GetGameObjectPtr() != nullptr)
        m_VelocityUpdateMode = AudioManager::ResolveVelocityUpdateMode(GetGameObject());
}

void AudioSource::Update()
{
    ResolveVelocityUpdateModeOnce();
    if (m_VelocityUpdateMode == kVelocityUpdateModeDynamic)
        UpdateSpatial();
}

// A dynamic source is refreshed from the fixed step too, by way of Update; a fixed one is
// refreshed here and not in Update.
void AudioSource::FixedUpdate()
{
    ResolveVelocityUpdateModeOnce();
    if (m_VelocityUpdateMode == kVelocityUpdateModeFixed)
        UpdateSpatial();
    else if (m_VelocityUpdateMode == kVelocityUpdateModeDynamic)
        Update();
}

void AudioSource::UpdateSpatial()
{
    if (m_Channel.GetSource() == 0 && m_OneShots.empty())
        return;
    Zelvo::GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    if (transform == nullptr)
        return;
    const Vector3f world = transform->GetPosition();
    const Vector3f position(world.x, world.y, -world.z);
    // Velocity is the distance since the last refresh times the inverse time step. At 50 steps per
    // second a move of 1 unit gives 50 units per second, while a move of 30 gives 1500, counts as
    // a jump and is sent as zero, so a teleport causes no Doppler sweep.
    Vector3f velocity = (position - m_LastPosition) * InverseDeltaTime();
    m_LastPosition = position;
    if (SqrMagnitude(velocity) > kMaxSquaredSpeed)
        velocity = Vector3f();
    const float p[3] = {position.x, position.y, position.z};
    const float v[3] = {velocity.x, velocity.y, velocity.z};

    if (m_Channel.GetSource() != 0 && !m_Channel.CheckFinished())
    {
        alSourcefv(m_Channel.GetSource(), AL_POSITION, p);
        alSourcefv(m_Channel.GetSource(), AL_VELOCITY, v);
    }
    // The index advances only past one-shots that stay. A finished one is overwritten by the last
    // entry, which must then be examined at the same index: [A, B, C] with A finished becomes [C,
    // B], and C is next. The order of the list is therefore not kept.
    for (size_t i = 0; i < m_OneShots.size();)
    {
        OneShot* oneShot = m_OneShots[i];
        if (oneShot->channel.GetSource() != 0)
            oneShot->channel.CheckFinished();
        // Asked a second time because CheckFinished may have released the source.
        if (oneShot->channel.GetSource() != 0)
        {
            alSourcefv(oneShot->channel.GetSource(), AL_POSITION, p);
            alSourcefv(oneShot->channel.GetSource(), AL_VELOCITY, v);
            ++i;
            continue;
        }
        m_OneShots[i] = m_OneShots.back();
        m_OneShots.pop_back();
        delete oneShot;
    }
}

void AudioSource::DeleteOneShots()
{
    for (OneShot* oneShot : m_OneShots)
    {
        if (oneShot->channel.GetSource() != 0)
            oneShot->channel.Stop();
        delete oneShot;
    }
    m_OneShots.clear();
}

void AudioSource::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    m_FileValues.Name(*this, "audio source");
    if ((mode & 1) == 0 && m_Channel.GetSource() != 0)
        ApplySettings(m_Channel, m_Volume, m_Loop);
    DeleteOneShots();
}

void AudioSource::CheckConsistency()
{
    Super::CheckConsistency();
    // A loaded pitch reaches the member without passing through SetPitch, and ApplySettings sends
    // it to OpenAL as it stands.
    m_Pitch = ClampPitch(m_Pitch);
}

void AudioSource::OnDeactivate(int mode)
{
    // This mode returns before the base class is told, so sounds play on.
    if (mode == 1)
        return;
    Super::OnDeactivate(mode);
    m_Channel.Stop();
    DeleteOneShots();
}

void AudioSource::AddToManager()
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->AddSource(GetInstanceID());
    if (m_PlayOnAwake && IsPlayModeActive())
    {
        // Playback is queued instead of started during registration; the callback checks the
        // conditions again when it runs.
        if (DelayedCallManager* calls = GetDelayedCallManager())
            calls->AddDelayedCall(&AudioSource::PlayOnAwakeCallback, this, -10.0f, nullptr, 0.0f, nullptr, 2);
    }
}

void AudioSource::RemoveFromManager()
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveSource(GetInstanceID());
}

void AudioSource::PlayHeldOnAwake()
{
    DelayedCallManager* calls = GetDelayedCallManager();
    if (calls == nullptr || !calls->HasDelayedCall(GetInstanceID(), &AudioSource::PlayOnAwakeCallback))
        return;
    // Cancelled before the direct call, so the queued one cannot start the clip a second time.
    calls->CancelDelayedCall(GetInstanceID(), &AudioSource::PlayOnAwakeCallback);
    PlayOnAwakeCallback(this, nullptr);
}

void AudioSource::PlayOnAwakeCallback(Object* object, void*)
{
    AudioSource* source = static_cast<AudioSource*>(object);
    // The flag, the play mode or the active state may have changed since the call was queued.
    if (!IsPlayModeActive() || !source->m_PlayOnAwake || !source->IsActive())
        return;
    // A main channel that a script has already started is left alone.
    if (source->m_Channel.GetSource() == 0 || !source->m_Channel.IsPlaying())
        source->Play();
}
