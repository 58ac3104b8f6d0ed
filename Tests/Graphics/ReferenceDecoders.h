#pragma once
// Straightforward decoders of every stored texture format to R, G, B, A bytes, written from the format
// descriptions pixel by pixel, to check the engine's own block decoders and conversions against.
#include <cstdint>
#include <vector>

struct ReferenceRGBA
{
    uint8_t r, g, b, a;
    friend bool operator==(const ReferenceRGBA& x, const ReferenceRGBA& y)
    {
        return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
    }
};

/// One w x h level of the format, rows bottom-up as stored.
std::vector<ReferenceRGBA> ReferenceDecode(int format, int width, int height, const uint8_t* data);
