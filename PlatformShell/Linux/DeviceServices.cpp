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

namespace
{
bool gIdleTimerDisabled = false;

struct DeviceIdentityCache
{
    std::string uniqueIdentifier, name, model, systemName, systemVersion;
} gIdentity;

int gGeneration = -1;

int gLocationStatus = kLocationServiceStopped;
float gDesiredAccuracy = 0.0f;
float gDistanceFilter = 0.0f;
LocationInfo gLastLocation = {};
bool gLocationSourceAvailable = false;

// SHA-256, for the one-way identifier made from the machine id.
std::array<std::uint8_t, 32> Sha256(const std::string& message)
{
    static const std::uint32_t k[64] = {
        0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
        0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
        0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
        0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
        0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
        0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
        0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
        0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};
    std::uint32_t h[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                          0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::string data = message;
    const std::uint64_t bits = static_cast<std::uint64_t>(message.size()) * 8;
    data += static_cast<char>(0x80);
    while (data.size() % 64 != 56)
        data += '\0';
    for (int i = 7; i >= 0; --i)
        data += static_cast<char>((bits >> (8 * i)) & 0xFF);
    auto rotate = [](std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); };
    for (size_t chunk = 0; chunk < data.size(); chunk += 64)
    {
        std::uint32_t w[64];
        for (int i = 0; i < 16; ++i)
            w[i] = static_cast<std::uint32_t>(static_cast<std::uint8_t>(data[chunk + 4 * i])) << 24 |
                   static_cast<std::uint32_t>(static_cast<std::uint8_t>(data[chunk + 4 * i + 1])) << 16 |
                   static_cast<std::uint32_t>(static_cast<std::uint8_t>(data[chunk + 4 * i + 2])) << 8 |
                   static_cast<std::uint32_t>(static_cast<std::uint8_t>(data[chunk + 4 * i + 3]));
        for (int i = 16; i < 64; ++i)
        {
            const std::uint32_t s0 = rotate(w[i - 15], 7) ^ rotate(w[i - 15], 18) ^ (w[i - 15] >> 3);
            const std::uint32_t s1 = rotate(w[i - 2], 17) ^ rotate(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], hh = h[7];
        for (int i = 0; i < 64; ++i)
        {
            const std::uint32_t t1 =
                hh + (rotate(e, 6) ^ rotate(e, 11) ^ rotate(e, 25)) + ((e & f) ^ (~e & g)) + k[i] + w[i];
            const std::uint32_t t2 =
                (rotate(a, 2) ^ rotate(a, 13) ^ rotate(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
            hh = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = b;
            b = a;
            a = t1 + t2;
        }
        h[0] += a, h[1] += b, h[2] += c, h[3] += d, h[4] += e, h[5] += f, h[6] += g, h[7] += hh;
    }
    std::array<std::uint8_t, 32> digest;
    for (int i = 0; i < 32; ++i)
        digest[i] = static_cast<std::uint8_t>(h[i / 4] >> (24 - 8 * (i % 4)));
    return digest;
}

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
    if (uname(&info) != 0)
        std::memset(&info, 0, sizeof(info));
    return info;
}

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
    if (gethostname(name, sizeof(name) - 1) != 0)
        return std::string();
    return name;
}

std::string AskModel()
{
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
        if (entry->ifa_addr == nullptr || (entry->ifa_flags & IFF_LOOPBACK) != 0 ||
            (entry->ifa_flags & (IFF_UP | IFF_RUNNING)) != (IFF_UP | IFF_RUNNING))
            continue;
        const int family = entry->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6)
            continue;
        const bool cellular = std::strncmp(entry->ifa_name, "wwan", 4) == 0;
        if (!cellular)
        {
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
