/*
 * Two flags and a countdown, shared by registration, sample delivery and the per-frame watchdog,
 * decide when to register again; samples go straight on to the input layer.
 */
#include "PlatformShell/Linux/Accelerometer.h"

#include "Runtime/Input/TouchInput.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
const int kReRegistrationFrames = 90;

bool gDataReceived = false;
bool gDelegateSet = false;
int gWatchdogCounter = 0;
} // namespace

void RegisterAccelerometer()
{
    gDelegateSet = true;
}

void UnregisterAccelerometer()
{
    gDelegateSet = false;
}

bool IsAccelerometerRegistered()
{
    return gDelegateSet;
}

void AccelerometerDidAccelerate(float x, float y, float z, double timestamp)
{
    iPhoneAccelerometerSample(x, y, z, timestamp);
    gDataReceived = true;
}

void RunAccelerometerWatchdog()
{
    // The countdown stands still while this returns, so a delegate lost later first waits out
    // whatever was left.
    if (gDataReceived && gDelegateSet)
        return;
    if (gWatchdogCounter <= 0)
    {
        ConsolePrintf("-> force accelerometer registration\n");
        RegisterAccelerometer();
        gWatchdogCounter = kReRegistrationFrames;
    }
    // Also runs in the registering call: 90 becomes 89 at once, so forced registrations fall on
    // calls 1, 91, 181.
    --gWatchdogCounter;
}

void ResetAccelerometer()
{
    gDataReceived = false;
    gDelegateSet = false;
    gWatchdogCounter = 0;
}

void iPhoneAccelerometerSample(float x, float y, float z, double timestamp)
{
    AddAccelerationSample(x, y, z, timestamp);
}
