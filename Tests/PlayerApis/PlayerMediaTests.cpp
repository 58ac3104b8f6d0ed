// Pictures, screenshots and the networking classes as scripts reach them in the player: the JPEGs a script
// loads into textures, the screenshots it asks for, and the answers of a player that never connects.
#include "Runtime/Audio/WavFile.h"
#include "Tests/PlayerApis/PlayerApiRun.h"
#include "Tests/Support/JPEGWriter.h"
#include "Tests/Support/PNGReader.h"
#include "Tests/Web/LocalHTTPServer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace
{
// A 16 x 16 picture of four 8 x 8 quarters, given top-left, top-right, bottom-left, bottom-right, each one
// pixel of components.
std::vector<unsigned char> Quarters(int components, const std::vector<std::vector<unsigned char>>& quarters)
{
    std::vector<unsigned char> pixels;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            const std::vector<unsigned char>& colour = quarters[(y < 8 ? 0 : 2) + (x < 8 ? 0 : 1)];
            pixels.insert(pixels.end(), colour.begin(), colour.begin() + components);
        }
    return pixels;
}

void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The bytes up to half way into the entropy-coded data after the start-of-scan marker: the headers whole,
// the picture cut short.
std::vector<unsigned char> CutInTheScan(const std::vector<unsigned char>& jpeg)
{
    size_t scan = 0;
    for (size_t i = 0; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA)
            scan = i;
    return std::vector<unsigned char>(jpeg.begin(),
                                      jpeg.begin() + static_cast<long>(scan + (jpeg.size() - scan) / 2));
}

std::vector<unsigned char> ReadBytes(const std::string& path)
{
    const std::string text = ReadFile(path);
    return std::vector<unsigned char>(text.begin(), text.end());
}

// Plays the movie fixture for the frames, its movie served at the address the probe reads, every frame
// written to the folder's "frames" (extra arguments after them). The address the probe asks for after the
// movie is served the yellow movie when the second is set; otherwise the server does not have it.
RunResult PlayServedMovie(const TemporaryFolder& folder, int frames, bool second = false,
                          const std::string& extra = "")
{
    LocalHTTPServer server;
    HTTPReply colours, yellow;
    colours.body = ReadBytes(std::string(ZELVO_PLAYER_MEDIAMOVIE_DATA) + "/Raw/colours.avi");
    yellow.body = ReadBytes(std::string(ZELVO_PLAYER_MEDIAMOVIE_DATA) + "/Raw/yellow.avi");
    server.Serve("/colours.avi", colours);
    server.Serve("/colours.avi?again", yellow);
    if (second)
        server.Serve("/colours.avi.missing", yellow);
    return RunPlayer("--headless --data '" + std::string(ZELVO_PLAYER_MEDIAMOVIE_DATA) + "' --frames " +
                         std::to_string(frames) + " --fixed-fps 30 --write-frames " + folder.Path() +
                         "/frames --frame-interval 1 " + extra,
                     PreferencesIn(folder) + " MEDIA_MOVIE_URL=" + server.URL("/colours.avi"));
}

// The folder the player keeps its documents in, under the preferences of the run's folder.
std::string DocumentsOf(const TemporaryFolder& folder)
{
    return folder.Path() + "/MediaAndNetwork/Documents";
}
} // namespace

