/*
 * Makes small textures in memory and hands them to the engine in three ways: by name, as light
 * textures and as per-dimension defaults. InitializeBuiltinTextures drives it all. It calls the
 * Create functions, which allocate a texture, let a fill function write each texel, then call
 * Apply. Named results go into a map and the global shader properties, the others into tables of
 * instance IDs. The lookups in BuiltinTextures only read those tables, so they return null or 0
 * until initialisation has run.
 */
#include "Runtime/Graphics/BuiltinTextures.h"

#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderTextures.h"
#include "Runtime/Shaders/TexEnv.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace
{
constexpr int kBuiltinHideFlags = 13;

bool gInitialized = false;
// Plain pointers that this map neither owns nor frees; several names may lead to the same texture.
std::map<std::string, Texture2D*> gNamedTextures;
// Instance IDs rather than pointers, resolved on each GetByIndex call; 0 means the texture was not
// made.
int gLightTextureIDs[4] = {};
// Default textures by dimension 0..6, then the "_SpecFalloff" and "_CubeNormalize" objects.
int gDefaultTextures[7] = {};
int gSpecFalloffID = 0;
int gCubeNormalizeID = 0;

// Rounds halves away from zero, so 63.75 gives 64 and 0.5 gives 1. Nothing is clamped: the cast
// keeps the low eight bits, so 256 would come out as 0 and callers must keep v within 0..255.
uint8_t RoundToByte(float v)
{
    return static_cast<uint8_t>(v >= 0.0f ? static_cast<int>(v + 0.5f) : -static_cast<int>(0.5f - v));
}

// The colour sits in the template arguments so that each instance is a plain function fitting
// TexelFunction, which has no room for extra data. It writes four bytes, so the format must have
// four per texel.
template <uint8_t R, uint8_t G, uint8_t B, uint8_t A>
void Solid(Texture2D*, uint8_t* t, int, int, int, int)
{
    t[0] = R, t[1] = G, t[2] = B, t[3] = A;
}

// Stores x itself, which covers 0..255 exactly once at a width of 256; a wider texture would wrap
// back to 0.
void GreyscaleRamp(Texture2D*, uint8_t* t, int x, int, int, int)
{
    t[0] = t[1] = t[2] = t[3] = static_cast<uint8_t>(x);
}

// Splits x into two base-32 digits, low digit in red and high digit in green: x = 1000 gives 8 and
// 31. Both stay within 0..31 up to a width of 1024.
void RainbowRG(Texture2D*, uint8_t* t, int x, int, int, int)
{
    t[0] = static_cast<uint8_t>(x % 32), t[1] = static_cast<uint8_t>(x / 32), t[2] = t[3] = 0;
}

// The same split as RainbowRG, written to the two channels that one leaves at zero.
void RainbowBA(Texture2D*, uint8_t* t, int x, int, int, int)
{
    t[0] = t[1] = 0, t[2] = static_cast<uint8_t>(x % 32), t[3] = static_cast<uint8_t>(x / 32);
}

// Raises x, scaled to 0..1, to a power that grows with y from 0.5 in the first row to 64.5 in the
// last. The exponent never reaches 0, so column 0 is 0 in every row, and the last column is 255.
// Both sides must exceed 1, as w - 1 and h - 1 are divisors.
void SpecFalloff(Texture2D*, uint8_t* t, int x, int y, int w, int h)
{
    t[0] = RoundToByte(255.0f * std::pow(static_cast<float>(x) / (w - 1), 0.5f + 64.0f * y / (h - 1)));
}

// Falls with the squared distance from texel (w/2, h/2), and the min holds it at 0 outside the
// unit circle. In a 64 x 64 texture, (32, 32) gives 255 and (48, 32) gives 1 - 0.25, stored as
// 191.
void Falloff2D(Texture2D*, uint8_t* t, int x, int y, int w, int h)
{
    const float cx = static_cast<float>(x - w / 2) / (w / 2), cy = static_cast<float>(y - h / 2) / (h / 2);
    t[0] = RoundToByte(255.0f * (1.0f - std::min(cx * cx + cy * cy, 1.0f)));
}

// Squaring s undoes the square root, so the profile is a straight tent: 0 at x = 0, 255 at the
// middle. With w = 64, x = 8 gives s = 0.5 and a stored value of 64.
void Falloff1D(Texture2D*, uint8_t* t, int x, int, int w, int)
{
    const int h = w / 2;
    const float s = std::sqrt(1.0f - static_cast<float>(std::abs(x - h)) / h);
    t[0] = RoundToByte(255.0f * s * s);
}

// Falls from left to right, except that the first texel is forced to 0 where the formula would
// give 255. With w = 64, x = 1 gives 251 and x = 63 gives 0.
void LightRamp(Texture2D*, uint8_t* t, int x, int, int w, int)
{
    t[0] = x == 0 ? 0 : static_cast<uint8_t>(255 - static_cast<int>(255.0f * x / (w - 1)));
}

void LightStep(Texture2D*, uint8_t* t, int x, int, int, int)
{
    t[0] = x == 0 ? 0 : 255;
}

// Gives the attenuation, 0..1, for one texel of an n-sided cube. Coordinates are taken at texel
// centres and divided by h + 1, so they stay inside -1..1: for n = 64 the first is -31.5 / 33,
// about -0.95. The value then depends on the squared distance d as 1 / (1 + 25d).
float AttenuationAt(int x, int y, int z, int n)
{
    const int h = n / 2;
    const auto coord = [&](int c) { return ((c + 0.5f) - h) / (h + 1); };
    const float cx = coord(x), cy = coord(y), cz = coord(z);
    const float d = cx * cx + cy * cy + cz * cz;
    float a = 1.0f / (1.0f + 25.0f * d);
    // From a radius of 0.8 outwards the curve is also faded linearly in d, reaching 0 at d = 1,
    // because 1 / (1 + 25d) alone would still be about 0.04 there. At d = 0.82 the fade halves the
    // value.
    if (d >= 0.64000005f)
    {
        // The outermost layer of texels is forced to 0, so clamped lookups beyond the volume read
        // no light. At the sizes used here, 32 and 64, these texels all have d above 0.64 and so
        // do reach this test.
        const auto onFace = [&](int c) { return c == 0 || c == 2 * h - 1; };
        if (d > 1.0f || onFace(x) || onFace(y) || onFace(z))
            a = 0.0f;
        else
            a *= 1.0f - (d - 0.64000005f) / 0.35999995f;
    }
    return a;
}

// Stores a 16-bit value, low byte first. Only w is passed on as the side length, so the volume
// must be a cube; the same holds for Attenuation8.
void Attenuation16(uint8_t* t, int x, int y, int z, int w, int, int)
{
    const int v = static_cast<int>(AttenuationAt(x, y, z, w) * 65535.0f + 0.5f);
    t[0] = static_cast<uint8_t>(v), t[1] = static_cast<uint8_t>(v >> 8);
}

void Attenuation8(uint8_t* t, int x, int y, int z, int w, int, int)
{
    t[0] = RoundToByte(AttenuationAt(x, y, z, w) * 255.0f);
}

void DefaultGrey3D(uint8_t* t, int, int, int, int, int, int)
{
    t[0] = t[1] = t[2] = t[3] = 128;
}

void DefaultGreyCube(uint8_t* t, float, float, float)
{
    t[0] = t[1] = t[2] = t[3] = 128;
}

// The cast is unchecked and relies on T::kClassID producing a T. The result may be null.
template <class T>
T* MakeBuiltin()
{
    T* texture = static_cast<T*>(Object::Produce(T::kClassID));
    if (texture != nullptr)
        texture->SetHideFlags(kBuiltinHideFlags);
    return texture;
}

// The texel pointer runs on from row to row without a gap, and the loops use the texture's own GL
// size rather than the size asked for. The format must be the one the texture was initialised
// with, or the step would be wrong.
void FillImage2D(Texture2D* texture, int format, TexelFunction fill)
{
    uint8_t* texel = texture->GetRawImageData();
    const int bpp = BytesPerPixelOf(format);
    const int w = texture->GetGLWidth(), h = texture->GetGLHeight();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x, texel += bpp)
            fill(texture, texel, x, y, w, h);
}

