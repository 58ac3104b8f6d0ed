#pragma once
// What the device itself knows and does, for the engine and the scripts: screen dimming, the hardware
// generation and identity texts, location updates, network reachability and vibration. The platform layer
// (PlatformShell/) implements them; main thread only.
#include <string>

bool GetScreenCanDarken();
void SetScreenCanDarken(bool canDarken);

/// The hardware generation from the machine's model identifier (0 for any model the table does not know);
/// computed once.
int GetDeviceGeneration();
/// The generation of one model identifier (the table's rule; 0 for an unknown one).
int DeviceGenerationForModel(const std::string& model);

const std::string& GetDeviceUniqueIdentifier();
const std::string& GetDeviceName();
const std::string& GetDeviceModel();
const std::string& GetSystemName();
const std::string& GetSystemVersion();

enum LocationServiceStatus
{
    kLocationServiceStopped = 0,
    kLocationServiceInitializing = 1,
    kLocationServiceRunning = 2,
    kLocationServiceFailed = 3,
};

#pragma pack(push, 4)
/// The last location as scripts read it (28 bytes).
struct LocationInfo
{
    float latitude;
    float longitude;
    float altitude;
    float horizontalAccuracy;
    float verticalAccuracy;
    double timestamp;
};
#pragma pack(pop)
static_assert(sizeof(LocationInfo) == 28, "scripts read the location by this layout");

bool IsLocationServiceEnabledByUser();
void SetLocationDesiredAccuracy(float metres);
void SetLocationDistanceFilter(float metres);
void StartLocationServiceUpdates();
void StopLocationServiceUpdates();
int GetLocationServiceStatus();
LocationInfo GetLastLocation();
/// The location source's events (the input script on this platform): a new location (seconds since
/// 1970 for its time stamp) and an error. Locations arrive only while updates are requested.
void LocationServiceDidUpdate(double latitude, double longitude, double altitude, double horizontalAccuracy,
                              double verticalAccuracy, double timestamp);
void LocationServiceDidFail();
/// Whether a location source exists; without one a start fails at once.
void SetLocationSourceAvailable(bool available);
/// Back to the start state (status 0, no location, settings 0); for tests.
void ResetLocationService();

enum InternetReachability
{
    kNotReachable = 0,
    kReachableViaCarrierDataNetwork = 1,
    kReachableViaLocalAreaNetwork = 2,
};
/// The reachability flags of the query: reachable 2, connection required 4, cellular 0x40000.
int ReachabilityFromFlags(unsigned flags);
int GetInternetReachability();

void Vibrate();