// Every networking class of a player that never connects: zero, false, empty or none for what a session
// would answer, -1 for the connection tests, the settings in plain fields read back as written and the
// others left as they were, and the null-reference exception for a view or prefab that is none, a destroyed
// view and a bit stream without its engine stream.
TEST(PlayerNetwork, ANeverConnectedPlayerAnswersEveryNetworkingCall)
{
    TemporaryFolder folder;
    const RunResult result = PlayFixture(ZELVO_PLAYER_MEDIAANDNETWORK_DATA, 3, folder);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::vector<std::string> expected = {
        "net InitializeServer: 0",
        "net Connect: 0",
        "net Connect to several: 0",
        "net isClient: False",
        "net isServer: False",
        "net peerType: 0",
        "net player: 0",
        "net connections: 0",
        "net maxConnections: 0",
        "net useNat: False",
        "net GetLastPing: 0",
        "net GetAveragePing: 0",
        "net HavePublicAddress: False",
        "net time: 0.0",
        "net TestConnection: -1 -1",
        "net TestConnectionNAT: -1",
        "net Instantiate: null",
        "net Instantiate null: NullReferenceException ''",
        "net sendRate: 12.5",
        "net isMessageQueueRunning kept: True",
        "net minimumAllocatableViewIDs: 77",
        "net incomingPassword: ''",
        "net natFacilitator: '' 50005",
        "net connectionTester: '' kept True",
        "net proxy: '' 8080 True 'proxy pass'",
        // View IDs: all zero, shown as the empty text, hashed as the exclusive or of their words; no
        // comparison is ever true, not even of an ID with itself.
        "net AllocateViewID: '' hash 0",
        "net unassigned: '' hash 0 mine False owner 0",
        "net view ID compared with itself: False False True",
        "net view ID equals a player: False",
        "net player address: '' 0 '' 0",
        "net player equals: True False False hash 0",
        "net after the calls without effect: False 0 0",
        "net view observed: null",
        "net view group and synchronization kept: True True",
        "net view viewID: '' hash 0",
        "net view SetScope: False",
        "net view Find: null",
        "net MasterServer: '' 23466 42 True",
        "net PollHostList: 0",
        "net BitStream without a stream: NullReferenceException '', NullReferenceException ''",
        "net Ping: False 0 ''",
        "net destroyed view: True NullReferenceException '', NullReferenceException ''",
    };
    EXPECT_EQ(LinesStartingWith(result.output, {"net "}), expected) << result.output;
    // The network view the scene holds on its own is read without a field.
    EXPECT_EQ(result.output.find("NetworkView"), std::string::npos) << result.output;
}

// JPEGs the test wrote, loaded by a script into textures: colour and grey pictures land as RGB24 with the
// picture's top row as the texture's last; a picture cut short decodes at its full size with the library's
// warning; four components (CMYK) and no bytes at all give the 8 x 8 placeholder, a red question mark on
// white, and answer false (the placeholder stands in for a picture that did not decode).
TEST(PlayerMedia, LoadImageDecodesJPEGsIntoTextures)
{
    TemporaryFolder folder;
    const std::vector<unsigned char> red = {255, 0, 0, 0}, green = {0, 255, 0, 0}, blue = {0, 0, 255, 0},
                                     white = {255, 255, 255, 0};
    const std::vector<unsigned char> colour =
        EncodeJPEGForTest(16, 16, 3, JCS_RGB, Quarters(3, {red, green, blue, white}));
    WriteBytes(folder.Path() + "/colour.jpg", colour);
    // Grey 200 above, 50 below.
    WriteBytes(folder.Path() + "/grey.jpg",
               EncodeJPEGForTest(16, 16, 1, JCS_GRAYSCALE, Quarters(1, {{200}, {200}, {50}, {50}})));
    WriteBytes(folder.Path() + "/cut.jpg", CutInTheScan(colour));
    WriteBytes(folder.Path() + "/cmyk.jpg",
               EncodeJPEGForTest(16, 16, 4, JCS_CMYK,
                                 Quarters(4, {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}})));
    WriteBytes(folder.Path() + "/empty.jpg", {});

    const std::string frames = folder.Path() + "/frames";
    const RunResult result =
        PlayFixture(ZELVO_PLAYER_MEDIAANDNETWORK_DATA, 2, folder, "--write-frames " + frames);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::vector<std::string> expected = {
        "image colour.jpg: True 16x16 RGB24 bottom left (0.0, 0.0, 1.0) bottom right (1.0, 1.0, 1.0) top "
        "left "
        "(1.0, 0.0, 0.0) top right (0.0, 1.0, 0.0) middle (0.0, 1.0, 0.0)",
        "image grey.jpg: True 16x16 RGB24 bottom left (0.2, 0.2, 0.2) bottom right (0.2, 0.2, 0.2) top left "
        "(0.8, 0.8, 0.8) top right (0.8, 0.8, 0.8) middle (0.8, 0.8, 0.8)",
        "image cut.jpg: True 16x16 RGB24",
        // The placeholder's corners are white; its middle (4, 4) is on the question mark's curve.
        "image cmyk.jpg: False 8x8 RGB24 bottom left (1.0, 1.0, 1.0) bottom right (1.0, 1.0, 1.0) top left "
        "(1.0, 1.0, 1.0) top right (1.0, 1.0, 1.0) middle (1.0, 0.0, 0.0)",
        "image empty.jpg: False 8x8 RGB24 bottom left (1.0, 1.0, 1.0) bottom right (1.0, 1.0, 1.0) top left "
        "(1.0, 1.0, 1.0) top right (1.0, 1.0, 1.0) middle (1.0, 0.0, 0.0)",
    };
    std::vector<std::string> lines = LinesStartingWith(result.output, {"image "});
    // What a picture cut short holds below its data is the decoder's own.
    for (std::string& line : lines)
        if (line.rfind("image cut.jpg", 0) == 0)
            line = line.substr(0, line.find(" bottom left"));
    EXPECT_EQ(lines, expected) << result.output;
    EXPECT_NE(result.output.find("Premature end of JPEG file"), std::string::npos) << result.output;

    // The colour picture on the panel in front of the camera, drawn as the picture shows it.
    DecodedPNG frame;
    ASSERT_TRUE(DecodePNGFileForTest(frames + "/frame-00002.png", frame));
    const struct
    {
        int x, y;
        std::vector<int> colour;
    } quarters[] = {{125, 205, {255, 0, 0}},
                    {195, 205, {0, 255, 0}},
                    {125, 275, {0, 0, 255}},
                    {195, 275, {255, 255, 255}}};
    for (const auto& quarter : quarters)
    {
        const std::vector<int> shown = PixelAt(frame, quarter.x, quarter.y);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(shown[i], quarter.colour[i], 3) << quarter.x << " " << quarter.y;
    }
}

