// Movies as phones and cameras write them (H.264 and AAC from ffmpeg, Tests/PlayerApis/MakeEncodedMovies.sh),
// played one after another by a script through the real player: the colours and the rectangle of each one's
// picture in the frames written while it plays, its sound in the audio written meanwhile, and the errors of
// the damaged ones, after each of which the game resumes.
#include "Tests/PlayerApis/PlayerApiRun.h"
#include "Tests/Support/PNGReader.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace
{
// A point of the portrait 320 x 480 frame (from its top left) and the colour it shows.
struct Probe
{
    int x, y;
    std::vector<int> colour;
};

// What the written audio holds while a movie's picture shows.
enum class Heard
{
    kNotChecked,
    // Its 1 kHz tone, in both channels, from its first picture to its last and not around them.
    kTone,
    kNoTone,
    // A sync test's beeps, each starting with the flash frame it belongs to, whole and at ffmpeg's level.
    kInStep,
};

// A movie as the script plays it, and what it shows: the points of its picture and of the black background
// around it (none for a damaged one), and the log line of its error (none for a whole one). A movie whose
// picture changes shows the later points after the first ones.
struct EncodedMovie
{
    const char* name;
    const char* scaling;
    std::vector<Probe> picture;
    const char* error;
    size_t minimumFrames = 1;
    std::vector<Probe> later = {};
    Heard heard = Heard::kNotChecked;
    // A sync test's: how long before the start of the frame that shows each flash its beep begins (ms).
    std::vector<double> beepLeads = {};
};

const std::vector<int> kBlack = {0, 0, 0};
const std::vector<int> kOrange = {240, 128, 0};
const std::vector<int> kBlue = {0, 0, 255};
// The turned clips' halves and corner square.
const std::vector<int> kRed = {224, 32, 32};
const std::vector<int> kDeepBlue = {32, 32, 224};
const std::vector<int> kGreen = {32, 192, 32};
// The game's picture between the movies: the camera's background.
const std::vector<int> kGame = {51, 102, 153};
// What the encoder's colour subsampling and rounding leave of a solid colour.
const int kTolerance = 6;

// Aspect fit scales a movie to the 320 x 480 frame's width or height, whichever it reaches first, and centres
// it; none shows it at its own size, centred; fill modes scale it to cover the frame. Each picture is tried a
// few pixels inside and outside its edges.
const std::vector<EncodedMovie>& Movies()
{
    static const std::vector<EncodedMovie> movies = {
        // 360 x 240 scaled by 320 / 360 is 320 x 213.3: rows 133.3 to 346.7. Its right column is the row's
        // last pixels.
        {"narrow.m4v",
         "AspectFit",
         {{160, 140, {224, 32, 32}}, {318, 340, {224, 32, 32}}, {160, 128, kBlack}, {160, 352, kBlack}},
         nullptr},
        // 352 x 240 scaled by 320 / 352: 320 x 218.2, rows 130.9 to 349.1.
        {"even.mp4",
         "AspectFit",
         {{160, 135, {32, 192, 64}}, {318, 345, {32, 192, 64}}, {160, 126, kBlack}, {160, 354, kBlack}},
         nullptr},
        // 200 x 200 at its own size: columns 60 to 260, rows 140 to 340.
        {"square.mov",
         "None",
         {{64, 144, {48, 80, 224}},
          {256, 336, {48, 80, 224}},
          {56, 144, kBlack},
          {264, 336, kBlack},
          {160, 136, kBlack}},
         nullptr},
        // Portrait 360 x 640 scaled by 480 / 640: 270 x 480, columns 25 to 295.
        {"portrait.mp4",
         "AspectFit",
         {{29, 240, {224, 192, 32}}, {291, 240, {224, 192, 32}}, {21, 240, kBlack}, {299, 240, kBlack}},
         nullptr},
        // 1920 x 1080 scaled by 320 / 1920: 320 x 180, rows 150 to 330; red above, green below, decoded with
        // the matrix the stream is tagged with (the standard-definition one shows (230, 0, 0) and
        // (18, 255, 6)).
        {"hd.mp4",
         "AspectFit",
         {{160, 160, {251, 0, 0}}, {160, 320, {0, 251, 0}}, {160, 146, kBlack}, {160, 334, kBlack}},
         nullptr},
        // The same at 1280 x 720 (scaled by 320 / 1280 to the same rows), untagged: a movie that names no
        // matrix takes the high-definition one from 720 lines.
        {"hd720.mp4",
         "AspectFit",
         {{160, 160, {251, 0, 0}}, {160, 320, {0, 251, 0}}, {160, 146, kBlack}, {160, 334, kBlack}},
         nullptr},
        // 640 x 360, scaled by 320 / 640 to the same rows, tagged with the high-definition matrix: the tag
        // stands over the size.
        {"sd709.mp4",
         "AspectFit",
         {{160, 160, {251, 0, 0}}, {160, 320, {0, 251, 0}}, {160, 146, kBlack}, {160, 334, kBlack}},
         nullptr},
        // 320 x 240 (rows 120 to 360) in full range: the greys as they were encoded, not stretched as video
        // range would stretch them.
        {"full.mp4",
         "AspectFit",
         {{160, 124, {24, 24, 24}}, {160, 356, {232, 232, 232}}, {160, 116, kBlack}, {160, 364, kBlack}},
         nullptr},
        // Stored 480 x 360 with pixels 4:3 wide: shown 640 x 360, scaled by 320 / 640 to 320 x 180, rows 150
        // to 330 (square pixels would give 320 x 240, rows 120 to 360). The blue stripe over stored columns
        // 176 to 304 is shown at 234.7 to 405.3 of the 640, columns 117.3 to 202.7.
        {"shape.m4v",
         "AspectFit",
         {{160, 154, kBlue},
          {160, 326, kBlue},
          {100, 240, kOrange},
          {220, 240, kOrange},
          {160, 146, kBlack},
          {160, 334, kBlack}},
         nullptr},
        // Aspect fill scales 640 x 360 by 480 / 360 to 853.3 x 480, columns -266.7 to 586.7: the stripe at
        // 46.2 to 273.8 (with square pixels 74.7 to 245.3).
        {"shape.m4v",
         "AspectFill",
         {{56, 240, kBlue}, {264, 240, kBlue}, {36, 240, kOrange}, {284, 240, kOrange}, {160, 4, kBlue}},
         nullptr},
        // At its own 640 x 360, columns -160 to 480 and rows 60 to 420: the stripe at 74.7 to 245.3 (with
        // square
        // pixels 96 to 224).
        {"shape.m4v",
         "None",
         {{80, 240, kBlue},
          {240, 240, kBlue},
          {68, 240, kOrange},
          {252, 240, kOrange},
          {160, 64, kBlue},
          {160, 56, kBlack}},
         nullptr},
        // A movie of one frame, 176 x 144 scaled by 320 / 176: rows 109.1 to 370.9.
        {"single.m4v", "AspectFit", {{160, 114, {192, 32, 192}}, {160, 104, kBlack}}, nullptr},
        // 6 frames at 15 a second (0.4 s), filling the frame (its right and bottom edges blend with the
        // texture's padding).
        {"slow.mp4", "Fill", {{0, 0, {32, 192, 192}}, {316, 476, {32, 192, 192}}}, nullptr, 12},
        // A phone's clip stored 640 x 360 (red on the left, blue on the right, a green square of 80 x 80 in
        // the top left corner) whose display matrix turns it a quarter turn anticlockwise (ffprobe's rotation
        // 90): shown 360 x 640 as ffmpeg shows it, blue above, red below, the square at the bottom left.
        // Fitted by 480 / 640 to 270 x 480, columns 25 to 295; the square over columns 25 to 85 and rows 420
        // to 480.
        {"turned90.mp4",
         "AspectFit",
         {{160, 120, kDeepBlue},
          {291, 120, kDeepBlue},
          {160, 360, kRed},
          {29, 300, kRed},
          {40, 465, kGreen},
          {21, 240, kBlack},
          {299, 240, kBlack}},
         nullptr},
        // Half a turn (rotation -180): shown 640 x 360, blue on the left, red on the right, the square at the
        // bottom right. Fitted by 320 / 640: rows 150 to 330; the square over columns 280 to 320 and rows
        // 290 to 330.
        {"turned180.mp4",
         "AspectFit",
         {{80, 240, kDeepBlue},
          {4, 200, kDeepBlue},
          {240, 200, kRed},
          {316, 200, kRed},
          {300, 315, kGreen},
          {160, 146, kBlack},
          {160, 334, kBlack}},
         nullptr},
        // A quarter turn clockwise (rotation -90), as phones store a portrait clip: red above, blue below,
        // the square at the top right, over columns 235 to 295 and rows 0 to 60.
        {"turned270.mp4",
         "AspectFit",
         {{160, 120, kRed},
          {29, 120, kRed},
          {160, 360, kDeepBlue},
          {291, 360, kDeepBlue},
          {280, 15, kGreen},
          {21, 240, kBlack},
          {299, 240, kBlack}},
         nullptr},
        // 854 x 480 scaled by 320 / 854: 320 x 179.9, rows 150.1 to 329.9. Its right column is the rows' last
        // pixels: 854 of 4 bytes, 3416, no multiple of 16, over 427 chroma samples.
        {"wide.mp4",
         "AspectFit",
         {{160, 155, {64, 176, 160}},
          {318, 155, {64, 176, 160}},
          {318, 240, {64, 176, 160}},
          {318, 325, {64, 176, 160}},
          {160, 146, kBlack},
          {160, 334, kBlack}},
         nullptr},
        // 0.3 s at 320 x 240 (rows 120 to 360), then 0.3 s at 640 x 480, blue above white, scaled by
        // 320 / 640 to the same rows. The second part read at the first part's size would show its top left
        // quarter: blue alone.
        {"joined.ts",
         "AspectFit",
         {{160, 124, {192, 96, 32}}, {160, 356, {192, 96, 32}}, {160, 116, kBlack}, {160, 364, kBlack}},
         nullptr,
         18,
         {{160, 124, {32, 96, 192}}, {160, 356, {224, 224, 224}}, {160, 116, kBlack}, {160, 364, kBlack}}},
        // Half a second of 320 x 240 with a 1 kHz tone at 48 kHz: in stereo, in 5.1 with the tone in the
        // centre channel alone, and no sound at all.
        {"tone.mp4",
         "AspectFit",
         {{160, 124, {160, 224, 64}}, {160, 116, kBlack}, {160, 364, kBlack}},
         nullptr,
         15,
         {},
         Heard::kTone},
        {"tone51.mp4",
         "AspectFit",
         {{160, 124, {224, 64, 160}}, {160, 116, kBlack}, {160, 364, kBlack}},
         nullptr,
         15,
         {},
         Heard::kTone},
        {"silent.mp4",
         "AspectFit",
         {{160, 124, {96, 224, 224}}, {160, 116, kBlack}, {160, 364, kBlack}},
         nullptr,
         15,
         {},
         Heard::kNoTone},
        // The first half of a second of 30 frames, its index at the front: what it holds plays (320 x 240
        // fitted, rows 120 to 360), then its end is told. Its twelve whole pictures reach 0.4 s (the cut
        // leaves a gap before the last), and the last shows for its 1/30 s before the end: 13 frames.
        {"cut.mp4",
         "AspectFit",
         {{160, 124, {128, 128, 128}}, {160, 116, kBlack}},
         "stopped: The movie's file is cut short: it ends after 12 of its 30 frames.",
         13},
        // An empty file and noise read as raw video of no size.
        {"empty.m4v", "AspectFit", {}, "The movie's frame size is not valid."},
        {"noise.m4v", "AspectFit", {}, "The movie's frame size is not valid."},
        // Half a second of the tone without pictures plays over the background for its length.
        {"sound.m4v", "AspectFit", {{0, 0, kBlack}, {160, 240, kBlack}}, nullptr, 15, {}, Heard::kTone},
        // Half a second of pictures under 1.5 s of the tone: the last picture shows until the tone ends.
        {"longsound.mp4",
         "AspectFit",
         {{160, 124, {64, 160, 224}}, {160, 116, kBlack}, {160, 364, kBlack}},
         nullptr,
         45,
         {},
         Heard::kTone},
        // A music file's 64 x 48 cover (scaled by 5: rows 120 to 360) shows for its half second of tone.
        {"cover.m4a",
         "AspectFit",
         {{160, 124, {224, 160, 32}}, {160, 356, {224, 160, 32}}, {160, 116, kBlack}, {160, 364, kBlack}},
         nullptr,
         15,
         {},
         Heard::kTone},
        // Sync tests of 1.1 s (64 x 48 scaled by 5: rows 120 to 360): the sound starting half a second before
        // the pictures, in mono at 22,050 Hz and in stereo at 48 kHz; joined parts whose sound has a gap (and
        // changes its rate after it), and whose sound's times go back at the join.
        // The flashes of the first two fall on frames' starts. The second part of a joined one begins 1024
        // samples at 48 kHz (the first part's sound's priming, which its times begin with) before the first's
        // pictures would go on: its flash is due 21.3 ms before the frame that shows it, as its beep.
        {"early22.mov",
         "AspectFit",
         {{160, 116, kBlack}, {160, 364, kBlack}},
         nullptr,
         33,
         {},
         Heard::kInStep,
         {0.0, 0.0}},
        {"early48.mov",
         "AspectFit",
         {{160, 116, kBlack}, {160, 364, kBlack}},
         nullptr,
         33,
         {},
         Heard::kInStep,
         {0.0, 0.0}},
        {"gap.ts",
         "AspectFit",
         {{160, 116, kBlack}, {160, 364, kBlack}},
         nullptr,
         33,
         {},
         Heard::kInStep,
         {0.0, 21.3}},
        {"back.ts",
         "AspectFit",
         {{160, 116, kBlack}, {160, 364, kBlack}},
         nullptr,
         33,
         {},
         Heard::kInStep,
         {0.0, 21.3}},
    };
    return movies;
}

bool Shows(const DecodedPNG& frame, const Probe& probe)
{
    const std::vector<int> shown = PixelAt(frame, probe.x, probe.y);
    for (size_t i = 0; i < 3; ++i)
        if (std::abs(shown[i] - probe.colour[i]) > kTolerance)
            return false;
    return true;
}

bool ShowsAll(const DecodedPNG& frame, const std::vector<Probe>& probes)
{
    return std::all_of(probes.begin(), probes.end(), [&](const Probe& probe) { return Shows(frame, probe); });
}

std::string Describe(const std::vector<int>& colour)
{
    return "(" + std::to_string(colour[0]) + ", " + std::to_string(colour[1]) + ", " +
           std::to_string(colour[2]) + ")";
}

// The script says its last movie ended in frame 1158.
const int kFrames = 1164;
// 1/30 s of the written audio at 44100 Hz.
const int kSamplesPerFrame = 1470;

// The frames in which a movie showed a picture, numbered from 1 for the run's first frame.
struct Shown
{
    int first = 0;
    int last = 0;
};

class EncodedMovies : public testing::Test
{
protected:
    // The script plays every movie in one run of the player; each test reads what it wants of it.
    static void SetUpTestSuite()
    {
        s_Folder = std::make_unique<TemporaryFolder>();
        s_Result = std::make_unique<RunResult>(
            PlayFixture(ZELVO_PLAYER_ENCODEDMOVIES_DATA, kFrames, *s_Folder,
                        "--write-frames " + s_Folder->Path() + "/frames --frame-interval 1 --write-audio " +
                            s_Folder->Path() + "/movies.wav"));
    }
    static void TearDownTestSuite()
    {
        s_Result.reset();
        s_Folder.reset();
    }

    static std::string FrameFile(int frame)
    {
        char name[32];
        std::snprintf(name, sizeof(name), "/frames/frame-%05d.png", frame);
        return s_Folder->Path() + name;
    }

    static int FrameFileCount()
    {
        int count = 0;
        for ([[maybe_unused]] const auto& entry :
             std::filesystem::directory_iterator(s_Folder->Path() + "/frames"))
            ++count;
        return count;
    }

    // The runs of frames whose top left corner is not the game's picture, one for each movie that showed a
    // picture, in order.
    static std::vector<Shown> Pictures()
    {
        std::vector<Shown> pictures;
        bool inMovie = false;
        for (int frame = 1; frame <= kFrames; ++frame)
        {
            DecodedPNG png;
            if (!DecodePNGFileForTest(FrameFile(frame), png))
                continue;
            const bool movie = !Shows(png, {0, 0, kGame});
            if (movie && !inMovie)
                pictures.push_back({frame, frame});
            if (movie)
                pictures.back().last = frame;
            inMovie = movie;
        }
        return pictures;
    }

    // The movies of the table that show a picture, in the order they play.
    static std::vector<const EncodedMovie*> MoviesWithPictures()
    {
        std::vector<const EncodedMovie*> shown;
        for (const EncodedMovie& movie : Movies())
            if (!movie.picture.empty())
                shown.push_back(&movie);
        return shown;
    }

    static std::unique_ptr<TemporaryFolder> s_Folder;
    static std::unique_ptr<RunResult> s_Result;
};

std::unique_ptr<TemporaryFolder> EncodedMovies::s_Folder;
std::unique_ptr<RunResult> EncodedMovies::s_Result;
} // namespace

