/*
 * Checks what sources, one-shots, channels, listeners and the audio manager do by listening to the
 * mix and by reading OpenAL's state back. Every test builds its own AudioTestScene, adds objects
 * to it and alternates calls on them with Render. Playback advances only while audio is rendered,
 * so times and levels can be checked without real-time waits. Most levels are root mean squares,
 * compared with 0, with a floor or with a reference rendered under the same conditions.
 */
#include <AL/al.h>
#include <gtest/gtest.h>

#include "Runtime/Audio/AudioLoopback.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Tests/Audio/AudioTestScene.h"

namespace
{
// A 441 Hz tone: 50 samples per cycle at 22050 Hz, so a whole number of cycles fits any tenth of a second.
const float kTone = 441.0f;

TEST(AudioSource, IsSilentUntilPlayedAndAfterStop)
{
    AudioTestScene scene;
    // One unit straight ahead of the listener is the reference distance, so neither roll-off nor
    // panning favours a side.
    AudioSource& source = scene.AddSource(Vector3f(0, 0, 1), &scene.MakeToneClip(kTone, 2.0f));
    EXPECT_FLOAT_EQ(AudioTestScene::RMS(scene.Render(0.2f)), 0.0f);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_FLOAT_EQ(source.GetTime(), 0.0f);

    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    // A sine of amplitude 0.5 has an RMS of 0.5 / sqrt(2) = 0.354 before panning, so 0.1 tells
    // sound from silence with room to spare.
    EXPECT_GT(AudioTestScene::RMS(scene.Render(0.2f)), 0.1f);

    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    // Name 0 means the channel holds no OpenAL source: stopping gives it up instead of keeping it
    // stopped.
    EXPECT_EQ(source.GetMainChannel().GetSource(), 0u);
    EXPECT_FLOAT_EQ(AudioTestScene::RMS(scene.Render(0.2f)), 0.0f);
}

// One row of the gain test: the volumes to set and the level they must give.
struct GainCase
{
    const char* name;
    float volume;
    float maxVolume;
    float listenerVolume;
    bool ignoreListener;
    float expectedRatio; ///< RMS against the source at volume 1 with listener volume 1
};

class AudioSourceGain : public testing::TestWithParam<GainCase>
{
};

TEST_P(AudioSourceGain, ScalesTheRenderedLevel)
{
    const GainCase& c = GetParam();
    // The reference is rendered in a scene of its own, whose block ends before the next scene
    // begins: scenes share the one output device and the one manager slot.
    float reference = 0.0f;
    {
        AudioTestScene scene;
        AudioSource& source = scene.AddSource(Vector3f(0, 0, 1), &scene.MakeToneClip(kTone, 2.0f));
        source.Play();
        reference = AudioTestScene::RMS(scene.Render(0.5f));
    }
    AudioTestScene scene;
    AudioSource& source = scene.AddSource(Vector3f(0, 0, 1), &scene.MakeToneClip(kTone, 2.0f));
    scene.Manager().AddSource(source.GetInstanceID());
    source.SetMaxVolume(c.maxVolume);
    source.SetIgnoreListenerVolume(c.ignoreListener);
    // The limits are set before Play, the two volumes after it, so the volume changes must reach a
    // channel that is already playing.
    source.Play();
    source.SetVolume(c.volume);
    scene.Manager().SetVolume(c.listenerVolume);
    // Stops here if the reference is silent, since the ratio below divides by it.
    ASSERT_GT(reference, 0.1f);
    EXPECT_NEAR(AudioTestScene::RMS(scene.Render(0.5f)) / reference, c.expectedRatio, 0.03f);
}

// Short of the clamp, the expected ratio is volume times listener volume, with the listener
// counted as 1 when ignored: MutedListenerIgnored gives 0.5 * 1 = 0.5, MutedListener 1 * 0 = 0.
// The row names become test names, so they hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, AudioSourceGain,
                         testing::Values(GainCase{"HalfVolume", 0.5f, 1.0f, 1.0f, false, 0.5f},
                                         GainCase{"HalfListenerVolume", 1.0f, 1.0f, 0.5f, false, 0.5f},
                                         // Gain 2 is clamped by the maximum gain 1.
                                         GainCase{"VolumeAboveMaximum", 2.0f, 1.0f, 1.0f, false, 1.0f},
                                         GainCase{"MutedListenerIgnored", 0.5f, 1.0f, 0.0f, true, 0.5f},
                                         GainCase{"MutedListener", 1.0f, 1.0f, 0.0f, false, 0.0f}),
                         [](const testing::TestParamInfo<GainCase>& info)
                         { return std::string(info.param.name); });

