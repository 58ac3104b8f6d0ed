/*
 * Keeps the stack of nested clip areas for one GUI call and, from it, the local mouse position,
 * the hover flag and the projection used for drawing. Begin resets the state and pushes a huge
 * root area, Push and Pop nest areas inside it, and End takes the root off again. Whenever the top
 * area or the matrix changes, Apply recomputes what depends on them; the drawing part runs for
 * repaint events alone. All of it lives in one shared state object, so one GUI call has to end
 * before another begins.
 */
#include "Runtime/GUI/GUIClip.h"
#include "Runtime/GUI/GUIStyle.h"

#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Filters/Misc/TextGenerator.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>

namespace
{
// The matrix and its inverse are set together, so that drawing and mouse conversion agree. The
// absolute scroll outlives Begin, which reads it into the root area.
struct GUIClipState
{
    std::vector<GUIClipEntry> stack;
    Matrix4x4f matrix;
    Matrix4x4f inverseMatrix;
    Vector2f absoluteMousePosition;
    Vector2f lastAbsoluteMousePosition;
    Vector2f absoluteScroll;
    Rectf visibleRect;
    bool mouseInside = false;
};

GUIClipState& State()
{
    static GUIClipState state;
    return state;
}

// Treats the point as lying at z = 0 and includes the perspective divide.
Vector2f Transform(const Matrix4x4f& m, Vector2f p)
{
    Vector3f out;
    m.MultiplyPointProjective(Vector3f(p.x, p.y, 0.0f), out);
    return Vector2f(out.x, out.y);
}

// The extra matrix acts on points before the orthographic projection does. The model-view matrix
// is reset because the projection already carries the whole placement.
void LoadGUIPixelMatrix(float left, float right, float bottom, float top, const Matrix4x4f& extra)
{
    if (gGfxDevice == nullptr)
        return;
    Matrix4x4f ortho;
    ortho.SetOrtho(left, right, bottom, top, -1.0f, 100.0f);
    Matrix4x4f projection;
    MultiplyMatrices4x4(ortho, extra, projection);
    ApplyHalfTexelOffset(false, projection);
    gGfxDevice->SetProjectionMatrix(projection.GetPtr());
    gGfxDevice->LoadIdentity();
}

// The area passed in must already be on top of the stack, because Clip reads the top entry and not
// this argument.
void Apply(InputEvent& event, int type, const GUIClipEntry& c)
{
    GUIClipState& s = State();
    event.mousePosition = GUIClip::Clip(s.absoluteMousePosition);
    const Vector2f inverse = Transform(s.inverseMatrix, s.absoluteMousePosition);
    const Rectf& r = c.screenRect;
    // The left and top edges count as inside, the right and bottom ones do not: an area from 10
    // with width 20 takes 10 but not 30. Neighbouring areas thus never share a pixel, and an empty
    // area takes none.
    s.mouseInside =
        r.x <= inverse.x && inverse.x < r.x + r.width && r.y <= inverse.y && inverse.y < r.y + r.height;
    // A scroll wheel event keeps the delta it came with.
    if (type != kEventScrollWheel)
    {
        const Vector2f last = GUIClip::Clip(s.lastAbsoluteMousePosition);
        event.delta = Vector2f(last.x - event.mousePosition.x, last.y - event.mousePosition.y);
    }
    if (type != kEventRepaint)
        return;
    const float w = std::max(c.screenRect.width, 0.0f);
    const float h = std::max(c.screenRect.height, 0.0f);
    const float width = RoundHalfAwayFromZero(w);
    const float height = RoundHalfAwayFromZero(h);
    const float px = RoundHalfAwayFromZero(c.screenRect.x - c.renderOffset.x);
    const float py = RoundHalfAwayFromZero(c.screenRect.y - c.renderOffset.y);
    // The viewport stays the full screen, so the projection has to place the area. On a screen 800
    // wide, an area at 100 with width 200 and no scroll gives sx = 0.25 and a shift of 25. Local x
    // = 0 lands at 25 of the 200 projected units, which is pixel 100; local x = 200 lands at 75,
    // which is pixel 300.
    const float sw = static_cast<float>(GetScreenManager().GetWidth());
    const float sh = static_cast<float>(GetScreenManager().GetHeight());
    const float sx = sw > 0 ? width / sw : 0.0f;
    const float sy = sh > 0 ? height / sh : 0.0f;
    const Vector2f p = Transform(s.matrix, Vector2f(px, py));
    Matrix4x4f t;
    t.SetScale(Vector3f(sx, sy, 1.0f));
    t.Get(0, 3) = p.x * sx;
    t.Get(1, 3) = p.y * sy;
    SetGLViewport(Rectf(0, 0, sw, sh));
    // The part of local space that shows: with a scroll offset of -30 it starts at 30.
    s.visibleRect = Rectf(-c.scrollOffset.x, -c.scrollOffset.y, c.screenRect.width, c.screenRect.height);
    GUIClip::SetGUIClipRect(s.visibleRect);
    const Vector2f q = Transform(s.matrix, Vector2f(-c.scrollOffset.x, -c.scrollOffset.y));
    const float left = q.x * sx;
    const float top = q.y * sy;
    Matrix4x4f extra;
    MultiplyMatrices4x4(t, s.matrix, extra);
    // Bottom is passed as the larger value, which makes y grow downwards.
    LoadGUIPixelMatrix(left, left + width, top + height, top, extra);
}
} // namespace

