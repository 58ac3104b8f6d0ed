// The GUI's button rows and grids under taps, the text editor's operations, in the player on the engine's
// own skin and clipboard, and the text fields' on-screen keyboards.
#include "Tests/PlayerApis/PlayerApiRun.h"
#include "Tests/Support/PNGReader.h"

#include <gtest/gtest.h>

namespace
{
TEST(PlayerGuiEditing, TapsChooseInRowsAndGridsAndTheEditorEditsItsText)
{
    TemporaryFolder folder;
    const RunResult result =
        PlayFixture(ZELVO_PLAYER_GUIEDITING_DATA, 12, folder,
                    std::string("--input-script '") + ZELVO_PLAYER_GUIEDITING_SOURCE + "/input.txt'");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(result.output.find("Exception"), std::string::npos) << result.output;
    const std::vector<std::string> lines =
        LinesStartingWith(result.output, {"row ", "grid ", "editor ", "clipboard ", "cut "});
    // The editor's lines come first (its first repaint), each with its text, anchor and cursor; the line
    // moves of "one/two/three" measure the skin's text field style. A tap chooses on its release.
    const std::vector<std::string> expected = {
        "editor word right: \"alpha beta gamma\" 5 5",
        "editor extend word: \"alpha beta gamma\" 5 10",
        "clipboard \" beta\"",
        "editor text end: \"alpha beta gamma\" 16 16",
        "editor pasted: \"alpha beta gamma beta\" 21 21",
        "cut True \"al\"",
        "editor after cut: \"pha beta gamma beta\" 0 0",
        "editor replaced: \"Pha beta gamma beta\" 1 1",
        "editor all selected: \"Pha beta gamma beta\" 19 0",
        "editor deleted: \"\" 0 0",
        "editor down: \"one/two/three\" 5 5",
        "editor line end: \"one/two/three\" 7 7",
        "editor extend to start: \"one/two/three\" 7 0",
        "row 0 -> 2 in frame 6",
        "grid 0 -> 3 in frame 10",
    };
    EXPECT_EQ(lines, expected) << result.output;
}
// Whether the 200 x 30 blocks of the frame at the tops are the same pixel for pixel (x from 20).
bool SameBlocks(const DecodedPNG& frame, int top, int otherTop)
{
    for (int y = 0; y < 30; ++y)
        for (int x = 20; x < 220; ++x)
            if (PixelAt(frame, x, top + y) != PixelAt(frame, x, otherTop + y))
                return false;
    return true;
}

// A tap on a password field opens a secure single-line keyboard holding the real password, while the field
// shows one mask character for each of the password's, also of what is typed, until Done makes the typed
// text the field's (its changed flag set). The mask stands in repaint and mouse-down events, the password
// in the others (layout, the mouse's moves and its release). The keyboards of the other fields: single-line
// for text lines and multi-line for text blocks, but the line with a length and a style edits several lines
// and the block with them one.
TEST(PlayerGuiEditing, APasswordFieldsKeyboardIsSecureAndItsFieldShowsTheMask)
{
    TemporaryFolder folder;
    const std::string frames = folder.Path() + "/frames";
    const RunResult result = PlayFixture(ZELVO_PLAYER_TEXTFIELDS_DATA, 17, folder,
                                         std::string("--input-script '") + ZELVO_PLAYER_TEXTFIELDS_SOURCE +
                                             "/input.txt' --write-frames " + frames + " --frame-interval 1");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(result.output.find("Exception"), std::string::npos) << result.output;
    const std::vector<std::string> expected = {
        "field shows in Layout: 'pw42'",
        "field shows in Repaint: '****'",
        // The tap's first event is the mouse's move (with the button held) to where the finger is.
        "field shows in MouseDrag: 'pw42'",
        "field shows in MouseDown: '****'",
        "-> keyboard shown: text field, secure entry",
        "field keyboard in frame 3: 'pw42'",
        "field shows in MouseUp: 'pw42'",
        "field returned 'secret7' in frame 8, changed True (before False)",
        "-> keyboard shown: text field",
        "-> keyboard shown: text view",
        "-> keyboard shown: text view",
        "-> keyboard shown: text field",
    };
    EXPECT_EQ(LinesStartingWith(result.output, {"field ", "-> keyboard"}), expected) << result.output;

    // The field at the top; below it the labels "****" (y 60), "*******" (y 100) and the password in clear
    // (y 140), of the same style.
    const struct
    {
        const char* frame;
        int sameAs;
    } cases[] = {
        {"frame-00002.png", 60},  // before the tap
        {"frame-00005.png", 60},  // the keyboard open on "pw42"
        {"frame-00007.png", 100}, // "secret7" typed, the keyboard still open
        {"frame-00009.png", 100}, // after Done
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.frame);
        DecodedPNG frame;
        ASSERT_TRUE(DecodePNGFileForTest(frames + "/" + row.frame, frame));
        EXPECT_TRUE(SameBlocks(frame, 20, row.sameAs));
        EXPECT_FALSE(SameBlocks(frame, 20, 140));
    }
}
} // namespace
