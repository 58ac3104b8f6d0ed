/*
 * Checks what the player reports about the device it runs on: the model's generation, a hashed
 * identifier, internet reachability, screen dimming and the location service. The generation and
 * reachability rules are plain mappings from input to answer. Dimming and location keep state in
 * the process that outlives a test, so the dimming test ends with darkening allowed, as it began,
 * and the location test resets the service before each scenario and once more at its end.
 */
#include "Runtime/Misc/DeviceServices.h"

#include <cctype>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace
{
TEST(DeviceServices, GenerationTable)
{
    // A model outside the table gives 0, which is why the unlisted phone "iPhone3,1" gets the same
    // answer as the desktop name "x86_64".
    const std::pair<const char*, int> models[] = {{"iPhone1,1", 1}, {"iPhone1,2", 2}, {"iPhone2,1", 3},
                                                  {"iPod1,1", 4},   {"iPod2,1", 5},   {"iPod3,1", 6},
                                                  {"iPad1,1", 7},   {"x86_64", 0},    {"iPhone3,1", 0}};
    for (const auto& [model, generation] : models)
        EXPECT_EQ(DeviceGenerationForModel(model), generation) << model;
    // This machine is no phone.
    EXPECT_EQ(GetDeviceGeneration(), 0);
}

TEST(DeviceServices, UniqueIdentifierIsAHashNeverTheMachineId)
{
    // Kept as a reference, not a copy, so that the address comparison below can show that later
    // calls hand out the same string.
    const std::string& id = GetDeviceUniqueIdentifier();
    std::string machineId;
    // If the file is missing or empty the string stays empty, and the test is skipped, because
    // there is nothing to compare the identifier with.
    std::ifstream("/etc/machine-id") >> machineId;
    if (machineId.empty())
        GTEST_SKIP() << "no machine id here";
    ASSERT_EQ(id.size(), 40u);
    for (char c : id)
        EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(c)));
    EXPECT_EQ(machineId.find(id), std::string::npos);
    // Even the first eight characters of the machine id must not show up in the identifier, so a
    // prefix or a padded copy would fail here.
    EXPECT_EQ(id.find(machineId.substr(0, 8)), std::string::npos);
    EXPECT_EQ(&GetDeviceUniqueIdentifier(), &id);
    EXPECT_EQ(GetSystemName(), "Linux");
    EXPECT_FALSE(GetSystemVersion().empty());
}

TEST(DeviceServices, ReachabilityFlags)
{
    // reachable 2, connection required 4, cellular 0x40000
    const std::pair<unsigned, int> cases[] = {
        {0, 0}, {2, 2}, {2 | 4, 0}, {2 | 0x40000, 1}, {2 | 4 | 0x40000, 1}, {4, 0}, {0x40000, 0}};
    // A required connection cancels plain reachability, 2 | 4 gives 0, but not cellular, 2 | 4 |
    // 0x40000 gives 1. Without the reachable bit the answer is 0 whatever else is set.
    for (const auto& [flags, answer] : cases)
        EXPECT_EQ(ReachabilityFromFlags(flags), answer) << flags;
    // The real answer depends on the network of the machine that runs the test, so only its range
    // is checked.
    const int now = GetInternetReachability();
    EXPECT_TRUE(now >= 0 && now <= 2);
}

TEST(DeviceServices, ScreenDimming)
{
    EXPECT_TRUE(GetScreenCanDarken());
    SetScreenCanDarken(false);
    EXPECT_FALSE(GetScreenCanDarken());
    SetScreenCanDarken(true);
    EXPECT_TRUE(GetScreenCanDarken());
}

TEST(DeviceServices, LocationStatusMovesAsUpdatesArriveStopAndFail)
{
    ResetLocationService();
    // Without a location source a start fails at once.
    EXPECT_FALSE(IsLocationServiceEnabledByUser());
    StartLocationServiceUpdates();
    EXPECT_EQ(GetLocationServiceStatus(), kLocationServiceFailed);

    ResetLocationService();
    // With a source available the next start waits for a first update instead of failing at once.
    SetLocationSourceAvailable(true);
    LocationInfo zero = GetLastLocation();
    EXPECT_EQ(zero.latitude, 0.0f);
    // The record is packed as scripts read it: its double is copied out before a reference binds to it.
    const double zeroStamp = zero.timestamp;
    EXPECT_EQ(zeroStamp, 0.0);
    // Locations arrive only while updates are requested.
    LocationServiceDidUpdate(1, 2, 3, 4, 5, 6);
    EXPECT_EQ(GetLastLocation().latitude, 0.0f);
    StartLocationServiceUpdates();
    EXPECT_EQ(GetLocationServiceStatus(), kLocationServiceInitializing);
    // A stop before the first update leaves the updates running.
    StopLocationServiceUpdates();
    EXPECT_EQ(GetLocationServiceStatus(), kLocationServiceInitializing);
    // The first update after a start moves the status from initializing to running. Its fifth
    // argument comes back as the vertical accuracy and its sixth as the time stamp.
    LocationServiceDidUpdate(52.5, 13.4, 34.0, 5.0, 8.0, 1.7e9);
    EXPECT_EQ(GetLocationServiceStatus(), kLocationServiceRunning);
    const LocationInfo location = GetLastLocation();
    EXPECT_FLOAT_EQ(location.latitude, 52.5f);
    EXPECT_FLOAT_EQ(location.verticalAccuracy, 8.0f);
    const double stamp = location.timestamp;
    EXPECT_DOUBLE_EQ(stamp, 1.7e9);
    // An error keeps the last location.
    LocationServiceDidFail();
    EXPECT_EQ(GetLocationServiceStatus(), kLocationServiceFailed);
    EXPECT_FLOAT_EQ(GetLastLocation().latitude, 52.5f);
    // A failure is not final: a new start goes back to initializing.
    StartLocationServiceUpdates();
    EXPECT_EQ(GetLocationServiceStatus(), kLocationServiceInitializing);
    LocationServiceDidUpdate(1, 1, 1, 1, 1, 1);
    // This stop comes after an update, so it takes effect, unlike the one made while the service
    // was still initializing.
    StopLocationServiceUpdates();
    EXPECT_EQ(GetLocationServiceStatus(), kLocationServiceStopped);
    ResetLocationService();
}
} // namespace