// Each movie pauses the game and resumes it when it ends; a whole one ends with the finish notice, a file
// cut short with its error and then the notice, and a file that is no movie is refused at the start with
// its error, without one.
TEST_F(EncodedMovies, EachEndsAndTheDamagedOnesSayWhy)
{
    ASSERT_EQ(s_Result->exitCode, 0) << s_Result->output;
    std::vector<std::string> expected;
    for (const EncodedMovie& movie : Movies())
    {
        expected.push_back("movie " + std::string(movie.name) + " " + movie.scaling);
        expected.push_back("movie paused True");
        expected.push_back("-> moviePreloadDidFinish()");
        if (movie.picture.empty())
            expected.push_back(movie.error);
        else if (movie.error != nullptr)
            expected.push_back("The movie '" + std::string(ZELVO_PLAYER_ENCODEDMOVIES_DATA) + "/Raw/" +
                               movie.name + "' " + movie.error);
        if (!movie.picture.empty())
            expected.push_back("-> moviePlayBackDidFinish()");
        expected.push_back("movie paused False");
    }
    expected.push_back("movies done");
    // Compared as text, one line each, so that a failure shows every line that differs.
    auto text = [](const std::vector<std::string>& lines)
    {
        std::string joined;
        for (const std::string& line : lines)
            joined += line + "\n";
        return joined;
    };
    EXPECT_EQ(text(LinesStartingWith(s_Result->output, {"movie", "-> movie", "The movie"})), text(expected))
        << s_Result->output;
}

