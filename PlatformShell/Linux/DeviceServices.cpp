// The device services of Runtime/Misc/DeviceServices.h on Linux: identity texts from the machine (its id
// only as a hash), the generation rule (no phone model here: 0), reachability from the network interfaces,
// location from the input script, and logged no-ops for dimming and vibration.

#include "Runtime/Misc/DeviceServices.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Sha256.h"

namespace
{
bool gIdleTimerDisabled = false;

struct DeviceIdentityCache
{
    std::string uniqueIdentifier, name, model, systemName, systemVersion;
} gIdentity;

// -1 until the first GetDeviceGeneration; 0 is a real answer (model not in the table), so it
// cannot serve as the unset mark.
int gGeneration = -1;

// A start moves it from stopped to initializing, the first update to running, and a stop from
// running back to stopped. A start without a source makes it failed, from which a new start may
// try again.
int gLocationStatus = kLocationServiceStopped;
float gDesiredAccuracy = 0.0f;
float gDistanceFilter = 0.0f;
LocationInfo gLastLocation = {};
bool gLocationSourceAvailable = false;

// The first file that opens with a non-empty first line wins. With neither, the empty result makes
// the device identifier empty as well.
std::string ReadMachineId()
{
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"})
    {
        std::ifstream file(path);
        std::string id;
        if (file && std::getline(file, id) && !id.empty())
            return id;
    }
    return std::string();
}

struct utsname SystemInfo()
{
    struct utsname info;
    // A failed uname leaves nothing to rely on in info, so it is zeroed and its fields read as
    // empty strings.
    if (uname(&info) != 0)
        std::memset(&info, 0, sizeof(info));
    return info;
}

// Returns a reference to the cache itself, which stays valid because the callers pass members of
// the global gIdentity. An empty answer is not remembered: the next call asks again, so a failure
// can still be followed by a success.
const std::string& Cached(std::string& cache, std::string (*ask)())
{
    if (cache.empty())
        cache = ask();
    return cache;
}

std::string AskUniqueIdentifier()
{
    const std::string id = ReadMachineId();
    if (id.empty())
        return std::string();
    // Forty hex digits, as the phone's identifiers have; the machine id itself never leaves this function.
    const std::array<std::uint8_t, 32> digest = Sha256("Zelvo device identifier\n" + id);
    std::string text;
    char hex[3];
    // The first 20 of the 32 digest bytes give 20 * 2 = 40 digits. A byte of 10 becomes "0a", as
    // %02x keeps the leading zero, and hex holds just the two digits and the terminator.
    for (int i = 0; i < 20; ++i)
    {
        std::snprintf(hex, sizeof(hex), "%02x", digest[i]);
        text += hex;
    }
    return text;
}

std::string AskName()
{
    char name[256] = {};
    // One byte less than the zeroed buffer is offered, so the text stays terminated even if a long
    // host name fills it.
    if (gethostname(name, sizeof(name) - 1) != 0)
        return std::string();
    return name;
}

std::string AskModel()
{
    // The field belongs to a temporary, but it is copied into the returned string before the
    // temporary goes away.
    return SystemInfo().machine;
}

std::string AskSystemName()
{
    return SystemInfo().sysname;
}

std::string AskSystemVersion()
{
    return SystemInfo().release;
}

enum ReachabilityFlags : unsigned
{
    kReachableFlag = 2,
    kConnectionRequiredFlag = 4,
    kCellularFlag = 0x40000,
};
} // namespace

bool GetScreenCanDarken()
{
    return !gIdleTimerDisabled;
}

void SetScreenCanDarken(bool canDarken)
{
    gIdleTimerDisabled = !canDarken;
    ConsolePrintf("Screen dimming %s (the desktop's own power settings apply)\n",
                  canDarken ? "allowed" : "kept off");
}

int DeviceGenerationForModel(const std::string& model)
{
    static const std::pair<const char*, int> kModels[] = {
        {"iPhone1,1", 1}, {"iPhone1,2", 2}, {"iPhone2,1", 3}, {"iPod1,1", 4},
        {"iPod2,1", 5},   {"iPod3,1", 6},   {"iPad1,1", 7}};
    // The whole text must match: "iPhone2,1" gives 3, while a uname machine such as "x86_64" is
    // not in the table and gives 0.
    for (const auto& [identifier, generation] : kModels)
        if (model == identifier)
            return generation;
    return 0;
}

int GetDeviceGeneration()
{
    if (gGeneration >= 0)
        return gGeneration;
    const std::string model = SystemInfo().machine;
    gGeneration = DeviceGenerationForModel(model);
    // Logged once per run, since the 0 is cached and later calls return before this point.
    if (gGeneration == 0)
        ConsolePrintf("UNRECOGNIZED device generation: %s\n", model.c_str());
    return gGeneration;
}