// Pictures a script downloads and loads into textures: grey 128 stays 128 in a PNG without colour chunks and
// in one with only an sRGB chunk; a stored gAMA chunk of 0.45455 is corrected for a screen gamma of 2.0,
// 255 x (128 / 255)^1.1 = 119.48, with or without an sRGB chunk beside it. A CMYK JPEG gives the placeholder
// (its middle is on the question mark) and false, and one line that says why.
TEST(PlayerMedia, DownloadedPicturesLoadWithTheirGammaAndACMYKJPEGIsRefusedWithItsReason)
{
    LocalHTTPServer server;
    for (const char* name : {"plain.png", "srgb.png", "gamma045.png", "srgb-gamma045.png"})
    {
        HTTPReply picture;
        picture.body = ReadBytes(std::string(ZELVO_GAMMA_PICTURES) + "/" + name);
        ASSERT_FALSE(picture.body.empty()) << name;
        server.Serve(std::string("/") + name, picture);
    }
    HTTPReply cmyk;
    cmyk.body = EncodeJPEGForTest(16, 16, 4, JCS_CMYK, std::vector<unsigned char>(16 * 16 * 4, 0));
    server.Serve("/cmyk.jpg", cmyk);
    TemporaryFolder folder;
    const RunResult result =
        RunPlayer("--headless --data '" + std::string(ZELVO_PLAYER_MEDIAANDNETWORK_DATA) +
                      "' --frames 300 --fixed-fps 30",
                  PreferencesIn(folder) + " MEDIA_IMAGE_URL=" + server.URL(""));
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(LinesStartingWith(result.output, {"download ", "The image"}),
              (std::vector<std::string>{
                  "download plain.png: True 16x16 ARGB32 middle 128 128 128",
                  "download srgb.png: True 16x16 ARGB32 middle 128 128 128",
                  "download gamma045.png: True 16x16 ARGB32 middle 119 119 119",
                  "download srgb-gamma045.png: True 16x16 ARGB32 middle 119 119 119",
                  "The image is a CMYK JPEG, which cannot be decoded: only grey and RGB colour JPEGs can",
                  "download cmyk.jpg: False 8x8 RGB24 middle 255 0 0",
              }))
        << result.output;
}