void GUIClip::Begin(InputEvent& event, int type)
{
    GUIClipState& s = State();
    s.absoluteMousePosition = event.mousePosition;
    s.lastAbsoluteMousePosition =
        Vector2f(event.mousePosition.x - event.delta.x, event.mousePosition.y - event.delta.y);
    s.stack.clear();
    s.matrix.SetIdentity();
    s.inverseMatrix.SetIdentity();
    GUIClipEntry root;
    // The root reaches far beyond the screen, and its scroll offset cancels its origin: local x =
    // x - 10000 + 10000, less the absolute scroll.
    root.screenRect = Rectf(-10000, -10000, 40000, 40000);
    root.scrollOffset = Vector2f(s.absoluteScroll.x + 10000, s.absoluteScroll.y + 10000);
    root.globalScrollOffset = s.absoluteScroll;
    root.renderOffset = Vector2f(0, 0);
    s.stack.push_back(root);
    Apply(event, type, root);
}

void GUIClip::Push(InputEvent& event, int type, const Rectf& r, Vector2f scroll, Vector2f renderOffset,
                   bool resetOffset)
{
    GUIClipState& s = State();
    if (s.stack.empty())
    {
        ErrorString("GUIClip pushing empty stack not allowed.");
        return;
    }
    const GUIClipEntry p = s.stack.back();
    // The right and bottom edges are taken before the cuts below, so cutting the left or top side
    // shrinks the area and does not move it.
    float left = p.screenRect.x + p.scrollOffset.x + r.x;
    float top = p.screenRect.y + p.scrollOffset.y + r.y;
    float right = left + r.width;
    float bottom = top + r.height;
    if (left < p.screenRect.x)
    {
        // What is cut off at the left moves into the scroll offset, so the content keeps its
        // place. With the parent at 100 and a left edge of 80, scroll drops by 20 and the area's
        // left edge shows local x = 20.
        scroll.x += left - p.screenRect.x;
        left = p.screenRect.x;
    }
    if (top < p.screenRect.y)
    {
        scroll.y += top - p.screenRect.y;
        top = p.screenRect.y;
    }
    right = std::min(right, p.screenRect.x + p.screenRect.width);
    bottom = std::min(bottom, p.screenRect.y + p.screenRect.height);
    // An area fully outside its parent becomes empty rather than negative in size.
    if (left >= right)
        right = left;
    if (top >= bottom)
        bottom = top;
    GUIClipEntry entry;
    entry.screenRect = Rectf(left, top, right - left, bottom - top);
    entry.scrollOffset = scroll;
    entry.globalScrollOffset = Vector2f(p.globalScrollOffset.x + scroll.x, p.globalScrollOffset.y + scroll.y);
    // With a reset, the area's position cancels out in Apply and drawing starts at the origin of
    // the target; otherwise the parent's offset is inherited.
    entry.renderOffset = resetOffset
                             ? Vector2f(left + scroll.x + renderOffset.x, top + scroll.y + renderOffset.y)
                             : p.renderOffset;
    s.stack.push_back(entry);
    Apply(event, type, entry);
}

void GUIClip::Pop(InputEvent& event, int type)
{
    GUIClipState& s = State();
    // The root area has to stay until End.
    if (s.stack.size() <= 1)
    {
        ErrorString("Invalid GUIClip stack popping");
        return;
    }
    s.stack.pop_back();
    Apply(event, type, s.stack.back());
}

