#include "PlatformShell/Linux/MoviePlayer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include "External/AudioQueue/AudioQueue.h"
#include "Runtime/Audio/AudioQueuePlayer.h"
#include "Runtime/Input/TouchInput.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Utilities/File.h"
#include "Tests/Support/GLTestHarness.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Web/LocalHTTPServer.h"

#include <gtest/gtest.h>

namespace
{
double gNow = 0.0;
double TestClock()
{
    return gNow;
}

const RGBA8 kRed = {255, 0, 0, 255};
const RGBA8 kGreen = {0, 255, 0, 255};
const RGBA8 kBlue = {0, 0, 255, 255};
const unsigned char kGreyBackground[4] = {64, 64, 64, 255};
const RGBA8 kGrey = {64, 64, 64, 255};
// The encoder's colour conversion rounds: solid colours come back within a few steps.
const int kTolerance = 12;

class MoviePlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        gNow = 1000.0;
        SetMonotonicClockSource(TestClock);
        // The clock starts at 0 here; ten seconds past the last finish, no earlier test's movie is close
        // enough to space from.
        MonotonicSeconds();
        gNow += MoviePlayerContext::GetLastFinishTime() + 10.0;
        SetBundlePath(ZELVO_TEST_MOVIE_BUNDLE);
        m_DataFolder = GetDataFolderPath();
        SetDataFolderPath(ZELVO_TEST_MOVIE_BUNDLE "/Data");
        SetPlayerPaused(false);
        m_MainView.subviews.clear();
        SetMainView(&m_MainView);
    }
    void TearDown() override
    {
        // Whatever a test left playing ends before the next.
        if (MoviePlayerContext* context = GetMoviePlayerContext())
            context->finish();
        UpdateMoviePlayback(false);
        SetMainView(nullptr);
        SetMonotonicClockSource(nullptr);
        SetMovieNetworkBounds(10.0, 20.0);
        SetPlayerPaused(false);
        SetDataFolderPath(m_DataFolder);
    }
    /// Plays the movie's first frames: step to t seconds after its start, then draw.
    void StepTo(double seconds)
    {
        gNow = m_Start + seconds;
        UpdateMoviePlayback(false);
    }
    void Play(const char* path, int controlMode = 3, int scalingMode = 3,
              const unsigned char* rgba = kGreyBackground)
    {
        m_Start = gNow;
        PlayMovie(path, rgba, controlMode, scalingMode, false);
    }

    PlatformView m_MainView;
    std::string m_DataFolder;
    double m_Start = 0.0;
};

TEST_F(MoviePlayerTest, PlaysItsFramesWhileThePlayerIsPausedAndResumesIt)
{
    GLTestHarness harness(64, 48);
    ASSERT_TRUE(harness.IsValid());
    LogCapture log;
    Play("colors.avi");
    EXPECT_TRUE(MoviePlayerContext::isPlaying());
    EXPECT_TRUE(IsPlayerPaused());
    // Ten frames a second: three red (0.0-0.3 s), three green, three blue, the end at 0.9 s.
    const std::pair<double, RGBA8> frames[] = {{0.0, kRed}, {0.25, kRed}, {0.35, kGreen}, {0.65, kBlue}};
    for (const auto& [time, color] : frames)
    {
        StepTo(time);
        EXPECT_TRUE(harness.PixelNear(32, 24, color, kTolerance)) << "at " << time << " s";
        EXPECT_TRUE(IsPlayerPaused());
    }
    StepTo(0.95);
    EXPECT_FALSE(MoviePlayerContext::isPlaying());
    EXPECT_FALSE(IsPlayerPaused());
    const std::string text = log.Take();
    EXPECT_NE(text.find("-> moviePreloadDidFinish()"), std::string::npos);
    EXPECT_NE(text.find("-> moviePlayBackDidFinish()"), std::string::npos);
    EXPECT_DOUBLE_EQ(MoviePlayerContext::GetLastFinishTime(), MonotonicSeconds());
}

