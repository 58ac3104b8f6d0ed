// A script makes the asset calls this player answers without doing anything (writing an asset, loading one by
// path, preloading a bundle) and the calls of a bit stream it made itself: the engine hands out real streams
// only to network views of a connected session, which this player never joins.
#include "Tests/PlayerApis/PlayerApiRun.h"

#include <gtest/gtest.h>

namespace
{
TEST(PlayerAssetsAndNetwork, UnsupportedAssetCallsAndAStreamlessBitStreamAnswerAsThePlayerDoes)
{
    TemporaryFolder folder;
    const RunResult result = PlayFixture(ZELVO_PLAYER_ASSETSANDNETWORK_DATA, 2, folder);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::string streamless = "NullReferenceException ''";
    const std::vector<std::string> expected = {
        // Writing an asset logs its error and writes nothing; the asset handed over is left as it was.
        "SaveAsset is not supported in the player!",
        "an CreateAsset: returned, objects at path 0, text 'kept'",
        // Loading by path finds nothing, whatever lies under the name.
        "an LoadAssetAtPath resource name: returned null",
        "an LoadAssetAtPath data file: returned null",
        // Preloading leaves the bundle as it was.
        "an Preload: returned, main notes:TextAsset, load notes:TextAsset",
        // A stream the script made has no engine stream behind it: every call raises with an empty message.
        "an isWriting: " + streamless,
        "an char: " + streamless,
        "an short: " + streamless,
        "an int: " + streamless,
        "an float: " + streamless,
        "an float delta: " + streamless,
        "an Quaternion: " + streamless,
        "an Vector3: " + streamless,
        "an NetworkViewID: " + streamless,
        "an string: " + streamless,
    };
    EXPECT_EQ(LinesStartingWith(result.output, {"an ", "SaveAsset"}), expected) << result.output;
}
} // namespace
