// Scripts in the player give collider sizes values that are no number, and a falling body's sphere a size
// far beyond the scene.
#include "Tests/PlayerApis/PlayerApiRun.h"

#include "PlatformShell/Linux/PlayerFrameWriter.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Tests/Support/PNGReader.h"

#include <gtest/gtest.h>

namespace
{
struct Played
{
    std::string output;
    // The first row from the top where the flung body's white box shows, in each frame from 1 (-1: none).
    std::vector<int> boxTop;
};

// The fixture played for twelve frames (twenty fixed steps), every frame written.
const Played& Play()
{
    static const Played played = []
    {
        Played run;
        TemporaryFolder folder;
        const std::string frames = folder.Path() + "/frames";
        const RunResult result = PlayFixture(ZELVO_PLAYER_COLLIDERSIZES_DATA, 12, folder,
                                             "--write-frames " + frames + " --frame-interval 1");
        EXPECT_EQ(result.exitCode, 0) << result.output;
        run.output = result.output;
        for (int frame = 1; frame <= 12; ++frame)
        {
            DecodedPNG png;
            EXPECT_TRUE(DecodePNGFileForTest(
                AppendPathComponent(frames, PlayerFrameWriter::FrameFileName(frame)), png));
            int top = -1;
            for (int y = 0; y < png.height && top < 0; ++y)
                for (int x = 0; x < png.width && top < 0; ++x)
                    if (PixelAt(png, x, y)[0] > 128)
                        top = y;
            run.boxTop.push_back(top);
        }
        return run;
    }();
    return played;
}

const std::string& Output()
{
    return Play().output;
}

std::vector<std::string> Lines(const std::vector<std::string>& prefixes)
{
    std::vector<std::string> wanted;
    for (const std::string& prefix : prefixes)
        wanted.push_back("sizes " + prefix);
    return LinesStartingWith(Output(), wanted);
}

TEST(PlayerColliderSizes, SizesThatAreNoNumberAreRefusedAndTheSphereStillAnswers)
{
    // Each size as loaded, then after Infinity, -Infinity and NaN (the box's in its x, y and z in turn): all
    // refused, the loaded value kept.
    const std::vector<std::string> sizes = {
        "sizes SphereCollider.radius 0.50 0.50 0.50 0.50",
        "sizes BoxCollider.size (1.00, 1.00, 1.00) (1.00, 1.00, 1.00) (1.00, 1.00, 1.00) (1.00, 1.00, 1.00)",
        "sizes CapsuleCollider.radius 0.50 0.50 0.50 0.50",
        "sizes CapsuleCollider.height 2.00 2.00 2.00 2.00",
        "sizes CharacterController.radius 0.50 0.50 0.50 0.50",
        "sizes CharacterController.height 2.00 2.00 2.00 2.00",
    };
    EXPECT_EQ(Lines({"SphereCollider.", "BoxCollider.", "CapsuleCollider.", "CharacterController."}), sizes);
    for (const char* size :
         {"SphereCollider.radius", "BoxCollider.size", "CapsuleCollider.radius", "CapsuleCollider.height",
          "CharacterController.radius", "CharacterController.height"})
        for (const char* value : {"Infinity", "-Infinity", "NaN"})
        {
            const std::string line = std::string("Setting ") + size + " to " + value +
                                     " is refused: the value must be a finite number.";
            EXPECT_EQ(CountOf(Output(), line), 1u) << line;
        }

    // The ball (radius 0.5 at height 1) after its NaN: a ray down from 10 meets its top at 1.5, and a sphere
    // of 0.5 at 1.9 reaches 0.1 into it.
    const std::vector<std::string> ball = {"sizes ball ray True Ball 8.50", "sizes ball overlap True 1 Ball"};
    EXPECT_EQ(Lines({"ball "}), ball);
}

TEST(PlayerColliderSizes, AHugeSphereHoldsItsBodyStillUntilItIsSmallAgain)
{
    const std::vector<std::string> expected = {
        // A body's sphere of radius 1e30 is kept, and the body is held where it was (at 3, not falling);
        // rays and overlaps still answer: the target box is met, and a sphere on top of it also touches the
        // huge one.
        "sizes huge 1.00e30 (-40.00, 3.00, 0.00)",
        "sizes huge ray True Target 8.50",
        "sizes huge overlap 2",
        // Back to 0.5 the body falls again: in ten steps of 0.02 s, 9.81 x 0.02^2 x (1 + ... + 10) = 0.22.
        "sizes small again (-40.00, 2.78, 0.00)",
    };
    EXPECT_EQ(Lines({"huge ", "small "}), expected);
    EXPECT_EQ(CountOf(Output(), "The actor's bounds are too large to simulate (they span more than 1e6): it "
                                "is held still until they are smaller."),
              1u);
}

TEST(PlayerColliderSizes, ABodyFlungTooFastIsHeldUntilItIsStoppedAndTheLineNamesItsSpeed)
{
    const std::vector<std::string> expected = {
        // Given a velocity of 1e15 along x (one whose square overflows is refused) it is held where it was,
        // its velocity kept.
        "sizes flung (-60.00, 3.00, 0.00) 1.00e15",
        // Put back, stopped and woken it falls as the other body does: 0.22 in ten steps.
        "sizes flung stopped (-60.00, 2.78, 0.00)",
    };
    EXPECT_EQ(Lines({"flung "}), expected);
    EXPECT_EQ(CountOf(Output(),
                      "The actor moves too fast to simulate (its bounds over one step span more than "
                      "1e6): it is held still until it is slower."),
              1u);
    EXPECT_EQ(CountOf(Output(), "too large to simulate"), 1u);

    // The frames show it: the camera looks at the body's white box from 10 in front, over a 60 degree field
    // of 480 rows, so a unit at the box's near face (9.5 away) spans 480 / (2 tan 30 x 9.5) = 44 rows. Frame
    // n ends with step floor(n x 5 / 3). Held, the box stands still through frame 4, which ends with step 6,
    // the first it falls in (9.81 x 0.02^2 = 0.004, less than a row); by frame 12 it has fallen
    // 9.81 x 0.02^2 x (1 + ... + 15) = 0.47 in steps 6 to 20, 20 rows: more than 10.
    const std::vector<int>& top = Play().boxTop;
    ASSERT_EQ(top.size(), 12u);
    ASSERT_GT(top[0], 0) << "the box is not drawn";
    EXPECT_EQ(top[3], top[0]);
    EXPECT_GT(top[11] - top[0], 10);
}
} // namespace
