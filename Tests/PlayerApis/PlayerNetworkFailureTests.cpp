// How the player tells what fails on the network: a movie refused with the refusal's status, as a download's
// is told; a playlist's part that could not be had, once, while the movie plays on over it; and no line
// naming an address with the user name and password it carries, however a download, a stream, a bundle or a
// movie at it fails.
#include "Tests/PlayerApis/PlayerApiRun.h"
#include "Tests/Support/PNGReader.h"
#include "Tests/Web/LocalHTTPServer.h"

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace
{
std::vector<unsigned char> Bytes(const std::string& path)
{
    const std::string text = ReadFile(path);
    return std::vector<unsigned char>(text.begin(), text.end());
}

HTTPReply Answer(const std::vector<unsigned char>& body, int status = 200)
{
    HTTPReply reply;
    reply.status = status;
    reply.body = body;
    return reply;
}

// A playlist of three parts of half a second, red, green and blue at 64 x 48 and 10 frames a second, as
// Debian's ffmpeg writes one ("list.m3u8" naming "part0.ts" to "part2.ts"), in the folder.
bool MakePlaylist(const TemporaryFolder& folder, std::string& output)
{
    const RunResult made = RunCommand(
        "cd '" + folder.Path() +
        "' && ffmpeg -nostdin -v error -y -f lavfi -i "
        "'color=c=red:s=64x48:r=10:d=0.5[a];color=c=lime:s=64x48:r=10:d=0.5[b];"
        "color=c=blue:s=64x48:r=10:d=0.5[c];[a][b][c]concat=n=3' -c:v mpeg2video -g 5 -bf 0 -q:v 2 -f hls "
        "-hls_time 0.5 -hls_list_size 0 -hls_segment_filename 'part%d.ts' list.m3u8 2>&1");
    output = made.output;
    return made.exitCode == 0;
}

// A playlist of parts of a fifth of a second ("list.m3u8" naming "part0.ts" on), at 64 x 48 and 10 frames a
// second, each frame of its own colour: red, green and blue by turns, so that a picture passed over shows as
// two of them out of turn.
bool MakeTurnsPlaylist(const TemporaryFolder& folder, int parts, std::string& output)
{
    const RunResult made = RunCommand(
        "cd '" + folder.Path() +
        "' && ffmpeg -nostdin -v error -y -f lavfi -i \"color=c=black:s=64x48:r=10:d=" +
        std::to_string(parts / 5.0) +
        ",format=rgb24,geq=r='255*eq(mod(N,3),0)':g='255*eq(mod(N,3),1)':b='255*eq(mod(N,3),2)'\" -c:v "
        "mpeg2video -g 2 -bf 0 -q:v 2 -f hls -hls_time 0.2 -hls_list_size 0 -hls_segment_filename "
        "'part%d.ts' "
        "list.m3u8 2>&1");
    output = made.output;
    return made.exitCode == 0;
}

// The parts' reply: the part's bytes, the given number at a time with the pause after each.
HTTPReply Trickled(const std::vector<unsigned char>& body, size_t pieceSize, int pauseMilliseconds)
{
    HTTPReply reply = Answer(body);
    reply.pieceSize = pieceSize;
    reply.pauseMilliseconds = pauseMilliseconds;
    return reply;
}

// Serves the folder's playlist and its parts, but for its second part, which answers 404.
void ServePlaylistWithoutItsSecondPart(LocalHTTPServer& server, const TemporaryFolder& folder)
{
    for (const char* name : {"/list.m3u8", "/part0.ts", "/part2.ts"})
        server.Serve(name, Answer(Bytes(folder.Path() + name)));
}

// The stream fixture's player, asking for the movie at the address in frame 3 (on yellow), every frame
// written to the folder's "frames".
RunResult PlayMovieAt(const TemporaryFolder& folder, const std::string& address, int frames)
{
    return RunPlayer("--headless --data '" + std::string(ZELVO_PLAYER_MOVIESTREAMS_DATA) + "' --frames " +
                         std::to_string(frames) + " --fixed-fps 30 --write-frames " + folder.Path() +
                         "/frames --frame-interval 1",
                     PreferencesIn(folder) + " MOVIE_STREAM_URL=" + address + " timeout 120");
}

std::vector<std::string> Told(const RunResult& result)
{
    return LinesStartingWith(result.output, {"stream probe", "-> movie", "The movie", "-> application"});
}

// The pictures in the middle of the screen, one letter a run of frames: g the game's, r, b and G the movie's
// red, blue and green; its yellow background (while it opens) is left out.
std::string PicturesShown(const TemporaryFolder& folder, std::vector<int>& lengths)
{
    const struct
    {
        char letter;
        std::vector<int> colour;
    } pictures[] = {{'g', {51, 102, 153}}, {'r', {255, 0, 0}}, {'G', {0, 255, 0}}, {'b', {0, 0, 255}}};
    std::string runs;
    for (const std::vector<int>& colour : ColoursAt(folder.Path() + "/frames", 160, 240))
    {
        if (ShowsColour({colour}, {255, 255, 0}, 12))
            continue;
        char letter = '?';
        for (const auto& picture : pictures)
            if (ShowsColour({colour}, picture.colour, 12))
                letter = picture.letter;
        if (runs.empty() || runs.back() != letter)
        {
            runs += letter;
            lengths.push_back(0);
        }
        ++lengths.back();
    }
    return runs;
}
} // namespace

