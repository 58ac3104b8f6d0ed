// Downloads read back, built-ins loaded by name and the release of every shader, as a script in the player
// reaches them.
#include "Tests/PlayerApis/PlayerApiRun.h"
#include "Tests/Web/LocalHTTPServer.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

// A finished download reads its address, its body as bytes and as text, and an upload progress of 1 (also
// for a post, whose body is all sent once it is done). A built-in is found by its registered file name and
// class (the font keeps its file name as its name); a name the table lacks is null. The shader table has
// only "Test/Levels", so "Diffuse" is found neither before nor after every shader is released, in the frame
// after the downloads were read. The release parses every shader again from its text: "Test/Levels" is still
// found by its name, and the maximum LOD the script gave its parsed form (150) is back to the parsed default,
// -1. The run lasts until the probe is done, however many frames the downloads take.
TEST(PlayerLastCalls, DownloadsBuiltinsAndReleasedShadersReadWhatTheyShould)
{
    LocalHTTPServer server;
    HTTPReply body, echo;
    const std::string text = "twelve bytes";
    body.body.assign(text.begin(), text.end());
    echo.echoRequestBody = true;
    server.Serve("/body.txt", body);
    server.Serve("/post", echo);
    TemporaryFolder folder;
    const RunResult result = RunPlayerUntil(
        "last calls probe: done", folder,
        {"--headless", "--data", ZELVO_PLAYER_LASTCALLS_DATA, "--frames", "100000", "--fixed-fps", "30"},
        {PreferencesIn(folder), "LAST_CALLS_URL=" + server.URL("")});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::vector<std::string> expected = {
        "builtin font: Arial Rounded Bold.ttf",
        "builtin mesh: Cube",
        "builtin missing: True",
        "shader before: False",
        "shader levels: 150",
        "www get url: " + server.URL("/body.txt"),
        "www get bytes: 12",
        "www get data: twelve bytes",
        "www get uploadProgress: 1",
        "www post url: " + server.URL("/post"),
        "www post bytes: 6",
        "www post data: posted",
        "www post uploadProgress: 1",
        "shader after ClearAll: False",
        "shader levels after ClearAll: Test/Levels -1",
        "last calls probe: done",
    };
    EXPECT_EQ(
        LinesStartingWith(result.output, {"builtin ", "The resource ", "shader ", "www ", "last calls "}),
        expected)
        << result.output;
}