// Stores one texture under each name and, if a setter is installed, as the global shader property
// of that name. A name registered again replaces its earlier entry.
void RegisterNamed(Texture2D* texture, std::initializer_list<const char*> names)
{
    for (const char* name : names)
    {
        gNamedTextures[name] = texture;
        if (GlobalTexturePropertyFunction setGlobal = GetGlobalTexturePropertyFunction())
        {
            Tintvault::TexEnv* env = setGlobal(FastPropertyName(name).index, texture);
            // lightmapMode is written directly into the entry, so its change counter is raised
            // here as well.
            if (env != nullptr && std::string(name) == "lightmap")
            {
                env->lightmapMode = true;
                env->changeCount++;
            }
        }
    }
}

// Dereferences the texture, so it must not be null. Cubemaps and volumes come in through their
// base class.
void SetClamp(Texture2D* texture)
{
    texture->GetSettings().m_WrapMode = kTexWrapClamp;
    texture->ApplySettings();
}

// Normalisation cubemap: each texel holds the unit direction it looks at, biased into 0..255.
void FillCubeNormalize(Cubemap* cubemap)
{
    // Must match the 256 x 256 RGB24 faces the caller allocates, since the loops below write n * n
    // * 3 bytes per face.
    const int n = 256;
    // The components are worked out once per (i, j) and shared by the six faces, which differ only
    // in order and sign.
    std::vector<uint8_t> table(static_cast<size_t>(n) * n * 6);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
        {
            const float u = -1.0f + i / 128.0f, v = -1.0f + j / 128.0f;
            // Normalises and halves in one step, so that adding 0.5 maps -1..1 to 0..1. At i = j =
            // 128, u and v are 0 and k is 0.5, which stores 128, 128 and 255.
            const float k = 0.5f / std::sqrt(u * u + v * v + 1.0f);
            uint8_t* e = &table[(static_cast<size_t>(j) * n + i) * 6];
            e[0] = static_cast<uint8_t>(static_cast<int>(0.5f + (0.5f + k * u) * 255.0f));
            e[1] = static_cast<uint8_t>(static_cast<int>(0.5f + (0.5f + k * v) * 255.0f));
            e[2] = static_cast<uint8_t>(static_cast<int>(0.5f + (0.5f + k) * 255.0f));
            e[3] = 255 - e[0], e[4] = 255 - e[1], e[5] = 255 - e[2];
        }
    for (int f = 0; f < 6; ++f)
    {
        uint8_t* face = cubemap->GetRawImageData() + static_cast<size_t>(f) * cubemap->GetCompleteImageSize();
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i)
            {
                const uint8_t* e = &table[(static_cast<size_t>(j) * n + i) * 6];
                const uint8_t U = e[0], V = e[1], W = e[2];
                uint8_t* t = face + (static_cast<size_t>(j) * n + i) * 3;
                // One row per face, +X, -X, +Y, -Y, +Z, -Z. In this biased form 255 - c is the
                // negative of c, so the centre of +X becomes (255, 127, 127). The order and signs
                // must agree with the axis tables in CreateBuiltinCubemap.
                const uint8_t rgb[6][3] = {{W, uint8_t(255 - V), uint8_t(255 - U)},
                                           {uint8_t(255 - W), uint8_t(255 - V), U},
                                           {U, W, V},
                                           {U, uint8_t(255 - W), uint8_t(255 - V)},
                                           {U, uint8_t(255 - V), W},
                                           {uint8_t(255 - U), uint8_t(255 - V), uint8_t(255 - W)}};
                t[0] = rgb[f][0], t[1] = rgb[f][1], t[2] = rgb[f][2];
            }
    }
    cubemap->Apply();
    SetClamp(cubemap);
}
} // namespace

