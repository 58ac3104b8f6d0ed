// The GUI clip stack: the root area, nested areas cut to their parents, point and rectangle conversions,
// the event's local mouse position, unbalanced pushes and pops, and refused matrices. No repaint here: the
// repaint set-up loads a projection on the device.
#include "Runtime/GUI/GUIClip.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
InputEvent MouseEvent(float x, float y, float dx = 0, float dy = 0)
{
    InputEvent event;
    event.type = kEventMouseDown;
    event.mousePosition = Vector2f(x, y);
    event.delta = Vector2f(dx, dy);
    return event;
}

class GUIClipStack : public testing::Test
{
protected:
    void TearDown() override
    {
        GUIClip::EndThroughException();
        GUIClip::SetAbsoluteGUIScroll(Vector2f(0, 0));
    }
};

TEST_F(GUIClipStack, RootAreaIsTheWholePlane)
{
    InputEvent event = MouseEvent(5, 7, 1, 2);
    GUIClip::Begin(event, event.type);
    EXPECT_EQ(GUIClip::Unclip(Vector2f(5, 7)), Vector2f(5, 7));
    EXPECT_EQ(GUIClip::Clip(Vector2f(5, 7)), Vector2f(5, 7));
    EXPECT_EQ(event.mousePosition, Vector2f(5, 7));
    // The movement is the previous position minus the current one.
    EXPECT_EQ(event.delta, Vector2f(-1, -2));
    EXPECT_TRUE(GUIClip::GetEnabled());
    GUIClip::End(event.type);
    EXPECT_TRUE(GUIClip::GetStack().empty());
}

TEST_F(GUIClipStack, NestedAreasConvertAndCutToTheirParent)
{
    InputEvent event = MouseEvent(15, 25);
    GUIClip::Begin(event, event.type);
    GUIClip::Push(event, event.type, Rectf(10, 20, 100, 50), Vector2f(0, 0), Vector2f(0, 0), false);
    EXPECT_EQ(GUIClip::GetStack().back().screenRect, Rectf(10, 20, 100, 50));
    EXPECT_EQ(GUIClip::Clip(Vector2f(15, 25)), Vector2f(5, 5));
    EXPECT_EQ(event.mousePosition, Vector2f(5, 5));
    EXPECT_EQ(GUIClip::UnclipRect(Rectf(1, 2, 3, 4)), Rectf(11, 22, 3, 4));

    // 30 pixels left of the parent: the area starts at the parent's edge and its scroll moves by -30.
    GUIClip::Push(event, event.type, Rectf(-30, 0, 50, 10), Vector2f(0, 0), Vector2f(0, 0), false);
    EXPECT_EQ(GUIClip::GetStack().back().screenRect, Rectf(10, 20, 20, 10));
    EXPECT_EQ(GUIClip::GetStack().back().scrollOffset, Vector2f(-30, 0));
    EXPECT_EQ(GUIClip::ClipRect(Rectf(10, 20, 1, 1)), Rectf(30, 0, 1, 1));
    GUIClip::Pop(event, event.type);

    // Entirely outside: an empty rectangle, and the mouse is outside.
    GUIClip::Push(event, event.type, Rectf(500, 0, 50, 10), Vector2f(0, 0), Vector2f(0, 0), false);
    EXPECT_EQ(GUIClip::GetStack().back().screenRect.width, 0);
    EXPECT_FALSE(GUIClip::GetEnabled());
    GUIClip::Pop(event, event.type);
    GUIClip::Pop(event, event.type);
    EXPECT_EQ(event.mousePosition, Vector2f(15, 25));
    GUIClip::End(event.type);
}

TEST_F(GUIClipStack, ScrollWheelKeepsItsMovement)
{
    InputEvent event = MouseEvent(15, 25, 0, 3);
    event.type = kEventScrollWheel;
    GUIClip::Begin(event, event.type);
    GUIClip::Push(event, event.type, Rectf(10, 20, 100, 50), Vector2f(0, 0), Vector2f(0, 0), false);
    EXPECT_EQ(event.mousePosition, Vector2f(5, 5));
    EXPECT_EQ(event.delta, Vector2f(0, 3));
    GUIClip::Pop(event, event.type);
    GUIClip::End(event.type);
}

TEST_F(GUIClipStack, UnbalancedCallsAreReported)
{
    InputEvent event = MouseEvent(0, 0);
    GUIClip::Begin(event, event.type);
    GUIClip::Push(event, event.type, Rectf(0, 0, 10, 10), Vector2f(0, 0), Vector2f(0, 0), false);
    {
        LogCapture log;
        GUIClip::End(kEventMouseDown);
        EXPECT_TRUE(log.Contains("You are pushing more GUIClips than you are popping"));
        EXPECT_TRUE(log.Contains("(type:0)"));
    }
    EXPECT_EQ(GUIClip::GetStack().size(), 1u);
    {
        LogCapture log;
        GUIClip::Pop(event, event.type);
        EXPECT_TRUE(log.Contains("Invalid GUIClip stack popping"));
    }
    GUIClip::Push(event, event.type, Rectf(0, 0, 10, 10), Vector2f(0, 0), Vector2f(0, 0), false);
    {
        LogCapture log;
        GUIClip::End(kEventUsed); // a used event ends silently
        EXPECT_EQ(log.Take(), "");
    }
    GUIClip::End(kEventUsed);
    {
        LogCapture log;
        GUIClip::End(kEventMouseUp);
        EXPECT_TRUE(log.Contains("You are popping more GUIClips than you are pushing"));
    }
    {
        LogCapture log;
        GUIClip::Push(event, event.type, Rectf(0, 0, 10, 10), Vector2f(0, 0), Vector2f(0, 0), false);
        EXPECT_TRUE(log.Contains("GUIClip pushing empty stack not allowed."));
    }
    // Conversions on an empty stack answer zero.
    EXPECT_EQ(GUIClip::Unclip(Vector2f(3, 4)), Vector2f(0, 0));
}

TEST_F(GUIClipStack, SingularMatrixIsRefused)
{
    InputEvent event = MouseEvent(0, 0);
    GUIClip::Begin(event, event.type);
    Matrix4x4f scale;
    scale.SetScale(Vector3f(2, 2, 1));
    GUIClip::SetMatrix(event, event.type, scale);
    EXPECT_EQ(GUIClip::Unclip(Vector2f(5, 7)), Vector2f(10, 14));
    Matrix4x4f flat;
    flat.SetScale(Vector3f(1, 1, 0));
    LogCapture log;
    GUIClip::SetMatrix(event, event.type, flat);
    EXPECT_TRUE(log.Contains("Ignoring invalid matrix assinged to GUI.matrix"));
    EXPECT_EQ(GUIClip::GetMatrix().Get(0, 0), 2.0f);
    // An element that is no finite number, or one whose inverse holds one, is refused the same way.
    struct Case
    {
        int index;
        float value;
    };
    for (const Case& c : {Case{0, std::nanf("")}, Case{13, INFINITY}, Case{3, -INFINITY}, Case{0, 1e-39f}})
    {
        Matrix4x4f bad = scale;
        bad.m_Data[c.index] = c.value;
        LogCapture refusal;
        GUIClip::SetMatrix(event, event.type, bad);
        EXPECT_TRUE(refusal.Contains("Ignoring invalid matrix assinged to GUI.matrix")) << c.index;
        EXPECT_EQ(GUIClip::Unclip(Vector2f(5, 7)), Vector2f(10, 14)) << c.index;
    }
    GUIClip::End(event.type);
}
} // namespace