const std::string& GetDeviceUniqueIdentifier()
{
    return Cached(gIdentity.uniqueIdentifier, AskUniqueIdentifier);
}

const std::string& GetDeviceName()
{
    return Cached(gIdentity.name, AskName);
}

const std::string& GetDeviceModel()
{
    return Cached(gIdentity.model, AskModel);
}

const std::string& GetSystemName()
{
    return Cached(gIdentity.systemName, AskSystemName);
}

const std::string& GetSystemVersion()
{
    return Cached(gIdentity.systemVersion, AskSystemVersion);
}

bool IsLocationServiceEnabledByUser()
{
    return gLocationSourceAvailable;
}

void SetLocationDesiredAccuracy(float metres)
{
    gDesiredAccuracy = metres;
}

void SetLocationDistanceFilter(float metres)
{
    gDistanceFilter = metres;
}

void StartLocationServiceUpdates()
{
    if (gLocationStatus == kLocationServiceRunning)
        return;
    gLocationStatus = kLocationServiceInitializing;
    // No location source: the platform's manager reports its error.
    if (!gLocationSourceAvailable)
        LocationServiceDidFail();
}

void StopLocationServiceUpdates()
{
    if (gLocationStatus != kLocationServiceRunning)
        return;
    gLocationStatus = kLocationServiceStopped;
}

int GetLocationServiceStatus()
{
    return gLocationStatus;
}

LocationInfo GetLastLocation()
{
    return gLastLocation;
}

void LocationServiceDidUpdate(double latitude, double longitude, double altitude, double horizontalAccuracy,
                              double verticalAccuracy, double timestamp)
{
    // A position that arrives while the service is stopped or failed is dropped, and gLastLocation
    // keeps its older value.
    if (gLocationStatus != kLocationServiceInitializing && gLocationStatus != kLocationServiceRunning)
        return;
    gLocationStatus = kLocationServiceRunning;
    gLastLocation.latitude = static_cast<float>(latitude);
    gLastLocation.longitude = static_cast<float>(longitude);
    gLastLocation.altitude = static_cast<float>(altitude);
    gLastLocation.horizontalAccuracy = static_cast<float>(horizontalAccuracy);
    gLastLocation.verticalAccuracy = static_cast<float>(verticalAccuracy);
    gLastLocation.timestamp = timestamp;
}

void LocationServiceDidFail()
{
    gLocationStatus = kLocationServiceFailed;
}

void SetLocationSourceAvailable(bool available)
{
    gLocationSourceAvailable = available;
}

void ResetLocationService()
{
    gLocationStatus = kLocationServiceStopped;
    gDesiredAccuracy = gDistanceFilter = 0.0f;
    gLastLocation = LocationInfo();
    gLocationSourceAvailable = false;
}

int ReachabilityFromFlags(unsigned flags)
{
    const bool reachable = (flags & kReachableFlag) != 0;
    const bool connectionRequired = (flags & kConnectionRequiredFlag) != 0;
    const bool cellular = (flags & kCellularFlag) != 0;
    // A required connection rules out a local network but not the carrier: 2 is the local network,
    // 2 + 4 = 6 is not reachable, and 0x40006 is the carrier. 0x40000 without the 2 is not
    // reachable.
    if (reachable && (!connectionRequired || cellular))
        return cellular ? kReachableViaCarrierDataNetwork : kReachableViaLocalAreaNetwork;
    return kNotReachable;
}

int GetInternetReachability()
{
    struct ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0)
        return kNotReachable;
    // An interface that is up, running and not the loopback, with an address, reaches the network; a mobile
    // broadband one ("wwan...") is the carrier's.
    unsigned flags = 0;
    for (struct ifaddrs* entry = interfaces; entry != nullptr; entry = entry->ifa_next)
    {
        // The null test has to come first: an interface without an address is listed with a null
        // ifa_addr, and sa_family is read through it below.
        if (entry->ifa_addr == nullptr || (entry->ifa_flags & IFF_LOOPBACK) != 0 ||
            (entry->ifa_flags & (IFF_UP | IFF_RUNNING)) != (IFF_UP | IFF_RUNNING))
            continue;
        const int family = entry->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6)
            continue;
        const bool cellular = std::strncmp(entry->ifa_name, "wwan", 4) == 0;
        if (!cellular)
        {
            // A local network outranks the carrier. With wwan0 listed before eth0, flags goes from
            // 0x40002 to 2; nothing later could change that, so the search ends.
            flags = kReachableFlag;
            break;
        }
        flags = kReachableFlag | kCellularFlag;
    }
    freeifaddrs(interfaces);
    return ReachabilityFromFlags(flags);
}

void Vibrate()
{
    ConsolePrintf("Vibrate: this device does not vibrate\n");
}
