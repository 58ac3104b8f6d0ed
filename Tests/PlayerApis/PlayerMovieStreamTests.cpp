// Movies at addresses of the test's server that fail as networks fail: a server that never answers, one that
// stops sending part-way and holds the connection open, one slow with its answer's head and one that
// trickles the movie in. The player's frames go on meanwhile (a frame waits at most 0.5 s for the movie), its
// deadline of 10 s without a byte or the open's bound of 20 s ends the movie with its error, a touch or the
// terminate event ends it sooner, and a movie let go never holds up a frame; a movie served whole plays its
// sound with its pictures.
#include "Tests/PlayerApis/PlayerApiRun.h"
#include "Tests/Support/PNGReader.h"
#include "Tests/Web/LocalHTTPServer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace
{
// The fixture's movie (Tests/PlayerApis/MakeEncodedMovies.sh): MPEG-TS of 320 x 240 (fitted to the
// screen's width: rows 120 to 360), red for 0.5 s, then green for 0.5 s, with a 1 kHz tone.
std::vector<unsigned char> StreamMovie()
{
    const std::string text = ReadFile(std::string(ZELVO_PLAYER_ENCODEDMOVIES_DATA) + "/Raw/stream.ts");
    return std::vector<unsigned char>(text.begin(), text.end());
}

// The movie's status, headers and first 85 % (of its 28 kB, most of them its sound: its pictures up to some
// 0.9 s), and then nothing on an open connection. The bytes arrive at once: the frames run without waiting
// until the movie runs short of what came (its sound does first, at frame 20, 0.57 s in), then wait 0.5 s
// each for more, some 20 frames, until the 10 s since the last byte are out (frame 40).
HTTPReply Stalling()
{
    HTTPReply reply;
    reply.body = StreamMovie();
    reply.stopAfter = static_cast<long>(reply.body.size() * 85 / 100);
    reply.holdAfterStop = true;
    return reply;
}

const char* kPath = "/stream.ts";

// Plays the fixture for the frames with the movie served by the reply at the address the probe reads, the
// input script's lines (if any) given, every frame written to the folder's "frames" and the audio, when asked
// for, to its "stream.wav".
RunResult PlayStream(const TemporaryFolder& folder, const HTTPReply& reply, int frames,
                     const std::string& input = "", bool audio = false)
{
    LocalHTTPServer server;
    server.Serve(kPath, reply);
    std::string extra = " --write-frames " + folder.Path() + "/frames --frame-interval 1";
    if (!input.empty())
    {
        std::ofstream(folder.Path() + "/input.txt") << input;
        extra += " --input-script " + folder.Path() + "/input.txt";
    }
    if (audio)
        extra += " --write-audio " + folder.Path() + "/stream.wav";
    // A player that freezes on the network is ended (and fails the test) instead of holding up the program.
    return RunPlayer("--headless --data '" + std::string(ZELVO_PLAYER_MOVIESTREAMS_DATA) + "' --frames " +
                         std::to_string(frames) + " --fixed-fps 30" + extra,
                     PreferencesIn(folder) + " MOVIE_STREAM_URL=" + server.URL(kPath) + " timeout 120");
}

// A run of frames that show one picture in the middle of the screen: the game's, the movie's yellow
// background, its red or its green.
struct PictureRun
{
    std::string picture;
    int first, last;
    int Frames() const { return last - first + 1; }
};

std::vector<PictureRun> PicturesShown(const TemporaryFolder& folder)
{
    const struct
    {
        const char* name;
        std::vector<int> colour;
    } pictures[] = {{"game", {51, 102, 153}},
                    {"yellow", {255, 255, 0}},
                    {"red", {224, 32, 32}},
                    {"green", {32, 192, 32}}};
    std::vector<PictureRun> runs;
    int frame = 0;
    for (const std::vector<int>& colour : ColoursAt(folder.Path() + "/frames", 160, 240))
    {
        ++frame;
        std::string name = "other";
        for (const auto& picture : pictures)
            if (ShowsColour({colour}, picture.colour, 6))
                name = picture.name;
        if (runs.empty() || runs.back().picture != name)
            runs.push_back({name, frame, frame});
        runs.back().last = frame;
    }
    return runs;
}

std::string Describe(const std::vector<PictureRun>& runs)
{
    std::string text;
    for (const PictureRun& run : runs)
        text += run.picture + " " + std::to_string(run.first) + "-" + std::to_string(run.last) + "; ";
    return text;
}

std::vector<std::string> Told(const RunResult& result)
{
    return LinesStartingWith(result.output, {"stream probe", "-> movie", "The movie", "-> application"});
}

const std::string kErrorPlace = " (Filename: PlatformDependent/iPhonePlayer/iPhoneVideo Line: 160)";

// What a run tells of a movie that a touch cancels: the game paused, the movie ready, its cancel and end,
// the game resumed.
std::vector<std::string> CancelledByATouch()
{
    return {
        "stream probe: OnApplicationPause(True) at frame 3",
        "stream probe: movie asked for at frame 3",
        "-> moviePreloadDidFinish()",
        "-> moviePlayBackCancelled()",
        "-> moviePlayBackDidFinish()",
        "stream probe: OnApplicationPause(False) at frame 3",
        "-> applicationWillTerminate()",
    };
}

} // namespace