// A non-null result does not prove success: if InitTexture refuses the size or format, the texture
// comes back unfilled and without Apply.
Texture2D* CreateBuiltinTexture2D(int width, int height, int format, TexelFunction fill)
{
    Texture2D* texture = MakeBuiltin<Texture2D>();
    if (texture == nullptr || !texture->InitTexture(width, height, format, 0, 1))
        return texture;
    FillImage2D(texture, format, fill);
    texture->Apply();
    return texture;
}

TextureRect* CreateBuiltinTextureRect(int width, int height, int format, TexelFunction fill)
{
    TextureRect* texture = MakeBuiltin<TextureRect>();
    if (texture == nullptr || !texture->InitTexture(width, height, format, 0, 1))
        return texture;
    FillImage2D(texture, format, fill);
    texture->Apply();
    return texture;
}

// Depth is passed as the image count. Texels are written with x running fastest, then y, then z,
// in one unbroken run through the slices.
Texture3D* CreateBuiltinTexture3D(int width, int height, int depth, int format, Texel3DFunction fill)
{
    Texture3D* texture = MakeBuiltin<Texture3D>();
    if (texture == nullptr || !texture->InitTexture(width, height, format, 0, depth))
        return texture;
    uint8_t* texel = texture->GetRawImageData();
    const int bpp = BytesPerPixelOf(format);
    for (int z = 0; z < depth; ++z)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x, texel += bpp)
                fill(texel, x, y, z, width, height, depth);
    texture->Apply();
    return texture;
}

