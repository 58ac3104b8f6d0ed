// Internal calls of ZelvoEngine.AudioSource, ZelvoEngine.AudioClip and ZelvoEngine.AudioListener: playback,
// the source's settings, the clip's length, and the listener volume and global pause of the audio manager.

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoUtility.h"

namespace
{
// Forwards script calls on sounds to the engine's source, clip and listener objects. Calls on an
// instance first turn the wrapper into a native pointer, through Source for audio sources, and
// answer zero, false or null when that fails. The listener's volume and pause take no instance:
// they act on the audio manager, and a missing manager is passed over without an exception. Two
// macros generate the plain property pairs, whose pasted names the table at the end must spell
// exactly.
AudioSource* Source(MonoObject* self)
{
    return WrapperToNativeOrThrow<AudioSource>(self);
}

// Each use defines a getter and a setter: volume with GetVolume and SetVolume gives
// AudioSource_get_volume and AudioSource_set_volume. After a failed conversion the getter answers
// 0.0 and the setter does nothing. Values are handed to the engine unclamped. A line added inside
// needs the trailing backslash, or the macro ends there.
#define SOURCE_FLOAT_PROPERTY(Name, Getter, Setter)                                                          \
    float AudioSource_get_##Name(MonoObject* self)                                                           \
    {                                                                                                        \
        AudioSource* source = Source(self);                                                                  \
        return source != nullptr ? source->Getter() : 0.0f;                                                  \
    }                                                                                                        \
    void AudioSource_set_##Name(MonoObject* self, float value)                                               \
    {                                                                                                        \
        if (AudioSource* source = Source(self))                                                              \
            source->Setter(value);                                                                           \
    }

// The same pairing for flags. The setter compares with 0, so a managed value of 2 still arrives as
// true; the getter's && gives exactly 0 or 1 on the way back.
#define SOURCE_BOOL_PROPERTY(Name, Getter, Setter)                                                           \
    ScriptingBool AudioSource_get_##Name(MonoObject* self)                                                   \
    {                                                                                                        \
        AudioSource* source = Source(self);                                                                  \
        return source != nullptr && source->Getter();                                                        \
    }                                                                                                        \
    void AudioSource_set_##Name(MonoObject* self, ScriptingBool value)                                       \
    {                                                                                                        \
        if (AudioSource* source = Source(self))                                                              \
            source->Setter(value != 0);                                                                      \
    }

// Six float and three flag properties make eighteen functions. They must stand before the table,
// which takes their addresses, and before the #undef lines.
SOURCE_FLOAT_PROPERTY(volume, GetVolume, SetVolume)
SOURCE_FLOAT_PROPERTY(pitch, GetPitch, SetPitch)
SOURCE_FLOAT_PROPERTY(time, GetTime, SetTime)
SOURCE_FLOAT_PROPERTY(minVolume, GetMinVolume, SetMinVolume)
SOURCE_FLOAT_PROPERTY(maxVolume, GetMaxVolume, SetMaxVolume)
SOURCE_FLOAT_PROPERTY(rolloffFactor, GetRolloffFactor, SetRolloffFactor)
SOURCE_BOOL_PROPERTY(loop, GetLoop, SetLoop)
SOURCE_BOOL_PROPERTY(ignoreListenerVolume, GetIgnoreListenerVolume, SetIgnoreListenerVolume)
SOURCE_BOOL_PROPERTY(playOnAwake, GetPlayOnAwake, SetPlayOnAwake)
#undef SOURCE_FLOAT_PROPERTY
#undef SOURCE_BOOL_PROPERTY

MonoObject* AudioSource_get_clip(MonoObject* self)
{
    AudioSource* source = Source(self);
    // The null written here covers only a failed self. For a live source, whatever GetClip answers
    // goes straight to GetMonoWrapper.
    return source != nullptr ? GetMonoWrapper(source->GetClip()) : nullptr;
}

void AudioSource_set_clip(MonoObject* self, MonoObject* clip)
{
    // A null or destroyed clip clears the source's clip.
    if (AudioSource* source = Source(self))
        source->SetClip(WrapperToNativeOptional<AudioClip>(clip));
}

// Read-only, so it is written out by hand: the flag macro would also define a setter.
ScriptingBool AudioSource_get_isPlaying(MonoObject* self)
{
    AudioSource* source = Source(self);
    return source != nullptr && source->IsPlaying();
}

// The mode travels as a bare int, here and in the setter, with no range check in either binding.
// After a failed conversion the answer is 0, so only the exception marks the failure.
int AudioSource_get_velocityUpdateMode(MonoObject* self)
{
    AudioSource* source = Source(self);
    return source != nullptr ? source->GetVelocityUpdateMode() : 0;
}

void AudioSource_set_velocityUpdateMode(MonoObject* self, int mode)
{
    if (AudioSource* source = Source(self))
        source->SetVelocityUpdateMode(mode);
}

// Play, Stop and Pause share one shape: the engine call runs only for a live source and nothing is
// returned, so a script that needs the state must ask isPlaying.
void AudioSource_Play(MonoObject* self)
{
    if (AudioSource* source = Source(self))
        source->Play();
}

void AudioSource_Stop(MonoObject* self)
{
    if (AudioSource* source = Source(self))
        source->Stop();
}

void AudioSource_Pause(MonoObject* self)
{
    if (AudioSource* source = Source(self))
        source->Pause();
}

// The source is converted first, so when both arguments are dead only the source is reported.
// Unlike set_clip, where a null clip has a meaning, a null clip raises here and nothing is played.
void AudioSource_PlayOneShot(MonoObject* self, MonoObject* clip, float volumeScale)
{
    AudioSource* source = Source(self);
    if (source == nullptr)
        return;
    if (AudioClip* native = WrapperToNativeOrThrow<AudioClip>(clip))
        source->PlayOneShot(native, volumeScale);
}

// Clips have no helper like Source, so both clip getters convert self directly. A length of 0.0 is
// also the answer after a failed conversion.
float AudioClip_get_length(MonoObject* self)
{
    AudioClip* clip = WrapperToNativeOrThrow<AudioClip>(self);
    return clip != nullptr ? clip->GetLength() : 0.0f;
}

// False covers a clip that isn't ready as well as a dead wrapper; only the second raises.
ScriptingBool AudioClip_get_isReadyToPlay(MonoObject* self)
{
    AudioClip* clip = WrapperToNativeOrThrow<AudioClip>(self);
    return clip != nullptr && clip->IsReadyToPlay();
}

// A static property, so there is no self to convert and nothing to raise. Without a manager it
// answers 1.0, not the 0.0 of the source getters, so a script sees an unscaled volume.
float AudioListener_get_volume()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr ? manager->GetVolume() : 1.0f;
}

