// Textures from pictures: a Texture2D's "image" names a PNG or JPEG file (looked up in the folder of
// --images, else the working directory), or its "pattern" describes a small picture the builder draws
// (checker, gradient, solid, noise). "format", "mipmaps" and "maxSize" (the largest side stored: a larger
// picture is halved until it fits) shape the stored texture; a Cubemap takes six "faces", each a file name or
// a pattern. Sampling settings are the texture's own m_TextureSettings field.

#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageDecoding.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Tools/DataBuilder/DataBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace
{
std::string gImageFolder;
/// The format every picture is stored in when --texture-format is given (0: each its own).
int gFormatOverride = 0;
/// The largest side every picture is stored at when --texture-max-size is given (0: each its own).
int gMaxSizeOverride = 0;
/// The largest "maxSize" (and the largest side --texture-max-size takes).
constexpr int kMaxStoredSide = 8192;

bool BeginImageFolder(const std::string& folder)
{
    gImageFolder = folder;
    return true;
}

void EndImageFolder()
{
    gImageFolder.clear();
}

/// The largest side of a drawn pattern: patterns are for small test and demo pictures.
constexpr int kMaxPatternSide = 1024;

/// An RGBA32 picture, rows bottom-up like every texture image.
struct Picture
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

struct FormatName
{
    const char* name;
    int format;
};

const FormatName kFormats[] = {
    {"Alpha8", kTexFormatAlpha8}, {"ARGB4444", kTexFormatARGB4444}, {"RGB24", kTexFormatRGB24},
    {"RGBA32", kTexFormatRGBA32}, {"ARGB32", kTexFormatARGB32},     {"RGB565", kTexFormatRGB565},
};

bool FormatByName(const std::string& name, int& format)
{
    for (const FormatName& entry : kFormats)
    {
        if (name == entry.name)
        {
            format = entry.format;
            return true;
        }
    }
    return false;
}

bool BeginFormatOverride(const std::string& name)
{
    if (FormatByName(name, gFormatOverride))
        return true;
    ErrorString("--texture-format takes one of Alpha8, ARGB4444, RGB24, RGBA32, ARGB32, RGB565");
    return false;
}

void EndFormatOverride()
{
    gFormatOverride = 0;
}

bool ReadMaxSize(const std::string& text, int& side)
{
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || value < 1 || value > kMaxStoredSide || !IsPowerOfTwo(int(value)))
        return false;
    side = static_cast<int>(value);
    return true;
}

bool BeginMaxSizeOverride(const std::string& side)
{
    if (ReadMaxSize(side, gMaxSizeOverride))
        return true;
    ErrorString(Format("--texture-max-size takes a power of two from 1 to %d", kMaxStoredSide));
    return false;
}

void EndMaxSizeOverride()
{
    gMaxSizeOverride = 0;
}

std::string ReadFormat(const TextValue& text, int& format)
{
    const TextValue* value = text.Find("format");
    if (value == nullptr)
        return std::string();
    if (value->kind == TextValue::kString && FormatByName(value->string, format))
        return std::string();
    if (value->kind == TextValue::kInteger)
    {
        for (const FormatName& entry : kFormats)
        {
            if (value->integer == entry.format)
            {
                format = entry.format;
                return std::string();
            }
        }
    }
    return "\"format\" takes one of Alpha8, ARGB4444, RGB24, RGBA32, ARGB32, RGB565 (or its number)";
}

std::string ReadColor(const TextValue* value, const char* what, uint8_t out[4])
{
    if (value == nullptr || value->kind != TextValue::kArray ||
        (value->elements.size() != 3 && value->elements.size() != 4))
        return Format("\"%s\" takes a colour: 3 or 4 numbers from 0 to 1", what);
    out[3] = 255;
    for (size_t i = 0; i < value->elements.size(); ++i)
    {
        const TextValue& channel = value->elements[i];
        if (!channel.IsNumber() || channel.AsDouble() < 0.0 || channel.AsDouble() > 1.0)
            return Format("\"%s\" takes a colour: 3 or 4 numbers from 0 to 1", what);
        out[i] = static_cast<uint8_t>(std::lround(channel.AsDouble() * 255.0));
    }
    return std::string();
}