// A server that takes the request and never answers: the frames go on, each waiting 0.5 s at most for the
// movie's thread, the movie's yellow background shown; after 10 s the preload ends with the error, logged
// where the platform's player logs it, and the game resumes.
TEST(PlayerMovieStreams, AnAddressThatNeverAnswersGivesUpAfterTenSeconds)
{
    TemporaryFolder folder;
    HTTPReply silent;
    silent.neverAnswer = true;
    // Some 20 frames wait out the 10 s from frame 3; the rest show the game again.
    const RunResult result = PlayStream(folder, silent, 40);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::string error =
        "The movie could not be opened (no complete answer from the address within 10 s).";
    const std::vector<std::string> expected = {
        "stream probe: OnApplicationPause(True) at frame 3",
        "stream probe: movie asked for at frame 3",
        "-> moviePreloadDidFinish()",
        error,
        // The game's clock stands still while the movie holds the screen.
        "stream probe: OnApplicationPause(False) at frame 3",
        "-> applicationWillTerminate()",
    };
    EXPECT_EQ(Told(result), expected) << result.output;
    EXPECT_EQ(CountOf(result.output, error + kErrorPlace), 1u) << result.output;

    const std::vector<PictureRun> runs = PicturesShown(folder);
    ASSERT_EQ(runs.size(), 3u) << Describe(runs);
    EXPECT_EQ(runs[0].picture, "game") << Describe(runs);
    EXPECT_EQ(runs[1].picture, "yellow") << Describe(runs);
    EXPECT_EQ(runs[2].picture, "game") << Describe(runs);
    // About 20 frames of half a second each in the 10 s; a busy machine runs fewer, slower ones.
    EXPECT_GE(runs[1].Frames(), 10) << Describe(runs);
    EXPECT_LE(runs[1].Frames(), 30) << Describe(runs);
}

// Opens that never get through though bytes keep coming: a head that comes a byte every 0.3 s (its bytes are
// not seen, so the open runs out 10 s after it began, told for what was seen), and a movie that comes a byte
// every 3 s after its head (never silent for 10 s: the open's own bound of 20 s ends it). Either way the
// preload ends with the error and the game resumes.
TEST(PlayerMovieStreams, AnOpenThatDoesNotGetThroughEndsWithThePreloadError)
{
    HTTPReply slowHead;
    slowHead.body = StreamMovie();
    slowHead.headPauseMilliseconds = 300;
    HTTPReply trickle;
    trickle.body = StreamMovie();
    trickle.pieceSize = 1;
    trickle.pauseMilliseconds = 3000;
    const struct
    {
        const char* name;
        HTTPReply reply;
        std::string error;
        int frames;
        // The frames of the movie's background: at most 0.5 s each for the open's time.
        int fewest, most;
    } cases[] = {
        {"a slow head", slowHead,
         "The movie could not be opened (no complete answer from the address within 10 s).", 40, 10, 30},
        {"a trickle", trickle,
         "The movie could not be opened (the address sent too little to start it within 20 s).", 70, 20, 55},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TemporaryFolder folder;
        const RunResult result = PlayStream(folder, c.reply, c.frames);
        ASSERT_EQ(result.exitCode, 0) << result.output;
        const std::vector<std::string> expected = {
            "stream probe: OnApplicationPause(True) at frame 3",
            "stream probe: movie asked for at frame 3",
            "-> moviePreloadDidFinish()",
            c.error,
            "stream probe: OnApplicationPause(False) at frame 3",
            "-> applicationWillTerminate()",
        };
        EXPECT_EQ(Told(result), expected) << result.output;
        EXPECT_EQ(CountOf(result.output, c.error + kErrorPlace), 1u) << result.output;
        const std::vector<PictureRun> runs = PicturesShown(folder);
        ASSERT_EQ(runs.size(), 3u) << Describe(runs);
        EXPECT_EQ(runs[1].picture, "yellow") << Describe(runs);
        EXPECT_EQ(runs[2].picture, "game") << Describe(runs);
        EXPECT_GE(runs[1].Frames(), c.fewest) << Describe(runs);
        EXPECT_LE(runs[1].Frames(), c.most) << Describe(runs);
    }
}