// The value is dropped when there is no manager: a script that sets 0.3 then still reads 1.0 from
// get_volume.
void AudioListener_set_volume(float volume)
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->SetVolume(volume);
}

// A missing manager reads as not paused.
ScriptingBool AudioListener_get_pause()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr && manager->GetPause();
}

// Like the volume, a pause request made without a manager is lost and isn't applied later by this
// binding.
void AudioListener_set_pause(ScriptingBool paused)
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->SetPause(paused != 0);
}

// Belongs to a listener instance, unlike volume and pause above, so a dead self raises here.
int AudioListener_get_velocityUpdateMode(MonoObject* self)
{
    AudioListener* listener = WrapperToNativeOrThrow<AudioListener>(self);
    return listener != nullptr ? listener->GetVelocityUpdateMode() : 0;
}

void AudioListener_set_velocityUpdateMode(MonoObject* self, int mode)
{
    if (AudioListener* listener = WrapperToNativeOrThrow<AudioListener>(self))
        listener->SetVelocityUpdateMode(mode);
}

// Properties are listed with get_ and set_ names, methods with the INTERNAL_CALL_ prefix. Mono
// calls these functions by address and doesn't compare the C++ signature with the managed
// declaration, so a changed parameter list must be changed on both sides together.
const InternalCallEntry kAudioBindings[] = {
    ZELVO_ICALL("AudioSource::get_volume", AudioSource_get_volume),
    ZELVO_ICALL("AudioSource::set_volume", AudioSource_set_volume),
    ZELVO_ICALL("AudioSource::get_pitch", AudioSource_get_pitch),
    ZELVO_ICALL("AudioSource::set_pitch", AudioSource_set_pitch),
    ZELVO_ICALL("AudioSource::get_time", AudioSource_get_time),
    ZELVO_ICALL("AudioSource::set_time", AudioSource_set_time),
    ZELVO_ICALL("AudioSource::get_clip", AudioSource_get_clip),
    ZELVO_ICALL("AudioSource::set_clip", AudioSource_set_clip),
    ZELVO_ICALL("AudioSource::INTERNAL_CALL_Play", AudioSource_Play),
    ZELVO_ICALL("AudioSource::INTERNAL_CALL_Stop", AudioSource_Stop),
    ZELVO_ICALL("AudioSource::INTERNAL_CALL_Pause", AudioSource_Pause),
    ZELVO_ICALL("AudioSource::get_isPlaying", AudioSource_get_isPlaying),
    ZELVO_ICALL("AudioSource::INTERNAL_CALL_PlayOneShot", AudioSource_PlayOneShot),
    ZELVO_ICALL("AudioSource::get_loop", AudioSource_get_loop),
    ZELVO_ICALL("AudioSource::set_loop", AudioSource_set_loop),
    ZELVO_ICALL("AudioSource::get_ignoreListenerVolume", AudioSource_get_ignoreListenerVolume),
    ZELVO_ICALL("AudioSource::set_ignoreListenerVolume", AudioSource_set_ignoreListenerVolume),
    ZELVO_ICALL("AudioSource::get_playOnAwake", AudioSource_get_playOnAwake),
    ZELVO_ICALL("AudioSource::set_playOnAwake", AudioSource_set_playOnAwake),
    ZELVO_ICALL("AudioSource::get_minVolume", AudioSource_get_minVolume),
    ZELVO_ICALL("AudioSource::set_minVolume", AudioSource_set_minVolume),
    ZELVO_ICALL("AudioSource::get_maxVolume", AudioSource_get_maxVolume),
    ZELVO_ICALL("AudioSource::set_maxVolume", AudioSource_set_maxVolume),
    ZELVO_ICALL("AudioSource::get_rolloffFactor", AudioSource_get_rolloffFactor),
    ZELVO_ICALL("AudioSource::set_rolloffFactor", AudioSource_set_rolloffFactor),
    ZELVO_ICALL("AudioSource::get_velocityUpdateMode", AudioSource_get_velocityUpdateMode),
    ZELVO_ICALL("AudioSource::set_velocityUpdateMode", AudioSource_set_velocityUpdateMode),
    ZELVO_ICALL("AudioClip::get_length", AudioClip_get_length),
    ZELVO_ICALL("AudioClip::get_isReadyToPlay", AudioClip_get_isReadyToPlay),
    ZELVO_ICALL("AudioListener::get_volume", AudioListener_get_volume),
    ZELVO_ICALL("AudioListener::set_volume", AudioListener_set_volume),
    ZELVO_ICALL("AudioListener::get_pause", AudioListener_get_pause),
    ZELVO_ICALL("AudioListener::set_pause", AudioListener_set_pause),
    ZELVO_ICALL("AudioListener::get_velocityUpdateMode", AudioListener_get_velocityUpdateMode),
    ZELVO_ICALL("AudioListener::set_velocityUpdateMode", AudioListener_set_velocityUpdateMode),
};
} // namespace

// Uses the same slot constant as the other binding tables here, so the slot alone doesn't tell the
// tables apart.
ZELVO_INTERNAL_CALL_TABLE(kBindingSlotBaseClasses, kAudioBindings);