// Every frame a movie showed holds its picture where its size, turn, pixel shape and scaling mode put it, in
// its colours; a movie whose frame size changes shows its first picture and then, fitted anew, its second.
TEST_F(EncodedMovies, ShowTheirPicturesInTheirColoursAndShapes)
{
    ASSERT_EQ(s_Result->exitCode, 0) << s_Result->output;
    const std::vector<Shown> pictures = Pictures();
    const std::vector<const EncodedMovie*> shown = MoviesWithPictures();
    ASSERT_EQ(pictures.size(), shown.size());
    for (size_t i = 0; i < shown.size(); ++i)
    {
        const EncodedMovie& movie = *shown[i];
        SCOPED_TRACE(std::string(movie.name) + " " + movie.scaling);
        const int frames = pictures[i].last - pictures[i].first + 1;
        // A movie holds the screen for at least its length at 30 written frames a second.
        EXPECT_GE(static_cast<size_t>(frames), movie.minimumFrames);
        bool inLater = false;
        std::vector<bool> reported(movie.picture.size() + movie.later.size(), false);
        for (int f = 0; f < frames; ++f)
        {
            DecodedPNG frame;
            ASSERT_TRUE(DecodePNGFileForTest(FrameFile(pictures[i].first + f), frame));
            if (!inLater && !movie.later.empty() && !ShowsAll(frame, movie.picture) &&
                ShowsAll(frame, movie.later))
                inLater = true;
            const std::vector<Probe>& probes = inLater ? movie.later : movie.picture;
            for (size_t p = 0; p < probes.size(); ++p)
            {
                const size_t key = (inLater ? movie.picture.size() : 0) + p;
                if (reported[key] || Shows(frame, probes[p]))
                    continue;
                reported[key] = true;
                ADD_FAILURE() << "frame " << f << " of " << frames << " shows "
                              << Describe(PixelAt(frame, probes[p].x, probes[p].y)) << " at (" << probes[p].x
                              << ", " << probes[p].y << "), not " << Describe(probes[p].colour)
                              << (inLater ? " (its second picture)" : "");
            }
        }
        EXPECT_EQ(inLater, !movie.later.empty()) << "whether its second picture showed";
    }
}

