// Texts of a data file and of a download with bytes that are no UTF-8, read by a script in the player and
// drawn: what is valid is kept, each damaged part reads as U+FFFD, and each text's owner is named once.
#include "Tests/PlayerApis/PlayerApiRun.h"
#include "Tests/Support/PNGReader.h"
#include "Tests/Web/LocalHTTPServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{
TEST(PlayerDamagedText, TextsFromTheDataFileAndADownloadKeepWhatIsValid)
{
    TemporaryFolder folder;
    const std::filesystem::path data = std::filesystem::path(folder.Path()) / "Data";
    std::filesystem::copy(ZELVO_PLAYER_DAMAGEDTEXT_DATA, data, std::filesystem::copy_options::recursive);
    // The fixture marks the damaged byte of each text with 0x7F: the text asset's "s?b", the name "Na?me",
    // the GUI text's "G?x", the 3D text's "M?y" and layer 8's name "Layer?". Each becomes 0xFF, a byte no
    // UTF-8 character holds, at or near the end of its text, where a cut-off tail would have gone unnoticed.
    std::string bytes = ReadFile((data / "mainData").string());
    for (const std::string marked : {"s\x7F"
                                     "b",
                                     "Na\x7Fme", "G\x7Fx", "M\x7Fy", "Layer\x7F"})
    {
        const size_t at = bytes.find(marked);
        ASSERT_NE(at, std::string::npos) << marked;
        ASSERT_EQ(bytes.find(marked, at + 1), std::string::npos) << marked;
        bytes[at + marked.find('\x7F')] = '\xFF';
    }
    std::ofstream(data / "mainData", std::ios::binary | std::ios::trunc) << bytes;

    LocalHTTPServer server;
    ASSERT_TRUE(server.IsListening());
    HTTPReply reply;
    const std::string body = "w\xFF\xFEz";
    reply.body.assign(body.begin(), body.end());
    server.Serve("/damaged.txt", reply);
    const std::string url = "http://127.0.0.1:" + std::to_string(server.GetPort());

    const std::string frames = folder.Path() + "/frames";
    const RunResult result =
        RunPlayer("--headless --data '" + data.string() + "' --frames 60 --fixed-fps 30 --write-frames " +
                      frames + " --frame-interval 2",
                  PreferencesIn(folder) + " TEXT_PROBE_SERVER=" + url + " timeout 120");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::vector<std::string> lines =
        LinesStartingWith(result.output, {"text: ", "The ", "Invalid UTF-8"});
    // FFFD is the replacement character; in the log it is the UTF-8 EF BF BD. The 3D text builds its mesh as
    // it loads, the GUI text's owner is said once though it is read and drawn in every frame, the text asset
    // once though it is read twice.
    const std::string kept = " is not valid UTF-8: 1 damaged part reads as U+FFFD and the rest is kept";
    const std::vector<std::string> expected = {
        "The text of the text mesh 'Sign'" + kept,
        "The text of the text asset 'Tail'" + kept,
        "text: asset 3: 0073 FFFD 0062",
        "text: asset again 3: 0073 FFFD 0062",
        "The name of the object 'Na\xEF\xBF\xBDme'" + kept,
        "text: name 5: 004E 0061 FFFD 006D 0065",
        "The text of the GUI text 'Label'" + kept,
        "text: gui 3: 0047 FFFD 0078",
        "text: mesh 3: 004D FFFD 0079",
        // A layer's name is the engine's own text, which takes the strict form: the bad byte at its end
        // (where fewer bytes are left than 0xFF would announce) is as illegal as anywhere, and the name reads
        // empty.
        "Invalid UTF-8 sequence at byte 5",
        "text: layer 0:",
        "The text of the download '" + url +
            "/damaged.txt' is not valid UTF-8: 2 damaged parts read as U+FFFD and the rest is kept",
        "text: download 4: 0077 FFFD FFFD 007A",
    };
    EXPECT_EQ(lines, expected) << result.output;

    // The GUI text stands at a quarter across and half up the 320 x 480 view: its line begins at x 80 about
    // y 240. The built-in font has no glyph for U+FFFD, so the x follows the G; both letters are drawn, the G
    // left of column 92 and the x right of it.
    DecodedPNG frame;
    ASSERT_TRUE(DecodePNGFileForTest(frames + "/frame-00004.png", frame));
    auto litIn = [&](int left, int right)
    {
        int lit = 0;
        for (int y = 230; y < 266; ++y)
            for (int x = left; x < right; ++x)
                lit += PixelAt(frame, x, y)[0] > 128 ? 1 : 0;
        return lit;
    };
    EXPECT_GT(litIn(76, 92), 20) << "the G";
    EXPECT_GT(litIn(92, 110), 20) << "the x";
}
} // namespace
