#pragma once
// The touches and the tilt of the device, as the platform layer delivers them between frames: a table of
// 16 touch slots whose points are turned to the current screen orientation, the acceleration samples since
// the previous frame, and the mouse the touches emulate (mouse buttons in the input manager, emulated mouse
// events for the GUI). Touches are told apart by their platform id, never by where they are stored. Main
// thread only.

#include <cstddef>
#include <cstdint>

#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

enum iPhoneTouchPhase
{
    kTouchBegan = 0,
    kTouchMoved = 1,
    kTouchStationary = 2,
    kTouchEnded = 3,
    kTouchCancelled = 4,
};

enum
{
    kTouchSlotCount = 16,
};

/// What scripts see of a touch: the first fields of its slot, copied as one block (32 bytes).
struct iPhoneTouch
{
    std::int32_t fingerId;
    Vector2f position;
    Vector2f positionDelta;
    float timeDelta;
    std::int32_t tapCount;
    std::int32_t phase;
};
static_assert(sizeof(iPhoneTouch) == 32, "scripts read touches by this layout");

/// One acceleration sample as scripts see it (16 bytes): in g on the device axes, and the seconds since the
/// sample before.
struct AccelerationEvent
{
    float x;
    float y;
    float z;
    float timeDelta;
};
static_assert(sizeof(AccelerationEvent) == 16, "scripts read acceleration events by this layout");

/// One touch of a touch set, as the platform reports it: points of the portrait window in points, origin at
/// the top left, y down.
struct PlatformTouch
{
    /// Stable for the touch's whole life; the platform never gives two live touches the same id.
    std::int64_t id = 0;
    int phase = kTouchBegan;
    Vector2f location;
    Vector2f previousLocation;
    double timestamp = 0.0;
    int tapCount = 1;
};

/// An emulated mouse event for the immediate-mode GUI: type 0 down, 1 up, 2 move, 3 drag; the position is
/// in GUI coordinates (origin top left).
struct EmulatedMouseEvent
{
    int type = 0;
    int button = 0;
    Vector2f mousePosition;
};
/// The GUI installs its event queue here; until it does, emulated events are dropped.
using EmulatedMouseEventQueue = void (*)(const EmulatedMouseEvent& event);
void SetEmulatedMouseEventQueue(EmulatedMouseEventQueue queue);

/// One touch callback of the platform: touches of the callback and every touch the event still holds.
void ProcessTouches(const PlatformTouch* touches, std::size_t count, const std::int64_t* allTouches,
                    std::size_t allCount);
void AddAccelerationSample(float x, float y, float z, double timestamp);
/// Closes the touch frame and derives the emulated mouse; once per frame before the player loop.
void AdvanceTouchFrame();
void InitTouchInput();
void CleanupTouchInput();

int GetTouchCount();
bool GetTouch(int index, iPhoneTouch& touch);
int GetAccelerationEventCount();
bool GetAccelerationEvent(int index, AccelerationEvent& event);
Vector3f GetCurrentAcceleration();

/// The orientation the device's sensor reports (0 unknown, 1..4 as the screen's, 5 face up, 6 face down);
/// the platform layer sets it.
int GetDeviceOrientation();
void SetDeviceOrientation(int orientation);

/// Multiple-touch handling of the GL view; without a GL view false, and setting does nothing.
bool IsMultiTouchEnabled();
void SetMultiTouchEnabled(bool enabled);

/// The point in screen coordinates of the orientation (origin bottom left) for a portrait window point.
Vector2f OrientTouchPoint(const Vector2f& point, int orientation, int width, int height);

/// The touch frame counter (1 after InitTouchInput, one more per frame).
std::uint32_t GetTouchFrameCounter();
