#pragma once

/// A rectangle from (x, y) to (x + width, y + height).
struct Rectf
{
    float x, y, width, height;

    constexpr Rectf() : x(0.0f), y(0.0f), width(0.0f), height(0.0f) {}
    constexpr Rectf(float inX, float inY, float inWidth, float inHeight)
        : x(inX), y(inY), width(inWidth), height(inHeight)
    {
    }

    static const char* GetTypeString() { return "Rectf"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(width, "width");
        transfer.Transfer(height, "height");
    }

    constexpr float GetXMax() const { return x + width; }
    constexpr float GetYMax() const { return y + height; }

    /// Cuts this rectangle down to the part that lies in clip and returns it. Rectangles that do not overlap
    /// give a zero width or height at the clipped position.
    Rectf& ClipToRect(const Rectf& clip);

    friend constexpr bool operator==(const Rectf& a, const Rectf& b)
    {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    }
    friend constexpr bool operator!=(const Rectf& a, const Rectf& b) { return !(a == b); }
};
