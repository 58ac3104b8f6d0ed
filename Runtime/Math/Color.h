/*
 * Defines a float colour for arithmetic and serialization and a compact byte colour, with two
 * functions that convert between them. The float operators treat alpha like the other components
 * and never clamp, so sums may leave 0..1; the range is cut only on conversion to bytes. That
 * makes a round trip through bytes lossy.
 */
#pragma once
#include <cstdint>

/// A colour of four floats, serialized as "ColorRGBA".
struct ColorRGBAf
{
    float r, g, b, a;

    // The default is transparent black, while the constructor below gives an opaque colour when
    // alpha is left out.
    constexpr ColorRGBAf() : r(0.0f), g(0.0f), b(0.0f), a(0.0f) {}
    constexpr ColorRGBAf(float inR, float inG, float inB, float inA = 1.0f) : r(inR), g(inG), b(inB), a(inA)
    {
    }

    static const char* GetTypeString() { return "ColorRGBA"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The components carry meta flag 1 in the type tree.
        transfer.Transfer(r, "r", 1);
        // The order of these calls is the order in which the transfer function meets the fields.
        transfer.Transfer(g, "g", 1);
        transfer.Transfer(b, "b", 1);
        transfer.Transfer(a, "a", 1);
    }

    ColorRGBAf& operator+=(const ColorRGBAf& c)
    {
        r += c.r;
        g += c.g;
        b += c.b;
        a += c.a;
        return *this;
    }
    // Alpha is scaled too, so halving an opaque colour also leaves it with alpha 0.5.
    ColorRGBAf& operator*=(float s)
    {
        r *= s;
        g *= s;
        b *= s;
        a *= s;
        return *this;
    }

    friend constexpr bool operator==(const ColorRGBAf& x, const ColorRGBAf& y)
    {
        // The comparison is exact, with no tolerance, and a colour with a NaN component is unequal
        // even to itself.
        return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
    }
    friend constexpr bool operator!=(const ColorRGBAf& x, const ColorRGBAf& y) { return !(x == y); }
};

inline constexpr ColorRGBAf operator+(const ColorRGBAf& x, const ColorRGBAf& y)
{
    return ColorRGBAf(x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a);
}
// Alpha is subtracted as well: the difference of two opaque colours has alpha 0.
inline constexpr ColorRGBAf operator-(const ColorRGBAf& x, const ColorRGBAf& y)
{
    return ColorRGBAf(x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a);
}
/// Component-wise product.
inline constexpr ColorRGBAf operator*(const ColorRGBAf& x, const ColorRGBAf& y)
{
    return ColorRGBAf(x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a);
}
inline constexpr ColorRGBAf operator*(const ColorRGBAf& c, float s)
{
    return ColorRGBAf(c.r * s, c.g * s, c.b * s, c.a * s);
}
inline constexpr ColorRGBAf operator*(float s, const ColorRGBAf& c)
{
    return c * s;
}

/// The four-byte colour of vertex colours: bytes r, g, b, a in memory order.
struct ColorRGBA32
{
    std::uint8_t r, g, b, a;

    constexpr ColorRGBA32() : r(0), g(0), b(0), a(0) {}
    constexpr ColorRGBA32(std::uint8_t inR, std::uint8_t inG, std::uint8_t inB, std::uint8_t inA)
        : r(inR), g(inG), b(inB), a(inA)
    {
    }

    friend constexpr bool operator==(const ColorRGBA32& x, const ColorRGBA32& y)
    {
        return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
    }
    friend constexpr bool operator!=(const ColorRGBA32& x, const ColorRGBA32& y) { return !(x == y); }
};

/// Each component clamped to 0..1, times 255, rounded to the nearest byte.
ColorRGBA32 ColorRGBAfToColorRGBA(const ColorRGBAf& c);
/// Each byte divided by 255.
ColorRGBAf ColorRGBA32ToColorRGBAf(const ColorRGBA32& c);
