/*
 * Collects the platform's touches in a fixed table of slots and shows them to the game one frame
 * at a time. ProcessTouches stamps the slots it changes with the frame being collected;
 * AdvanceTouchFrame closes that frame, and GetTouchCount and GetTouch then show the slots stamped
 * with it. Closing a frame also turns the live touches into mouse position, buttons and mouse
 * events. Acceleration samples are grouped by the same frame counter. InitTouchInput has to run
 * first, since it numbers the slots and starts the counter above their empty stamps.
 */
#include "Runtime/Input/TouchInput.h"

#include <vector>

#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/PlayerPlatform.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
struct TouchSlot
{
    iPhoneTouch touch;
    bool hasKey;
    std::int64_t key;
    // Frame of the last change; the game sees the slot only while this is one less than gFrame.
    std::uint32_t frameStamp;
    float lastTimestamp;
    // An end held back because the touch began in the same frame; 0 while none waits.
    int deferredEnd;
};

TouchSlot gSlots[kTouchSlotCount] = {};
// The frame being collected, one ahead of the frame the game reads.
std::uint32_t gFrame = 0;

// A second of samples at the sensor's 60 a second.
const std::size_t kMaxAccelerationEvents = 60;
std::vector<AccelerationEvent> gAccelerationEvents;
Vector3f gCurrentAcceleration;
double gLastAccelerationTimestamp = -1.0;
std::uint32_t gAccelerationFrame = 0;

int gDeviceOrientation = 0;
bool gDeviceOrientationNotifications = false;

// Live touches at the last AdvanceTouchFrame; tells which buttons fingers were holding.
int gPreviousLiveCount = 0;
// Survives a gap without touches, so the next touch's first mouse delta is measured from here.
Vector2f gLastAverage;
// Button states last turned into events, so that a held button gives one press and not one per
// frame.
bool gReportedButtons[2] = {false, false};
EmulatedMouseEventQueue gMouseEventQueue = nullptr;

bool IsEnded(int phase)
{
    return phase == kTouchEnded || phase == kTouchCancelled;
}

// A touch with a deferred end still counts as live, since its phase stays began until
// AdvanceTouchFrame applies the end.
bool IsLive(const TouchSlot& slot)
{
    return slot.hasKey && !IsEnded(slot.touch.phase);
}

// The finger id is the slot's index and stays fixed from here on, so a later touch in the same
// slot gets the same id.
void ResetSlots()
{
    for (int i = 0; i < kTouchSlotCount; ++i)
    {
        gSlots[i] = TouchSlot();
        gSlots[i].touch.fingerId = i;
        gSlots[i].touch.phase = kTouchCancelled;
    }
}

void ResetAcceleration()
{
    gAccelerationEvents.clear();
    gCurrentAcceleration = Vector3f(0.0f, 0.0f, 0.0f);
}

Vector2f Orient(const Vector2f& point)
{
    const ScreenManager& screen = GetScreenManager();
    return OrientTouchPoint(point, screen.GetOrientation(), screen.GetWidth(), screen.GetHeight());
}

// Finds the slot following this platform id, or claims the lowest free one; null when all are
// taken, and the touch is then dropped. A claimed slot still has a stamp below gFrame, which makes
// UpdateTouchSlot clear what the previous finger left.
TouchSlot* FindTouchSlot(std::int64_t key)
{
    for (TouchSlot& slot : gSlots)
    {
        if (!slot.hasKey || slot.key != key)
            continue;
        // A touch that ended earlier in this frame, or whose end waits for the next frame, is over: the id
        // may come again as a new touch.
        if (slot.frameStamp >= gFrame && IsEnded(slot.touch.phase))
            continue;
        if (IsEnded(slot.deferredEnd))
            continue;
        return &slot;
    }
    for (TouchSlot& slot : gSlots)
    {
        if (!slot.hasKey)
        {
            slot.hasKey = true;
            slot.key = key;
            return &slot;
        }
    }
    return nullptr;
}