TEST(AudioSource, ChannelVolumeAndGainFollowTheListenerVolume)
{
    AudioTestScene scene;
    AudioSource& source = scene.AddSource(Vector3f(), &scene.MakeToneClip(kTone, 1.0f));
    scene.Manager().AddSource(source.GetInstanceID());
    source.Play();
    source.SetVolume(2.0f);
    float gain = 0.0f;
    alGetSourcef(source.GetMainChannel().GetSource(), AL_GAIN, &gain);
    EXPECT_FLOAT_EQ(gain, 2.0f);
    EXPECT_FLOAT_EQ(source.GetMainChannel().GetVolume(), 1.0f);
    scene.Manager().SetVolume(0.5f);
    alGetSourcef(source.GetMainChannel().GetSource(), AL_GAIN, &gain);
    // AL_GAIN holds the plain product, 2.0 * 0.5 = 1.0. The channel's own volume is not that gain
    // cut to 1, which would read 1.0 here: it limits the source's 2.0 to 1.0 first and then halves
    // it.
    EXPECT_FLOAT_EQ(gain, 1.0f);
    EXPECT_FLOAT_EQ(source.GetMainChannel().GetVolume(), 0.5f);
    // Changing the volume at run time leaves the serialized setting as it was.
    EXPECT_FLOAT_EQ(scene.Manager().GetSerializedVolume(), 1.0f);
}

TEST(AudioSource, PositionSetsTheLeftAndRightEnergy)
{
    // The default listener stands at the origin facing world +z, so +x is on its right.
    for (float x : {5.0f, -5.0f})
    {
        // A new scene for each side, so that only one source is in the mix.
        AudioTestScene scene;
        AudioSource& source = scene.AddSource(Vector3f(x, 0, 0), &scene.MakeToneClip(kTone, 2.0f));
        source.Play();
        const std::vector<float> samples = scene.Render(0.3f);
        const float left = AudioTestScene::RMS(samples, 0);
        const float right = AudioTestScene::RMS(samples, 1);
        if (x > 0)
            EXPECT_GT(right, 2.0f * left) << "x = " << x;
        else
            EXPECT_GT(left, 2.0f * right) << "x = " << x;
    }
}

TEST(AudioSource, PitchScalesTheToneAndIsClamped)
{
    struct Case
    {
        float pitch;
        float stored;
    };
    // The stored pitch is held to 0.1 to 10: 0.05 is raised to 0.1 and 20 lowered to 10.
    for (const Case& c : {Case{2.0f, 2.0f}, Case{0.5f, 0.5f}, Case{0.05f, 0.1f}, Case{20.0f, 10.0f}})
    {
        AudioTestScene scene;
        // Four seconds of tone still last two at pitch 2, well beyond the half second rendered.
        AudioSource& source = scene.AddSource(Vector3f(0, 0, 1), &scene.MakeToneClip(kTone, 4.0f));
        source.SetPitch(c.pitch);
        EXPECT_FLOAT_EQ(source.GetPitch(), c.stored);
        // For clamped pitches only the stored value is checked; the tone is measured for those
        // kept as given.
        if (c.pitch != c.stored)
            continue;
        source.Play();
        // Pitch 2 must give 882 Hz, within 2 percent, or about 17.6 Hz.
        EXPECT_NEAR(AudioTestScene::ToneFrequency(scene.Render(0.5f)), kTone * c.pitch,
                    kTone * c.pitch * 0.02f)
            << "pitch " << c.pitch;
    }
}

TEST(AudioSource, PauseKeepsThePositionAndPlayResumesIt)
{
    AudioTestScene scene;
    AudioSource& source = scene.AddSource(Vector3f(0, 0, 1), &scene.MakeToneClip(kTone, 4.0f));
    source.Play();
    scene.Render(0.5f);
    source.Pause();
    const float paused = source.GetTime();
    EXPECT_NEAR(paused, 0.5f, 0.05f);
    // Rendering goes on during the pause, so an unchanged time afterwards shows that the source
    // stood still.
    EXPECT_FLOAT_EQ(AudioTestScene::RMS(scene.Render(0.5f)), 0.0f);
    EXPECT_FLOAT_EQ(source.GetTime(), paused);

    source.Play();
    EXPECT_GT(AudioTestScene::RMS(scene.Render(0.5f)), 0.1f);
    EXPECT_NEAR(source.GetTime(), paused + 0.5f, 0.05f);

    // Setting the time of a paused source resumes it there: 1.5 s at 22050 Hz is sample 33075.
    source.Pause();
    source.SetTime(1.5f);
    ALint offset = 0;
    // OpenAL counts this offset in the clip's own samples, so it does not depend on the rate of
    // the mix.
    alGetSourcei(source.GetMainChannel().GetSource(), AL_SAMPLE_OFFSET, &offset);
    EXPECT_EQ(offset, 33075);
    EXPECT_TRUE(source.IsPlaying());
}