// Turns each texel into a direction and lets fill colour it, so fill needs to know nothing about
// face layout.
Cubemap* CreateBuiltinCubemap(int size, int format, CubeTexelFunction fill)
{
    Cubemap* cubemap = MakeBuiltin<Cubemap>();
    if (cubemap == nullptr || !cubemap->InitTexture(size, size, format, 0, 6))
        return cubemap;
    // Per face (+X, -X, +Y, -Y, +Z, -Z): which axis s, t and the major axis feed, and their signs.
    static const float kSignS[6] = {-1, 1, 1, 1, 1, -1}, kSignT[6] = {-1, -1, 1, -1, -1, -1},
                       kSignM[6] = {1, -1, 1, -1, 1, -1};
    static const int kAxisS[6] = {2, 2, 0, 0, 0, 0}, kAxisT[6] = {1, 1, 2, 2, 1, 1},
                     kAxisM[6] = {0, 0, 1, 1, 2, 2};
    const int bpp = BytesPerPixelOf(format);
    for (int f = 0; f < 6; ++f)
    {
        // Each face starts at its own multiple of the complete image size instead of where the
        // last one ended.
        uint8_t* texel =
            cubemap->GetRawImageData() + static_cast<size_t>(f) * cubemap->GetCompleteImageSize();
        for (int j = 0; j < size; ++j)
            for (int i = 0; i < size; ++i, texel += bpp)
            {
                // For each face the three axis tables name three different axes, so all of dir
                // gets written. For size 4, s and t take the values -1, -0.5, 0 and 0.5 before the
                // sign is applied.
                float dir[3];
                dir[kAxisS[f]] = (2.0f * i / size - 1.0f) * kSignS[f];
                dir[kAxisT[f]] = (2.0f * j / size - 1.0f) * kSignT[f];
                dir[kAxisM[f]] = kSignM[f];
                fill(texel, dir[0], dir[1], dir[2]);
            }
    }
    cubemap->Apply();
    SetClamp(cubemap);
    return cubemap;
}

