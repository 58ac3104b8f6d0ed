// The player runs the core script API: component and game-object accessors, tags and layers, messages,
// primitives, object searches, the random generator, preferences, animation states, the debug and gizmo calls
// that draw nothing here, and the application's facts, level calls and quitting.
#include "Tests/PlayerApis/PlayerApiRun.h"

#include <gtest/gtest.h>

namespace
{
TEST(PlayerCoreScriptApi, ScriptsReadBackWhatTheCoreApiGives)
{
    TemporaryFolder folder;
    // Without a desktop session an address is only logged, never handed to a program.
    const RunResult result =
        RunPlayer("--headless --data '" ZELVO_PLAYER_CORESCRIPTAPI_DATA "' --frames 5 --fixed-fps 30",
                  PreferencesIn(folder) + " DISPLAY= WAYLAND_DISPLAY=");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::vector<std::string> lines = LinesStartingWith(
        result.output, {"core ", "heard ", "gameObject.", "External Call: ", "Instance of ", "OpenURL: "});
    const std::vector<std::string> expected = {
        // The shortcuts in the order light, animation, guiText, networkView, guiElement, guiTexture,
        // collider,
        // hingeJoint, particleEmitter (component) and light, animation, constantForce, audio, guiText,
        // networkView, guiElement, guiTexture, hingeJoint (game object): the probe has only an animation, the
        // kit everything else (its GUI texture is also its GUI element, its box its collider).
        "core Probe component shortcuts 010000000",
        "core Probe object shortcuts 010000000",
        "core Kit component shortcuts 101111111",
        "core Kit object shortcuts 101111111",
        // The probe is tagged 6, "Player"; the camera 5, "MainCamera". A tag name nobody defined raises.
        "core tag Player Player True True False",
        "core with tag Camera",
        "core refused Tag: NoSuchTag is not defined!",
        "core refused Tag: NoSuchTag is not defined!",
        "core refused Tag: NoSuchTag is not defined!",
        // Two receivers, one of them disabled; layer 4 is the built-in "Water", 2 "Ignore Raycast", an
        // unnamed
        // layer has the empty name and an unknown name gives -1. isStatic is always false.
        "core components 2",
        "core layer 4 Water 2 -1 []",
        // The calls that do nothing on this device return, and the script goes on past each.
        "core quiet isStatic returned",
        "core static False",
        "core enabled True False",
        "core gui layout True",
        // A message reaches every script of each active game object, the disabled receiver too: upwards from
        // the probe to the root, downwards from the probe to the leaf.
        "heard by Probe: up",
        "heard by Probe: up",
        "heard by Root: up",
        "heard by Probe: down",
        "heard by Probe: down",
        "heard by Leaf: down",
        "gameObject.PlayAnimation(); is not supported anymore. Use animation.Stop();",
        "gameObject.StopAnimation(); is not supported anymore. Use animation.Stop();",
        // A cube: its mesh filter, box collider and renderer; shape 5 is none.
        "core primitive Cube 111 True",
        "core all cameras 1 clips 2 assets 2",
        "core hide flags 0 2",
        "Instance of Nobody couldn't be created because there is no script with that name.",
        "core scriptable True True",
        "core quiet SetDirty returned",
        "core inactive False False",
        "core active True",
        // From the state 0: the first draw is 38 (the state becomes 2531011), 38 / 32767 as a unit draw; the
        // next ones are 7719, 21238 and 2437. The circle: angle (1 - 38/32767) 2 pi, radius sqrt(1 -
        // 7719/32767);
        // the sphere: z = 1 - 2 (38/32767), angle from 7719; inside it, scaled by (21238/32767)^(1/3); the
        // rotation: 1 - 2t of the four draws, normalised, w positive.
        "core random value 0.00115970336 seed 2531011",
        "core random circle 0.8743 -0.0064",
        "core random on sphere 0.0062 -0.0678 0.9977",
        "core random in sphere 0.0053 -0.0587 0.8634",
        "core random rotation 0.6905 0.3660 -0.2051 0.5892",
        "core prefs 2.5 1.5 True False",
        "core prefs deleted False True",
        "core prefs cleared False",
        "core quiet Debug.DrawLine returned",
        "core quiet Debug.Break returned",
        // The fixture's build settings say it is no debug build.
        "core debug build False",
        // A logged text keeps its surrogate pair; the lone surrogate becomes U+FFFD.
        "core debug text caf\xC3\xA9 \xF0\x9F\x98\x80 lone \xEF\xBF\xBD end",
        // The gizmos draw nothing on this device: the colour stays white, the matrix the identity.
        "core quiet Gizmos.DrawLine returned",
        "core quiet Gizmos.DrawWireSphere returned",
        "core quiet Gizmos.DrawSphere returned",
        "core quiet Gizmos.DrawWireCube returned",
        "core quiet Gizmos.DrawCube returned",
        "core quiet Gizmos.DrawIcon returned",
        "core quiet Gizmos.DrawGUITexture returned",
        "core quiet Gizmos.DrawFrustum returned",
        "core quiet Gizmos.color returned",
        "core quiet Gizmos.matrix returned",
        "core gizmos 1 1 1 1 True",
        "core quiet PreloadLevel 1 returned",
        "core quiet PreloadLevel Extra returned",
        // Stream progress of level 1, of level -1 and of any name; no streamed bytes; playing; platform 8.
        "core application 1 0 1 0 True 8",
        "core data path True",
        "core version 1.7.0f1 02104001",
        "External Call: Ping",
        // Run in background: false by default, then what the script set; no hosting page gives empty texts.
        "core background False True [][]",
        // Unloading unused assets: a mesh made at run time stays, the loaded resource clip that nothing
        // references goes (3 clips before, 2 after), the clips the animation holds stay.
        "core collect 1 1 True 3 2",
        // The desktop opens only web and mail addresses, and only in a desktop session.
        "OpenURL: refused the address 'not an address' (only http, https and mailto addresses without shell "
        "characters are opened)",
        "core quiet OpenURL not an address returned",
        "OpenURL: no desktop session; would open 'http://zelvo.example/dravenholt'",
        "core quiet OpenURL http returned",
        // The coroutine ticked once when it started; after StopAllCoroutines it never ticks again.
        "core ticks 1",
        "core animation True Hold",
        // A 2 s clip at normalised time 0.25 is at 0.5 s.
        "core state 2 Additive 0.25 0.5",
        "core renamed Renamed True False",
        "core quiet Quit returned",
        "core ticks 1",
        "core rewound 0 0",
        // The additive load adds the extra level's object, keeps this one's, sends no OnLevelWasLoaded and
        // leaves the loaded level at 0. Quit only sets the flag: the frames go on, and the player's end sends
        // OnApplicationQuit once.
        "core additive True True 0",
        "core still running",
        "core quitting at 5",
        // The shell's own quit is forced: the player ends although the script cancels it.
        "core quiet CancelQuit returned",
    };
    EXPECT_EQ(lines, expected) << result.output;
}
} // namespace
