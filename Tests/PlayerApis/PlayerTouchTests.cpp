// Touches as the player turns them into an emulated mouse for scripts, and a touch that ends a movie.
#include "Tests/PlayerApis/PlayerApiRun.h"
#include "Tests/Support/PNGReader.h"

#include <gtest/gtest.h>

namespace
{
// Each line: buttons 0 and 1, the key "mouse 0" by name and by code (each down this frame, held, up this
// frame), any key (down, held), the mouse position, the "Fire1" button (down, held, up), axis and raw axis,
// the "Mouse X" axis and the "Mouse Y" raw axis, the typed text.
TEST(PlayerTouches, TouchesDriveTheEmulatedMouse)
{
    TemporaryFolder folder;
    const RunResult result =
        PlayFixture(ZELVO_PLAYER_MOUSEEMULATION_DATA, 12, folder,
                    std::string("--input-script '") + ZELVO_PLAYER_MOUSEEMULATION_SOURCE + "/input.txt'");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::vector<std::string> expected = {
        // Codes outside 1 to 529 and names the key table lacks raise; a mouse button past the table reads
        // as not pressed.
        "mouse probe code 0: ZelvoException 'Invalid KeyCode enum.'",
        "mouse probe code 530: ZelvoException 'Invalid KeyCode enum.'",
        "mouse probe code -1 up: ZelvoException 'Invalid KeyCode enum.'",
        "mouse probe name 'no key': ZelvoException 'Input Key named: no key is unknown'",
        "mouse probe button -400: 0",
        "mouse 2: b0 000 b1 000 name 000 code 000 any 00 at 0,0,0 Fire1 000 0 0 mouse axes 0,0 text ''",
        // The finger goes down at (100, 380) upright: the mouse is at (100, 480 - 380). Held is also true in
        // the frame the button went down. "Fire1" rises by its sensitivity of 1000 a second to 1 at once;
        // the mouse axes are the move from the last place (0, 0) times their sensitivity of 0.1.
        "mouse 3: b0 110 b1 000 name 110 code 110 any 11 at 100,100,0 Fire1 110 1 1 mouse axes 10,10 text ''",
        // Only held: nothing went down this frame; resetting the axes in this frame changes nothing.
        "mouse 4: b0 010 b1 000 name 010 code 010 any 01 at 100,100,0 Fire1 010 1 1 mouse axes 0,0 text ''",
        // Moved by (40, -20) upright, (40, 20) on the screen.
        "mouse 5: b0 010 b1 000 name 010 code 010 any 01 at 140,120,0 Fire1 010 1 1 mouse axes 4,2 text ''",
        // Lifted: up only in this frame; the mouse stays where the finger was; "Fire1" falls back by its
        // gravity of 1000 a second.
        "mouse 6: b0 001 b1 000 name 001 code 001 any 00 at 140,120,0 Fire1 001 0 0 mouse axes 0,0 text ''",
        "mouse 7: b0 000 b1 000 name 000 code 000 any 00 at 140,120,0 Fire1 000 0 0 mouse axes 0,0 text ''",
        // A finger down and up before frame 8 is down in frame 8 and up in frame 9.
        "mouse 8: b0 110 b1 000 name 110 code 110 any 11 at 200,380,0 Fire1 110 1 1 mouse axes 6,26 text ''",
        "mouse 9: b0 001 b1 000 name 001 code 001 any 00 at 200,380,0 Fire1 001 0 0 mouse axes 0,0 text ''",
        // Two fingers hold buttons 0 and 1 at their middle, (100, 380).
        "mouse 10: b0 110 b1 110 name 110 code 110 any 11 at 100,380,0 Fire1 110 1 1 mouse axes -10,0 text "
        "''",
        "mouse 11: b0 001 b1 001 name 001 code 001 any 00 at 100,380,0 Fire1 001 0 0 mouse axes 0,0 text ''",
        "mouse 12: b0 000 b1 000 name 000 code 000 any 00 at 100,380,0 Fire1 000 0 0 mouse axes 0,0 text ''",
    };
    EXPECT_EQ(LinesStartingWith(result.output, {"mouse "}), expected) << result.output;
}

// A movie played to end on a touch: the touch that ends 0.2 s after the movie started is ignored, the one
// that ends 0.7 s in cancels it once (the platform player's finish follows); the game, paused meanwhile,
// never sees either touch, and its picture is back before the movie's blue, due 0.9 s in, would show.
TEST(PlayerTouches, ATouchAfterHalfASecondCancelsTheMovie)
{
    TemporaryFolder folder;
    const std::string frames = folder.Path() + "/frames";
    const RunResult result = PlayFixture(ZELVO_PLAYER_MOVIECANCEL_DATA, 45, folder,
                                         std::string("--input-script '") + ZELVO_PLAYER_MOVIECANCEL_SOURCE +
                                             "/input.txt' --write-frames " + frames + " --frame-interval 1");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::vector<std::string> expected = {
        "cancel probe: OnApplicationPause(True) at frame 3",
        "cancel probe: movie asked for at frame 3",
        "-> moviePreloadDidFinish()",
        "-> moviePlayBackCancelled()",
        "-> moviePlayBackDidFinish()",
        "cancel probe: OnApplicationPause(False) at frame 3",
    };
    EXPECT_EQ(LinesStartingWith(result.output, {"cancel probe", "-> movie"}), expected) << result.output;

    // What the frames written show in the middle of the screen, each run of one picture once: the game's,
    // the movie's red and green, and the game's again. The movie goes on past the first touch (its green
    // comes 0.3 s in), and played whole it would show blue from 0.9 s.
    const struct
    {
        const char* name;
        std::vector<int> colour;
    } pictures[] = {
        {"game", {51, 102, 153}}, {"red", {255, 0, 0}}, {"green", {0, 255, 0}}, {"blue", {0, 0, 255}}};
    std::vector<std::string> shown;
    for (const std::vector<int>& colour : ColoursAt(frames, 160, 240))
    {
        std::string name = "other";
        for (const auto& picture : pictures)
            if (ShowsColour({colour}, picture.colour))
                name = picture.name;
        if (shown.empty() || shown.back() != name)
            shown.push_back(name);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"game", "red", "green", "game"}));
}
} // namespace
