// Fonts from font files: FreeType rasterises a TrueType font at a pixel size into an Alpha8 atlas with one
// glyph rectangle per character and the font's kerning pairs. A Font object names its file and size with
// "ttf" and "size" (and optionally "characters", the characters to include: printable ASCII by default);
// the Texture2D its "m_Texture" names (an object of the build) receives the atlas. A file name without a
// folder is looked up among the installed DejaVu fonts.

#include <ft2build.h>
#include FT_FREETYPE_H

#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Utilities/UTF8.h"
#include "Tools/DataBuilder/DataBuilder.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>

namespace
{
const char* kFontFolder = "/usr/share/fonts/truetype/dejavu/";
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

std::string FontPath(const std::string& name)
{
    return name.find('/') == std::string::npos ? kFontFolder + name : name;
}

int NextPowerOfTwo(int v)
{
    int p = 1;
    while (p < v)
        p <<= 1;
    return p;
}

std::string Rasterise(const AtlasRequest& request, FontAtlas& atlas)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return "FreeType could not start";
    std::unique_ptr<FT_LibraryRec_, FT_Error (*)(FT_Library)> libraryGuard(library, &FT_Done_FreeType);
    FT_Face face = nullptr;
    if (FT_New_Face(library, request.path.c_str(), 0, &face) != 0)
        return "'" + request.path + "' is not a font file FreeType can read";
    std::unique_ptr<FT_FaceRec_, FT_Error (*)(FT_Face)> faceGuard(face, &FT_Done_Face);
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(request.size)) != 0)
        return "the font has no size " + std::to_string(request.size);
    const float ascender = static_cast<float>(face->size->metrics.ascender) / 64.0f;
    atlas.lineSpacing = std::round(static_cast<float>(face->size->metrics.height) / 64.0f);

    struct Bitmap
    {
        uint16_t code;
        int width, rows, left, top;
        float advance;
        std::vector<UInt8> pixels; // rows top-down
        int x = 0, y = 0;          // bottom-left in the atlas, rows bottom-up
    };
    std::vector<Bitmap> bitmaps;
    for (uint16_t code : request.characters)
    {
        const FT_UInt glyph = FT_Get_Char_Index(face, code);
        if (glyph == 0 || FT_Load_Glyph(face, glyph, FT_LOAD_RENDER) != 0)
            continue;
        const FT_GlyphSlot slot = face->glyph;
        Bitmap b{code,
                 static_cast<int>(slot->bitmap.width),
                 static_cast<int>(slot->bitmap.rows),
                 slot->bitmap_left,
                 slot->bitmap_top,
                 static_cast<float>(slot->advance.x) / 64.0f,
                 {}};
        b.pixels.resize(static_cast<size_t>(b.width) * b.rows);
        for (int r = 0; r < b.rows; ++r)
            std::copy_n(slot->bitmap.buffer + r * slot->bitmap.pitch, b.width,
                        b.pixels.begin() + r * b.width);
        bitmaps.push_back(std::move(b));
    }

    // Shelves from the bottom row up.
    int x = kPadding, y = kPadding, shelf = 0;
    for (Bitmap& b : bitmaps)
    {
        if (b.width + 2 * kPadding > kAtlasWidth)
            return "a glyph is wider than the atlas";
        if (x + b.width + kPadding > kAtlasWidth)
        {
            x = kPadding;
            y += shelf + kPadding;
            shelf = 0;
        }
        b.x = x;
        b.y = y;
        x += b.width + kPadding;
        shelf = std::max(shelf, b.rows);
    }
    atlas.width = kAtlasWidth;
    atlas.height = NextPowerOfTwo(y + shelf + kPadding);
    atlas.alpha.assign(static_cast<size_t>(atlas.width) * atlas.height, 0);
    const float w = static_cast<float>(atlas.width), h = static_cast<float>(atlas.height);
    for (const Bitmap& b : bitmaps)
    {
        for (int r = 0; r < b.rows; ++r)
        {
            const int row = b.y + b.rows - 1 - r;
            std::copy_n(b.pixels.begin() + r * b.width, b.width,
                        atlas.alpha.begin() + row * atlas.width + b.x);
        }
        CharacterInfo info;
        info.index = b.code;
        info.uv = Rectf(b.x / w, b.y / h, b.width / w, b.rows / h);
        info.vert = Rectf(static_cast<float>(b.left), static_cast<float>(b.top) - ascender,
                          static_cast<float>(b.width), -static_cast<float>(b.rows));
        info.width = b.advance;
        atlas.glyphs.push_back(info);
    }
    if (FT_HAS_KERNING(face))
    {
        for (uint16_t first : request.characters)
        {
            for (uint16_t second : request.characters)
            {
                FT_Vector delta;
                if (FT_Get_Kerning(face, FT_Get_Char_Index(face, first), FT_Get_Char_Index(face, second),
                                   FT_KERNING_DEFAULT, &delta) == 0 &&
                    delta.x != 0)
                    atlas.kerning.push_back({{first, second}, static_cast<float>(delta.x) / 64.0f});
            }
        }
    }
    return std::string();
}

/// The atlas of a request, rasterised once per build.
std::string GetAtlas(const AtlasRequest& request, const FontAtlas*& out)
{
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

std::string ReadRequest(const TextValue& text, AtlasRequest& request)
{
    const TextValue* file = text.Find("ttf");
    const TextValue* size = text.Find("size");
    if (file == nullptr || file->kind != TextValue::kString || file->string.empty())
        return "\"ttf\" takes the name of a TrueType font file";
    if (size == nullptr || size->kind != TextValue::kInteger || size->integer < 4 || size->integer > 128)
        return "\"size\" takes a pixel size from 4 to 128";
    request.path = FontPath(file->string);
    request.size = static_cast<int>(size->integer);
    const TextValue* characters = text.Find("characters");
    if (characters != nullptr)
    {
        if (characters->kind != TextValue::kString || characters->string.empty() ||
            !ConvertUTF8ToUTF16Vector(characters->string, request.characters))
            return "\"characters\" takes a string of the characters to include";
        std::sort(request.characters.begin(), request.characters.end());
        request.characters.erase(std::unique(request.characters.begin(), request.characters.end()),
                                 request.characters.end());
    }
    else
    {
        for (uint16_t c = 32; c < 127; ++c)
            request.characters.push_back(c);
    }
    return std::string();
}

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
    Texture2D* texture = dynamic_cast<Texture2D*>(Object::LookupInstanceID(instanceID));
    if (texture == nullptr)
        return "\"m_Texture\" of a font made from \"ttf\" names a Texture2D of the build";
    if (!texture->InitTexture(atlas.width, atlas.height, kTexFormatAlpha8, 0, 1))
        return "the atlas texture could not be made";
    std::copy(atlas.alpha.begin(), atlas.alpha.end(), texture->GetRawImageData());
    return std::string();
}

std::string BuildFont(Object& object, const TextValue& text, const TextReferenceResolver& resolve)
{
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

const bool gRegistered = []
{
    DataBuilderClassHooks fonts{CLASS_Font};
    fonts.beforeFields = &BuildFont;
    fonts.textKeys = {"ttf", "size", "characters"};
    RegisterDataBuilderClassHooks(fonts);
    return true;
}();
} // namespace