TEST(AudioManager, GlobalPauseResumesExactlyWhatPlayed)
{
    AudioTestScene scene;
    AudioClip& clip = scene.MakeToneClip(kTone, 4.0f);
    AudioSource& playing = scene.AddSource(Vector3f(0, 0, 1), &clip);
    AudioSource& pausedByScript = scene.AddSource(Vector3f(0, 0, 1), &clip);
    for (AudioSource* source : {&playing, &pausedByScript})
    {
        scene.Manager().AddSource(source->GetInstanceID());
        source->Play();
    }
    // The one-shot has a channel of its own, and pausing the source leaves it playing. The global
    // pause thus meets one source with a paused main channel and a sounding one-shot, and must
    // treat them differently.
    pausedByScript.PlayOneShot(&clip, 1.0f);
    pausedByScript.Pause();
    scene.Render(0.2f);

    scene.Manager().SetPause(true);
    EXPECT_TRUE(scene.Manager().GetPause());
    float gain = 1.0f;
    alGetListenerf(AL_GAIN, &gain);
    EXPECT_FLOAT_EQ(gain, 0.0f);
    const float time = playing.GetTime();
    scene.Render(0.3f);
    // Exact equality holds because a paused source's sample offset does not move, however much is
    // rendered.
    EXPECT_FLOAT_EQ(playing.GetTime(), time);

    scene.Manager().SetPause(false);
    alGetListenerf(AL_GAIN, &gain);
    EXPECT_FLOAT_EQ(gain, 1.0f);
    EXPECT_TRUE(playing.IsPlaying());
    // Resuming must not start what was already paused before the global pause.
    EXPECT_FALSE(pausedByScript.IsPlaying());
    // The one-shot that played at the pause plays again.
    ALint state = AL_INITIAL;
    alGetSourcei(pausedByScript.GetOneShots().at(0)->channel.GetSource(), AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_PLAYING);
}

TEST(AudioSource, RolloffFollowsTheInverseDistanceClampedModel)
{
    // Reference distance 1 and roll-off 1: gain = 1 / (1 + (d - 1)), so 2 m halves and 4 m quarters it.
    float reference = 0.0f;
    // Distance 1 has to come first: its level is the reference the other two are divided by. All
    // three lie straight ahead, so panning does not change between them.
    for (float distance : {1.0f, 2.0f, 4.0f})
    {
        AudioTestScene scene;
        AudioSource& source = scene.AddSource(Vector3f(0, 0, distance), &scene.MakeToneClip(kTone, 2.0f));
        source.SetRolloffFactor(1.0f);
        source.Play();
        const float level = AudioTestScene::RMS(scene.Render(0.3f));
        if (distance == 1.0f)
            reference = level;
        else
            EXPECT_NEAR(level / reference, 1.0f / distance, 0.02f) << distance << " m";
    }
}

TEST(AudioSource, FinishedOneShotsAreCollectedInPlaceOrder)
{
    AudioTestScene scene;
    AudioClip& shortClip = scene.MakeToneClip(kTone, 0.1f);
    AudioClip& longClip = scene.MakeToneClip(kTone, 2.0f);
    AudioSource& source = scene.AddSource(Vector3f(0, 0, 1), nullptr);
    source.SetVelocityUpdateMode(kVelocityUpdateModeDynamic);
    source.PlayOneShot(&shortClip, 1.0f);
    source.PlayOneShot(&longClip, 1.0f);
    source.PlayOneShot(&longClip, 1.0f);
    // A one-shot without a clip plays nothing and is not kept.
    source.PlayOneShot(nullptr, 1.0f);
    ASSERT_EQ(source.GetOneShots().size(), 3u);
    // The records are held by pointer, so these addresses still identify them after the list is
    // reordered.
    const AudioSource::OneShot* second = source.GetOneShots()[1];
    const AudioSource::OneShot* third = source.GetOneShots()[2];

    std::vector<float> mixed;
    // Mixes a quarter second directly, enough for the 0.1 s clip to end but not the 2 s ones.
    // Scene.Render would also run the manager's update after each frame; here the source is
    // updated once, by the test.
    RenderLoopbackAudio(kLoopbackSampleRate / 4, mixed);
    source.Update();
    // The first finished: the last record took its place.
    ASSERT_EQ(source.GetOneShots().size(), 2u);
    // The list goes from (first, second, third) to (third, second), so an index into it does not
    // survive an update.
    EXPECT_EQ(source.GetOneShots()[0], third);
    EXPECT_EQ(source.GetOneShots()[1], second);
}

