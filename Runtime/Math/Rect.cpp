#include "Runtime/Math/Rect.h"

Rectf& Rectf::ClipToRect(const Rectf& clip)
{
    // All edges are taken before anything changes. Comparisons with NaN keep this rectangle's value.
    float right = GetXMax();
    float top = GetYMax();
    float clipRight = clip.GetXMax();
    float clipTop = clip.GetYMax();

    if (x < clip.x)
        x = clip.x;
    if (y < clip.y)
        y = clip.y;
    if (right > clipRight)
        right = clipRight;
    if (top > clipTop)
        top = clipTop;

    width = right - x;
    height = top - y;
    if (width < 0.0f)
        width = 0.0f;
    if (height < 0.0f)
        height = 0.0f;
    return *this;
}