std::string ReadInt(const TextValue& text, const char* key, int low, int high, int fallback, int& out)
{
    const TextValue* value = text.Find(key);
    if (value == nullptr)
    {
        out = fallback;
        return std::string();
    }
    if (value->kind != TextValue::kInteger || value->integer < low || value->integer > high)
        return Format("\"%s\" takes an integer from %d to %d", key, low, high);
    out = static_cast<int>(value->integer);
    return std::string();
}

/// Two colours of a pattern ("colors"), black and white when left out.
std::string ReadTwoColors(const TextValue& pattern, uint8_t a[4], uint8_t b[4])
{
    const TextValue* colors = pattern.Find("colors");
    const uint8_t white[4] = {255, 255, 255, 255}, black[4] = {0, 0, 0, 255};
    if (colors == nullptr)
    {
        std::copy(white, white + 4, a);
        std::copy(black, black + 4, b);
        return std::string();
    }
    if (colors->kind != TextValue::kArray || colors->elements.size() != 2)
        return "\"colors\" takes two colours";
    std::string error = ReadColor(&colors->elements[0], "colors", a);
    return error.empty() ? ReadColor(&colors->elements[1], "colors", b) : error;
}

/// A deterministic value in 0..1 for a lattice point.
float LatticeNoise(uint32_t seed, int x, int y)
{
    uint32_t h =
        seed * 0x9E3779B9u ^ static_cast<uint32_t>(x) * 0x85EBCA6Bu ^ static_cast<uint32_t>(y) * 0xC2B2AE35u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

std::string DrawPattern(const TextValue& pattern, Picture& picture)
{
    if (pattern.kind != TextValue::kObject)
        return "\"pattern\" takes an object with \"kind\"";
    const TextValue* kind = pattern.Find("kind");
    if (kind == nullptr || kind->kind != TextValue::kString)
        return "a pattern needs \"kind\": checker, gradient, solid, noise, radial or frame";
    std::string error = ReadInt(pattern, "width", 1, kMaxPatternSide, 64, picture.width);
    if (error.empty())
        error = ReadInt(pattern, "height", 1, kMaxPatternSide, picture.width, picture.height);
    if (!error.empty())
        return error;
    picture.rgba.assign(static_cast<size_t>(picture.width) * picture.height * 4, 0);
    auto texel = [&picture](int x, int y)
    { return &picture.rgba[(static_cast<size_t>(y) * picture.width + x) * 4]; };
    uint8_t a[4], b[4];
    if (kind->string == "solid")
    {
        if (!(error = ReadColor(pattern.Find("color"), "color", a)).empty())
            return error;
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
                std::copy(a, a + 4, texel(x, y));
        return std::string();
    }
    if (!(error = ReadTwoColors(pattern, a, b)).empty())
        return error;
    auto mix = [&a, &b](float t, uint8_t* out)
    {
        for (int c = 0; c < 4; ++c)
            out[c] = static_cast<uint8_t>(std::lround(a[c] + (b[c] - a[c]) * t));
    };
    if (kind->string == "checker")
    {
        int cell = 0;
        if (!(error = ReadInt(pattern, "cell", 1, kMaxPatternSide, 8, cell)).empty())
            return error;
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
                std::copy(((x / cell + y / cell) & 1) == 0 ? a : b,
                          ((x / cell + y / cell) & 1) == 0 ? a + 4 : b + 4, texel(x, y));
        return std::string();
    }
    if (kind->string == "gradient")
    {
        // From the first colour at the left (or bottom) edge to the second at the right (or top) edge.
        const TextValue* direction = pattern.Find("direction");
        const bool vertical =
            direction != nullptr && direction->kind == TextValue::kString && direction->string == "vertical";
        if (direction != nullptr && !vertical &&
            (direction->kind != TextValue::kString || direction->string != "horizontal"))
            return "\"direction\" takes \"horizontal\" or \"vertical\"";
        const int steps = std::max((vertical ? picture.height : picture.width) - 1, 1);
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
                mix(static_cast<float>(vertical ? y : x) / static_cast<float>(steps), texel(x, y));
        return std::string();
    }
    if (kind->string == "noise")
    {
        // Value noise: random values on a lattice of "cell" texels, blended smoothly between.
        int cell = 0, seed = 0;
        if (!(error = ReadInt(pattern, "cell", 1, kMaxPatternSide, 8, cell)).empty() ||
            !(error = ReadInt(pattern, "seed", 0, 1 << 30, 1, seed)).empty())
            return error;
        for (int y = 0; y < picture.height; ++y)
        {
            for (int x = 0; x < picture.width; ++x)
            {
                const int cx = x / cell, cy = y / cell;
                float fx = static_cast<float>(x % cell) / cell, fy = static_cast<float>(y % cell) / cell;
                fx = fx * fx * (3 - 2 * fx);
                fy = fy * fy * (3 - 2 * fy);
                const float n0 = LatticeNoise(seed, cx, cy) * (1 - fx) + LatticeNoise(seed, cx + 1, cy) * fx;
                const float n1 =
                    LatticeNoise(seed, cx, cy + 1) * (1 - fx) + LatticeNoise(seed, cx + 1, cy + 1) * fx;
                mix(n0 * (1 - fy) + n1 * fy, texel(x, y));
            }
        }
        return std::string();
    }
    if (kind->string == "radial")
    {
        // From the first colour at the centre to the second at the inscribed circle and beyond: glows.
        const float cx = 0.5f * static_cast<float>(picture.width),
                    cy = 0.5f * static_cast<float>(picture.height);
        const float radius = std::min(cx, cy);
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
            {
                const float dx = static_cast<float>(x) + 0.5f - cx, dy = static_cast<float>(y) + 0.5f - cy;
                mix(std::min(std::sqrt(dx * dx + dy * dy) / radius, 1.0f), texel(x, y));
            }
        return std::string();
    }
    if (kind->string == "frame")
    {
        // The first colour inside a rim of "edge" texels in the second: backgrounds of GUI elements.
        int edge = 0;
        if (!(error = ReadInt(pattern, "edge", 1, kMaxPatternSide, 1, edge)).empty())
            return error;
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
            {
                const int inset =
                    std::min(std::min(x, picture.width - 1 - x), std::min(y, picture.height - 1 - y));
                std::copy(inset < edge ? b : a, inset < edge ? b + 4 : a + 4, texel(x, y));
            }
        return std::string();
    }
    return "unknown pattern \"" + kind->string + "\": checker, gradient, solid, noise, radial or frame";
}

std::string ImagePath(const std::string& name)
{
    if (gImageFolder.empty() || (!name.empty() && name[0] == '/'))
        return name;
    return AppendPathComponent(gImageFolder, name);
}

std::string DecodeFile(const std::string& name, Picture& picture)
{
    const std::string path = ImagePath(name);
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return "'" + path + "': cannot be read";
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    // The decoders fill a scratch texture, which is the one place they write to.
    struct Scratch
    {
        Texture2D* texture = static_cast<Texture2D*>(Object::Produce(ClassID(Texture2D)));
        ~Scratch()
        {
            if (texture != nullptr)
                DeleteObject(texture);
        }
    } scratch;
    if (scratch.texture == nullptr)
        return "'" + path + "': no texture could be made";
    if (!DecodeJPEG(*scratch.texture, bytes.data(), bytes.size()) &&
        !DecodePNG(*scratch.texture, bytes.data(), bytes.size()))
        return "'" + path + "': not a PNG or JPEG picture the decoders take";
    ImageReference decoded;
    if (!scratch.texture->GetImageReference(decoded, 0, 0))
        return "'" + path + "': the decoded picture is empty";
    picture.width = decoded.GetWidth();
    picture.height = decoded.GetHeight();
    picture.rgba.assign(static_cast<size_t>(picture.width) * picture.height * 4, 0);
    BlitImage(ImageReference(picture.width, picture.height, picture.width * 4, kTexFormatRGBA32,
                             picture.rgba.data()),
              decoded);
    return std::string();
}

/// A face or picture: a file name or a pattern object.
std::string ReadPicture(const TextValue& value, Picture& picture)
{
    if (value.kind == TextValue::kString)
        return value.string.empty() ? "an image takes the name of a PNG or JPEG file"
                                    : DecodeFile(value.string, picture);
    return DrawPattern(value, picture);
}

/// Bits per channel (red, green, blue, alpha) of the 16-bit formats; null for the others.
const int* ChannelBitsOf(int format)
{
    static const int kARGB4444[4] = {4, 4, 4, 4};
    static const int kRGB565[4] = {5, 6, 5, 8};
    return format == kTexFormatARGB4444 ? kARGB4444 : format == kTexFormatRGB565 ? kRGB565 : nullptr;
}

/// Quantises a picture to the channel depths of a 16-bit format with an ordered (4 x 4 Bayer) dither, so that
/// gradients keep their look instead of falling into bands; each value is left as the 8-bit expansion of its
/// quantised level, which the format's conversion then takes exactly. Values 0 and 255 stay as they are.
Picture DitherTo(const Picture& picture, const int bits[4])
{
    static const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    Picture out = picture;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
        {
            uint8_t* texel = &out.rgba[(static_cast<size_t>(y) * picture.width + x) * 4];
            const int threshold = kBayer[y & 3][x & 3] * 16 + 8; // in 0..255, centred in its cell
            for (int c = 0; c < 4; ++c)
            {
                if (bits[c] >= 8)
                    continue;
                const int levels = (1 << bits[c]) - 1;
                const int level = std::min((texel[c] * levels * 256 + threshold * 255) / (255 * 256), levels);
                // Bit replication: the level's top bits repeated, as the decoder expands it.
                int value = level << (8 - bits[c]);
                for (int shift = bits[c]; shift < 8; shift += bits[c])
                    value |= level << (8 - bits[c]) >> shift;
                texel[c] = static_cast<uint8_t>(value);
            }
        }
    return out;
}

/// The picture at half its size (a smaller mip level, or a picture stored smaller than drawn), at full depth:
/// each texel the mean of the 2 x 2 it covers, its colour weighted by alpha so that the colour of clear
/// texels does not bleed into the edges of what is drawn.
Picture HalfSize(const Picture& picture)
{
    Picture half;
    half.width = std::max(picture.width / 2, 1);
    half.height = std::max(picture.height / 2, 1);
    half.rgba.resize(static_cast<size_t>(half.width) * half.height * 4);
    for (int y = 0; y < half.height; ++y)
        for (int x = 0; x < half.width; ++x)
        {
            int sum[4] = {}, weighted[3] = {};
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx)
                {
                    const int sx = std::min(x * 2 + dx, picture.width - 1),
                              sy = std::min(y * 2 + dy, picture.height - 1);
                    const uint8_t* texel = &picture.rgba[(static_cast<size_t>(sy) * picture.width + sx) * 4];
                    for (int c = 0; c < 4; ++c)
                        sum[c] += texel[c];
                    for (int c = 0; c < 3; ++c)
                        weighted[c] += texel[c] * texel[3];
                }
            uint8_t* out = &half.rgba[(static_cast<size_t>(y) * half.width + x) * 4];
            for (int c = 0; c < 3; ++c)
                out[c] =
                    static_cast<uint8_t>(sum[3] > 0 ? (weighted[c] + sum[3] / 2) / sum[3] : (sum[c] + 2) / 4);
            out[3] = static_cast<uint8_t>((sum[3] + 2) / 4);
        }
    return half;
}