// Every refusal of a movie's address is told with its status, as a download's: a missing file's 404, and a
// server's 500 and 503, which FFmpeg names only as a class. The preload error is logged where the platform's
// player logs it, and the game resumes.
TEST(PlayerNetworkFailures, ARefusedMovieIsToldWithItsStatus)
{
    for (const int status : {404, 500, 503})
    {
        SCOPED_TRACE(status);
        LocalHTTPServer server;
        ASSERT_TRUE(server.IsListening());
        if (status != 404)
            server.Serve("/movie.ts", Answer({}, status));
        TemporaryFolder folder;
        const RunResult result = PlayMovieAt(folder, server.URL("/movie.ts"), 8);
        ASSERT_EQ(result.exitCode, 0) << result.output;
        const std::vector<std::string> expected = {
            "stream probe: OnApplicationPause(True) at frame 3",
            "stream probe: movie asked for at frame 3",
            "-> moviePreloadDidFinish()",
            "The movie could not be opened (The requested URL returned error: " + std::to_string(status) +
                ").",
            "stream probe: OnApplicationPause(False) at frame 3",
            "-> applicationWillTerminate()",
        };
        EXPECT_EQ(Told(result), expected) << result.output;
        EXPECT_EQ(CountOf(result.output, "(Filename: PlatformDependent/iPhonePlayer/iPhoneVideo Line: 160)"),
                  1u)
            << result.output;
    }
}

// A playlist whose second part answers 404 plays its first part and then its third in step: the red holds
// over the gap (from 0.5 s to 1 s of the movie), the blue follows, and the movie ends. The part left out is
// told once, between the preload and the movie's end, with its status.
TEST(PlayerNetworkFailures, APlaylistsMissingPartIsToldOnceAndTheMoviePlaysOn)
{
    TemporaryFolder folder;
    std::string made;
    ASSERT_TRUE(MakePlaylist(folder, made)) << made;
    LocalHTTPServer server;
    ASSERT_TRUE(server.IsListening());
    ServePlaylistWithoutItsSecondPart(server, folder);
    const RunResult result = PlayMovieAt(folder, server.URL("/list.m3u8"), 70);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::vector<std::string> expected = {
        "stream probe: OnApplicationPause(True) at frame 3",
        "stream probe: movie asked for at frame 3",
        "-> moviePreloadDidFinish()",
        "The movie '" + server.URL("/list.m3u8") +
            "' plays on without a part that could not be had (The requested URL returned error: 404).",
        "-> moviePlayBackDidFinish()",
        "stream probe: OnApplicationPause(False) at frame 3",
        "-> applicationWillTerminate()",
    };
    EXPECT_EQ(Told(result), expected) << result.output;
    EXPECT_EQ(server.RequestsTo("/part1.ts").size(), 1u);

    std::vector<int> lengths;
    const std::string shown = PicturesShown(folder, lengths);
    ASSERT_EQ(shown, "grbg");
    // The red's half second and the gap's are 30 frames at 30 a second (a frame that waits for a late part
    // holds the red longer); the blue's half second is 15 (the clock stalls for a late picture).
    EXPECT_GE(lengths[1], 28) << shown;
    EXPECT_GE(lengths[2], 1) << shown;
    EXPECT_LE(lengths[2], 16) << shown;
}