struct ScalingCase
{
    int scalingMode;
    RGBA8 edge; // x 4 of a 128x48 surface: the background unless the movie covers it
    RGBA8 centre;
};

class MovieScaling : public MoviePlayerTest, public testing::WithParamInterface<ScalingCase>
{
};

TEST_P(MovieScaling, CoversTheSurfaceAsItsModeSays)
{
    // The 64x48 movie on a 128x48 surface: unscaled and fitted it stays 64 wide in the middle, filled or
    // stretched it covers every pixel.
    GLTestHarness harness(128, 48);
    ASSERT_TRUE(harness.IsValid());
    Play("colors.avi", 3, GetParam().scalingMode);
    StepTo(0.0);
    EXPECT_TRUE(harness.PixelNear(4, 24, GetParam().edge, kTolerance));
    EXPECT_TRUE(harness.PixelNear(64, 24, GetParam().centre, kTolerance));
}

INSTANTIATE_TEST_SUITE_P(Modes, MovieScaling,
                         testing::Values(ScalingCase{kMovieScalingNone, kGrey, kRed},
                                         ScalingCase{kMovieScalingAspectFit, kGrey, kRed},
                                         ScalingCase{kMovieScalingAspectFill, kRed, kRed},
                                         ScalingCase{kMovieScalingFill, kRed, kRed}));

TEST_F(MoviePlayerTest, BareNamesAreUnderTheDataFoldersRawAndLeadingSlashesAtTheBundleRoot)
{
    GLTestHarness harness(64, 48);
    ASSERT_TRUE(harness.IsValid());
    // A bare name is found in the data folder the player plays, even when no "Data" lies beside the program.
    const std::pair<const char*, const char*> cases[] = {{"/no/such/bundle", "colors.avi"},
                                                         {ZELVO_TEST_MOVIE_BUNDLE, "/Data/Raw/colors.avi"}};
    for (const auto& [bundle, path] : cases)
    {
        SetBundlePath(bundle);
        LogCapture log;
        Play(path);
        StepTo(0.0);
        EXPECT_TRUE(harness.PixelNear(32, 24, kRed, kTolerance)) << path;
        StepTo(1.0);
        EXPECT_FALSE(log.Contains("error")) << path;
        gNow += 1.0; // past the spacing
    }
}

TEST_F(MoviePlayerTest, MissingAndDamagedMoviesEndWithALogAndResumeThePlayer)
{
    char pattern[] = "/tmp/MovieBundleXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string bundle = pattern;
    mkdir((bundle + "/Data").c_str(), 0755);
    mkdir((bundle + "/Data/Raw").c_str(), 0755);
    std::ofstream(bundle + "/Data/Raw/damaged.avi", std::ios::binary) << "RIFF\x10\0\0\0AVI LIST garbage";
    SetBundlePath(bundle);
    SetDataFolderPath(bundle + "/Data");
    GLTestHarness harness(64, 48);
    for (const char* path : {"missing.avi", "damaged.avi"})
    {
        LogCapture log;
        Play(path);
        EXPECT_TRUE(IsPlayerPaused());
        StepTo(0.0);
        StepTo(0.1);
        EXPECT_FALSE(MoviePlayerContext::isPlaying()) << path;
        EXPECT_FALSE(IsPlayerPaused()) << path;
        const std::string text = log.Take();
        EXPECT_NE(text.find("The movie"), std::string::npos) << path << ": " << text;
        EXPECT_NE(text.find("iPhoneVideo"), std::string::npos) << path << ": " << text;
        gNow += 1.0;
    }
    std::system(("rm -rf '" + bundle + "'").c_str());
}