// A movie's 1 kHz tone is in both channels of the written audio while its picture shows (5.1 mixed down:
// its centre channel in both), give or take the frame at either end, neither in the frames before (while the
// player waits to start it) nor after it ended; a movie without sound leaves it out.
TEST_F(EncodedMovies, PlayTheirSoundWhileTheirPicturesShow)
{
    ASSERT_EQ(s_Result->exitCode, 0) << s_Result->output;
    WavData wav;
    std::string error;
    ASSERT_TRUE(ReadWavFile(s_Folder->Path() + "/movies.wav", wav, error)) << error;
    ASSERT_EQ(wav.channels, 2);
    ASSERT_EQ(wav.sampleRate, 44100);
    const std::vector<Shown> pictures = Pictures();
    const std::vector<const EncodedMovie*> shown = MoviesWithPictures();
    ASSERT_EQ(pictures.size(), shown.size());
    // ffmpeg's sine is an eighth of full scale: 4096 in stereo; the 5.1 centre at -3 dB in a mix scaled by
    // 1 / (1 + 0.707 + 0.707) so that no sum clips, 1200. The frames around the movies hold no sound.
    const double kHeard = 400.0, kUnheard = 50.0;
    for (size_t i = 0; i < shown.size(); ++i)
    {
        if (shown[i]->heard == Heard::kNotChecked || shown[i]->heard == Heard::kInStep)
            continue;
        SCOPED_TRACE(shown[i]->name);
        const int first = pictures[i].first, last = pictures[i].last;
        for (int channel = 0; channel < 2; ++channel)
        {
            SCOPED_TRACE(channel == 0 ? "left" : "right");
            const double during = ToneAmplitude(wav, channel, 1000.0, first + 1, last - 1);
            if (shown[i]->heard == Heard::kNoTone)
            {
                EXPECT_LT(during, kUnheard);
                continue;
            }
            EXPECT_GT(during, kHeard);
            EXPECT_LT(ToneAmplitude(wav, channel, 1000.0, first - 6, first - 1), kUnheard) << "before";
            EXPECT_LT(ToneAmplitude(wav, channel, 1000.0, last + 2, last + 8), kUnheard) << "after";
        }
    }
}

