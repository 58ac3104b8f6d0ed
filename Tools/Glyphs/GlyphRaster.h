#pragma once
// FreeType glyph bitmaps of a TrueType font at one pixel size: what the data builder's font atlases and the
// game's drawn labels are made of. Only the tools use it; the engine reads finished atlases and images.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct GlyphBitmap
{
    std::uint16_t code = 0;
    int width = 0;
    int rows = 0;
    /// Pen-relative placement: left of the bitmap, and its top above the baseline.
    int left = 0;
    int top = 0;
    float advance = 0.0f;
    std::vector<std::uint8_t> pixels; // coverage, rows top-down
};

struct RasterisedGlyphs
{
    float ascender = 0.0f;
    float lineHeight = 0.0f;
    /// One bitmap per requested character the font has, in request order.
    std::vector<GlyphBitmap> glyphs;
    /// Pairs of requested characters with a non-zero kerning, in pixels.
    std::vector<std::pair<std::pair<std::uint16_t, std::uint16_t>, float>> kerning;
};

/// A font file name without a folder names one of the installed DejaVu fonts.
std::string InstalledFontPath(const std::string& name);

/// An empty text on success, else why the font could not be rasterised.
std::string RasteriseGlyphs(const std::string& path, int pixelSize,
                            const std::vector<std::uint16_t>& characters, RasterisedGlyphs& out);
