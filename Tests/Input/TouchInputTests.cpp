#include "Runtime/Input/TouchInput.h"

#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Input/InputManager.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
const int kMouse0 = 323;

std::vector<EmulatedMouseEvent> gMouseEvents;

void QueueMouseEvent(const EmulatedMouseEvent& event)
{
    gMouseEvents.push_back(event);
}

class TouchInputTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Object::InitializeAllClasses();
        ResetScreenManager();
        SetNativeScreenSize(480, 320);
        m_Input = static_cast<InputManager*>(Object::Produce(ClassID(InputManager)));
        GetManagerTable().m_Managers[kInputManagerSlot] = m_Input;
        gMouseEvents.clear();
        SetEmulatedMouseEventQueue(QueueMouseEvent);
        InitTouchInput();
    }
    void TearDown() override
    {
        CleanupTouchInput();
        SetEmulatedMouseEventQueue(nullptr);
        GetManagerTable().m_Managers[kInputManagerSlot] = nullptr;
        DeleteObject(m_Input);
        ResetScreenManager();
    }

    // One touch callback with these touches; every other touch still down stays in the event.
    void Send(std::vector<PlatformTouch> touches, std::vector<std::int64_t> alsoDown = {})
    {
        std::vector<std::int64_t> all = alsoDown;
        for (const PlatformTouch& touch : touches)
            all.push_back(touch.id);
        ProcessTouches(touches.data(), touches.size(), all.data(), all.size());
    }
    static PlatformTouch Touch(std::int64_t id, int phase, float x, float y, float px = -1, float py = -1,
                               double time = 0.0)
    {
        PlatformTouch touch;
        touch.id = id;
        touch.phase = phase;
        touch.location = Vector2f(x, y);
        touch.previousLocation = px < 0 ? Vector2f(x, y) : Vector2f(px, py);
        touch.timestamp = time;
        return touch;
    }
    // The frame boundary and the frame's end-of-frame input reset.
    void NextFrame()
    {
        m_Input->ClearFrameState();
        AdvanceTouchFrame();
    }
    std::vector<iPhoneTouch> Visible()
    {
        std::vector<iPhoneTouch> touches(GetTouchCount());
        for (int i = 0; i < static_cast<int>(touches.size()); ++i)
            EXPECT_TRUE(GetTouch(i, touches[i]));
        return touches;
    }

    InputManager* m_Input = nullptr;
};

TEST_F(TouchInputTest, TapWithinOneFrameShowsBeganThenEndedInOneSlot)
{
    Send({Touch(77, kTouchBegan, 10, 20)});
    Send({Touch(77, kTouchEnded, 10, 20)});
    NextFrame();
    std::vector<iPhoneTouch> touches = Visible();
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_EQ(touches[0].phase, kTouchBegan);
    EXPECT_EQ(touches[0].fingerId, 0);
    // Portrait: (x, H - y) with H 480.
    EXPECT_EQ(touches[0].position.x, 10.0f);
    EXPECT_EQ(touches[0].position.y, 460.0f);
    NextFrame();
    touches = Visible();
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_EQ(touches[0].phase, kTouchEnded);
    EXPECT_EQ(touches[0].fingerId, 0);
    NextFrame();
    EXPECT_EQ(GetTouchCount(), 0);
    iPhoneTouch none;
    EXPECT_FALSE(GetTouch(0, none));
}