std::string StorePictures(Texture2D& texture, const std::vector<Picture>& pictures, int format, bool mipMaps)
{
    const int count = static_cast<int>(pictures.size());
    if (!texture.InitTexture(pictures[0].width, pictures[0].height, format, mipMaps ? kTexInitMipMaps : 0,
                             count))
        return Format("a %d x %d texture of format %d can not be made", pictures[0].width, pictures[0].height,
                      format);
    // A 16-bit format's levels are each reduced at full depth and dithered on their own: levels reduced from
    // the dithered level 0 would lose the dither's balance to the format's rounding, and darken.
    const int* bits = ChannelBitsOf(format);
    const int levels = bits != nullptr ? texture.GetMipmapCount() : 1;
    for (int i = 0; i < count; ++i)
    {
        Picture level = pictures[i];
        for (int j = 0; j < levels; ++j)
        {
            ImageReference stored;
            if (!texture.GetImageReference(stored, i, j))
                return "the texture's pixels can not be reached";
            const Picture& picture = bits != nullptr ? DitherTo(level, bits) : level;
            BlitImage(stored, ImageReference(picture.width, picture.height, picture.width * 4,
                                             kTexFormatRGBA32, const_cast<uint8_t*>(picture.rgba.data())));
            if (j + 1 < levels)
                level = HalfSize(level);
        }
    }
    if (bits == nullptr)
        texture.RebuildMipMaps();
    return std::string();
}

