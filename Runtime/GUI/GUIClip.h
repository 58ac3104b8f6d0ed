#pragma once
// The stack of nested clip areas of one GUI method call (groups, scroll views, windows). Each area has its
// own origin and scroll offset; points and rectangles convert between the innermost area and absolute GUI
// pixels (y down from the top of the screen), and the event's mouse position is kept local to it.

#include "Runtime/GUI/InputEvent.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"

#include <vector>

struct GUIClipEntry
{
    Rectf screenRect;
    Vector2f scrollOffset;
    Vector2f globalScrollOffset;
    Vector2f renderOffset;
};

namespace GUIClip
{
void Begin(InputEvent& event, int type);
void End(int type);
void EndThroughException();
void Push(InputEvent& event, int type, const Rectf& screenRect, Vector2f scrollOffset, Vector2f renderOffset,
          bool resetOffset);
void Pop(InputEvent& event, int type);
void Reapply(InputEvent& event, int type);
/// Refuses, with a line, a matrix that cannot be inverted or holds an element that is no finite number.
void SetMatrix(InputEvent& event, int type, const Matrix4x4f& matrix);
const Matrix4x4f& GetMatrix();

Vector2f Clip(Vector2f point);
Vector2f Unclip(Vector2f point);
Rectf ClipRect(const Rectf& rect);
Rectf UnclipRect(const Rectf& rect);

const Rectf& GetVisibleRect();
bool GetEnabled();
void SetEnabled(bool enabled);
void SetAbsoluteGUIScroll(Vector2f scroll);
void SetAbsoluteMousePosition(Vector2f position);
Vector2f GetAbsoluteMousePosition();

const std::vector<GUIClipEntry>& GetStack();
/// The rectangle (local to the innermost area) that GUI drawing clips to; set at every repaint application
/// and by content clipping (GUIStyle.h).
const Rectf& GetGUIClipRect();
} // namespace GUIClip
