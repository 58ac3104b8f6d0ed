#include <gtest/gtest.h>

#include <AL/al.h>
#include <AL/alc.h>

#include "External/AudioQueue/AudioQueue.h"
#include "Runtime/Audio/AudioQueuePlayer.h"
#include "Tests/Audio/AudioTestScene.h"
#include "Tests/Support/LogCapture.h"

#include <limits>

namespace
{
const float kTone = 441.0f;

struct BufferCase
{
    const char* name;
    double sampleRate;
    UInt32 framesPerPacket;
    UInt32 maxPacketSize;
    UInt32 bytes;
    UInt32 packets;
};

class MusicBufferSize : public testing::TestWithParam<BufferCase>
{
};

TEST_P(MusicBufferSize, HoldsHalfASecondWithinItsLimits)
{
    const BufferCase& c = GetParam();
    AudioStreamBasicDescription description{};
    description.mSampleRate = c.sampleRate;
    description.mFramesPerPacket = c.framesPerPacket;
    const AudioQueuePlayer::BufferSize size =
        AudioQueuePlayer::DeriveBufferSize(description, c.maxPacketSize, 0.5);
    EXPECT_EQ(size.bytes, c.bytes);
    EXPECT_EQ(size.packetsPerBuffer, c.packets);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MusicBufferSize,
    testing::Values(
        // 44100 / 1024 * 0.5 * 600 = 12919 bytes, raised to 16384: 27 packets of 600 bytes.
        BufferCase{"RaisedToTheMinimum", 44100.0, 1024, 600, 16384, 27},
        // 44100 / 64 * 0.5 * 600 = 206718 bytes, lowered to 65536: 109 packets.
        BufferCase{"LoweredToTheMaximum", 44100.0, 64, 600, 65536, 109},
        // Without frames per packet the buffer takes the larger of the packet size and 64 KB.
        BufferCase{"VariableFrames", 44100.0, 0, 600, 65536, 109},
        // No packet size: no packet fits, the buffer keeps its minimum.
        BufferCase{"NoPacketSize", 44100.0, 64, 0, 16384, 0}),
    [](const testing::TestParamInfo<BufferCase>& info) { return std::string(info.param.name); });

TEST(MusicPlayer, PlaysStopsLoopsAndEnds)
{
    AudioTestScene scene;
    AudioClip& music = scene.MakeMusicClip(kTone, 1.0f);
    AudioSource& source = scene.AddSource(Vector3f(), &music);
    source.Play();
    ASSERT_EQ(AudioQueuePlayer::CurrentClip(), &music);
    // A constant-bit-rate stream is enqueued without packet descriptions.
    ASSERT_NE(AudioQueuePlayer::Get(), nullptr);
    EXPECT_FALSE(AudioQueuePlayer::Get()->HasPacketDescriptions());
    EXPECT_TRUE(source.IsPlaying());
    const std::vector<float> first = scene.Render(0.5f);
    EXPECT_GT(AudioTestScene::RMS(first), 0.1f);
    EXPECT_NEAR(AudioTestScene::ToneFrequency(first), kTone, kTone * 0.02f);

    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_LT(AudioTestScene::RMS(scene.Render(0.3f)), 1e-4f);

    // A looping track still sounds long after its one second.
    source.SetLoop(true);
    source.Play();
    scene.Render(2.0f);
    EXPECT_GT(AudioTestScene::RMS(scene.Render(0.5f)), 0.1f);
    EXPECT_TRUE(source.IsPlaying());

    // Without looping it ends: silence, not playing, time 0.
    source.Stop();
    source.SetLoop(false);
    source.Play();
    scene.Render(1.6f);
    EXPECT_LT(AudioTestScene::RMS(scene.Render(0.3f)), 1e-4f);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_FLOAT_EQ(source.GetTime(), 0.0f);
}

TEST(MusicPlayer, SeeksToAPacketAndResumesWhereThePauseLeftIt)
{
    AudioTestScene scene;
    AudioClip& music = scene.MakeMusicClip(kTone, 3.0f);
    AudioSource& source = scene.AddSource(Vector3f(), &music);
    source.Play();
    scene.Render(0.2f);
    source.Pause();
    EXPECT_FALSE(AudioQueuePlayer::IsPlaying());
    // 0.5 s is packet 0.5 * 22050 / 64 = 172.27, which starts at 172 * 64 / 22050 s.
    source.SetTime(0.5f);
    EXPECT_NEAR(source.GetTime(), 172.0f * 64.0f / 22050.0f, 1e-5f);
    EXPECT_EQ(AudioQueuePlayer::Get()->GetCurrentPacket(), 172);
    // Past the end the track goes back to its beginning.
    source.SetTime(10.0f);
    EXPECT_FLOAT_EQ(source.GetTime(), 0.0f);

    source.SetTime(1.0f);
    source.Play();
    EXPECT_TRUE(AudioQueuePlayer::IsPlaying());
    EXPECT_GT(AudioTestScene::RMS(scene.Render(0.3f)), 0.1f);
}

TEST(MusicPlayer, OtherAudioPlayingSilencesMusicButNotClips)
{
    AudioTestScene scene;
    // The session decides at activation; a new one is made with other audio playing.
    CleanupOpenAL();
    ResetAudioSessionState();
    AudioSessionSetOtherAudioPlaying(true);
    InitializeOpenAL();
    EXPECT_TRUE(IsMusicDisabled());
    EXPECT_EQ(AudioSessionGetCategory(), kAudioSessionCategory_AmbientSound);

    AudioClip& music = scene.MakeMusicClip(kTone, 1.0f);
    AudioSource& musicSource = scene.AddSource(Vector3f(), &music);
    musicSource.Play();
    EXPECT_LT(AudioTestScene::RMS(scene.Render(0.3f)), 1e-4f);
    EXPECT_FLOAT_EQ(musicSource.GetTime(), 0.0f);

    AudioSource& clipSource = scene.AddSource(Vector3f(0, 0, 1), &scene.MakeToneClip(kTone, 1.0f));
    clipSource.Play();
    EXPECT_GT(AudioTestScene::RMS(scene.Render(0.3f)), 0.1f);
    AudioSessionSetOtherAudioPlaying(false);
}

TEST(MusicPlayer, SessionDeactivationSavesAndRestoresTheMusic)
{
    AudioTestScene scene;
    AudioClip& music = scene.MakeMusicClip(kTone, 3.0f);
    AudioSource& source = scene.AddSource(Vector3f(), &music);
    source.SetLoop(true);
    source.Play();
    scene.Render(0.2f);
    AudioSessionInterrupt(true);
    EXPECT_EQ(AudioQueuePlayer::Get(), nullptr);
    EXPECT_FALSE(AudioSessionIsActive());
    AudioSessionInterrupt(false);
    ASSERT_NE(AudioQueuePlayer::Get(), nullptr);
    EXPECT_TRUE(AudioQueuePlayer::IsPlaying());
    EXPECT_EQ(AudioQueuePlayer::CurrentClip(), &music);
    EXPECT_GT(AudioTestScene::RMS(scene.Render(0.3f)), 0.1f);
}

// While the session is interrupted there is no player: music started meanwhile is held back, silent, and
// plays once the session is active again; music stopped again meanwhile does not.
TEST(MusicPlayer, MusicStartedWhileTheSessionIsInactivePlaysOnceItIsActiveAgain)
{
    for (const bool stoppedAgain : {false, true})
    {
        AudioTestScene scene;
        AudioClip& music = scene.MakeMusicClip(kTone, 3.0f);
        AudioSource& source = scene.AddSource(Vector3f(), &music);
        source.SetLoop(true);
        AudioSessionInterrupt(true);
        source.Play();
        if (stoppedAgain)
            source.Stop();
        EXPECT_LT(AudioTestScene::RMS(scene.Render(0.2f)), 1e-4f);
        AudioSessionInterrupt(false);
        ASSERT_NE(AudioQueuePlayer::Get(), nullptr);
        EXPECT_EQ(AudioQueuePlayer::IsPlaying(), !stoppedAgain) << stoppedAgain;
        EXPECT_EQ(AudioTestScene::RMS(scene.Render(0.3f)) > 0.1f, !stoppedAgain) << stoppedAgain;
    }
}

// The clock tells the sample heard, not the start of the buffer enqueued last: a 22050 Hz mono IMA4 buffer
// holds 16384 / 34 = 481 packets of 64 frames, 1.40 s, so the three enqueued at the start reach 4.2 s. A
// looping track's clock goes on from its beginning.
TEST(MusicPlayer, TheClockTellsTheSampleBeingHeard)
{
    AudioTestScene scene;
    AudioClip& music = scene.MakeMusicClip(kTone, 3.0f);
    AudioSource& source = scene.AddSource(Vector3f(), &music);
    source.Play();
    EXPECT_NEAR(source.GetTime(), 0.0f, 0.05f);
    scene.Render(1.0f);
    EXPECT_NEAR(source.GetTime(), 1.0f, 0.05f);
    scene.Render(0.5f);
    EXPECT_NEAR(source.GetTime(), 1.5f, 0.05f);
    source.Stop();

    // Looping, 3.5 s into a 3 s track is half a second into its second time.
    source.SetLoop(true);
    source.Play();
    scene.Render(3.5f);
    EXPECT_NEAR(source.GetTime(), 0.5f, 0.05f);
    EXPECT_TRUE(source.IsPlaying());
}

// Paused, the music keeps the sample heard: its clock holds still through the pause rather than jumping to
// the start of the buffer enqueued last (2.80 s here, two 1.40 s buffers ahead), and played again it goes on
// from there, so the rest of a 3 s track still takes its 2 s: nothing enqueued unheard is skipped.
TEST(MusicPlayer, APauseHoldsTheSampleHeardAndPlayingAgainGoesOnFromIt)
{
    AudioTestScene scene;
    AudioSource& source = scene.AddSource(Vector3f(), &scene.MakeMusicClip(kTone, 3.0f));
    source.Play();
    scene.Render(1.0f);
    const float heard = source.GetTime();
    EXPECT_NEAR(heard, 1.0f, 0.05f);
    source.Pause();
    EXPECT_FALSE(source.IsPlaying());
    // One IMA4 packet is 64 / 22050 s: the pause keeps the start of the packet being heard.
    EXPECT_NEAR(source.GetTime(), heard, 64.0f / 22050.0f);
    EXPECT_LT(AudioTestScene::RMS(scene.Render(0.5f)), 1e-4f);
    EXPECT_NEAR(source.GetTime(), heard, 64.0f / 22050.0f);

    source.Play();
    EXPECT_NEAR(source.GetTime(), heard, 0.01f);
    scene.Render(0.5f);
    EXPECT_NEAR(source.GetTime(), heard + 0.5f, 0.05f);
    // 1.5 s after the pause, half a second of the track is still to come.
    scene.Render(1.0f);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_GT(AudioTestScene::RMS(scene.Render(0.3f)), 0.1f);
}

// A new clip is prepared (its three buffers read) when it starts: a looping one shorter than two buffers
// (1.40 s each here) must already be looping then, or it ends after its first time.
TEST(MusicPlayer, AShortLoopingTrackLoopsFromItsFirstStart)
{
    AudioTestScene scene;
    AudioSource& source = scene.AddSource(Vector3f(), &scene.MakeMusicClip(kTone, 1.0f));
    source.SetLoop(true);
    source.Play();
    scene.Render(2.5f);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_GT(AudioTestScene::RMS(scene.Render(0.5f)), 0.1f);
}

// An error an earlier call left pending (OpenAL refuses a negative pitch, and keeps the error until read) is
// no failure of the queue made next, nor of the next clip's buffer.
TEST(MusicPlayer, AnErrorLeftPendingFailsNoQueueNorBufferMadeAfterIt)
{
    AudioTestScene scene;
    AudioClip& music = scene.MakeMusicClip(kTone, 3.0f);
    AudioSource& source = scene.AddSource(Vector3f(), &music);
    source.SetLoop(true);
    source.Play();
    scene.Render(0.2f);
    LogCapture log;
    alSourcef(AudioQueueGetSource(AudioQueuePlayer::Get()->GetQueue()), AL_PITCH, -1.0f);
    // Moving playing music makes its queue again.
    source.SetTime(1.0f);
    const bool movedPlays = source.IsPlaying();
    const float movedLevel = AudioTestScene::RMS(scene.Render(0.3f));
    source.Stop();

    // The stopped music's source is pooled by the next update: the tone takes it, and makes its clip's
    // buffer with the error still pending.
    scene.Render(0.1f);
    AudioSource& tone = scene.AddSource(Vector3f(), &scene.MakeToneClip(kTone, 1.0f));
    alSourcef(AudioQueueGetSource(AudioQueuePlayer::Get()->GetQueue()), AL_PITCH, -1.0f);
    tone.Play();
    const float toneLevel = AudioTestScene::RMS(scene.Render(0.3f));
    const std::string text = log.Take();
    EXPECT_TRUE(movedPlays);
    EXPECT_GT(movedLevel, 0.1f);
    EXPECT_GT(toneLevel, 0.1f);
    EXPECT_EQ(text.find("Error"), std::string::npos) << text;
}

// A start whose queue could not be made leaves the track silent only until the next start: without a current
// OpenAL context every call is refused, and moving the music then loses its queue.
TEST(MusicPlayer, AQueueAFailedStartLostIsMadeAgainByTheNextStart)
{
    AudioTestScene scene;
    // One second of music, all of it enqueued at once.
    AudioClip& music = scene.MakeMusicClip(kTone, 1.0f);
    AudioSource& source = scene.AddSource(Vector3f(), &music);
    source.Play();
    scene.Render(0.2f);
    {
        LogCapture log;
        alcMakeContextCurrent(nullptr);
        source.SetTime(0.5f);
        ResumeOpenALContext();
        const std::string text = log.Take();
        EXPECT_NE(text.find("Error creating queue: -66680"), std::string::npos) << text;
        EXPECT_NE(text.find("Error preparing track"), std::string::npos) << text;
    }
    EXPECT_FALSE(source.IsPlaying());
    // The old queue's source, which the refused calls could not stop, plays out what it held meanwhile.
    scene.Render(1.0f);
    source.Stop();
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_GT(AudioTestScene::RMS(scene.Render(0.3f)), 0.1f);
}

TEST(MusicPlayer, RefusesClipsItCannotRead)
{
    AudioTestScene scene;
    struct Case
    {
        const char* name;
        UInt32 formatID;
        UInt32 maxPacketSize;
        bool emptyTable;
        const char* logged;
    };
    const Case cases[] = {
        {"unknown format", AudioFourCC("aac "), 34, false, "no decoder for format 'aac '"},
        {"no packet size", kAudioFormatAppleIMA4, 0, false, "without a maximum packet size"},
        // A looping track without one readable packet ends instead of being read again and again.
        {"no readable packet", kAudioFormatAppleIMA4, 34, true, ""},
    };
    for (const Case& c : cases)
    {
        AudioClip& clip = scene.MakeMusicClip(kTone, 0.5f);
        AudioStreamBasicDescription description = clip.GetStreamDescription();
        description.mFormatID = c.formatID;
        std::vector<AudioClipPacketDescription> table = clip.GetPacketDescriptions();
        if (c.emptyTable)
            table.clear();
        std::vector<UInt8> data = clip.GetCompressedData();
        clip.SetCompressedData(description, table, c.maxPacketSize, data);
        AudioSource& source = scene.AddSource(Vector3f(), &clip);
        source.SetLoop(true);
        LogCapture log;
        source.Play();
        scene.Render(0.2f);
        const std::string text = log.Take();
        EXPECT_NE(text.find(c.logged), std::string::npos) << c.name << ": " << text;
        EXPECT_FALSE(source.IsPlaying()) << c.name;
        EXPECT_LT(AudioTestScene::RMS(scene.Render(0.2f)), 1e-4f) << c.name;
        source.Stop();
    }
}

// A clip destroyed while its looping track plays: the queue plays out what it holds, then one line says the
// clip is gone and the track ends, with no empty buffer enqueued.
TEST(MusicPlayer, ATrackWhoseClipIsGoneEndsWithOneLine)
{
    AudioTestScene scene;
    AudioClip& music = scene.MakeMusicClip(kTone, 3.0f);
    AudioSource& source = scene.AddSource(Vector3f(), &music);
    source.SetLoop(true);
    source.Play();
    scene.Render(0.2f);
    LogCapture log;
    DeleteObject(&music);
    // Three buffers of 481 packets of 64 frames at 22050 Hz, 1.4 s each, were enqueued at the start.
    scene.Render(5.0f);
    const std::string text = log.Take();
    const std::string gone = "The music track's clip is gone: the track ends";
    EXPECT_NE(text.find(gone), std::string::npos) << text;
    EXPECT_EQ(text.find(gone), text.rfind(gone)) << text;
    EXPECT_EQ(text.find("Error"), std::string::npos) << text;
    EXPECT_EQ(text.find("AudioClipReadPackets"), std::string::npos) << text;
    EXPECT_FALSE(AudioQueuePlayer::IsPlaying());
    EXPECT_LT(AudioTestScene::RMS(scene.Render(0.3f)), 1e-4f);
}

TEST(MusicPlayer, ReadsOnlyPacketsThatLieInTheClip)
{
    AudioTestScene scene;
    AudioClip& clip = scene.MakeMusicClip(kTone, 0.1f);
    std::vector<AudioClipPacketDescription> table = clip.GetPacketDescriptions();
    ASSERT_GT(table.size(), 4u);
    // The fourth packet claims bytes past the end of the data.
    table[3].mStartOffset = static_cast<SInt64>(clip.GetCompressedData().size());
    std::vector<UInt8> data = clip.GetCompressedData();
    clip.SetCompressedData(clip.GetStreamDescription(), table, 34, data);

    std::vector<UInt8> destination(4096);
    UInt32 bytes = 0;
    UInt32 packets = 10;
    EXPECT_EQ(AudioClipReadPackets(&clip, &bytes, nullptr, 0, &packets, destination.data(), 4096), 0);
    EXPECT_EQ(packets, 3u);
    EXPECT_EQ(bytes, 3u * 34u);
    // A destination too small for a packet takes none; a start past the table reads nothing.
    packets = 10;
    EXPECT_EQ(AudioClipReadPackets(&clip, &bytes, nullptr, 0, &packets, destination.data(), 20), 0);
    EXPECT_EQ(packets, 0u);
    packets = 10;
    EXPECT_EQ(AudioClipReadPackets(&clip, &bytes, nullptr, 1000, &packets, destination.data(), 4096), 0);
    EXPECT_EQ(packets, 0u);
    // Without a clip nothing is read, and the counts say so.
    packets = 10;
    bytes = 99;
    EXPECT_EQ(AudioClipReadPackets(nullptr, &bytes, nullptr, 0, &packets, destination.data(), 4096), 1);
    EXPECT_EQ(packets, 0u);
    EXPECT_EQ(bytes, 0u);

    // Loading checks the whole table: one that does not fit is dropped with a logged error.
    LogCapture log;
    clip.CheckConsistency();
    EXPECT_TRUE(log.Contains("does not fit its data"));
    EXPECT_TRUE(clip.GetPacketDescriptions().empty());
}

struct DamagedPacketCase
{
    const char* name;
    size_t packet;
    SInt64 offset;
    UInt32 packetsRead;
};

class MusicPacketTable : public testing::TestWithParam<DamagedPacketCase>
{
};

// Offsets near the ends of their range: a reader that adds sizes to them before comparing overflows and
// copies from far outside the clip.
TEST_P(MusicPacketTable, RefusesOffsetsAtTheEndsOfTheirRange)
{
    const DamagedPacketCase& c = GetParam();
    AudioTestScene scene;
    AudioClip& clip = scene.MakeMusicClip(kTone, 0.1f);
    std::vector<AudioClipPacketDescription> table = clip.GetPacketDescriptions();
    ASSERT_GT(table.size(), 4u);
    table[c.packet].mStartOffset = c.offset;
    std::vector<UInt8> data = clip.GetCompressedData();
    clip.SetCompressedData(clip.GetStreamDescription(), table, 34, data);

    LogCapture log;
    std::vector<UInt8> destination(4096);
    std::vector<AudioStreamPacketDescription> descriptions(10);
    UInt32 bytes = 99;
    UInt32 packets = 10;
    const OSStatus status =
        AudioClipReadPackets(&clip, &bytes, descriptions.data(), 0, &packets, destination.data(), 4096);
    const std::string logged = log.Take();
    EXPECT_EQ(packets, c.packetsRead);
    EXPECT_EQ(bytes, c.packetsRead * 34u);
    // Only a read that yields nothing fails; a bad packet further on ends the read there, as the end would.
    EXPECT_EQ(status, c.packetsRead == 0 ? kAudioClipPacketOutsideData : 0);
    EXPECT_EQ(logged.find("Packet 0 of the audio clip") != std::string::npos, c.packetsRead == 0) << logged;

    // The load-time check drops the table instead of overflowing on it.
    LogCapture check;
    clip.CheckConsistency();
    EXPECT_TRUE(check.Contains("does not fit its data"));
    EXPECT_TRUE(clip.GetPacketDescriptions().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MusicPacketTable,
    testing::Values(DamagedPacketCase{"FirstNearTheTop", 0, std::numeric_limits<SInt64>::max() - 10, 0},
                    DamagedPacketCase{"FirstNearTheBottom", 0, std::numeric_limits<SInt64>::min() + 10, 0},
                    DamagedPacketCase{"ThirdNearTheTop", 2, std::numeric_limits<SInt64>::max() - 10, 2}),
    [](const testing::TestParamInfo<DamagedPacketCase>& info) { return std::string(info.param.name); });
} // namespace