/// The global shader properties take a texture under its instance ID.
static Tintvault::TexEnv* SetGlobalTextureProperty(int propertyName, Texture* texture)
{
    Tintvault::PropertySheet* sheet = Tintvault::GetGlobalPropertySheet(0);
    // Callers test the returned pointer before changing the entry, so null simply means nothing
    // was set.
    if (sheet == nullptr || texture == nullptr)
        return nullptr;
    return &sheet->SetTexture(propertyName, texture->GetInstanceID());
}

static unsigned int DefaultTextureName(int dimension)
{
    return static_cast<unsigned int>(BuiltinTextures::GetDefaultTexture(dimension));
}

// Which textures get made depends on gDeviceCapabilities, so the device must have been examined
// first. Cubemaps, volumes and rectangles are skipped when it lacks them, and their table entries
// stay 0.
void InitializeBuiltinTextures()
{
    if (gInitialized)
        return;
    // Set before the work starts, so a call made while the textures are being built returns at
    // once.
    gInitialized = true;
    // Texture stages without a texture sample the default of their dimension.
    Tintvault::SetDefaultTextureFunction(&DefaultTextureName);
    // Must come before the first RegisterNamed, which would otherwise reach only the map. A setter
    // installed earlier is kept.
    if (GetGlobalTexturePropertyFunction() == nullptr)
        SetGlobalTexturePropertyFunction(&SetGlobalTextureProperty);

    // The biased form of a normal pointing straight along z, which means a flat surface.
    RegisterNamed(CreateBuiltinTexture2D(4, 4, kTexFormatRGBA32, Solid<127, 127, 255, 0>), {"bump"});
    Texture2D* white = CreateBuiltinTexture2D(4, 4, kTexFormatRGBA32, Solid<255, 255, 255, 255>);
    RegisterNamed(white, {"white"});
    // One texture under two names; only the "lightmap" property entry is switched to lightmap
    // mode.
    RegisterNamed(CreateBuiltinTexture2D(4, 4, kTexFormatRGBA32, Solid<0, 0, 0, 0>), {"black", "lightmap"});
    RegisterNamed(CreateBuiltinTexture2D(4, 4, kTexFormatRGBA32, Solid<255, 0, 0, 0>), {"red"});
    RegisterNamed(CreateBuiltinTexture2D(4, 4, kTexFormatRGBA32, Solid<127, 127, 127, 127>),
                  {"gray", "grey"});
    Texture2D* ramp = CreateBuiltinTexture2D(256, 2, kTexFormatRGBA32, GreyscaleRamp);
    SetClamp(ramp);
    RegisterNamed(ramp, {"greyscaleRamp", "grayscaleRamp"});
    using Named = std::pair<TexelFunction, const char*>;
    for (auto [fill, name] : {Named{RainbowRG, "RainbowRG"}, Named{RainbowBA, "RainbowBA"}})
    {
        Texture2D* rainbow = CreateBuiltinTexture2D(1024, 1, kTexFormatRGBA32, fill);
        // The texels hold digits, not colours, so they must not be blended: between x = 31, stored
        // as (31, 0), and x = 32, stored as (0, 1), a filtered value would belong to neither.
        rainbow->GetSettings().m_FilterMode = kTexFilterPoint;
        rainbow->ApplySettings();
        RegisterNamed(rainbow, {name});
    }
    Texture2D* spec = CreateBuiltinTexture2D(128, 64, kTexFormatAlpha8, SpecFalloff);
    SetClamp(spec);
    RegisterNamed(spec, {"_SpecFalloff"});
    gSpecFalloffID = spec->GetInstanceID();
    Texture2D* falloff2D = CreateBuiltinTexture2D(64, 64, kTexFormatAlpha8, Falloff2D);
    SetClamp(falloff2D);
    RegisterNamed(falloff2D, {"_2DFalloff"});

    if (gDeviceCapabilities.hasCubeMaps)
    {
        Cubemap* normalize = MakeBuiltin<Cubemap>();
        if (normalize != nullptr && normalize->InitTexture(256, 256, kTexFormatRGB24, 0, 6))
        {
            FillCubeNormalize(normalize);
            RegisterNamed(normalize, {"_CubeNormalize"});
            // RegisterNamed does not hand back the property entry, so the same texture is set once
            // more to reach it.
            if (GlobalTexturePropertyFunction setGlobal = GetGlobalTexturePropertyFunction())
            {
                if (Tintvault::TexEnv* env = setGlobal(FastPropertyName("_CubeNormalize").index, normalize))
                    env->SetTexGenMode(Tintvault::kTexGenCubeNormal);
            }
            gCubeNormalizeID = normalize->GetInstanceID();
        }
    }

    Texture2D* falloff1D = CreateBuiltinTexture2D(64, 16, kTexFormatAlpha8, Falloff1D);
    SetClamp(falloff1D);
    // The 1D falloff has no name and is found only through GetByIndex(0).
    gLightTextureIDs[0] = falloff1D->GetInstanceID();
    gLightTextureIDs[1] = falloff2D->GetInstanceID();
    if (gDeviceCapabilities.has3DTextures)
    {
        // Format and fill function belong together: Attenuation16 writes two bytes per texel,
        // Attenuation8 one.
        Texture3D* volume = gDeviceCapabilities.hasFragmentPrograms
                                ? CreateBuiltinTexture3D(64, 64, 64, kTexFormatAlpha16Reserved, Attenuation16)
                                : CreateBuiltinTexture3D(32, 32, 32, kTexFormatAlpha8, Attenuation8);
        if (volume != nullptr)
        {
            SetClamp(volume);
            gLightTextureIDs[2] = volume->GetInstanceID();
        }
    }
    gLightTextureIDs[3] = white->GetInstanceID();
    SetClamp(CreateBuiltinTexture2D(64, 8, kTexFormatAlpha8, LightRamp));
    SetClamp(CreateBuiltinTexture2D(64, 8, kTexFormatAlpha8, LightStep));

    Texture2D* grey = CreateBuiltinTexture2D(16, 16, kTexFormatRGBA32, Solid<128, 128, 128, 128>);
    // Dimensions 2 and 6 share one texture; 0 and 1 have no default and stay 0.
    gDefaultTextures[2] = gDefaultTextures[6] = grey->GetInstanceID();
    if (gDeviceCapabilities.has3DTextures)
    {
        if (Texture3D* volume = CreateBuiltinTexture3D(1, 1, 1, kTexFormatRGBA32, DefaultGrey3D))
            gDefaultTextures[3] = volume->GetInstanceID();
    }
    if (gDeviceCapabilities.hasCubeMaps)
    {
        if (Cubemap* cube = CreateBuiltinCubemap(1, kTexFormatRGBA32, DefaultGreyCube))
            gDefaultTextures[4] = cube->GetInstanceID();
    }
    if (gDeviceCapabilities.hasRectTextures)
    {
        if (TextureRect* rect = CreateBuiltinTextureRect(2, 2, kTexFormatRGBA32, Solid<128, 128, 128, 128>))
            gDefaultTextures[5] = rect->GetInstanceID();
    }
}

namespace BuiltinTextures
{
int GetDefaultTexture(int dimension)
{
    return dimension >= 0 && dimension < 7 ? gDefaultTextures[dimension] : 0;
}

// Index 2 is really a Texture3D, returned through its base class, and is null when the device has
// no 3D textures.
Texture2D* GetByIndex(int index)
{
    if (index < 0 || index > 3 || gLightTextureIDs[index] == 0)
        return nullptr;
    return static_cast<Texture2D*>(Object::IDToPointer(gLightTextureIDs[index]));
}

Texture2D* GetWhiteTexture()
{
    return GetByIndex(3);
}

Texture2D* GetNamedTexture(const std::string& name)
{
    // Uses find because operator[] would add a null entry for each unknown name.
    const auto it = gNamedTextures.find(name);
    return it != gNamedTextures.end() ? it->second : nullptr;
}
} // namespace BuiltinTextures