void GUIClip::End(int type)
{
    GUIClipState& s = State();
    // An ignored or used event may leave areas open without an error. One entry is taken off here,
    // and the next Begin clears any others.
    if (s.stack.size() == 1 || (!s.stack.empty() && (type == kEventIgnore || type == kEventUsed)))
        s.stack.pop_back();
    else if (s.stack.size() > 1)
    {
        ErrorString(
            Format("GUI Error: You are pushing more GUIClips than you are popping. Make sure they are "
                   "balanced (type:%d)",
                   type));
        s.stack.pop_back();
    }
    else if (type != kEventIgnore && type != kEventUsed)
        ErrorString(
            Format("GUI Error: You are popping more GUIClips than you are pushing. Make sure they are "
                   "balanced (type:%d)",
                   type));
}

// Drops all areas without a balance error, as the matching Pop calls were never reached.
void GUIClip::EndThroughException()
{
    State().stack.clear();
}

void GUIClip::Reapply(InputEvent& event, int type)
{
    if (!State().stack.empty())
        Apply(event, type, State().stack.back());
}

void GUIClip::SetMatrix(InputEvent& event, int type, const Matrix4x4f& matrix)
{
    Matrix4x4f inverse;
    // A matrix with an element that is no finite number inverts to one as well: controls under it would draw
    // nothing and take no tap.
    auto finite = [](const Matrix4x4f& m)
    {
        for (int i = 0; i < 16; i++)
            if (!std::isfinite(m.m_Data[i]))
                return false;
        return true;
    };
    // The inverse is tested too, because a finite matrix with tiny elements can overflow when
    // inverted. A refused matrix leaves the previous pair in use.
    if (!finite(matrix) || !InvertMatrix4x4(matrix, inverse) || !finite(inverse))
    {
        ErrorString(
            "Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be invertible. Did you "
            "scale by 0 on Z-axis?");
        return;
    }
    State().matrix = matrix;
    State().inverseMatrix = inverse;
    Reapply(event, type);
}

const Matrix4x4f& GUIClip::GetMatrix()
{
    return State().matrix;
}

Vector2f GUIClip::Unclip(Vector2f point)
{
    const GUIClipState& s = State();
    if (s.stack.empty())
        return Vector2f();
    const GUIClipEntry& c = s.stack.back();
    const Vector2f t = Transform(s.matrix, point);
    return Vector2f(c.screenRect.x + t.x + c.scrollOffset.x, c.screenRect.y + t.y + c.scrollOffset.y);
}

Vector2f GUIClip::Clip(Vector2f point)
{
    const GUIClipState& s = State();
    if (s.stack.empty())
        return Vector2f();
    const GUIClipEntry& c = s.stack.back();
    const Vector2f t = Transform(s.inverseMatrix, point);
    return Vector2f(t.x - c.scrollOffset.x - c.screenRect.x, t.y - c.scrollOffset.y - c.screenRect.y);
}

// Unlike Unclip, this shifts by the offsets alone and leaves the GUI matrix out.
Rectf GUIClip::UnclipRect(const Rectf& r)
{
    const GUIClipState& s = State();
    if (s.stack.empty())
        return Rectf();
    const GUIClipEntry& c = s.stack.back();
    return Rectf(r.x + c.scrollOffset.x + c.screenRect.x, r.y + c.scrollOffset.y + c.screenRect.y, r.width,
                 r.height);
}

Rectf GUIClip::ClipRect(const Rectf& r)
{
    const GUIClipState& s = State();
    if (s.stack.empty())
        return Rectf();
    const GUIClipEntry& c = s.stack.back();
    return Rectf(r.x - c.globalScrollOffset.x - c.screenRect.x, r.y - c.globalScrollOffset.y - c.screenRect.y,
                 r.width, r.height);
}

// Changes with repaint events alone; during other events it still holds the area of the last
// repaint.
const Rectf& GUIClip::GetVisibleRect()
{
    return State().visibleRect;
}

bool GUIClip::GetEnabled()
{
    return State().mouseInside;
}

// Holds until the next Apply works the flag out from the mouse again.
void GUIClip::SetEnabled(bool enabled)
{
    State().mouseInside = enabled;
}

// Takes effect at the next Begin, which builds the root area from it.
void GUIClip::SetAbsoluteGUIScroll(Vector2f scroll)
{
    State().absoluteScroll = scroll;
}

// The event's own local position follows when an area is next applied.
void GUIClip::SetAbsoluteMousePosition(Vector2f position)
{
    State().absoluteMousePosition = position;
}

Vector2f GUIClip::GetAbsoluteMousePosition()
{
    return State().absoluteMousePosition;
}

const std::vector<GUIClipEntry>& GUIClip::GetStack()
{
    return State().stack;
}