// At addresses that carry a user name and a password, a download fails each way (a refusal, a port that takes
// no connection, an address without a scheme), a download's text is damaged, a bundle is asked of data that
// is no stream and of a stream without one, a web stream is damaged, an address is opened, and movies fail
// each way (an address of another scheme, a refusal, a port that takes no connection, a playlist's missing
// part, a file cut short). Each is told, its address without the credentials; the password reaches no line
// of the run, nor any file the player writes, and still reaches the server that asks for it. The run lasts
// until the probe is done, however many frames the downloads and the movies take.
TEST(PlayerNetworkFailures, NoLineNamesAnAddressWithItsPassword)
{
    const std::string password = "Pr0be-S3cret";
    TemporaryFolder folder;
    std::string made;
    ASSERT_TRUE(MakePlaylist(folder, made)) << made;
    LocalHTTPServer server;
    ASSERT_TRUE(server.IsListening());
    server.Serve("/refused", Answer({}, 503));
    // A byte no UTF-8 text holds: one damaged part.
    HTTPReply damagedText = Answer({'c', 'a', 'f', 0xFF, '!'});
    damagedText.basicCredentials = "prober:" + password;
    server.Serve("/private.txt", damagedText);
    const std::vector<unsigned char> alone =
        Bytes(std::string(ZELVO_PLAYER_STREAMARRIVAL_WEB) + "/alone.zelvoweb");
    server.Serve("/alone.zelvoweb", Answer(alone));
    // The stream with 64 bytes flipped at 70 %, after its header.
    std::vector<unsigned char> damaged = alone;
    for (size_t i = damaged.size() * 7 / 10; i < damaged.size() * 7 / 10 + 64 && i < damaged.size(); ++i)
        damaged[i] = static_cast<unsigned char>(~damaged[i]);
    server.Serve("/damaged.zelvoweb", Answer(damaged));
    server.Serve("/refused.ts", Answer({}, 503));
    ServePlaylistWithoutItsSecondPart(server, folder);
    server.Serve("/cut.mp4", Answer(Bytes(std::string(ZELVO_PLAYER_ENCODEDMOVIES_DATA) + "/Raw/cut.mp4")));

    const std::string host = "127.0.0.1:" + std::to_string(server.GetPort());
    const RunResult result =
        RunPlayerUntil("probe: done", folder,
                       {"--headless", "--data", ZELVO_PLAYER_ADDRESSCREDENTIALS_DATA, "--frames", "100000",
                        "--fixed-fps", "30"},
                       {PreferencesIn(folder), "CREDENTIAL_PROBE_USER=prober:" + password,
                        "CREDENTIAL_PROBE_SERVER=" + host});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    std::vector<std::string> told =
        LinesStartingWith(result.output, {"probe: ", "The download", "The text of the download", "The movie",
                                          "PlayMovieURL", "OpenURL", "-> movie", "Web stream"});
    // The time a refused connection took.
    for (std::string& line : told)
        line = std::regex_replace(line, std::regex(" after [0-9]+ ms"), " after N ms");
    const std::string at = "http://" + host;
    const std::vector<std::string> expected = {
        "The download failed: The requested URL returned error: 503",
        "probe: refused failed True",
        "The download failed: Failed to connect to 127.0.0.1 port 1 after N ms: Couldn't connect to server",
        "probe: unreachable failed True",
        "The download failed: The requested URL returned error: 404",
        "probe: no scheme failed True",
        // The server asked for the credentials, and had them.
        "The text of the download '" + at +
            "/private.txt' is not valid UTF-8: 1 damaged part reads as U+FFFD "
            "and the rest is kept",
        "probe: private text 'caf\xEF\xBF\xBD!'",
        "The downloaded data is not an asset bundle.",
        "probe: text's bundle null",
        "The downloaded data holds no asset bundle.",
        "probe: level stream's bundle null",
        "Web stream data is corrupt (decoder error 9)",
        "The download failed: Invalid Zelvo Web File.",
        "probe: damaged stream failed True",
        "OpenURL: no desktop session; would open '" + at + "/page'",
        "PlayMovieURL: only http and https addresses are played ('ftp://" + host + "/movie.ts')",
        "probe: movie asked for",
        "probe: paused True",
        "probe: movie asked for",
        "-> moviePreloadDidFinish()",
        "The movie could not be opened (The requested URL returned error: 503).",
        "probe: paused False",
        "probe: paused True",
        "probe: movie asked for",
        "-> moviePreloadDidFinish()",
        "The movie could not be opened (Connection refused).",
        "probe: paused False",
        "probe: paused True",
        "probe: movie asked for",
        "-> moviePreloadDidFinish()",
        "The movie '" + at +
            "/list.m3u8' plays on without a part that could not be had (The requested URL returned error: "
            "404).",
        "-> moviePlayBackDidFinish()",
        "probe: paused False",
        "probe: paused True",
        "probe: movie asked for",
        "-> moviePreloadDidFinish()",
        "The movie '" + at +
            "/cut.mp4' stopped: The movie's file is cut short: it ends after 12 of its 30 frames.",
        "-> moviePlayBackDidFinish()",
        "probe: paused False",
        "probe: done",
    };
    EXPECT_EQ(told, expected) << result.output;
    EXPECT_EQ(CountOf(result.output, password), 0u) << result.output;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.Path()))
    {
        if (!entry.is_regular_file())
            continue;
        EXPECT_EQ(CountOf(ReadFile(entry.path().string()), password), 0u) << entry.path();
    }
    const std::vector<HTTPRequestSeen> asked = server.RequestsTo("/private.txt");
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back().credentials, "prober:" + password);
}

