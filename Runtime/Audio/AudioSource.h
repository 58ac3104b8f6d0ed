#pragma once
// The component that plays clips at its game object's position: one main channel for its clip and any
// number of one-shots, each freed when it has finished. Registered with the audio manager while enabled
// on an active game object.

#include <vector>

#include "Runtime/Audio/AudioChannel.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/NonFiniteFileValues.h"

class AudioSource : public Behaviour
{
    DECLARE_OBJECT_CLASS(AudioSource, Behaviour)
    DECLARE_OBJECT_SERIALIZE(AudioSource)

public:
    struct OneShot
    {
        float volumeScale = 1.0f;
        AudioChannel channel;
        PPtr<AudioClip> clip;
    };

    explicit AudioSource(int mode);
    ~AudioSource() override;

    /// Re-applies the settings to a main channel that plays; drops every one-shot.
    void AwakeAfterLoad(int mode) override;
    /// Keeps the loaded pitch within [0.1, 10].
    void CheckConsistency() override;
    /// Outside a level load: stops the main channel and every one-shot.
    void OnDeactivate(int mode) override;
    void Update() override;
    void FixedUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    void Play();
    /// The player resumes: a play-on-awake still waiting for its delayed call plays now.
    void PlayHeldOnAwake();
    void PlayOneShot(AudioClip* clip, float volumeScale);
    void Pause();
    void Stop();
    bool IsPlaying();
    float GetTime();
    void SetTime(float seconds);

    AudioClip* GetClip() const;
    void SetClip(AudioClip* clip);
    float GetVolume() const { return m_Volume; }
    void SetVolume(float volume);
    float GetPitch() const { return m_Pitch; }
    void SetPitch(float pitch);
    float GetMinVolume() const { return m_MinVolume; }
    void SetMinVolume(float volume);
    float GetMaxVolume() const { return m_MaxVolume; }
    void SetMaxVolume(float volume);
    float GetRolloffFactor() const { return m_RolloffFactor; }
    void SetRolloffFactor(float factor);
    bool GetLoop() const { return m_Loop; }
    void SetLoop(bool loop);
    bool GetIgnoreListenerVolume() const { return m_IgnoreListenerVolume; }
    void SetIgnoreListenerVolume(bool ignore);
    bool GetPlayOnAwake() const { return m_PlayOnAwake; }
    void SetPlayOnAwake(bool play);
    int GetVelocityUpdateMode() const { return m_VelocityUpdateMode; }
    void SetVelocityUpdateMode(int mode) { m_VelocityUpdateMode = mode; }

    /// Volume, minimum and maximum gain again on every channel (the listener volume changed).
    void ApplyVolume();

    AudioChannel& GetMainChannel() { return m_Channel; }
    const std::vector<OneShot*>& GetOneShots() const { return m_OneShots; }

private:
    float ListenerFactor() const;
    float ChannelVolume(float volume) const;
    void ApplySettings(AudioChannel& channel, float volume, bool loop);
    bool CreateChannel(AudioClip* clip, AudioChannel& channel, float volume, bool loop);
    void PushPosition(unsigned source);
    void UpdateSpatial();
    void DeleteOneShots();
    void ResolveVelocityUpdateModeOnce();
    static void PlayOnAwakeCallback(Object* object, void* userData);

    AudioChannel m_Channel;
    PPtr<AudioClip> m_AudioClip;
    Vector3f m_LastPosition;
    float m_Pitch;
    float m_Volume;
    float m_MinVolume;
    float m_MaxVolume;
    float m_RolloffFactor;
    NonFiniteFileValues m_FileValues;
    bool m_Loop;
    bool m_IgnoreListenerVolume;
    bool m_PlayOnAwake;
    int m_VelocityUpdateMode;
    std::vector<OneShot*> m_OneShots;
};