// The first report of a frame restarts the deltas and later ones add to them: moves of 3 and 4
// along x within one frame give a positionDelta.x of 7.
void UpdateTouchSlot(const PlatformTouch& touch)
{
    TouchSlot* slot = FindTouchSlot(touch.id);
    if (slot == nullptr)
        return;
    const int phase = touch.phase;
    // Time for a new touch counts from its own timestamp, not from the one the slot's previous
    // finger left.
    if (phase == kTouchBegan)
        slot->lastTimestamp = static_cast<float>(touch.timestamp);
    if (phase == kTouchBegan || gFrame > slot->frameStamp)
    {
        slot->touch.tapCount = 0;
        slot->touch.positionDelta = Vector2f();
        slot->touch.timeDelta = 0.0f;
        slot->touch.phase = phase;
        slot->deferredEnd = 0;
    }
    else if (IsEnded(phase))
    {
        // An end in the frame the touch began is shown a frame later, so the began phase is seen.
        if (slot->touch.phase == kTouchBegan)
            slot->deferredEnd = phase;
        else
            slot->touch.phase = phase;
    }
    else if (phase == kTouchMoved && slot->touch.phase == kTouchStationary)
        slot->touch.phase = kTouchMoved;

    const Vector2f position = Orient(touch.location);
    const Vector2f previous = Orient(touch.previousLocation);
    slot->touch.position = position;
    slot->touch.positionDelta.x += position.x - previous.x;
    slot->touch.positionDelta.y += position.y - previous.y;
    slot->touch.tapCount = touch.tapCount;
    const float dt = static_cast<float>(touch.timestamp - slot->lastTimestamp);
    // The stored time is a float and the new one a double, so rounding alone can make the step
    // negative; such a step is not added.
    if (dt >= 0.0f)
        slot->touch.timeDelta += dt;
    slot->frameStamp = gFrame;
    slot->lastTimestamp = static_cast<float>(touch.timestamp);
    if (slot->touch.timeDelta < 0.0f)
        slot->touch.timeDelta = 0.0f;
    if (slot->lastTimestamp < 0.0f)
        slot->lastTimestamp = 0.0f;
}

// Cancels live touches whose id the platform no longer lists, so that a lost end does not leave a
// finger down. A touch with a deferred end is passed over: its end is already on the way.
void CheckStaleTouches(const std::int64_t* allTouches, std::size_t allCount)
{
    for (TouchSlot& slot : gSlots)
    {
        if (!IsLive(slot) || IsEnded(slot.deferredEnd))
            continue;
        bool present = false;
        for (std::size_t i = 0; i < allCount && !present; ++i)
            present = allTouches[i] == slot.key;
        if (!present)
        {
            slot.touch.phase = kTouchCancelled;
            LogMessageWithLocation("Stale touch detected!", 0, "Runtime/Input/TouchInput", __LINE__,
                                   kLogError, 0, 0);
        }
    }
}

bool IsMouseCodePressed(const InputManager& input, int code)
{
    return input.IsKeyPressed(code);
}

// Reads back the key states and pointer that UpdateMouseFromTouches has just set, so it has to run
// after them. Movement gives type 2, or 3 while one of the first two buttons is held; a button
// change gives 0 for down and 1 for up.
void QueueEmulatedMouseEvents(const InputManager& input)
{
    const float height = static_cast<float>(GetScreenManager().GetHeight());
    const Vector2f mouse = input.GetMousePosition();
    auto makeEvent = [&](int type, int button)
    {
        EmulatedMouseEvent event;
        event.type = type;
        event.button = button;
        // The y axis is flipped for events: on a screen 600 high, 100 becomes 500.
        event.mousePosition = Vector2f(mouse.x, height - mouse.y);
        return event;
    };
    const Vector3f& delta = input.GetMouseDelta();
    // Compares the squared length, so a movement of about 0.001 or less gives no event.
    if (delta.x * delta.x + delta.y * delta.y + delta.z * delta.z > 1e-6f)
    {
        EmulatedMouseEvent event = makeEvent(2, 0);
        if (IsMouseCodePressed(input, kMouseButtonKeyCode))
            event.type = 3;
        if (IsMouseCodePressed(input, kMouseButtonKeyCode + 1))
        {
            event.type = 3;
            event.button |= 2;
        }
        if (gMouseEventQueue != nullptr)
            gMouseEventQueue(event);
    }
    for (int button = 0; button < 2; ++button)
    {
        const bool pressed = IsMouseCodePressed(input, kMouseButtonKeyCode + button);
        if (pressed == gReportedButtons[button])
            continue;
        // Recorded even without a queue, so a queue set later is not told of an earlier press.
        gReportedButtons[button] = pressed;
        if (gMouseEventQueue != nullptr)
            gMouseEventQueue(makeEvent(pressed ? 0 : 1, button));
    }
}

