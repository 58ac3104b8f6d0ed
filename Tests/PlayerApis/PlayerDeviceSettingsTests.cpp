// A script in the player reads, sets and reads back the device's settings and identity, the location service
// fed by the input script, the quality levels, an audio source's stored settings and the on-screen
// keyboard's flags.
#include "Tests/PlayerApis/PlayerApiRun.h"

#include <gtest/gtest.h>

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstring>
#include <regex>

namespace
{
const RunResult& Played()
{
    static const RunResult result = []
    {
        TemporaryFolder folder;
        return PlayFixture(ZELVO_PLAYER_DEVICESETTINGS_DATA, 6, folder,
                           std::string("--input-script '") + ZELVO_PLAYER_DEVICESETTINGS_SOURCE +
                               "/input.txt'");
    }();
    return result;
}

std::vector<std::string> DeviceLines(const std::vector<std::string>& keys)
{
    std::vector<std::string> prefixes;
    for (const std::string& key : keys)
        prefixes.push_back("device " + key + " ");
    return LinesStartingWith(Played().output, prefixes);
}

// What this machine's network answers: 2 through a local network when an interface other than the loopback
// is up and running with an address, 1 when only a mobile broadband one is, else 0.
int ExpectedReachability()
{
    struct ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0)
        return 0;
    int reachability = 0;
    for (struct ifaddrs* entry = interfaces; entry != nullptr; entry = entry->ifa_next)
    {
        if (entry->ifa_addr == nullptr || (entry->ifa_flags & IFF_LOOPBACK) != 0 ||
            (entry->ifa_flags & (IFF_UP | IFF_RUNNING)) != (IFF_UP | IFF_RUNNING) ||
            (entry->ifa_addr->sa_family != AF_INET && entry->ifa_addr->sa_family != AF_INET6))
            continue;
        if (std::strncmp(entry->ifa_name, "wwan", 4) != 0)
        {
            reachability = 2;
            break;
        }
        reachability = 1;
    }
    freeifaddrs(interfaces);
    return reachability;
}

TEST(PlayerDeviceSettings, ScreenTouchAndOrientationSettingsReadBackWhatWasSet)
{
    ASSERT_EQ(Played().exitCode, 0) << Played().output;
    const std::vector<std::string> expected = {
        // Vertical false turns the screen to landscape left (3), true to portrait (1).
        "device vertical 3 False, 1 True",
        // The screen may darken until a script forbids it; each change is logged.
        "device darken True False True",
        // The view takes several fingers from its creation.
        "device multitouch True True False",
        // The device's own orientation: unknown (0) until the input script turns it to landscape right.
        "device orientation 0",
        "device orientation 4",
    };
    EXPECT_EQ(DeviceLines({"vertical", "darken", "multitouch", "orientation"}), expected);
    EXPECT_EQ(CountOf(Played().output, "Screen dimming kept off"), 1u);
    EXPECT_EQ(CountOf(Played().output, "Screen dimming allowed"), 1u);
}

TEST(PlayerDeviceSettings, IdentityIsTheMachinesAndTheGenerationIsUnrecognisedOnce)
{
    struct utsname machine;
    ASSERT_EQ(uname(&machine), 0);
    char host[256] = {};
    ASSERT_EQ(gethostname(host, sizeof(host) - 1), 0);
    const std::vector<std::string> lines =
        DeviceLines({"identifier", "name", "model", "system", "generation", "reachability"});
    ASSERT_EQ(lines.size(), 6u) << Played().output;
    // Forty hex digits, as a phone's identifier has.
    EXPECT_TRUE(std::regex_match(lines[0], std::regex("device identifier [0-9a-f]{40}"))) << lines[0];
    EXPECT_EQ(lines[1], std::string("device name ") + host);
    EXPECT_EQ(lines[2], std::string("device model ") + machine.machine);
    EXPECT_EQ(lines[3], std::string("device system ") + machine.sysname + " " + machine.release);
    // No phone model matches: generation 0, read twice, the unknown identifier printed once.
    EXPECT_EQ(lines[4], "device generation 0 0");
    EXPECT_EQ(CountOf(Played().output, std::string("UNRECOGNIZED device generation: ") + machine.machine),
              1u);
    EXPECT_EQ(lines[5], "device reachability " + std::to_string(ExpectedReachability()));
    EXPECT_EQ(CountOf(Played().output, "Vibrate: this device does not vibrate"), 1u);
}

TEST(PlayerDeviceSettings, LocationServiceStartsRunsOnTheFirstUpdateAndStops)
{
    const std::vector<std::string> expected = {
        // Stopped (0), allowed since the input script has locations, nothing received: all zero.
        "device location 0 True 0.00 0.00 0.0 0.0 0.0",
        // Started: waiting for the first update (1).
        "device location started 1",
        // The input script's location makes it run (2) and is read back as given.
        "device location 2 52.50 13.25 34.0 5.0 10.0",
        "device location stopped 0",
    };
    EXPECT_EQ(DeviceLines({"location"}), expected);
    // Only the read while the service was not running warns.
    EXPECT_EQ(CountOf(Played().output, "Location service updates are not enabled. Check "
                                       "iPhoneSettings.locationServiceStatus before querying last location."),
              1u);
}

TEST(PlayerDeviceSettings, QualityLevelsStepClampAndKeepTheirOwnSettings)
{
    const std::vector<std::string> expected = {
        // Level, shadow cascades, shadow distance, soft vegetation. The loaded level is Good (3); up to
        // Beautiful (4) and Fantastic (5), where a further step changes nothing; down to 4; -3 is clamped
        // to Fastest (0), where a step down changes nothing. Each reads the level's defaults.
        "device quality 3 2 100.0 True, 4 2 150.0 True, 5 4 300.0 True, 4 2 150.0 True, 0 1 30.0 False",
        // Values set on Fastest are stored unchecked and stay with it while Fast (1) keeps its own.
        "device quality set 0 3 42.5 True, 1 1 30.0 False, 0 3 42.5 True",
    };
    EXPECT_EQ(DeviceLines({"quality"}), expected);
}

TEST(PlayerDeviceSettings, AudioSourceReadsItsLoadedAndSetSettings)
{
    const std::vector<std::string> expected = {
        // Volume, pitch, clip, loop, ignore listener volume, play on awake, minimum and maximum volume,
        // roll-off and velocity update mode, as loaded: the mode, auto, was resolved to dynamic (2) by the
        // first update, the speaker having no rigid body. Then pitch 20 is kept at 10, pitch 0 at 0.1, and
        // the flags and mode set by the script read back.
        "device source 0.80 1.50 Ambient True False False 0.10 0.90 0.30 2, "
        "10.00 0.80 0.10 Ambient True True True 0.10 0.90 0.30 1",
    };
    EXPECT_EQ(DeviceLines({"source"}), expected);
}

TEST(PlayerDeviceSettings, KeyboardFlagsAndTextReadBack)
{
    const std::vector<std::string> expected = {
        // Hide input, then autorotation to portrait, upside down, landscape left and right: false and all
        // allowed at start, then as set, then put back; no keyboard shown, so its area is empty.
        "device keyboard flags False True True True True, True False True True False, "
        "False True True True True, area 0 0 0 0",
        "device keyboard second True True",
        // Hidden by the script: inactive, not shown, area empty; shown again with the text kept.
        "device keyboard hidden False False 0 0 0 0",
        "device keyboard again second True",
    };
    EXPECT_EQ(DeviceLines({"keyboard"}), expected);
}
} // namespace