// A JPEG whose header gives 5000 x 4000, more pixels than 4096 x 4096, is refused before its pixels are
// allocated: the placeholder and false, with the size named as the reason.
TEST(PlayerMedia, LoadImageNamesTheSizeOfAPictureTooLarge)
{
    TemporaryFolder folder;
    const std::vector<unsigned char> red = {255, 0, 0, 0};
    std::vector<unsigned char> large =
        EncodeJPEGForTest(16, 16, 3, JCS_RGB, Quarters(3, {red, red, red, red}));
    // The baseline frame header: marker, length, precision, then height and width, most significant first.
    const unsigned char marker[] = {0xFF, 0xC0};
    const auto frame = std::search(large.begin(), large.end(), std::begin(marker), std::end(marker));
    ASSERT_NE(frame, large.end());
    const size_t at = static_cast<size_t>(frame - large.begin()) + 5;
    large[at] = 4000 >> 8, large[at + 1] = 4000 & 0xFF, large[at + 2] = 5000 >> 8,
    large[at + 3] = 5000 & 0xFF;
    WriteBytes(folder.Path() + "/large.jpg", large);
    const RunResult result = PlayFixture(ZELVO_PLAYER_MEDIAANDNETWORK_DATA, 2, folder);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(
        LinesStartingWith(result.output, {"image ", "The image"}),
        (std::vector<std::string>{
            "The image is 5000 x 4000 pixels, too large to be decoded (at most 4096 x 4096 pixels, 10000 on "
            "a side)",
            "image large.jpg: False 8x8 RGB24 bottom left (1.0, 1.0, 1.0) bottom right (1.0, 1.0, 1.0) top "
            "left (1.0, 1.0, 1.0) top right (1.0, 1.0, 1.0) middle (1.0, 0.0, 0.0)"}))
        << result.output;
}

// Screenshots taken at the end of the frame they were asked for in: of three names asked for in frame 2 the
// last plain one stands (a name with a folder is refused, the one before is replaced); a name the documents
// folder holds a folder of cannot be stored, and the request is not tried again; each file holds the frame
// written for the same frame, pixel for pixel.
TEST(PlayerMedia, ScreenshotsHoldTheFrameJustDrawn)
{
    TemporaryFolder folder;
    std::filesystem::create_directories(DocumentsOf(folder) + "/taken");
    const std::string frames = folder.Path() + "/frames";
    const RunResult result = PlayFixture(ZELVO_PLAYER_MEDIAANDNETWORK_DATA, 5, folder,
                                         "--write-frames " + frames + " --frame-interval 1");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(CountOf(result.output, "'../outside.png' is not a plain file name for the documents folder"),
              1u)
        << result.output;
    EXPECT_EQ(CountOf(result.output, "Failed to store screen shot"), 1u) << result.output;
    EXPECT_EQ(CountOf(result.output, "Failed to capture screen shot"), 0u) << result.output;

    std::vector<std::string> written;
    for (const auto& entry : std::filesystem::directory_iterator(DocumentsOf(folder)))
        written.push_back(entry.path().filename().string());
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, (std::vector<std::string>{"later.png", "shot.png", "taken"}));
    EXPECT_FALSE(std::filesystem::exists(folder.Path() + "/MediaAndNetwork/outside.png"));

    const struct
    {
        const char* screenshot;
        const char* frame;
        int red;
    } cases[] = {
        // The background's red is a tenth of the frame's number.
        {"shot.png", "frame-00002.png", 51},
        {"later.png", "frame-00004.png", 102},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.screenshot);
        DecodedPNG shot, frame;
        ASSERT_TRUE(DecodePNGFileForTest(DocumentsOf(folder) + "/" + row.screenshot, shot));
        ASSERT_TRUE(DecodePNGFileForTest(frames + "/" + row.frame, frame));
        ASSERT_EQ(shot.width, frame.width);
        ASSERT_EQ(shot.height, frame.height);
        EXPECT_FALSE(shot.hasAlpha);
        EXPECT_EQ(PixelAt(shot, 2, 2), (std::vector<int>{row.red, 128, 51}));
        int differing = 0;
        for (int y = 0; y < shot.height; ++y)
            for (int x = 0; x < shot.width; ++x)
                differing += PixelAt(shot, x, y) != PixelAt(frame, x, y) ? 1 : 0;
        EXPECT_EQ(differing, 0);
    }
}

