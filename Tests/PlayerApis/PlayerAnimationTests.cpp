// The player runs scripts that build and evaluate curves, play, sample, blend, cross-fade and queue the
// states of animations, add clips cut to frame ranges, make clips of their own that animate transforms,
// fields and materials, and receive the events of clips, also while changing what delivers them.
#include "Tests/PlayerApis/PlayerApiRun.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
// "<prefix><case>: <value>" lines, by case.
std::map<std::string, std::string> CasesIn(const std::string& output, const std::string& prefix = "anim ")
{
    std::map<std::string, std::string> cases;
    for (const std::string& line : LinesStartingWith(output, {prefix}))
    {
        const size_t colon = line.find(": ");
        if (colon != std::string::npos)
            cases[line.substr(prefix.size(), colon - prefix.size())] = line.substr(colon + 2);
    }
    return cases;
}

struct Case
{
    const char* name;
    const char* expected;
};

TEST(PlayerAnimation, ScriptsDriveCurvesStatesClipsAndEvents)
{
    TemporaryFolder folder;
    const RunResult result = PlayFixture(ZELVO_PLAYER_ANIMATIONSTATES_DATA, 42, folder);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::map<std::string, std::string> cases = CasesIn(result.output);
    const Case expected[] = {
        // Curves. Keys set out of order are sorted; a key at a time already taken is refused (-1) and key
        // indices outside the keys raise.
        {"curve sorted", "1.000 2.000 3.000"},
        {"curve key at a taken time", "-1 3"},
        {"curve key out of range", "IndexOutOfRangeException IndexOutOfRangeException 3"},
        // (1, 1) added smoothly between (0, 0) and (2, 0): the end keys take the slopes 1 and -1 of their
        // segments, the new key half of 1 and half of -1.
        {"curve smooth key", "1 1.000 0.000 0.000 -1.000"},
        // The middle key of (0, 0), (1, 1), (3, 0): left slope 1, right slope -0.5; weight 1 takes the left
        // one only, -1 the right one only, 0 half of each.
        {"curve smooth weights", "1.000 -0.500 0.250"},
        // Key 1 of keys at 0, 1 and 2 moved to 2.000005, less than 0.00001 from the key at 2, keeps time 1.
        {"curve moved key", "1 1.000 7.000 3"},
        // value t / 2 on keys at 0 and 2. Clamped: 0.5 at 1, the end values outside. Repeated: 2.5 is 0.5
        // and -0.5 is 1.5. Ping-pong: 2.5 turns back to 1.5, -0.5 to 0.5.
        {"curve evaluate", "0.500 1.000 0.000 / 0.250 0.750 / 0.750 0.250"},
        // Once and Default are stored as clamp and read back as ClampForever (8).
        {"curve wrap modes", "8 2 4 8"},

        // States from the clip list; every lookup wraps the state afresh; an unknown name plays nothing
        // and still answers true.
        {"states", "3 Slide False True"},
        {"play missing", "True"},
        // The 2 s Slide: normalized time 0.5 is 1 s, normalized speed 1 / 2; normalized speed 1 is speed 2.
        {"state clock", "2.000 1.000 0.500 2.000"},
        // NaN or infinity for the time, normalized time, speed and normalized speed: each is refused, and the
        // state keeps the time 1 and speed 1 it had.
        {"state clock no number", "1.000 1.000 0.500"},
        // Slide moves x from 0 to 2 in 2 s; Hold stays at (4, 4, 0).
        {"sample alone", "(1.000, 0.000, 0.000)"},
        // NaN and -infinity for the weight are refused too: it stays 0.25.
        {"state weight no number", "0.250"},
        // Weights 0.3 and 0.1 of one layer: 0.75 of (1, 0, 0) and 0.25 of (4, 4, 0).
        {"sample blend", "(1.750, 1.000, 0.000)"},
        // Hold on layer 1 with weight 0.5 takes half, Slide below it the other half; with weight 1 nothing
        // is left for Slide.
        {"sample layers", "(2.500, 2.000, 0.000)"},
        {"sample top layer", "(4.000, 4.000, 0.000)"},
        // An additive Slide at 1 s adds its offset from its first key to the position (10, 0, 0).
        {"sample additive", "(11.000, 0.000, 0.000)"},
        // Ramp (x = 30 t over 1 s) at 1.25 s: looped 0.25 s, ping-ponged back to 0.75 s, held at the end by
        // Once and ClampForever; the state's own time stays 1.25.
        {"state wrap modes", "7.500 22.500 30.000 30.000 1.250"},

        // Frames 3 to 7 of Ramp (30 a second) start at 0 and last 4 / 30 s: x from 3 to 7.
        {"clip part", "3 4 0.133 (3.000, 0.000, 0.000) (7.000, 0.000, 0.000)"},
        // Frames 0 to 9 and a loop key at frame 10 that repeats the first key: 1 / 3 s, 9 at 9 / 30 s, 0 at
        // 10 / 30 s.
        {"clip looped", "0.333 (9.000, 0.000, 0.000) (0.000, 0.000, 0.000)"},
        // The whole clip under its own name replaces its entry with itself; under another name a copy is
        // added.
        {"clip whole", "5 True 6 False 1.000"},
        // A script's clip: 60 frames a second, no keys (length -infinity); then y from 0 to 10 in 1 s.
        {"clip made", "60.000 True 1.000 True (0.000, 5.000, 0.000)"},
        // A quarter turn about y as q at 0 s and -q at 1 s cancels half way (identity); once the keys are
        // made continuous (the first one is negated, as it is compared with the last) the turn holds.
        {"clip turn", "0.000 1.000 / -0.707 -0.707"},
        // Taking one component of the rotation away is refused (logged); taking the whole curve leaves no
        // keys.
        {"clip curve removed", "1.000 True"},
        // An event at 0.7 s is all the cleared clip keeps.
        {"clip cleared", "0.700"},
        // The default clip, stopping one state by name, the wrap mode handed to every state, rewinding.
        {"controls playing", "Slide False True True"},
        {"controls stopped", "False False 2 2 True 0.000"},
        // Removing a clip by name and by clip takes its entry and its state.
        {"controls removed", "8 7 True 6 True"},
        {"controls default", "True True"},

        // A script's curve field from the data: 0 to 2 over 1 s, repeated after its end (1.5 s is 0.5 s).
        {"curve field", "2 0.500 1.000 2"},
        // Far times repeat the same way: 1e8 s and 2.2e9 s are whole seconds, at the first key.
        {"curve field far", "0.000 0.000"},
        // A state limited to the hand leaves the arm where the script put it; the hand moves y from 0 to
        // 2 in 2 s.
        {"mixing", "(7.000, 7.000, 7.000) (0.000, 1.000, 0.000)"},
        // A script's float field from 0 to 8 in 1 s; the animation's own bool field from 0 to 0.004, true
        // only beyond 0.001: 0.0005 at 0.125 s, 0.002 at 0.5 s.
        {"fields", "1.000 False 4.000 True"},
        // The same clip turns the green of the hand's material from 0 to 1 in 1 s; the first write gives the
        // hand an instance of its own, and the shared material stays as it was.
        {"material", "False 0.500 1.000"},
        // One clip onto a game object without an animation, wrapped once: 5 s is past Slide's end.
        {"sample onto object", "(2.000, 0.000, 0.000)"},
        // Slide (2 s) and Ramp (1 s) in step on a synced layer: both at the mean normalized speed 0.75, so
        // in two frames Slide advances 2 / 30 x 1.5 and Ramp 2 / 30 x 0.75; their speeds stay 1.
        {"synced layer", "0.100 0.050 1.000 1.000"},
        // Still, of no length, has no normalized time: it stays out of the sums and keeps its own clock
        // (the same two frames at speed 1).
        {"synced layer no length", "0.067 1.000 True"},
        // Animating physics, Slide advances in the fixed steps of 0.02 s up to each frame's time. Played in
        // the third frame (at 0.02 + 1/30 s: the second frame is 0.02 s long), by the seventh frame (at
        // 0.02 + 5/30 s) it has reached the step at 0.18 s: 0.18 - 0.02 - 1/30.
        {"physics steps", "0.127 0.127 True"},
        // A default clip that plays automatically: playing, then nothing plays while its game object is
        // off; switched on again it starts from 0 with a fresh state, and the state a script held lost its
        // clip and name and kept its time.
        {"reactivated", "True True False / True True True / True 0.000 1.000"},

        // Three frames of 1/30 s at speed 3.
        {"state speed", "0.300 3.000"},
        // A 0.5 s cross-fade from Slide to Hold: weights move by 2 a second, Hold from the frame after it
        // started (its clock starts when it is enabled); Slide stops when its weight reaches 0.
        {"cross-fade 0", "0.933 True 0.000 True"},
        {"cross-fade 1", "0.867 True 0.067 True"},
        {"cross-fade 20", "0.000 False 1.000 True"},
        // Blending Slide in to 0.5 over 0.3 s (1.667 a second) leaves Hold alone.
        {"blend 0", "0.000 True 1.000 True"},
        {"blend 1", "0.056 True 1.000 True"},
        {"blend 14", "0.500 True 1.000 True"},

        // Queued behind a 0.2 s Bump played once: a clone of Slide waits, disabled, and starts when Bump
        // has stopped; the clone joins the states.
        {"queued", "Slide - Queued Clone False False"},
        {"queue waiting", "True False"},
        {"queue started", "False True 1.000 True 3"},
        // Cross-fading a clone of Bump in at once over 0.15 s: 6.667 a second, the clone from the frame
        // after.
        {"queued now", "Bump - Queued Clone True"},
        {"queued now 1", "0.222 True 0.556 True"},
        // A receiver that adds events to the playing clip and throws, then at the next event takes the clip
        // away: both events were heard and the animation is left without clips, playing nothing. One that
        // destroys its animation at once: the animation is gone after the first event.
        {"removed while delivering", "2 0 False"},
        {"destroyed while delivering", "1 gone"},
        // Events: the one of the data at 0.11 s and the two the script added at 0.16 s and then at 0.05 s,
        // in time order, each sent by the Bump state; the script's later changes of its event do not reach
        // the clip's copies. A received event is read-only, and out of scope once its receiver returned.
        {"event made", "OnLate from script 0.160 1 True"},
        {"event 1", "OnLate early 0.050 1 Bump"},
        {"event 2", "OnBump from data 0.110 3 Bump"},
        {"event 3", "OnLate from script 0.160 1 Bump"},
        {"event refused", "ZelvoException AnimationEvents sent by an Animation Event callback may not modify "
                          "the AnimationEvent data"},
        {"event kept", "NullReferenceException Animation Event is out of scope"},
        // The clone of Bump plays Bump's events again, sent by the clone.
        {"event 4", "OnLate early 0.050 1 Bump - Queued Clone"},
        {"event 5", "OnBump from data 0.110 3 Bump - Queued Clone"},
        {"event 6", "OnLate from script 0.160 1 Bump - Queued Clone"},
    };
    for (const Case& c : expected)
    {
        const auto found = cases.find(c.name);
        if (found == cases.end())
            ADD_FAILURE() << "no line for " << c.name;
        else
            EXPECT_EQ(found->second, c.expected) << "case " << c.name;
    }
    EXPECT_EQ(cases.size(), std::size(expected)) << result.output;
    EXPECT_NE(result.output.find("The animation state Missing could not be played because it couldn't be "
                                 "found!"),
              std::string::npos)
        << result.output;
    for (const char* refusal :
         {"Setting AnimationState.time of Slide to NaN is refused: the value must be a finite "
          "number.",
          "Setting AnimationState.speed of Slide to Infinity is refused",
          "Setting AnimationState.normalizedSpeed of Slide to NaN is refused",
          "Setting AnimationState.weight of Slide to NaN is refused",
          "Setting AnimationState.weight of Slide to -Infinity is refused"})
        EXPECT_NE(result.output.find(refusal), std::string::npos) << refusal;
    // Nor does anything refuse a time for the synced state of no length.
    EXPECT_EQ(CountOf(result.output, "Setting AnimationState.time of Still"), 0u) << result.output;
    // A clip cannot animate a script class that no script asset names.
    EXPECT_NE(result.output.find("The script class couldn't be found"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("Can't remove individual animation rotation curve localRotation.x you must "
                                 "remove the entire animation curve with m_LocalRotation. (Filename: "
                                 "Runtime/Animation/AnimationClip Line: 396)"),
              std::string::npos)
        << result.output;
}

// The camera looks away from a skinned renderer that culls its animation, and back; another such renderer is
// destroyed while out of view; a third's renderer is set to update off screen and back; and a clip played
// once fades out at its end.
TEST(PlayerAnimation, CulledAnimationStandsAndGoesOnAndTheLastFrameIsSampled)
{
    TemporaryFolder folder;
    const RunResult result = PlayFixture(ZELVO_PLAYER_ANIMATIONCULLING_DATA, 36, folder);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::map<std::string, std::string> cases = CasesIn(result.output, "cull ");
    // "time bone-x enabled" of Drift (the bone's x follows the state's time). Played in the third frame, it
    // has advanced three frames of 1/30 s by the sixth, in which the camera looks away: drawn invisible,
    // the renderer takes the animation out of the updates, and its time stands while the camera looks away,
    // and still in the frame it turns back. Drawn visible again, the animation is updated in that same call
    // by all the game time since its last update (six frames): 0.1 + 0.2, seen in the next frame's update,
    // and it goes on from there by 1/30 s a frame.
    // Lone plays Drift beside it and stands at 0.1 too while the camera looks away; its renderer destroyed
    // in the eighth frame, it is culled no more and goes on in that frame's update by all the game time
    // since its last: six frames after its start in the ninth. Stopped and played again in the tenth, it
    // starts at 0 and has one frame in the eleventh.
    // Rise (y 0 to 3 over 1 s, played once) cross-faded in over 0.25 s fades out over the 0.25 s before its
    // end and stops when its weight reaches 0; alone, it is sampled once more at its stop time (its end, the
    // key value 3) with weight 1, and is left as the stop left it: disabled, weight 0, time back at 0.
    // Flagged plays Drift beside them (stood with them while the camera looked away, and back at (N - 3) / 30
    // in frame N since): moved out of view in the fifteenth frame (0.4 there), its renderer set to update off
    // screen in the sixteenth no longer culls it, so it runs on out of view (0.5 in the eighteenth) and in
    // view again (0.6 in the twenty-first); the flag cleared in view culls it again as seen (0.667 in the
    // twenty-third), and moved out of view in the twenty-fourth it stands at that frame's 0.7.
    const Case expected[] = {
        {"seen", "0.100 0.100 True"},
        {"hidden", "0.100 0.100 True"},
        {"turned back", "0.100 0.100 True"},
        {"shown again", "0.300 0.300 True"},
        {"going on", "0.333 0.333 True"},
        {"faded out", "3.000 False 0.000 0.000"},
        {"lone hidden", "0.100 0.100 True"},
        {"lone renderer gone", "0.200 0.200 True"},
        {"lone played again", "0.033 0.033 True"},
        {"flagged out of view", "0.500 0.500 True"},
        {"flagged in view", "0.600 0.600 True"},
        {"flag cleared in view", "0.667 0.667 True"},
        {"flag cleared, out of view", "0.700 0.700 True"},
    };
    for (const Case& c : expected)
    {
        const auto found = cases.find(c.name);
        if (found == cases.end())
            ADD_FAILURE() << "no line for " << c.name;
        else
            EXPECT_EQ(found->second, c.expected) << "case " << c.name;
    }
    EXPECT_EQ(cases.size(), std::size(expected)) << result.output;
}
} // namespace