// The movie that trickles in never opens, but the touch that ends in frame 21, 0.6 s after the movie was
// asked for, cancels it while it opens: the game comes back at once, no preload told.
TEST(PlayerMovieStreams, ATouchCancelsAMovieWhileItOpens)
{
    TemporaryFolder folder;
    HTTPReply trickle;
    trickle.body = StreamMovie();
    trickle.pieceSize = 1;
    trickle.pauseMilliseconds = 3000;
    const RunResult result =
        PlayStream(folder, trickle, 26, "20 touch 1 began 160 240\n21 touch 1 ended 160 240\n");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::vector<std::string> expected = {
        "stream probe: OnApplicationPause(True) at frame 3",
        "stream probe: movie asked for at frame 3",
        "-> moviePlayBackCancelled()",
        "-> moviePlayBackDidFinish()",
        "stream probe: OnApplicationPause(False) at frame 3",
        "-> applicationWillTerminate()",
    };
    EXPECT_EQ(Told(result), expected) << result.output;
    // The reader let go ended with the player, its wait inside FFmpeg given up.
    EXPECT_EQ(CountOf(result.output, "Movie readers still running"), 0u) << result.output;
    const std::vector<PictureRun> runs = PicturesShown(folder);
    ASSERT_EQ(runs.size(), 3u) << Describe(runs);
    EXPECT_EQ(runs[1].picture, "yellow") << Describe(runs);
    EXPECT_EQ(runs[2].picture, "game") << Describe(runs);
    EXPECT_LE(runs[1].last, 22) << Describe(runs);
}