// A playlist whose parts trickle in on their own connections, the playlist itself at once. At 100 bytes a
// second (the movie needs 3 kB) the bytes of the parts keep the link from being silent, and the open, which
// reads the movie's first parts, runs out of its own bound of 20 s: it is told as too slow, not as silent
// after 10 s, and the game resumes. At 9.4 kB a second it keeps up and plays, red, green and blue, to its
// end.
TEST(PlayerNetworkFailures, ATricklingPlaylistIsToldAsTooSlowOrPlays)
{
    TemporaryFolder made;
    std::string output;
    ASSERT_TRUE(MakePlaylist(made, output)) << output;
    const std::vector<std::string> played = {
        "stream probe: OnApplicationPause(True) at frame 3",
        "stream probe: movie asked for at frame 3",
        "-> moviePreloadDidFinish()",
        "-> moviePlayBackDidFinish()",
        "stream probe: OnApplicationPause(False) at frame 3",
        "-> applicationWillTerminate()",
    };
    const struct
    {
        const char* name;
        size_t pieceSize;
        int pauseMilliseconds;
        std::vector<std::string> told;
        std::string shown;
    } cases[] = {
        {"100 bytes a second",
         10,
         100,
         {"stream probe: OnApplicationPause(True) at frame 3", "stream probe: movie asked for at frame 3",
          "-> moviePreloadDidFinish()",
          "The movie could not be opened (the address sent too little to start it within 20 s).",
          "stream probe: OnApplicationPause(False) at frame 3", "-> applicationWillTerminate()"},
         "g"},
        {"9.4 kB a second", 188, 20, played, "grGbg"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        LocalHTTPServer server;
        ASSERT_TRUE(server.IsListening());
        server.Serve("/list.m3u8", Answer(Bytes(made.Path() + "/list.m3u8")));
        for (const char* name : {"/part0.ts", "/part1.ts", "/part2.ts"})
            server.Serve(name, Trickled(Bytes(made.Path() + name), c.pieceSize, c.pauseMilliseconds));
        TemporaryFolder folder;
        // The open's 20 s are 40 frames at most (each waits 0.5 s for it).
        const RunResult result = PlayMovieAt(folder, server.URL("/list.m3u8"), 60);
        ASSERT_EQ(result.exitCode, 0) << result.output;
        EXPECT_EQ(Told(result), c.told) << result.output;
        std::vector<int> lengths;
        EXPECT_EQ(PicturesShown(folder, lengths), c.shown);
    }
}

// A playlist that comes too slowly to keep up: its first twelve parts come at once (the open reads them),
// the last three each with a pause of 5 s before its last 188 bytes. The movie's clock waits for each late
// picture, the last one held meanwhile, so that its 30 pictures show in their turns, each for at least its
// tenth of a second (3 frames): none is passed over to catch up.
TEST(PlayerNetworkFailures, APlaylistThatFallsBehindShowsEveryPicture)
{
    TemporaryFolder folder;
    std::string made;
    ASSERT_TRUE(MakeTurnsPlaylist(folder, 15, made)) << made;
    LocalHTTPServer server;
    ASSERT_TRUE(server.IsListening());
    server.Serve("/list.m3u8", Answer(Bytes(folder.Path() + "/list.m3u8")));
    for (int part = 0; part < 15; ++part)
    {
        const std::string name = "/part" + std::to_string(part) + ".ts";
        const std::vector<unsigned char> body = Bytes(folder.Path() + name);
        ASSERT_GT(body.size(), 188u) << name;
        server.Serve(name, part < 12 ? Answer(body) : Trickled(body, body.size() - 188, 5000));
    }
    const RunResult result = PlayMovieAt(folder, server.URL("/list.m3u8"), 400);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::vector<std::string> expected = {
        "stream probe: OnApplicationPause(True) at frame 3",
        "stream probe: movie asked for at frame 3",
        "-> moviePreloadDidFinish()",
        "-> moviePlayBackDidFinish()",
        "stream probe: OnApplicationPause(False) at frame 3",
        "-> applicationWillTerminate()",
    };
    EXPECT_EQ(Told(result), expected) << result.output;
    std::vector<int> lengths;
    const std::string shown = PicturesShown(folder, lengths);
    std::string turns = "g";
    for (int frame = 0; frame < 30; ++frame)
        turns += "rGb"[frame % 3];
    turns += "g";
    std::string described;
    for (size_t run = 0; run < lengths.size(); ++run)
        described += std::string(1, shown[run]) + std::to_string(lengths[run]) + " ";
    ASSERT_EQ(shown, turns) << described;
    for (size_t run = 1; run + 1 < lengths.size(); ++run)
        EXPECT_GE(lengths[run], 3) << "picture " << run << ": " << described;
}

// A movie whose index comes after its pictures, as Debian's ffmpeg writes an MP4: a second at 10 pictures a
// second, 320 x 240, red below its top quarter, which is noise (so that far more than a read's buffer lies
// between the pictures' start and the index). From servers that give no range where the demuxer seeks back
// to the pictures (one that takes none, one that sends chunks, and two that claim ranges and answer one with
// the whole body or from byte 0) it is read whole and plays, its red shown. A movie of the same kind past
// the bound of 16 MiB (18 MB, 640 x 480 of noise for 5 s) is told by the server's fault, and the game
// resumes.
TEST(PlayerNetworkFailures, AMovieWhoseIndexComesLastPlaysOrIsToldByTheServersFault)
{
    TemporaryFolder made;
    const RunResult written = RunCommand(
        "cd '" + made.Path() +
        "' && ffmpeg -nostdin -v error -y -f lavfi -i "
        "\"nullsrc=s=320x240:r=10:d=1,geq=lum='if(lt(Y,60),random(1)*255,81)':cb=90:cr=240\" -c:v mpeg4 "
        "-q:v 2 -f mp4 small.mp4 2>&1 && ffmpeg -nostdin -v error -y -f lavfi -i "
        "'nullsrc=s=640x480:r=10:d=5,geq=lum=random(1)*255:cb=128:cr=128' -c:v mpeg4 -q:v 2 -f mp4 large.mp4 "
        "2>&1");
    ASSERT_EQ(written.exitCode, 0) << written.output;
    const std::vector<unsigned char> small = Bytes(made.Path() + "/small.mp4");
    const std::vector<unsigned char> large = Bytes(made.Path() + "/large.mp4");
    ASSERT_GT(large.size(), 16u << 20);
    for (const std::vector<unsigned char>* movie : {&small, &large})
    {
        const std::string text(movie->begin(), movie->end());
        ASSERT_GT(text.find("moov"), text.find("mdat") + 65536) << "the index does not come last";
    }
    auto told = [](const std::string& error)
    {
        std::vector<std::string> lines = {"stream probe: OnApplicationPause(True) at frame 3",
                                          "stream probe: movie asked for at frame 3",
                                          "-> moviePreloadDidFinish()"};
        lines.push_back(error.empty() ? "-> moviePlayBackDidFinish()" : error);
        lines.push_back("stream probe: OnApplicationPause(False) at frame 3");
        lines.push_back("-> applicationWillTerminate()");
        return lines;
    };
    const struct
    {
        const char* name;
        const std::vector<unsigned char>* movie;
        bool chunked;
        std::vector<std::string> headers;
        HTTPReply::Ranges ranges;
        std::string error;
        std::string shown;
    } cases[] = {
        {"takes no ranges", &small, false, {}, HTTPReply::Ranges::Ignored, "", "grg"},
        {"sends chunks", &small, true, {}, HTTPReply::Ranges::Ignored, "", "grg"},
        {"answers a range with the whole body",
         &small,
         false,
         {"Accept-Ranges: bytes"},
         HTTPReply::Ranges::Ignored,
         "",
         "grg"},
        {"answers a range from byte 0", &small, false, {}, HTTPReply::Ranges::FromStart, "", "grg"},
        {"takes no ranges, past the bound",
         &large,
         false,
         {},
         HTTPReply::Ranges::Ignored,
         "The movie could not be opened (the server does not take the ranges this movie needs).",
         "g"},
        {"answers a range from byte 0, past the bound",
         &large,
         false,
         {},
         HTTPReply::Ranges::FromStart,
         "The movie could not be opened (the server answered a range with the wrong bytes).",
         "g"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        LocalHTTPServer server;
        ASSERT_TRUE(server.IsListening());
        HTTPReply reply = Answer(*c.movie);
        reply.chunked = c.chunked;
        reply.headers = c.headers;
        reply.ranges = c.ranges;
        server.Serve("/movie.mp4", reply);
        TemporaryFolder folder;
        // The movie's second is 30 frames at 30 a second.
        const RunResult result = PlayMovieAt(folder, server.URL("/movie.mp4"), 50);
        ASSERT_EQ(result.exitCode, 0) << result.output;
        EXPECT_EQ(Told(result), told(c.error)) << result.output;
        std::vector<int> lengths;
        EXPECT_EQ(PicturesShown(folder, lengths), c.shown);
        // The demuxer sought back to the pictures with a range, which none of them gave.
        std::size_t ranges = 0;
        for (const HTTPRequestSeen& request : server.RequestsTo("/movie.mp4"))
            ranges += request.range.empty() ? 0 : 1;
        EXPECT_GE(ranges, 1u);
    }
}

// The fixture's movie cut half way (its index first, its 30 frames listed), served as the first half of a
// body of twice its length: the server closes the connection when half of what it announced is sent. What
// came plays, as the file cut half way plays when it is served whole, and its end is told as that file's is:
// cut short after 12 of its 30 frames.
TEST(PlayerNetworkFailures, ABodyCutShortOfItsLengthPlaysWhatCameAndIsToldAsCut)
{
    const std::vector<unsigned char> cut =
        Bytes(std::string(ZELVO_PLAYER_ENCODEDMOVIES_DATA) + "/Raw/cut.mp4");
    ASSERT_FALSE(cut.empty());
    HTTPReply reply = Answer(cut);
    reply.body.resize(cut.size() * 2, 0);
    reply.stopAfter = static_cast<long>(cut.size());
    LocalHTTPServer server;
    ASSERT_TRUE(server.IsListening());
    server.Serve("/cut.mp4", reply);
    TemporaryFolder folder;
    const RunResult result = PlayMovieAt(folder, server.URL("/cut.mp4"), 30);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::vector<std::string> expected = {
        "stream probe: OnApplicationPause(True) at frame 3",
        "stream probe: movie asked for at frame 3",
        "-> moviePreloadDidFinish()",
        "The movie '" + server.URL("/cut.mp4") +
            "' stopped: The movie's file is cut short: it ends after 12 of its 30 frames.",
        "-> moviePlayBackDidFinish()",
        "stream probe: OnApplicationPause(False) at frame 3",
        "-> applicationWillTerminate()",
    };
    EXPECT_EQ(Told(result), expected) << result.output;
}

// Movies whose server closed the connection before it finished sending them, each told as cut by what came:
// the fixture's stream (MPEG-TS, red then green) and an MP4 whose index comes first (a second of noise at 10
// pictures a second, 64 x 48, its 10 frames listed), each sent in chunks and closed half way without the
// last chunk, told by the bytes that came and the server's unfinished sending; the same MP4 with its length
// announced, cut nine bytes into its sixth picture's packet (its header), on which the decoder fails, told as
// the cut (by the frames its index lists, the sixth begun) and not as damage; and an MP4 whose index comes
// last, cut half way before its index came (a second of noise at 320 x 240), whose open fails told as cut,
// with its length and in chunks. What came plays first, and the game resumes.
TEST(PlayerNetworkFailures, AMovieItsServerDidNotFinishSendingIsToldAsCut)
{
    TemporaryFolder made;
    const RunResult written = RunCommand(
        "cd '" + made.Path() +
        "' && ffmpeg -nostdin -v error -y -f lavfi -i "
        "'nullsrc=s=64x48:r=10:d=1,geq=lum=random(1)*255:cb=128:cr=128' -c:v mpeg4 -q:v 2 -f mp4 "
        "-movflags +faststart first.mp4 2>&1 && ffmpeg -nostdin -v error -y -f lavfi -i "
        "'nullsrc=s=320x240:r=10:d=1,geq=lum=random(1)*255:cb=128:cr=128' -c:v mpeg4 -q:v 2 -f mp4 "
        "last.mp4 2>&1 && ffprobe -v error -select_streams v:0 -show_entries packet=pos,size -of "
        "default=noprint_wrappers=1 first.mp4");
    ASSERT_EQ(written.exitCode, 0) << written.output;
    std::vector<std::pair<size_t, size_t>> packets;
    size_t size = 0;
    std::istringstream lines(written.output);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("size=", 0) == 0)
            size = std::stoul(line.substr(5));
        else if (line.rfind("pos=", 0) == 0)
            packets.emplace_back(std::stoul(line.substr(4)), size);
    ASSERT_EQ(packets.size(), 10u) << written.output;
    const std::vector<unsigned char> stream =
        Bytes(std::string(ZELVO_PLAYER_ENCODEDMOVIES_DATA) + "/Raw/stream.ts");
    const std::vector<unsigned char> first = Bytes(made.Path() + "/first.mp4");
    const std::vector<unsigned char> last = Bytes(made.Path() + "/last.mp4");
    const std::string lastText(last.begin(), last.end());
    ASSERT_GT(lastText.find("moov"), last.size() / 2) << "the index does not come last";
    const std::string cut = "The movie's file is cut short: it ends after ";
    const std::string unfinished = " bytes, before the server finished sending it";
    const struct
    {
        const char* name;
        const std::vector<unsigned char>* movie;
        size_t sent;
        bool chunked;
        // What is told: the movie's stop (with its address), or the open's failure.
        bool opened;
        std::string error;
    } cases[] = {
        {"the stream in chunks", &stream, stream.size() / 2, true, true,
         cut + std::to_string(stream.size() / 2) + unfinished + "."},
        {"the index-first MP4 in chunks", &first, first.size() / 2, true, true,
         cut + std::to_string(first.size() / 2) + unfinished + "."},
        {"the index-first MP4 with its length, cut inside its sixth picture", &first, packets[5].first + 9,
         false, true, cut + "6 of its 10 frames."},
        {"the index-last MP4 with its length", &last, last.size() / 2, false, false,
         "The movie could not be opened (its file is cut short: it ends after " +
             std::to_string(last.size() / 2) + " of its " + std::to_string(last.size()) + " bytes)."},
        {"the index-last MP4 in chunks", &last, last.size() / 2, true, false,
         "The movie could not be opened (its file is cut short: it ends after " +
             std::to_string(last.size() / 2) + unfinished + ")."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        LocalHTTPServer server;
        ASSERT_TRUE(server.IsListening());
        HTTPReply reply = Answer(*c.movie);
        reply.chunked = c.chunked;
        reply.stopAfter = static_cast<long>(c.sent);
        server.Serve("/movie", reply);
        TemporaryFolder folder;
        // A second of movie is 30 frames at 30 a second.
        const RunResult result = PlayMovieAt(folder, server.URL("/movie"), 45);
        ASSERT_EQ(result.exitCode, 0) << result.output;
        std::vector<std::string> expected = {"stream probe: OnApplicationPause(True) at frame 3",
                                             "stream probe: movie asked for at frame 3",
                                             "-> moviePreloadDidFinish()"};
        if (c.opened)
            expected.insert(expected.end(), {"The movie '" + server.URL("/movie") + "' stopped: " + c.error,
                                             "-> moviePlayBackDidFinish()"});
        else
            expected.push_back(c.error);
        expected.insert(expected.end(), {"stream probe: OnApplicationPause(False) at frame 3",
                                         "-> applicationWillTerminate()"});
        EXPECT_EQ(Told(result), expected) << result.output;
    }
}