// A movie at an address of the test's server: a file address is refused, the second request while the movie
// plays is dropped (its yellow never shows); the movie pauses the player, shows its red, green and blue
// frames fitted to the screen's width on the yellow background, ends and resumes the player, whose own
// picture comes back. An address the server answers with 404 is kept apart from the movie before it, then
// logged as the platform's error, and the player resumes. A movie texture without an engine object raises the
// null-reference exception for each of its calls.
TEST(PlayerMedia, AMovieAtAnAddressPlaysToItsEnd)
{
    TemporaryFolder folder;
    const RunResult result = PlayServedMovie(folder, 100);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::vector<std::string> expected = {
        "movie texture Play raised NullReferenceException",
        "movie texture Stop raised NullReferenceException",
        "movie texture Pause raised NullReferenceException",
        "movie texture audioClip raised NullReferenceException",
        "movie texture loop raised NullReferenceException",
        "movie texture set loop raised NullReferenceException",
        "movie texture isPlaying raised NullReferenceException",
        "movie texture isReadyToPlay raised NullReferenceException",
        "PlayMovieURL: only http and https addresses are played ('file:///movie.avi')",
        "movie probe: OnApplicationPause(True) at frame 3",
        "movie asked for at frame 3",
        "-> moviePreloadDidFinish()",
        "-> moviePlayBackDidFinish()",
        "movie probe: OnApplicationPause(False) at frame 3",
        // The address the server does not have, asked for 0.1 s after the movie ended: the player pauses at
        // once, the movie starts 0.75 s later (0.75 - 0.1 + 0.1), its error is logged and the player resumes.
        "movie probe: OnApplicationPause(True) at frame 6",
        "movie asked for again at frame 6",
        "-> moviePreloadDidFinish()",
        "movie probe: OnApplicationPause(False) at frame 6",
        "-> applicationWillTerminate()",
        // The game's clock stood still for 27 frames while the 0.9 s movie played (its first picture drawn in
        // the frame that asked for it) and for 23 (0.75 s) while the second waited: 50 of the 100 frames.
        "movie probe: OnApplicationQuit at frame 50",
    };
    EXPECT_EQ(LinesStartingWith(result.output,
                                {"movie ", "PlayMovieURL", "-> movie", "-> applicationWillTerminate"}),
              expected)
        << result.output;

    EXPECT_EQ(CountOf(result.output, "(Filename: PlatformDependent/iPhonePlayer/iPhoneVideo Line: 160)"), 1u)
        << result.output;

    // The 64 x 48 movie fitted to the 320 pixels of the width is 240 high: the middle shows the movie, the
    // band above it the background.
    const std::string frames = folder.Path() + "/frames";
    const std::vector<std::vector<int>> middle = ColoursAt(frames, 160, 240);
    const std::vector<std::vector<int>> band = ColoursAt(frames, 160, 40);
    EXPECT_TRUE(ShowsColour(middle, {255, 0, 0}));
    EXPECT_TRUE(ShowsColour(middle, {0, 255, 0}));
    EXPECT_TRUE(ShowsColour(middle, {0, 0, 255}));
    EXPECT_TRUE(ShowsColour(band, {255, 255, 0}));
    EXPECT_FALSE(ShowsColour(middle, {255, 255, 0}));
    ASSERT_FALSE(middle.empty());
    EXPECT_TRUE(ShowsColour({middle.front()}, {51, 102, 153})) << "the game's picture before the movie";
    EXPECT_TRUE(ShowsColour({middle.back()}, {51, 102, 153})) << "the game's picture after the movie";
}

// The program's frames end while the movie plays: the movie is let go as the application ends, and nothing
// of its finish runs, neither then nor at the program's exit after the engine is gone (no finish notice, no
// resumed player); the program ends cleanly.
TEST(PlayerMedia, TheProgramEndingMidMovieLetsTheMovieGo)
{
    TemporaryFolder folder;
    // The movie starts in frame 3: the last of 11 frames is 8/30 s into it, in its red 0.3 s.
    const RunResult result = PlayServedMovie(folder, 11);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    const std::vector<std::string> expected = {
        "movie probe: OnApplicationPause(True) at frame 3",
        "movie asked for at frame 3",
        "-> moviePreloadDidFinish()",
        "-> applicationWillTerminate()",
        "movie probe: OnApplicationQuit at frame 3",
    };
    EXPECT_EQ(LinesStartingWith(result.output, {"movie probe", "movie asked", "-> movie", "-> application"}),
              expected)
        << result.output;
    const std::vector<std::vector<int>> middle = ColoursAt(folder.Path() + "/frames", 160, 240);
    ASSERT_FALSE(middle.empty());
    EXPECT_TRUE(ShowsColour({middle.back()}, {255, 0, 0})) << "the movie's first colour in the last frame";
}

