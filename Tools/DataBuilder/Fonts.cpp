// Fonts from font files: FreeType rasterises a TrueType font at a pixel size into an Alpha8 atlas with one
// glyph rectangle per character and the font's kerning pairs. A Font object names its file and size with
// "ttf" and "size" (and optionally "characters", the characters to include: printable ASCII by default);
// the Texture2D its "m_Texture" names (an object of the build) receives the atlas. A file name without a
// folder is looked up among the installed DejaVu fonts.

#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Utilities/UTF8.h"
#include "Tools/DataBuilder/DataBuilder.h"
#include "Tools/Glyphs/GlyphRaster.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>

namespace
{
// The width is fixed and only the height grows with the glyphs, so the widest glyph that fits is
// 256 - 2 * 1 = 254 pixels.
constexpr int kAtlasWidth = 256;
constexpr int kPadding = 1;

struct FontAtlas
{
    int width = 0;
    int height = 0;
    std::vector<UInt8> alpha; // rows bottom-up
    std::vector<CharacterInfo> glyphs;
    Font::KerningValues kerning;
    float lineSpacing = 0.0f;
};

// Key of the atlas cache in GetAtlas. ReadRequest sorts characters and removes duplicates, so two
// fonts asking for the same set in a different order compare equal and share one atlas.
struct AtlasRequest
{
    std::string path;
    int size = 0;
    std::vector<uint16_t> characters;
    bool operator<(const AtlasRequest& o) const
    {
        return std::tie(path, size, characters) < std::tie(o.path, o.size, o.characters);
    }
};

// Doubles from 1 until v is reached: 200 gives 256, 256 stays 256, and zero or less gives 1.
int NextPowerOfTwo(int v)
{
    int p = 1;
    while (p < v)
        p <<= 1;
    return p;
}

// Packs the glyphs in two passes: the first only assigns positions, because the atlas height is
// known once the last shelf is placed; the second copies pixels and computes the rectangles. A
// non-empty result is the error text, and atlas may then be half filled.
std::string Rasterise(const AtlasRequest& request, FontAtlas& atlas)
{
    RasterisedGlyphs glyphs;
    const std::string error = RasteriseGlyphs(request.path, request.size, request.characters, glyphs);
    if (!error.empty())
        return error;
    const float ascender = glyphs.ascender;
    atlas.lineSpacing = std::round(glyphs.lineHeight);

    struct Bitmap
    {
        // Points into the local glyphs.glyphs, which must not change while the bitmaps are in use.
        const GlyphBitmap* glyph;
        int x = 0, y = 0; // bottom-left in the atlas, rows bottom-up
    };
    std::vector<Bitmap> bitmaps;
    for (const GlyphBitmap& glyph : glyphs.glyphs)
        bitmaps.push_back({&glyph});

    // Shelves from the bottom row up.
    int x = kPadding, y = kPadding, shelf = 0;
    for (Bitmap& b : bitmaps)
    {
        const GlyphBitmap& g = *b.glyph;
        // Checked before wrapping, so that a glyph moved to a fresh shelf is sure to fit there.
        if (g.width + 2 * kPadding > kAtlasWidth)
            return "a glyph is wider than the atlas";
        // At x = 240 a glyph 16 wide needs 240 + 16 + 1 = 257 columns and starts a new shelf. The
        // next shelf begins above the tallest glyph of this one plus the padding.
        if (x + g.width + kPadding > kAtlasWidth)
        {
            x = kPadding;
            y += shelf + kPadding;
            shelf = 0;
        }
        b.x = x;
        b.y = y;
        x += g.width + kPadding;
        shelf = std::max(shelf, g.rows);
    }
    atlas.width = kAtlasWidth;
    atlas.height = NextPowerOfTwo(y + shelf + kPadding);
    atlas.alpha.assign(static_cast<size_t>(atlas.width) * atlas.height, 0);
    const float w = static_cast<float>(atlas.width), h = static_cast<float>(atlas.height);
    for (const Bitmap& b : bitmaps)
    {
        const GlyphBitmap& g = *b.glyph;
        for (int r = 0; r < g.rows; ++r)
        {
            // Row 0 of a glyph is its top, while the atlas counts rows from the bottom, so rows
            // are flipped: with b.y = 1 and 3 rows, r = 0 lands in atlas row 3 and r = 2 in row 1.
            const int row = b.y + g.rows - 1 - r;
            std::copy_n(g.pixels.begin() + r * g.width, g.width,
                        atlas.alpha.begin() + row * atlas.width + b.x);
        }
        CharacterInfo info;
        info.index = g.code;
        info.uv = Rectf(b.x / w, b.y / h, g.width / w, g.rows / h);
        // y is measured from the ascender line and the height is negative, so the rectangle hangs
        // downwards: top 12, ascender 15 and 9 rows give y = -3 and a lower edge at -12.
        info.vert = Rectf(static_cast<float>(g.left), static_cast<float>(g.top) - ascender,
                          static_cast<float>(g.width), -static_cast<float>(g.rows));
        info.width = g.advance;
        atlas.glyphs.push_back(info);
    }
    for (const auto& pair : glyphs.kerning)
        atlas.kerning.push_back({pair.first, pair.second});
    return std::string();
}

/// The atlas of a request, rasterised once per build.
std::string GetAtlas(const AtlasRequest& request, const FontAtlas*& out)
{
    // Map nodes do not move on insertion, so pointers handed out earlier stay valid as more
    // atlases are added. A failed request is not stored and leaves out unset.
    static std::map<AtlasRequest, FontAtlas> atlases;
    auto it = atlases.find(request);
    if (it == atlases.end())
    {
        FontAtlas atlas;
        const std::string error = Rasterise(request, atlas);
        if (!error.empty())
            return error;
        it = atlases.emplace(request, std::move(atlas)).first;
    }
    out = &it->second;
    return std::string();
}

// Fills the request from the font's text. Both "ttf" and "size" are required by the time this
// runs, and the size range is checked on the wide integer before it is narrowed to int.
std::string ReadRequest(const TextValue& text, AtlasRequest& request)
{
    const TextValue* file = text.Find("ttf");
    const TextValue* size = text.Find("size");
    if (file == nullptr || file->kind != TextValue::kString || file->string.empty())
        return "\"ttf\" takes the name of a TrueType font file";
    if (size == nullptr || size->kind != TextValue::kInteger || size->integer < 4 || size->integer > 128)
        return "\"size\" takes a pixel size from 4 to 128";
    request.path = InstalledFontPath(file->string);
    request.size = static_cast<int>(size->integer);
    const TextValue* characters = text.Find("characters");
    if (characters != nullptr)
    {
        if (characters->kind != TextValue::kString || characters->string.empty() ||
            !ConvertUTF8ToUTF16Vector(characters->string, request.characters))
            return "\"characters\" takes a string of the characters to include";
        // Sorted and unique, "BAAB" becomes "AB": each character is rasterised once and the
        // request works as a cache key.
        std::sort(request.characters.begin(), request.characters.end());
        request.characters.erase(std::unique(request.characters.begin(), request.characters.end()),
                                 request.characters.end());
    }
    else
    {
        // Codes 32 to 126, 95 characters from space to tilde.
        for (uint16_t c = 32; c < 127; ++c)
            request.characters.push_back(c);
    }
    return std::string();
}

// Resolves "m_Texture" to an object already made for this build, then sizes it and copies the
// pixels in. The key is not listed in textKeys, so it also remains an ordinary field of the font.
std::string FillAtlasTexture(const TextValue& text, const TextReferenceResolver& resolve,
                             const FontAtlas& atlas)
{
    const TextValue* reference = text.Find("m_Texture");
    if (reference == nullptr)
        return "a font made from \"ttf\" needs \"m_Texture\", the Texture2D of the build that holds its "
               "atlas";
    SInt32 instanceID = 0;
    std::string error;
    if (!resolve(*reference, "Texture2D", instanceID, error))
        return error;
    // The cast gives null both for an ID without an object and for an object of another type.
    Texture2D* texture = dynamic_cast<Texture2D*>(Object::LookupInstanceID(instanceID));
    if (texture == nullptr)
        return "\"m_Texture\" of a font made from \"ttf\" names a Texture2D of the build";
    if (!texture->InitTexture(atlas.width, atlas.height, kTexFormatAlpha8, 0, 1))
        return "the atlas texture could not be made";
    // Alpha8 takes one byte per pixel and both sides store width * height of them, so the atlas is
    // copied in one run.
    std::copy(atlas.alpha.begin(), atlas.alpha.end(), texture->GetRawImageData());
    return std::string();
}

// Hook for each Font object. The steps are chained by the error text: atlas is dereferenced only
// when GetAtlas succeeded, and the font itself is changed only after its texture was filled.
std::string BuildFont(Object& object, const TextValue& text, const TextReferenceResolver& resolve)
{
    // One of the three keys is enough to ask for an atlas, so "size" alone is reported as a
    // missing "ttf" instead of being ignored.
    if (text.Find("ttf") == nullptr && text.Find("size") == nullptr && text.Find("characters") == nullptr)
        return std::string();
    AtlasRequest request;
    std::string error = ReadRequest(text, request);
    const FontAtlas* atlas = nullptr;
    if (error.empty())
        error = GetAtlas(request, atlas);
    if (error.empty())
        error = FillAtlasTexture(text, resolve, *atlas);
    if (!error.empty())
        return error;
    Font& font = static_cast<Font&>(object);
    font.SetGridFont(false);
    font.SetAsciiStartOffset(0);
    font.SetKerning(1.0f);
    font.SetLineSpacing(atlas->lineSpacing);
    font.GetCharacterRects() = atlas->glyphs;
    font.SetKerningValues(atlas->kerning);
    return std::string();
}

// Runs as a static initialiser, so linking this file into the tool is enough to add the hook. A
// new text key read above must be added to textKeys too, or the builder takes it for a field.
const bool gRegistered = []
{
    DataBuilderClassHooks fonts{CLASS_Font};
    fonts.beforeFields = &BuildFont;
    fonts.textKeys = {"ttf", "size", "characters"};
    RegisterDataBuilderClassHooks(fonts);
    return true;
}();
} // namespace