TEST(AudioChannel, AReleasedSourceIsReusedOnlyAfterTheNextUpdate)
{
    AudioTestScene scene;
    AudioClip& clip = scene.MakeToneClip(kTone, 1.0f);
    AudioChannel first;
    ASSERT_TRUE(first.Create(&clip, false));
    const unsigned released = first.GetSource();
    first.Stop();
    EXPECT_EQ(first.GetSource(), 0u);
    AudioChannel sameFrame;
    ASSERT_TRUE(sameFrame.Create(&clip, false));
    EXPECT_NE(sameFrame.GetSource(), released);
    // The manager's update is what makes released sources available again; until then a new
    // channel has to take another one.
    scene.Manager().Update();
    AudioChannel nextFrame;
    ASSERT_TRUE(nextFrame.Create(&clip, false));
    EXPECT_EQ(nextFrame.GetSource(), released);
    // These channels belong to no AudioSource, so the test stops them itself while the scene's
    // OpenAL context still exists.
    sameFrame.Stop();
    nextFrame.Stop();
}

// A fade's last step can take the volume below 0: that is silence, and the next source still gets a channel.
TEST(AudioSource, VolumeBelowZeroIsSilenceAndLeavesNoErrorForTheNextSource)
{
    AudioTestScene scene;
    AudioSource& fading = scene.AddSource(Vector3f(0, 0, 1), &scene.MakeToneClip(kTone, 2.0f));
    fading.Play();
    fading.SetVolume(0.5f);
    // OpenAL refuses a negative AL_GAIN, keeps the old gain and holds the error until it is read.
    // Passed on as it is, -0.01 would leave the tone sounding at 0.5.
    fading.SetVolume(-0.01f);
    // The source reports the volume it was given; only what is heard is limited.
    EXPECT_FLOAT_EQ(fading.GetVolume(), -0.01f);
    EXPECT_FLOAT_EQ(AudioTestScene::RMS(scene.Render(0.2f)), 0.0f);
    fading.Stop();

    AudioSource& next = scene.AddSource(Vector3f(0, 0, 1), &scene.MakeToneClip(kTone, 2.0f));
    next.Play();
    // An error left pending could be taken for a failure of this source's own start.
    EXPECT_TRUE(next.IsPlaying());
    EXPECT_GT(AudioTestScene::RMS(scene.Render(0.2f)), 0.1f);
}

TEST(AudioClip, DestroyingAPlayingClipStopsItsChannelsAndFreesTheBuffer)
{
    AudioTestScene scene;
    AudioClip* clip = &scene.MakeToneClip(kTone, 2.0f);
    AudioSource& source = scene.AddSource(Vector3f(0, 0, 1), clip);
    source.Play();
    // The main channel and the one-shot now both use the clip's buffer. OpenAL does not delete a
    // buffer that is attached to a source, so both must let go of it before it can be freed.
    source.PlayOneShot(clip, 1.0f);
    scene.Render(0.1f);
    // The name is read now because the clip no longer exists when the buffer is checked.
    const unsigned buffer = clip->GetBuffer();
    ASSERT_NE(buffer, 0u);
    DeleteObject(clip);
    EXPECT_FALSE(alIsBuffer(buffer));
    EXPECT_EQ(source.GetMainChannel().GetSource(), 0u);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_FLOAT_EQ(AudioTestScene::RMS(scene.Render(0.2f)), 0.0f);
}

TEST(AudioListener, TheListenerRegisteredLastIsDriven)
{
    AudioTestScene scene;
    AudioListener& first = scene.AddListener(Vector3f(1, 0, 0));
    AudioListener& second = scene.AddListener(Vector3f(2, 0, 0));
    EXPECT_EQ(scene.Manager().GetActiveListener(), &second);
    // Disabling the active listener hands the role back to the one registered before it.
    second.SetEnabled(false);
    EXPECT_EQ(scene.Manager().GetActiveListener(), &first);
    // The listener's pose reaches OpenAL in the manager's update, so each change needs one before
    // it is read back.
    scene.Manager().Update();
    float position[3] = {};
    alGetListenerfv(AL_POSITION, position);
    EXPECT_FLOAT_EQ(position[0], 1.0f);

    // Facing world +x sends at = (1, 0, 0); facing world +z sends at = (0, 0, -1).
    Transform* transform = scene.GameObjectOf(first).QueryComponent<Transform>();
    // A quarter turn about y: sin and cos of 45 degrees are both 0.7071, which takes +z to +x.
    transform->SetRotation(Quaternionf(0.0f, 0.7071068f, 0.0f, 0.7071068f));
    scene.Manager().Update();
    // Holds the at vector in the first three values and the up vector in the last three.
    float orientation[6] = {};
    alGetListenerfv(AL_ORIENTATION, orientation);
    EXPECT_NEAR(orientation[0], 1.0f, 1e-5f);
    EXPECT_NEAR(orientation[2], 0.0f, 1e-5f);
    transform->SetRotation(Quaternionf(0.0f, 0.0f, 0.0f, 1.0f));
    scene.Manager().Update();
    alGetListenerfv(AL_ORIENTATION, orientation);
    EXPECT_NEAR(orientation[2], -1.0f, 1e-5f);
}
} // namespace