void UpdateMouseFromTouches()
{
    InputManager* input = GetInputManager();
    int live = 0;
    Vector2f sum;
    for (const TouchSlot& slot : gSlots)
    {
        if (!IsLive(slot))
            continue;
        ++live;
        sum.x += slot.touch.position.x;
        sum.y += slot.touch.position.y;
    }
    if (input == nullptr)
    {
        gPreviousLiveCount = live;
        return;
    }
    // Finger count maps to buttons: two fingers hold buttons 0 and 1, and lifting one releases
    // button 1 alone. With no touch now or in the previous frame, the key states are left as they
    // are.
    for (int button = 0; button < 3; ++button)
    {
        if (button < live)
            input->SetKeyState(kMouseButtonKeyCode + button, true);
        else if (button < gPreviousLiveCount)
            input->SetKeyState(kMouseButtonKeyCode + button, false);
    }
    gPreviousLiveCount = live;
    if (live > 0)
    {
        const Vector2f average(sum.x / live, sum.y / live);
        input->SetMousePosition(average);
        input->SetMouseDelta(Vector3f(average.x - gLastAverage.x, average.y - gLastAverage.y, 0.0f));
        gLastAverage = average;
    }
    QueueEmulatedMouseEvents(*input);
}
} // namespace

// On a 320 x 480 portrait screen (10, 20) becomes (10, 460), and upside down (310, 20). On a 480 x
// 320 landscape left screen it becomes (20, 10); every other orientation gives (460, 310).
Vector2f OrientTouchPoint(const Vector2f& point, int orientation, int width, int height)
{
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    switch (orientation)
    {
    case kPortrait:
        return Vector2f(point.x, h - point.y);
    case kPortraitUpsideDown:
        return Vector2f(w - point.x, point.y);
    case kLandscapeLeft:
        return Vector2f(point.y, point.x);
    default:
        return Vector2f(w - point.y, h - point.x);
    }
}

void SetEmulatedMouseEventQueue(EmulatedMouseEventQueue queue)
{
    gMouseEventQueue = queue;
}

// May run several times in a frame. When an overlay takes the touches, the slots stay exactly as
// they were.
void ProcessTouches(const PlatformTouch* touches, std::size_t count, const std::int64_t* allTouches,
                    std::size_t allCount)
{
    // A view over the game (a movie's touch-to-cancel view) takes the touches before the game does.
    if (count > 0)
    {
        std::vector<int> phases(count);
        for (std::size_t i = 0; i < count; ++i)
            phases[i] = touches[i].phase;
        if (DeliverTouchesToOverlay(phases.data(), count))
            return;
    }
    // Ended touches shown in an earlier frame give their slots back.
    for (TouchSlot& slot : gSlots)
    {
        if (slot.frameStamp < gFrame && IsEnded(slot.touch.phase))
            slot.hasKey = false;
    }
    // Runs after the slots are given back, so that a new touch in this batch can take one of them.
    for (std::size_t i = 0; i < count; ++i)
        UpdateTouchSlot(touches[i]);
    CheckStaleTouches(allTouches, allCount);
}

void AdvanceTouchFrame()
{
    const std::uint32_t frame = gFrame;
    // Has to come before the stationary pass, which would stamp these slots and so put their end
    // off again every frame. A tap that begins and ends in frame 5 is shown as began for frame 5
    // and as ended for frame 6.
    for (TouchSlot& slot : gSlots)
    {
        if (slot.frameStamp < frame && IsLive(slot) && IsEnded(slot.deferredEnd))
        {
            slot.touch.phase = slot.deferredEnd;
            slot.deferredEnd = 0;
            slot.touch.positionDelta = Vector2f();
            slot.frameStamp = frame;
        }
    }
    // A finger that sent no report is resting; the new stamp keeps it visible to the game.
    for (TouchSlot& slot : gSlots)
    {
        if (slot.frameStamp < frame && IsLive(slot))
        {
            slot.touch.phase = kTouchStationary;
            slot.touch.positionDelta = Vector2f();
            slot.frameStamp = frame;
        }
    }
    gFrame = frame + 1;
    UpdateMouseFromTouches();
}