// Each of the run's frames writes its picture, the frames a movie plays in and those the player waits in
// between movies alike; the audio of as many frames is written.
TEST_F(EncodedMovies, WriteOneFramePerFrameRun)
{
    ASSERT_EQ(s_Result->exitCode, 0) << s_Result->output;
    EXPECT_EQ(FrameFileCount(), kFrames);
    WavData wav;
    std::string error;
    ASSERT_TRUE(ReadWavFile(s_Folder->Path() + "/movies.wav", wav, error)) << error;
    EXPECT_EQ(wav.samples.size(), static_cast<size_t>(kFrames) * kSamplesPerFrame * 4);
}

// Each flash of a sync test is heard with its frame: a picture shows from the start of the first frame at or
// after its time (frame N wrote the audio from (N - 1) / 30 s), its beep from the picture's own time, and the
// beep lasts its 40 ms at the level ffmpeg decodes it at. Sound that starts before the pictures once began 37
// ms early (at 22,050 Hz) with its first beep cut to 5 ms; a sound with a gap ran early by the gap.
TEST_F(EncodedMovies, HearEachFlashsBeepWithItsFrame)
{
    ASSERT_EQ(s_Result->exitCode, 0) << s_Result->output;
    WavData wav;
    std::string error;
    ASSERT_TRUE(ReadWavFile(s_Folder->Path() + "/movies.wav", wav, error)) << error;
    const std::vector<Shown> pictures = Pictures();
    const std::vector<const EncodedMovie*> shown = MoviesWithPictures();
    ASSERT_EQ(pictures.size(), shown.size());
    const size_t sampleFrames = wav.samples.size() / 4;
    auto left = [&](size_t at)
    { return static_cast<std::int16_t>(wav.samples[at * 4] | (wav.samples[at * 4 + 1] << 8)); };
    // The beep starts at phase 0: it passes 1000 within a few samples. ffmpeg's own decode of the movies
    // mixed to stereo peaks at 2917 to 3427 (an eighth of full scale, -3 dB where mono is spread over two
    // channels, and the encoder's overshoot).
    const int kLoud = 1000;
    const int kLowestPeak = 2600, kHighestPeak = 3800;
    const double kSamplesPerMs = 44.1;
    for (size_t i = 0; i < shown.size(); ++i)
    {
        if (shown[i]->heard != Heard::kInStep)
            continue;
        SCOPED_TRACE(shown[i]->name);
        int flashes = 0;
        for (int frame = pictures[i].first; frame <= pictures[i].last; ++frame)
        {
            DecodedPNG png;
            ASSERT_TRUE(DecodePNGFileForTest(FrameFile(frame), png));
            if (PixelAt(png, 160, 240)[0] < 200)
                continue;
            const size_t flash = flashes++;
            ASSERT_LT(flash, shown[i]->beepLeads.size());
            SCOPED_TRACE("flash in frame " + std::to_string(frame));
            // The beeps are a second apart: three frames either side hold this one alone.
            const size_t frameStart = static_cast<size_t>(frame - 1) * kSamplesPerFrame;
            const size_t from = frameStart - 3 * kSamplesPerFrame;
            const size_t to = std::min(frameStart + 3 * kSamplesPerFrame, sampleFrames);
            size_t onset = 0, end = 0;
            int peak = 0;
            for (size_t at = from; at < to; ++at)
            {
                const int level = std::abs(static_cast<int>(left(at)));
                if (level <= kLoud)
                    continue;
                if (onset == 0)
                    onset = at;
                end = at;
                peak = std::max(peak, level);
            }
            if (onset == 0)
            {
                ADD_FAILURE() << "no beep";
                continue;
            }
            EXPECT_NEAR((static_cast<double>(onset) - frameStart) / kSamplesPerMs,
                        -shown[i]->beepLeads[flash], 1.0)
                << "onset, ms";
            EXPECT_NEAR((end - onset) / kSamplesPerMs, 40.0, 1.0) << "length, ms";
            EXPECT_GE(peak, kLowestPeak);
            EXPECT_LE(peak, kHighestPeak);
        }
        // The flashes at 0 and 1 s.
        EXPECT_EQ(flashes, 2);
    }
}
