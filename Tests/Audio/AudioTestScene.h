#pragma once
// A scene that is heard: the audio manager on OpenAL Soft's loopback device, game objects with sources and
// listeners, clips made of tones, and the mix read back frame by frame.

#include <vector>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Math/Vector3.h"

class AudioTestScene
{
public:
    AudioTestScene();
    ~AudioTestScene();
    AudioTestScene(const AudioTestScene&) = delete;
    AudioTestScene& operator=(const AudioTestScene&) = delete;

    AudioManager& Manager() { return *m_Manager; }

    /// A sine tone of the clip format (1-4) at rate Hz.
    AudioClip& MakeToneClip(float frequency, float seconds, int format = kAudioFormatMono16, int rate = 22050,
                            float amplitude = 0.5f);
    /// The same tone as compressed music (IMA4 packets).
    AudioClip& MakeMusicClip(float frequency, float seconds, int rate = 22050);
    /// A game object at position with a source (not playing on awake) of clip.
    AudioSource& AddSource(const Vector3f& position, AudioClip* clip);
    AudioListener& AddListener(const Vector3f& position);
    Zelvo::GameObject& GameObjectOf(Zelvo::Component& component) { return component.GetGameObject(); }

    /// Mixes seconds of audio in frames of 1/30 s, running the audio update and the music pump after each.
    std::vector<float> Render(float seconds);

    /// Root mean square of one channel (0 left, 1 right) or of both (-1).
    static float RMS(const std::vector<float>& samples, int channel = -1);
    /// The tone's frequency from the rising zero crossings of the left channel.
    static float ToneFrequency(const std::vector<float>& samples);

private:
    AudioManager* m_Manager = nullptr;
    std::vector<int> m_Objects;
};