TEST_F(TouchInputTest, DragMovesHoldsStillAndEnds)
{
    Send({Touch(5, kTouchBegan, 100, 100, -1, -1, 1.0)});
    Send({Touch(5, kTouchMoved, 110, 100, 100, 100, 1.02)});
    NextFrame();
    // Moves after the began in one frame keep the began phase, and add up.
    ASSERT_EQ(Visible().size(), 1u);
    EXPECT_EQ(Visible()[0].phase, kTouchBegan);
    EXPECT_EQ(Visible()[0].positionDelta.x, 10.0f);
    EXPECT_NEAR(Visible()[0].timeDelta, 0.02f, 1e-5f);

    NextFrame();
    EXPECT_EQ(Visible()[0].phase, kTouchStationary);
    EXPECT_EQ(Visible()[0].positionDelta.x, 0.0f);

    // First event of a frame moved, then ended in the same frame: ended at once.
    Send({Touch(5, kTouchMoved, 120, 90, 110, 100, 1.1)});
    Send({Touch(5, kTouchEnded, 120, 90, 120, 90, 1.12)});
    NextFrame();
    EXPECT_EQ(Visible()[0].phase, kTouchEnded);
    EXPECT_EQ(Visible()[0].positionDelta.x, 10.0f);
    EXPECT_EQ(Visible()[0].positionDelta.y, 10.0f); // y turns upward
}

struct OrientationCase
{
    int orientation;
    Vector2f expected;
};

class TouchOrientation : public TouchInputTest, public testing::WithParamInterface<OrientationCase>
{
};

TEST_P(TouchOrientation, PointsTurnWithTheScreen)
{
    SetScreenOrientation(GetParam().orientation);
    Send({Touch(1, kTouchBegan, 10, 20)});
    NextFrame();
    ASSERT_EQ(GetTouchCount(), 1);
    EXPECT_EQ(Visible()[0].position.x, GetParam().expected.x);
    EXPECT_EQ(Visible()[0].position.y, GetParam().expected.y);
}

// The portrait screen is 320 x 480; the landscape ones 480 x 320.
INSTANTIATE_TEST_SUITE_P(Orientations, TouchOrientation,
                         testing::Values(OrientationCase{kPortrait, Vector2f(10, 460)},
                                         OrientationCase{kPortraitUpsideDown, Vector2f(310, 20)},
                                         OrientationCase{kLandscapeLeft, Vector2f(20, 10)},
                                         OrientationCase{kLandscapeRight, Vector2f(460, 310)}));

TEST_F(TouchInputTest, TwoFingersHoldTwoMouseButtonsAndEndTogether)
{
    Send({Touch(1, kTouchBegan, 100, 100), Touch(2, kTouchBegan, 200, 300)});
    NextFrame();
    EXPECT_TRUE(m_Input->IsKeyDown(kMouse0));
    EXPECT_TRUE(m_Input->IsKeyDown(kMouse0 + 1));
    EXPECT_FALSE(m_Input->IsKeyPressed(kMouse0 + 2));
    // The mouse is the fingers' average: (150, 480 - 200).
    EXPECT_EQ(m_Input->GetMousePosition().x, 150.0f);
    EXPECT_EQ(m_Input->GetMousePosition().y, 280.0f);

    // Lifting one releases mouse 1 only.
    Send({Touch(2, kTouchEnded, 200, 300)}, {1});
    NextFrame();
    EXPECT_TRUE(m_Input->IsKeyPressed(kMouse0));
    EXPECT_TRUE(m_Input->IsKeyUp(kMouse0 + 1));
    EXPECT_EQ(m_Input->GetMousePosition().x, 100.0f);
    EXPECT_EQ(m_Input->GetMouseDelta().x, -50.0f);

    Send({Touch(3, kTouchBegan, 50, 50)}, {1});
    NextFrame();
    Send({Touch(1, kTouchEnded, 100, 100), Touch(3, kTouchEnded, 50, 50)});
    NextFrame();
    std::vector<iPhoneTouch> touches = Visible();
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_EQ(touches[0].phase, kTouchEnded);
    EXPECT_EQ(touches[1].phase, kTouchEnded);
    // The new finger took the lowest free slot.
    EXPECT_EQ(touches[1].fingerId, 1);
    Send({});
    NextFrame();
    EXPECT_EQ(GetTouchCount(), 0);
    EXPECT_FALSE(m_Input->IsAnyKeyPressed());
}