// The game's sound beside other audio is mixed with it; a movie's end takes the sound over, even from other
// audio that plays.
TEST_F(MoviePlayerTest, ItsEndTakesTheSoundOverFromOtherAudio)
{
    GLTestHarness harness(64, 48);
    ResetAudioSessionState();
    AudioSessionSetOtherAudioPlaying(true);
    ActivateAudioSession(false);
    EXPECT_TRUE(IsMusicDisabled());
    {
        LogCapture log;
        Play("missing.avi");
        StepTo(0.0);
        StepTo(0.1);
    }
    EXPECT_FALSE(MoviePlayerContext::isPlaying());
    EXPECT_FALSE(IsMusicDisabled());
    EXPECT_EQ(AudioSessionGetCategory(), kAudioSessionCategory_SoloAmbientSound);
    AudioSessionSetOtherAudioPlaying(false);
    ResetAudioSessionState();
}

TEST_F(MoviePlayerTest, OneMovieAtATimeAndSpacedFromTheLastOne)
{
    GLTestHarness harness(64, 48);
    Play("colors.avi");
    const MoviePlayerContext* first = GetMoviePlayerContext();
    PlayMovie("colors.avi", kGreyBackground, 0, 1, false);
    EXPECT_EQ(GetMoviePlayerContext(), first);
    StepTo(0.0);
    StepTo(1.0);
    ASSERT_FALSE(MoviePlayerContext::isPlaying());

    // Requested 0.2 s after the last one finished: it starts 0.75 - 0.2 + 0.1 = 0.65 s later.
    gNow += 0.2;
    Play("colors.avi");
    ASSERT_NE(GetMoviePlayerContext(), nullptr);
    EXPECT_NEAR(GetMoviePlayerContext()->GetStartTime(), MonotonicSeconds() + 0.65, 1e-9);
    EXPECT_TRUE(IsPlayerPaused());
    StepTo(0.6);
    EXPECT_FALSE(GetMoviePlayerContext()->HasPlayer());
    StepTo(0.66);
    EXPECT_TRUE(GetMoviePlayerContext()->HasPlayer());
}

TEST_F(MoviePlayerTest, ControlModeTwoEndsOnATouchButNotWithinHalfASecond)
{
    GLTestHarness harness(64, 48);
    for (int mode : {0, 1, 3})
    {
        Play("colors.avi", mode);
        StepTo(0.0);
        EXPECT_EQ(GetMoviePlayerContext()->GetCancelView(), nullptr) << mode;
        GetMoviePlayerContext()->finish();
        UpdateMoviePlayback(false);
        gNow += 1.0;
    }
    Play("colors.avi", 2);
    StepTo(0.0);
    ASSERT_NE(GetMoviePlayerContext()->GetCancelView(), nullptr);
    ASSERT_EQ(m_MainView.subviews.size(), 1u);
    PlatformTouch touch;
    touch.id = 1;
    touch.phase = kTouchEnded;
    const std::int64_t none[1] = {0};
    LogCapture log;
    gNow = m_Start + 0.3;
    ProcessTouches(&touch, 1, none, 0);
    StepTo(0.3);
    EXPECT_TRUE(MoviePlayerContext::isPlaying());
    gNow = m_Start + 0.6;
    ProcessTouches(&touch, 1, none, 0);
    EXPECT_TRUE(m_MainView.subviews.empty());
    StepTo(0.6);
    EXPECT_FALSE(MoviePlayerContext::isPlaying());
    EXPECT_FALSE(IsPlayerPaused());
    EXPECT_TRUE(log.Contains("-> moviePlayBackCancelled()"));
}