// A movie whose reader is stuck where no interrupt reaches it (the open of a pipe no one writes) is
// cancelled by the touch that ends in frame 40: the frames after it go on without waiting for the reader's
// thread, which ends once the pipe gets its writer, before the player's end. The writer comes when frame 43
// is written, or 1.5 s after frame 39 without it: had the frame that lets the movie go waited for the thread
// (which cannot end before), the writer would have come first. The clock runs free here, so that no frame
// waits for the file's open either.
TEST(PlayerMovieStreams, TheFrameThatLetsAStuckMovieGoDoesNotWaitForItsReader)
{
    TemporaryFolder folder;
    const std::string data = folder.Path() + "/data";
    std::filesystem::copy(ZELVO_PLAYER_MOVIESTREAMS_DATA, data, std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(data + "/Raw");
    const std::string pipe = data + "/Raw/pipe.mov";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    std::ofstream(folder.Path() + "/input.txt") << "39 touch 1 began 160 240\n40 touch 1 ended 160 240\n";
    const std::string frames = folder.Path() + "/frames";
    RunResult result;
    std::thread player(
        [&]
        {
            result = RunPlayer("--headless --data '" + data + "' --frames 60 --write-frames " + frames +
                                   " --frame-interval 1 --input-script " + folder.Path() + "/input.txt",
                               PreferencesIn(folder) + " MOVIE_STREAM_FILE=pipe.mov timeout 120");
        });
    auto written = [&](int frame)
    {
        char name[32];
        std::snprintf(name, sizeof(name), "/frame-%05d.png", frame);
        return std::filesystem::exists(frames + name);
    };
    std::vector<std::string> events;
    const auto givesUp = std::chrono::steady_clock::now() + std::chrono::seconds(100);
    auto fallback = givesUp;
    while (std::chrono::steady_clock::now() < givesUp)
    {
        if (written(43))
        {
            events.push_back("frame 43 written");
            break;
        }
        if (fallback == givesUp && written(39))
            fallback = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
        if (std::chrono::steady_clock::now() >= fallback)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    events.push_back("the pipe's writer comes");
    // The reader's side is open (or opening) once this succeeds; closed at once, it reads the end.
    int writer = -1;
    while ((writer = open(pipe.c_str(), O_WRONLY | O_NONBLOCK)) < 0 &&
           std::chrono::steady_clock::now() < givesUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (writer >= 0)
        close(writer);
    player.join();
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(events, std::vector<std::string>({"frame 43 written", "the pipe's writer comes"}))
        << result.output;
    const std::vector<std::string> expected = {
        "stream probe: OnApplicationPause(True) at frame 3",
        "stream probe: movie asked for at frame 3",
        "-> moviePlayBackCancelled()",
        "-> moviePlayBackDidFinish()",
        "stream probe: OnApplicationPause(False) at frame 3",
        "-> applicationWillTerminate()",
    };
    EXPECT_EQ(Told(result), expected) << result.output;
    EXPECT_EQ(CountOf(result.output, "Movie readers still running"), 0u) << result.output;
}

// The movie stops arriving at 85 %: what came plays, red and then green, and the last picture stays while
// the frames go on; the touch that ends in frame 29, half-way through the wait and 26 frames after the first
// picture, cancels it.
TEST(PlayerMovieStreams, ATouchEndsAStalledMovieShowingItsLastPicture)
{
    TemporaryFolder folder;
    const RunResult result =
        PlayStream(folder, Stalling(), 36, "28 touch 1 began 160 240\n29 touch 1 ended 160 240\n");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(Told(result), CancelledByATouch()) << result.output;

    const std::vector<PictureRun> runs = PicturesShown(folder);
    ASSERT_EQ(runs.size(), 4u) << Describe(runs);
    EXPECT_EQ(runs[0].picture, "game") << Describe(runs);
    EXPECT_EQ(runs[1].picture, "red") << Describe(runs);
    EXPECT_EQ(runs[2].picture, "green") << Describe(runs);
    EXPECT_EQ(runs[3].picture, "game") << Describe(runs);
    // Half a second of red; the green from 0.5 s held until the touch.
    EXPECT_GE(runs[1].Frames(), 14) << Describe(runs);
    EXPECT_GE(runs[2].last, 28) << Describe(runs);
}

// Without a touch, the movie stalled at 85 % ends 10 s after its last byte with its error, its last picture
// shown meanwhile, and the game resumes.
TEST(PlayerMovieStreams, AStalledMovieStopsAfterTenSecondsWithoutData)
{
    TemporaryFolder folder;
    const RunResult result = PlayStream(folder, Stalling(), 70);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::vector<std::string> told = Told(result);
    ASSERT_EQ(told.size(), 7u) << result.output;
    EXPECT_EQ(told[0], "stream probe: OnApplicationPause(True) at frame 3");
    EXPECT_EQ(told[1], "stream probe: movie asked for at frame 3");
    EXPECT_EQ(told[2], "-> moviePreloadDidFinish()");
    // The address (of a port the system chose) is the only part of the line the test does not know.
    EXPECT_EQ(told[3].rfind("The movie 'http://127.0.0.1:", 0), 0u) << told[3];
    const std::string stopped =
        std::string(kPath) +
        "' stopped: The movie's file cannot be read on (the address sent nothing for 10 s).";
    EXPECT_EQ(told[3].substr(told[3].size() - std::min(told[3].size(), stopped.size())), stopped);
    EXPECT_EQ(told[4], "-> moviePlayBackDidFinish()");
    EXPECT_EQ(told[5], "stream probe: OnApplicationPause(False) at frame 3");
    EXPECT_EQ(told[6], "-> applicationWillTerminate()");

    const std::vector<PictureRun> runs = PicturesShown(folder);
    ASSERT_EQ(runs.size(), 4u) << Describe(runs);
    EXPECT_EQ(runs[1].picture, "red") << Describe(runs);
    EXPECT_EQ(runs[2].picture, "green") << Describe(runs);
    EXPECT_EQ(runs[3].picture, "game") << Describe(runs);
    // Played whole, the green would show for its 15 frames (0.5 s); the frames of the wait hold it longer.
    EXPECT_GT(runs[2].Frames(), 15) << Describe(runs);
}

// SIGTERM while the movie waits for bytes that never come ends the player through the terminate event, at
// once and cleanly: the movie is let go without its finish.
TEST(PlayerMovieStreams, SIGTERMEndsAPlayerWhoseMovieStalled)
{
    TemporaryFolder folder;
    LocalHTTPServer server;
    server.Serve(kPath, Stalling());
    const std::string player = BuildFolder() + "/Player/Dravenholt";
    const std::string log = folder.Path() + "/player.log";
    const std::string frames = folder.Path() + "/frames";
    const std::string url = server.URL(kPath);
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0)
    {
        setenv("XDG_DATA_HOME", folder.Path().c_str(), 1);
        setenv("MOVIE_STREAM_URL", url.c_str(), 1);
        execl(player.c_str(), player.c_str(), "--headless", "--data", ZELVO_PLAYER_MOVIESTREAMS_DATA,
              "--frames", "200", "--fixed-fps", "30", "--write-frames", frames.c_str(), "--frame-interval",
              "1", "--log-file", log.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // Frame 25 is written some 2.5 s into the wait, well before its 10 s are out.
    const auto startedBy = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!std::filesystem::exists(frames + "/frame-00025.png") &&
           std::chrono::steady_clock::now() < startedBy)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    kill(child, SIGTERM);
    const int status = WaitForChild(child, std::chrono::seconds(30));
    const std::string text = ReadFile(log);
    ASSERT_NE(status, -1) << "the player ignored SIGTERM\n" << text;
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << "\n" << text;
    EXPECT_EQ(WEXITSTATUS(status), 0) << text;
    const std::vector<std::string> expected = {
        "stream probe: OnApplicationPause(True) at frame 3",
        "stream probe: movie asked for at frame 3",
        "-> moviePreloadDidFinish()",
        "-> applicationWillTerminate()",
    };
    EXPECT_EQ(Told({0, text}), expected) << text;
}

// A movie served whole plays its 1 kHz tone with its pictures while the game's chord (110 Hz and up) is
// paused; the touch that ends in frame 21, 0.6 s into the movie, cancels picture and sound, and the chord
// comes back with the game.
TEST(PlayerMovieStreams, AServedMovieSoundsUntilATouchCancelsIt)
{
    TemporaryFolder folder;
    HTTPReply whole;
    whole.body = StreamMovie();
    const RunResult result =
        PlayStream(folder, whole, 33, "20 touch 1 began 160 240\n21 touch 1 ended 160 240\n", true);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(Told(result), CancelledByATouch()) << result.output;

    const std::vector<PictureRun> runs = PicturesShown(folder);
    ASSERT_EQ(runs.size(), 4u) << Describe(runs);
    ASSERT_EQ(runs[1].picture, "red") << Describe(runs);
    ASSERT_EQ(runs[2].picture, "green") << Describe(runs);
    ASSERT_EQ(runs[3].picture, "game") << Describe(runs);
    WavData wav;
    std::string error;
    ASSERT_TRUE(ReadWavFile(folder.Path() + "/stream.wav", wav, error)) << error;
    ASSERT_EQ(wav.channels, 2);
    // ffmpeg's sine is an eighth of full scale, 4096; the chord's 110 Hz is some 3500 to 4000. The windows
    // leave out the frame at either end of the movie.
    const double kHeard = 400.0, kUnheard = 50.0;
    const int movieFrom = runs[1].first + 1, movieTo = runs[2].last - 1, gameFrom = runs[3].first + 1;
    for (int channel = 0; channel < 2; ++channel)
    {
        SCOPED_TRACE(channel == 0 ? "left" : "right");
        EXPECT_GT(ToneAmplitude(wav, channel, 1000.0, movieFrom, movieTo), kHeard) << "the movie's tone";
        EXPECT_LT(ToneAmplitude(wav, channel, 110.0, movieFrom, movieTo), kUnheard) << "the chord under it";
        EXPECT_LT(ToneAmplitude(wav, channel, 1000.0, gameFrom, 33), kUnheard) << "the tone after the cancel";
        EXPECT_GT(ToneAmplitude(wav, channel, 110.0, gameFrom, 33), kHeard) << "the chord after it";
    }
}