TEST_F(TouchInputTest, EmulatedMouseEventsFollowTheFirstFinger)
{
    Send({Touch(1, kTouchBegan, 100, 100)});
    NextFrame();
    Send({Touch(1, kTouchMoved, 130, 100, 100, 100)});
    NextFrame();
    Send({Touch(1, kTouchEnded, 130, 100)});
    NextFrame();
    std::vector<int> types;
    for (const EmulatedMouseEvent& event : gMouseEvents)
        types.push_back(event.type);
    // Down at the first touch (the mouse jumped from 0: a drag first), a drag, then up.
    EXPECT_EQ(types, (std::vector<int>{3, 0, 3, 1}));
    // GUI coordinates run down from the top: the touch's window point again.
    EXPECT_EQ(gMouseEvents.back().mousePosition.y, 100.0f);
}

TEST_F(TouchInputTest, SeventeenthFingerIsIgnoredAndStaleTouchesCancel)
{
    std::vector<PlatformTouch> fingers;
    for (int i = 0; i < 17; ++i)
        fingers.push_back(Touch(100 + i, kTouchBegan, static_cast<float>(i), 0));
    Send(fingers);
    NextFrame();
    EXPECT_EQ(GetTouchCount(), kTouchSlotCount);

    // A later event that no longer holds finger 100: it is cancelled, with a message, and no longer live
    // or shown; the freed slot goes to the next new finger.
    LogCapture log;
    std::vector<std::int64_t> rest;
    for (int i = 2; i < 16; ++i)
        rest.push_back(100 + i);
    Send({Touch(101, kTouchMoved, 1, 5)}, rest);
    EXPECT_TRUE(log.Contains("Stale touch detected!"));
    NextFrame();
    std::vector<iPhoneTouch> touches = Visible();
    ASSERT_EQ(touches.size(), 15u);
    EXPECT_EQ(touches[0].fingerId, 1);
    rest.push_back(101);
    Send({Touch(200, kTouchBegan, 0, 0)}, rest);
    NextFrame();
    ASSERT_EQ(Visible().size(), 16u);
    EXPECT_EQ(Visible()[0].fingerId, 0);
    EXPECT_EQ(Visible()[0].phase, kTouchBegan);
}

TEST_F(TouchInputTest, AccelerationKeepsTheFrameSamplesAndStaysBoundedWhilePaused)
{
    AddAccelerationSample(0.0f, -1.0f, 0.0f, 2.0);
    AddAccelerationSample(0.5f, -1.0f, 0.0f, 2.25);
    ASSERT_EQ(GetAccelerationEventCount(), 2);
    AccelerationEvent event;
    ASSERT_TRUE(GetAccelerationEvent(0, event));
    EXPECT_EQ(event.timeDelta, 0.0f);
    ASSERT_TRUE(GetAccelerationEvent(1, event));
    EXPECT_EQ(event.timeDelta, 0.25f);
    EXPECT_EQ(GetCurrentAcceleration().x, 0.5f);
    EXPECT_FALSE(GetAccelerationEvent(2, event));
    EXPECT_FALSE(GetAccelerationEvent(-1, event));

    // A frame without samples still reports the last ones; the next sample starts a new list.
    NextFrame();
    EXPECT_EQ(GetAccelerationEventCount(), 2);
    AddAccelerationSample(1.0f, 0.0f, 0.0f, 2.5);
    EXPECT_EQ(GetAccelerationEventCount(), 1);

    // Paused: no frame ends, the sensor goes on at 60 a second; only the newest second is kept.
    for (int i = 0; i < 600; ++i)
        AddAccelerationSample(static_cast<float>(i), 0.0f, 0.0f, 3.0 + i / 60.0);
    EXPECT_EQ(GetAccelerationEventCount(), 60);
    ASSERT_TRUE(GetAccelerationEvent(59, event));
    EXPECT_EQ(event.x, 599.0f);
}
} // namespace
