/*
 * Turns a font file into coverage bitmaps and spacing figures at one pixel size, using FreeType.
 * RasteriseGlyphs opens the library, then the face, sets the size, and only then reads metrics,
 * glyphs and kerning, since those depend on the size. Each failure up to that point returns a
 * message; a character that cannot be rendered is just left out.
 */
#include "Tools/Glyphs/GlyphRaster.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <memory>

std::string InstalledFontPath(const std::string& name)
{
    // "DejaVuSans.ttf" gains the folder, while "./DejaVuSans.ttf" contains a slash and passes
    // through unchanged.
    return name.find('/') == std::string::npos ? "/usr/share/fonts/truetype/dejavu/" + name : name;
}

std::string RasteriseGlyphs(const std::string& path, int pixelSize,
                            const std::vector<std::uint16_t>& characters, RasterisedGlyphs& out)
{
    out = RasterisedGlyphs();
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return "FreeType could not start";
    // Declared before faceGuard so that it is destroyed after it: FT_Done_FreeType also frees the
    // library's faces, and the face must be released first.
    std::unique_ptr<FT_LibraryRec_, FT_Error (*)(FT_Library)> libraryGuard(library, &FT_Done_FreeType);
    FT_Face face = nullptr;
    if (FT_New_Face(library, path.c_str(), 0, &face) != 0)
        return "'" + path + "' is not a font file FreeType can read";
    std::unique_ptr<FT_FaceRec_, FT_Error (*)(FT_Face)> faceGuard(face, &FT_Done_Face);
    // The sign is tested before the cast, which would turn a negative size into a huge unsigned
    // one.
    if (pixelSize <= 0 || FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0)
        return "the font has no size " + std::to_string(pixelSize);
    // FreeType gives these in 1/64 pixel, so 928 becomes 14.5.
    out.ascender = static_cast<float>(face->size->metrics.ascender) / 64.0f;
    out.lineHeight = static_cast<float>(face->size->metrics.height) / 64.0f;

    for (std::uint16_t code : characters)
    {
        const FT_UInt glyph = FT_Get_Char_Index(face, code);
        // Index 0 means the font lacks the character. Skipping makes glyphs shorter than
        // characters, so match entries by code, not position.
        if (glyph == 0 || FT_Load_Glyph(face, glyph, FT_LOAD_RENDER) != 0)
            continue;
        const FT_GlyphSlot slot = face->glyph;
        GlyphBitmap b;
        b.code = code;
        b.width = static_cast<int>(slot->bitmap.width);
        b.rows = static_cast<int>(slot->bitmap.rows);
        b.left = slot->bitmap_left;
        b.top = slot->bitmap_top;
        b.advance = static_cast<float>(slot->advance.x) / 64.0f;
        b.pixels.resize(static_cast<size_t>(b.width) * b.rows);
        // The face reuses its slot for the next glyph, so the pixels are copied out now. Source
        // rows are pitch bytes apart and may be padded; the copy is packed at width bytes per row.
        for (int r = 0; r < b.rows; ++r)
            std::copy_n(slot->bitmap.buffer + r * slot->bitmap.pitch, b.width,
                        b.pixels.begin() + r * b.width);
        out.glyphs.push_back(std::move(b));
    }
    if (FT_HAS_KERNING(face))
    {
        // Kerning depends on order, so both (A, V) and (V, A) are looked up: 3 characters take 9
        // lookups.
        for (std::uint16_t first : characters)
        {
            for (std::uint16_t second : characters)
            {
                FT_Vector delta;
                if (FT_Get_Kerning(face, FT_Get_Char_Index(face, first), FT_Get_Char_Index(face, second),
                                   FT_KERNING_DEFAULT, &delta) == 0 &&
                    delta.x != 0)
                    out.kerning.push_back({{first, second}, static_cast<float>(delta.x) / 64.0f});
            }
        }
    }
    return std::string();
}
