// The GUI's button rows and grids under taps, and the text editor's operations, in the player on the
// engine's own skin and clipboard.
#include "Tests/PlayerApis/PlayerApiRun.h"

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
} // namespace
