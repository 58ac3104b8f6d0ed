// A projector whose frustum a script gives no size, or places where no number is, in the player: it projects
// on nothing, inside its volume or out, and says so once for each such setting; frustums of any size that
// float holds project as they did.
#include "Tests/PlayerApis/PlayerApiRun.h"
#include "Tests/Support/PNGReader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace
{
// A 320 x 480 view from 10 in front of two white 2 x 2 panels at x = -2 and x = 2 (60 degrees high: 41.57
// pixels a unit, the origin at (160, 240)). The projector 5 in front of the left panel, looking along +z,
// orthographic of size 1.4 (clip planes 1 and 20), covers the left panel only and paints it magenta (its
// shader paints each receiver whole). ProjectorSizeProbe.cs gives it sizes 0, NaN and 1e-39 in frames 2 to 4
// (the last kept in frame 5), a perspective field of view of 0 in frame 6, 30 degrees in frame 7 (half a
// height of 5 x tan 15 = 1.34 at the panels, still the left one only) and 180 in frame 8. At 30 degrees
// again, clip planes 0.01 to 1e6, 0.3 to 1e7 and 1 to 1e8 (frames 9 to 11) paint the left panel only;
// orthographic again, sizes of 1e30 (frame 12) and an aspect of 1e30 (frame 13) with a far plane of 1e38
// reach both panels, a size of 1e-20 (frame 14) the left one. A position of NaN in frames 15 and 16 paints
// nothing; the sound one of frame 17 the left panel again. The projection holds a negative size (frame 18),
// a negative aspect orthographic and perspective (19, 20) and an orthographic near plane behind the projector
// (21, the box from 5 behind it to 20 in front): each mirrors or lengthens the same box about the projector's
// axis, so the left panel is painted. A near plane beyond the far one (frame 22) bounds no volume and paints
// nothing; frame 23 is sound again. A rotation that is no number (frames 24 and 25) paints nothing, said
// once; the identity of frame 26 paints the left panel.
TEST(PlayerProjectors, AProjectorWithoutSizeProjectsOnNothingAndSaysSoOnce)
{
    TemporaryFolder folder;
    const std::string frames = folder.Path() + "/frames";
    const RunResult result = PlayFixture(ZELVO_PLAYER_DEGENERATEPROJECTOR_DATA, 26, folder,
                                         "--write-frames " + frames + " --frame-interval 1");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::string refused =
        "Projector 'Slide' projects on nothing: its frustum has no size (orthographic "
        "size, field of view, aspect ratio or clip planes).";
    const std::string placement = "Projector 'Slide' projects on nothing: its position or rotation is not a "
                                  "finite number, or too large for its frustum.";
    const std::vector<std::string> expected = {
        // The values are kept as given.
        "projector 2: orthographic True size 0 field of view 30 aspect 1 clip 1 to 20 at x -2",
        refused,
        "projector 3: orthographic True size NaN field of view 30 aspect 1 clip 1 to 20 at x -2",
        refused,
        // Frame 5 draws with the same size, and says nothing more.
        "projector 4: orthographic True size 1E-39 field of view 30 aspect 1 clip 1 to 20 at x -2",
        refused,
        "projector 6: orthographic False size 1.4 field of view 0 aspect 1 clip 1 to 20 at x -2",
        refused,
        "projector 7: orthographic False size 1.4 field of view 30 aspect 1 clip 1 to 20 at x -2",
        "projector 8: orthographic False size 1.4 field of view 180 aspect 1 clip 1 to 20 at x -2",
        refused,
        "projector 9: orthographic False size 1.4 field of view 30 aspect 1 clip 0.01 to 1000000 at x -2",
        "projector 10: orthographic False size 1.4 field of view 30 aspect 1 clip 0.3 to 1E+07 at x -2",
        "projector 11: orthographic False size 1.4 field of view 30 aspect 1 clip 1 to 1E+08 at x -2",
        "projector 12: orthographic True size 1E+30 field of view 30 aspect 1 clip 1 to 1E+38 at x -2",
        "projector 13: orthographic True size 1.4 field of view 30 aspect 1E+30 clip 1 to 1E+38 at x -2",
        "projector 14: orthographic True size 1E-20 field of view 30 aspect 1 clip 1 to 20 at x -2",
        "projector 15: orthographic True size 1.4 field of view 30 aspect 1 clip 1 to 20 at x NaN",
        // Frame 16 draws at the same place, and says nothing more.
        placement,
        "projector 17: orthographic True size 1.4 field of view 30 aspect 1 clip 1 to 20 at x -2",
        "projector 18: orthographic True size -1.4 field of view 30 aspect 1 clip 1 to 20 at x -2",
        "projector 19: orthographic True size 1.4 field of view 30 aspect -1 clip 1 to 20 at x -2",
        "projector 20: orthographic False size 1.4 field of view 30 aspect -1 clip 1 to 20 at x -2",
        "projector 21: orthographic True size 1.4 field of view 30 aspect 1 clip -5 to 20 at x -2",
        "projector 22: orthographic True size 1.4 field of view 30 aspect 1 clip 20 to 1 at x -2",
        refused,
        "projector 23: orthographic True size 1.4 field of view 30 aspect 1 clip 1 to 20 at x -2",
        "projector 24: orthographic True size 1.4 field of view 30 aspect 1 clip 1 to 20 at x -2 rotation x "
        "NaN",
        // Frame 25 draws with the same rotation, and says nothing more.
        placement,
        "projector 26: orthographic True size 1.4 field of view 30 aspect 1 clip 1 to 20 at x -2 rotation x "
        "0",
    };
    EXPECT_EQ(LinesStartingWith(result.output, {"projector ", "Projector '"}), expected) << result.output;

    const int insideX = 77, outsideX = 243, y = 240;
    const std::vector<int> white = {255, 255, 255}, magenta = {255, 0, 255};
    // The frames that paint the left and the right panel.
    const std::set<int> insidePainted = {1, 7, 9, 10, 11, 12, 13, 14, 17, 18, 19, 20, 21, 23, 26},
                        outsidePainted = {12, 13};
    for (int frame = 1; frame <= 26; ++frame)
    {
        SCOPED_TRACE("frame " + std::to_string(frame));
        char name[32];
        std::snprintf(name, sizeof(name), "/frame-%05d.png", frame);
        ExpectSamples(
            frames + name,
            {
                {"the panel inside the volume", insideX, y, insidePainted.count(frame) ? magenta : white},
                {"the panel outside it", outsideX, y, outsidePainted.count(frame) ? magenta : white},
            });
    }
}
} // namespace