// Two movies in a row, the second kept apart from the first by the spacing delay, while the player writes
// every frame and the sound: each frame run writes one frame and 1/30 s of sound, so that frame N and second
// N / 30 agree, before, between and after the movies. The player loop presents the picture of one frame run
// at the start of the next (the last at the end), and so does a movie: frame N is the picture frame run N
// drew, the game's or the movie's. The runs come from the clock the probe logs as the player pauses and
// resumes: frame run N reads (N - 1) / 30 s.
TEST(PlayerMedia, EveryFrameRunWritesOneFrameThroughTwoMoviesInARow)
{
    TemporaryFolder folder;
    const std::string sound = folder.Path() + "/run.wav";
    const int frames = 100;
    const RunResult result = PlayServedMovie(folder, frames, true, "--write-audio " + sound);
    ASSERT_EQ(result.exitCode, 0) << result.output;

    std::vector<double> clock;
    for (const std::string& line :
         LinesStartingWith(result.output, {"player paused at ", "player resumed at "}))
        clock.push_back(std::stod(line.substr(line.find(" at ") + 4)));
    ASSERT_EQ(clock.size(), 4u) << result.output;
    auto run = [](double seconds) { return static_cast<int>(std::lround(seconds * 30.0)) + 1; };
    // The first movie is asked for in the run the player pauses in, which draws its first picture. The player
    // resumes in the run the movie ends in, which draws nothing of the movie but the game's picture as the
    // movie covered it: the game's picture is back with the frame of that run.
    const int firstAsked = run(clock[0]), firstResumed = run(clock[1]);
    // The second starts 0.85 s after the first ended (0.75 s of spacing less the 0.1 s since, plus 0.1 s), in
    // the first run whose clock reaches that.
    const int secondStart = static_cast<int>(std::ceil((clock[1] + 0.85) * 30.0)) + 1;
    const int secondResumed = run(clock[3]);
    ASSERT_EQ(run(clock[2]), firstResumed + 3) << "the probe asks for the second movie 3 frames after";

    auto span = [](const char* name, int from, int to)
    { return std::string(name) + " " + std::to_string(from) + "-" + std::to_string(to); };
    const std::vector<std::string> expected = {
        span("game", 1, firstAsked - 1),
        span("movie", firstAsked, firstResumed - 1),
        // The game's picture of the run that asked for the second movie, held while it waits.
        span("game", firstResumed, secondStart - 1),
        span("yellow", secondStart, secondResumed - 1),
        span("game", secondResumed, frames),
    };
    const std::string folderOfFrames = folder.Path() + "/frames";
    const std::vector<std::vector<int>> middle = ColoursAt(folderOfFrames, 160, 240);
    std::vector<std::string> shown;
    std::string last;
    int from = 1;
    for (int frame = 1; frame <= static_cast<int>(middle.size()); ++frame)
    {
        const std::vector<int>& colour = middle[frame - 1];
        std::string name = "other";
        if (ShowsColour({colour}, {51, 102, 153}))
            name = "game";
        else if (ShowsColour({colour}, {255, 0, 0}) || ShowsColour({colour}, {0, 255, 0}) ||
                 ShowsColour({colour}, {0, 0, 255}))
            name = "movie";
        else if (ShowsColour({colour}, {255, 255, 0}))
            name = "yellow";
        if (name != last && !last.empty())
        {
            shown.push_back(span(last.c_str(), from, frame - 1));
            from = frame;
        }
        last = name;
    }
    shown.push_back(span(last.c_str(), from, static_cast<int>(middle.size())));
    EXPECT_EQ(shown, expected) << result.output;
    ASSERT_EQ(static_cast<int>(middle.size()), frames);
    EXPECT_TRUE(std::filesystem::exists(folderOfFrames + "/frame-00100.png"));
    // The first movie's first picture is its red, its last its blue.
    EXPECT_TRUE(ShowsColour({middle[firstAsked - 1]}, {255, 0, 0}));
    EXPECT_TRUE(ShowsColour({middle[firstResumed - 2]}, {0, 0, 255}));

    // 1470 stereo samples of 16 bits for each frame run: 44100 / 30.
    WavData wav;
    std::string error;
    ASSERT_TRUE(ReadWavFile(sound, wav, error)) << error;
    ASSERT_EQ(wav.channels, 2);
    EXPECT_EQ(wav.samples.size(), static_cast<size_t>(frames) * 1470u * 4u);
}
