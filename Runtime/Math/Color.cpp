/*
 * Converts between float and byte colours one component at a time.
 */
#include "Runtime/Math/Color.h"

static std::uint8_t FloatToByte(float c)
{
    // A NaN component becomes 0 rather than an undefined conversion.
    if (!(c > 0.0f))
        c = 0.0f;
    else if (c > 1.0f)
        c = 1.0f;
    // Adding 0.5 makes the truncating cast round: 0.5 gives 128.0 and so 128, while 1 gives 255.5
    // and so 255.
    return static_cast<std::uint8_t>(c * 255.0f + 0.5f);
}

ColorRGBA32 ColorRGBAfToColorRGBA(const ColorRGBAf& c)
{
    return ColorRGBA32(FloatToByte(c.r), FloatToByte(c.g), FloatToByte(c.b), FloatToByte(c.a));
}

ColorRGBAf ColorRGBA32ToColorRGBAf(const ColorRGBA32& c)
{
    return ColorRGBAf(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
}