// In the frame a script starts the movie the player loop presented already; the movie's turn runs, its
// preload answers and it draws its first picture, which the next frame shows as the player's own pictures
// are shown, and the movie's clock starts with it. Its end resumes the player in a frame that draws nothing.
TEST_F(MoviePlayerTest, TheFirstPictureIsDrawnInTheFrameThatStartsTheMovie)
{
    GLTestHarness harness(64, 48);
    ASSERT_TRUE(harness.IsValid());
    const RGBA8 white = {255, 255, 255, 255};
    harness.Clear(white);
    // Each turn's log is taken before the checks, which the capture would swallow.
    auto presentedTurn = []
    {
        LogCapture log;
        UpdateMoviePlayback(true);
        return log.Take();
    };
    // The preload answers some time after the request: the clock starts with the first picture all the same.
    Play("colors.avi");
    gNow = m_Start + 0.35;
    std::string text = presentedTurn();
    EXPECT_NE(text.find("-> moviePreloadDidFinish()"), std::string::npos) << text;
    EXPECT_TRUE(harness.PixelNear(32, 24, kRed, kTolerance));
    // Green is due 0.3 s after the first picture.
    StepTo(0.7);
    EXPECT_TRUE(harness.PixelNear(32, 24, kGreen, kTolerance));

    harness.Clear(white);
    StepTo(0.35 + 0.95);
    EXPECT_FALSE(MoviePlayerContext::isPlaying());
    EXPECT_FALSE(IsPlayerPaused());
    EXPECT_TRUE(harness.PixelNear(32, 24, white));
}

TEST_F(MoviePlayerTest, OnlyHttpAddressesArePlayedFromTheNetwork)
{
    LogCapture log;
    PlayMovie("file:///etc/passwd", kGreyBackground, 0, 1, true);
    EXPECT_FALSE(MoviePlayerContext::isPlaying());
    EXPECT_TRUE(log.Contains("only http and https addresses are played"));
    PlayMovie("", kGreyBackground, 0, 1, false);
    EXPECT_FALSE(MoviePlayerContext::isPlaying());
}

// The player's bounds are the ones its network movies keep: with the open's bound set to 1.5 s, a movie that
// trickles in after its head (ten bytes a second, never silent for the 10 s) ends with the preload error of
// that bound, long before the opening's few kB are in.
TEST_F(MoviePlayerTest, TheBoundsSetForThePlayerAreTheOnesItsNetworkMoviesKeep)
{
    std::ifstream file(ZELVO_TEST_MOVIE_BUNDLE "/Data/Raw/colors.avi", std::ios::binary);
    HTTPReply trickle;
    trickle.body.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    ASSERT_GT(trickle.body.size(), 1000u);
    trickle.pieceSize = 1;
    trickle.pauseMilliseconds = 100;
    LocalHTTPServer server;
    server.Serve("/colors.avi", trickle);
    GLTestHarness harness(64, 48);
    LogCapture log;
    SetMovieNetworkBounds(10.0, 1.5);
    PlayMovie(server.URL("/colors.avi"), kGreyBackground, 0, 1, true);
    ASSERT_TRUE(MoviePlayerContext::isPlaying());
    // A bound that only a hang reaches; the movie's clock moves on a frame at a time meanwhile.
    const auto hang = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (MoviePlayerContext::isPlaying() && std::chrono::steady_clock::now() < hang)
    {
        gNow += 1.0 / 30.0;
        UpdateMoviePlayback(false);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(MoviePlayerContext::isPlaying());
    EXPECT_FALSE(IsPlayerPaused());
    const std::string text = log.Take();
    EXPECT_NE(
        text.find("The movie could not be opened (the address sent too little to start it within 1.5 s)."),
        std::string::npos)
        << text;
}

TEST(MovieColor, BytesBecomeFloatsOverTwoHundredFiftyFive)
{
    const unsigned char rgba[4] = {0, 51, 255, 102};
    const ColorRGBAf color = ColorRGBA32ToColorRGBAf(rgba);
    EXPECT_FLOAT_EQ(color.r, 0.0f);
    EXPECT_FLOAT_EQ(color.g, 0.2f);
    EXPECT_FLOAT_EQ(color.b, 1.0f);
    EXPECT_FLOAT_EQ(color.a, 0.4f);
}
} // namespace