std::string BuildTextureFromText(Object& object, const TextValue& text, const TextReferenceResolver&)
{
    Texture2D& texture = static_cast<Texture2D&>(object);
    const bool cube = Object::IsDerivedFromClassID(object.GetClassID(), ClassID(Cubemap));
    const TextValue* image = text.Find("image");
    const TextValue* pattern = text.Find("pattern");
    const TextValue* faces = text.Find("faces");
    if (image == nullptr && pattern == nullptr && faces == nullptr)
    {
        const bool shaped = text.Find("format") != nullptr || text.Find("mipmaps") != nullptr ||
                            text.Find("maxSize") != nullptr;
        return shaped ? "\"format\", \"mipmaps\" and \"maxSize\" need a picture: \"image\", \"pattern\" or "
                        "\"faces\""
                      : std::string();
    }
    if (cube && faces == nullptr)
        return "a cubemap takes six \"faces\"";
    if (!cube && faces != nullptr)
        return "\"faces\" belong to a cubemap";
    if (image != nullptr && pattern != nullptr)
        return "a texture takes \"image\" or \"pattern\", not both";
    int format = kTexFormatARGB32;
    std::string error = ReadFormat(text, format);
    if (!error.empty())
        return error;
    if (gFormatOverride != 0)
        format = gFormatOverride;
    bool mipMaps = true;
    if (const TextValue* value = text.Find("mipmaps"))
    {
        if (value->kind != TextValue::kBool)
            return "\"mipmaps\" takes true or false";
        mipMaps = value->boolean;
    }

    int maxSize = kMaxStoredSide;
    if (const TextValue* value = text.Find("maxSize"))
    {
        if (value->kind != TextValue::kInteger || !ReadMaxSize(std::to_string(value->integer), maxSize))
            return Format("\"maxSize\" takes a power of two from 1 to %d", kMaxStoredSide);
    }
    if (gMaxSizeOverride != 0)
        maxSize = gMaxSizeOverride;

    std::vector<Picture> pictures;
    if (cube)
    {
        if (faces->kind != TextValue::kArray || faces->elements.size() != 6)
            return "\"faces\" takes six pictures (+x, -x, +y, -y, +z, -z): file names or patterns";
        pictures.resize(6);
        for (int i = 0; i < 6; ++i)
        {
            if (!(error = ReadPicture(faces->elements[i], pictures[i])).empty())
                return Format("face %d: %s", i, error.c_str());
            if (pictures[i].width != pictures[0].width || pictures[i].height != pictures[0].height)
                return Format("face %d is %d x %d, face 0 is %d x %d", i, pictures[i].width,
                              pictures[i].height, pictures[0].width, pictures[0].height);
        }
        if (pictures[0].width != pictures[0].height || !IsPowerOfTwo(pictures[0].width))
            return "cubemap faces must be square with a power-of-two side";
    }
    else
    {
        pictures.resize(1);
        if (image != nullptr && image->kind != TextValue::kString)
            return "\"image\" takes the name of a PNG or JPEG file";
        if (!(error = ReadPicture(image != nullptr ? *image : *pattern, pictures[0])).empty())
            return error;
    }
    for (Picture& picture : pictures)
        while (picture.width > maxSize || picture.height > maxSize)
            picture = HalfSize(picture);
    return StorePictures(texture, pictures, format, mipMaps);
}

const bool gRegistered = []
{
    RegisterDataBuilderOption({"--images", "DIR", "reads the PNG and JPEG files that textures name from DIR",
                               &BeginImageFolder, &EndImageFolder});
    RegisterDataBuilderOption({"--texture-format", "FORMAT",
                               "stores every picture in FORMAT, whatever its texture asks (reference builds)",
                               &BeginFormatOverride, &EndFormatOverride});
    RegisterDataBuilderOption({"--texture-max-size", "SIDE",
                               "stores every picture at most SIDE texels wide and high, whatever its texture "
                               "asks (reference builds)",
                               &BeginMaxSizeOverride, &EndMaxSizeOverride});
    DataBuilderClassHooks textures{ClassID(Texture2D)};
    textures.beforeFields = &BuildTextureFromText;
    textures.textKeys = {"image", "pattern", "faces", "format", "mipmaps", "maxSize"};
    RegisterDataBuilderClassHooks(textures);
    return true;
}();
} // namespace