void InitTouchInput()
{
    // Starts above the stamp 0 of a reset slot, so that a slot's first report counts as new.
    gFrame = 1;
    ResetSlots();
    ResetAcceleration();
    // The first sample after a start covers no time, also when a process starts the player again.
    gLastAccelerationTimestamp = -1.0;
    gPreviousLiveCount = 0;
    gLastAverage = Vector2f();
    gReportedButtons[0] = gReportedButtons[1] = false;
}

void CleanupTouchInput()
{
    ResetSlots();
    ResetAcceleration();
    gDeviceOrientationNotifications = false;
}

void AddAccelerationSample(float x, float y, float z, double timestamp)
{
    // The list holds the samples since the last frame that had any: emptied by the first sample of a later
    // frame, so that it never grows while no frame runs.
    if (gFrame != gAccelerationFrame)
    {
        gAccelerationEvents.clear();
        gCurrentAcceleration = Vector3f(0.0f, 0.0f, 0.0f);
    }
    AccelerationEvent event;
    event.x = x;
    event.y = y;
    event.z = z;
    // Samples at 2.00 and 2.02 give the second a delta of 0.02.
    event.timeDelta =
        gLastAccelerationTimestamp > 0.0 ? static_cast<float>(timestamp - gLastAccelerationTimestamp) : 0.0f;
    // While the player is paused no frame empties the list: keep only the newest samples.
    if (gAccelerationEvents.size() >= kMaxAccelerationEvents)
        gAccelerationEvents.erase(gAccelerationEvents.begin());
    gAccelerationEvents.push_back(event);
    gCurrentAcceleration = Vector3f(x, y, z);
    gLastAccelerationTimestamp = timestamp;
    gAccelerationFrame = gFrame;
}

// A slot reported since the last AdvanceTouchFrame carries gFrame itself and is not counted until
// the next one.
int GetTouchCount()
{
    int count = 0;
    for (const TouchSlot& slot : gSlots)
    {
        if (slot.hasKey && slot.frameStamp + 1 == gFrame)
            ++count;
    }
    return count;
}

// The index counts visible touches, not slots, so it can shift between frames; fingerId is what
// follows a finger. An index out of range returns false and leaves touch unchanged.
bool GetTouch(int index, iPhoneTouch& touch)
{
    int visible = 0;
    for (const TouchSlot& slot : gSlots)
    {
        if (!slot.hasKey || slot.frameStamp + 1 != gFrame)
            continue;
        if (visible == index)
        {
            touch = slot.touch;
            return true;
        }
        ++visible;
    }
    return false;
}

int GetAccelerationEventCount()
{
    return static_cast<int>(gAccelerationEvents.size());
}

bool GetAccelerationEvent(int index, AccelerationEvent& event)
{
    if (index < 0 || index >= GetAccelerationEventCount())
        return false;
    event = gAccelerationEvents[index];
    return true;
}

Vector3f GetCurrentAcceleration()
{
    return gCurrentAcceleration;
}

int GetDeviceOrientation()
{
    gDeviceOrientationNotifications = true;
    return gDeviceOrientation;
}

// The value outlasts CleanupTouchInput and InitTouchInput, which do not reset it.
void SetDeviceOrientation(int orientation)
{
    gDeviceOrientation = orientation;
}

bool IsMultiTouchEnabled()
{
    const PlatformView* view = FindGLView();
    return view != nullptr && view->multipleTouchEnabled;
}

// Without a GL view the setting is dropped, not remembered for a later view.
void SetMultiTouchEnabled(bool enabled)
{
    if (PlatformView* view = FindGLView())
        view->multipleTouchEnabled = enabled;
}

std::uint32_t GetTouchFrameCounter()
{
    return gFrame;
}
