// A projector whose frustum a script gives no size, in the player: it projects on nothing, inside its volume
// or out, and says so once for each such setting.
#include "Tests/PlayerApis/PlayerApiRun.h"
#include "Tests/Support/PNGReader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
// A 320 x 480 view from 10 in front of two white 2 x 2 panels at x = -2 and x = 2 (60 degrees high: 41.57
// pixels a unit, the origin at (160, 240)). The projector 5 in front of the left panel, looking along +z,
// orthographic of size 1.4 (clip planes 1 and 20), covers the left panel only and paints it magenta.
// ProjectorSizeProbe.cs gives it sizes 0, NaN and 1e-20 in frames 2 to 4 (the last kept in frame 5), a
// perspective field of view of 0 in frame 6 and 30 degrees in frame 7: half a height of 5 x tan 15 = 1.34
// at the panels, still the left one only.
TEST(PlayerProjectors, AProjectorWithoutSizeProjectsOnNothingAndSaysSoOnce)
{
    TemporaryFolder folder;
    const std::string frames = folder.Path() + "/frames";
    const RunResult result = PlayFixture(ZELVO_PLAYER_DEGENERATEPROJECTOR_DATA, 7, folder,
                                         "--write-frames " + frames + " --frame-interval 1");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::string refused =
        "Projector 'Slide' projects on nothing: its frustum has no size (orthographic "
        "size, field of view, aspect ratio or clip planes).";
    const std::vector<std::string> expected = {
        // The values are kept as given.
        "projector 2: orthographic True size 0 field of view 30",
        refused,
        "projector 3: orthographic True size NaN field of view 30",
        refused,
        // Frame 5 draws with the same size, and says nothing more.
        "projector 4: orthographic True size 1E-20 field of view 30",
        refused,
        "projector 6: orthographic False size 1.4 field of view 0",
        refused,
        "projector 7: orthographic False size 1.4 field of view 30",
    };
    EXPECT_EQ(LinesStartingWith(result.output, {"projector ", "Projector '"}), expected) << result.output;

    const int insideX = 77, outsideX = 243, y = 240;
    const std::vector<int> white = {255, 255, 255}, magenta = {255, 0, 255};
    for (int frame = 1; frame <= 7; ++frame)
    {
        SCOPED_TRACE("frame " + std::to_string(frame));
        const bool projects = frame == 1 || frame == 7;
        char name[32];
        std::snprintf(name, sizeof(name), "/frame-%05d.png", frame);
        ExpectSamples(frames + name,
                      {
                          {"the panel inside the volume", insideX, y, projects ? magenta : white},
                          {"the panel outside it", outsideX, y, white},
                      });
    }
}
} // namespace
