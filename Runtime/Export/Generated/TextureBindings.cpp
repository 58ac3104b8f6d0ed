// Internal calls of ZelvoEngine.Texture, Texture2D, Cubemap and RenderTexture: the sampling settings every
// texture shares, pixel access, creation, resizing, image loading and PNG encoding of 2D textures, the faces
// of cubemaps, and render-texture descriptions with the active render target.
//
// Pixel arrays are made at their final size before the texture fills them; a size that is negative or too
// large for one managed array is refused before anything is allocated. "self" is converted first; raising
// happens only at the tail.

#include "Runtime/Camera/RenderBufferManager.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Graphics/ImageDecoding.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Utilities/LogAssert.h"

#include <climits>
#include <cstdint>
#include <vector>

namespace
{
// Serves script calls on textures by turning the managed wrapper into its native object, passing
// the arguments on and converting the result back. When the wrapper cannot be resolved, a call
// gives back a neutral value such as 0, null or a zero colour, and the pending exception tells the
// script why. Most pixel work on 2D textures also passes a readable test, while 2D textures and
// cubemaps share one creation path that binds the wrapper last. Render textures are bound first
// without a shape, described through their setters and then built by Create. A few settings, such
// as the active render target, are static and belong to no single texture.
const char kNotReadable[] =
    "Texture is not readable, the texture memory can not be accessed from scripts. You "
    "can make the texture readable in the Texture Import Settings.";

// Supplies the element classes (colour, rectangle, byte) for the managed arrays made in the calls
// below.
const CommonScriptingClasses& Classes()
{
    return GetMonoManager().GetCommonClasses();
}

/// Block-compressed formats: refused at creation and uploaded as stored by Apply.
bool IsCompressedForScripts(int format)
{
    // Two closed ranges over the format numbers: a format added between either pair of end points
    // would count as compressed too.
    return (format >= kTexFormatDXT1 && format <= kTexFormatDXT5) ||
           (format >= kTexFormatPVRTC_RGB2 && format <= kTexFormatPVRTC_RGBA4);
}

/// The target of a pixel call: null (with the exception pending) for a dead wrapper or an unreadable texture.
Texture2D* ReadableTexture(MonoObject* self)
{
    Texture2D* texture = WrapperToNativeOrThrow<Texture2D>(self);
    // The readable test runs only on a texture that was resolved, so for a dead wrapper the
    // exception already pending is not replaced by this one.
    if (texture != nullptr && !texture->IsReadable())
    {
        RaiseZelvoException(kNotReadable);
        return nullptr;
    }
    return texture;
}

int DepthBitsToFormat(int bits)
{
    // Rounds a bit count up to one of three depth formats: 0 or less gives 0, 1 to 16 gives 1, and
    // anything above gives 2, so 24 and 32 end up the same.
    return bits <= 0 ? 0 : (bits <= 16 ? 1 : 2);
}

// ---------------------------------------------------------------------------------------------------------
// Texture

int Texture_get_masterTextureLimit()
{
    // This limit and the anisotropic mode below are static settings of Texture, so their four
    // calls take no wrapper and have nothing to resolve.
    return Texture::GetMasterTextureLimit();
}

void Texture_set_masterTextureLimit(int limit)
{
    Texture::SetMasterTextureLimit(limit);
}

int Texture_get_anisotropicFiltering()
{
    return Texture::GetAnisotropicFilteringMode();
}

void Texture_set_anisotropicFiltering(int mode)
{
    Texture::SetAnisotropicFilteringMode(mode);
}

// Asks for the data width, whereas render textures have a separate call further down that asks for
// GetWidth.
int Texture_Internal_GetWidth(MonoObject* self)
{
    Texture* texture = WrapperToNativeOrThrow<Texture>(self);
    return texture != nullptr ? texture->GetDataWidth() : 0;
}

int Texture_Internal_GetHeight(MonoObject* self)
{
    Texture* texture = WrapperToNativeOrThrow<Texture>(self);
    return texture != nullptr ? texture->GetDataHeight() : 0;
}

// The mode travels as a plain int. The 0 for an unresolved wrapper looks like a stored 0, so only
// the pending exception tells the two apart.
int Texture_get_filterMode(MonoObject* self)
{
    Texture* texture = WrapperToNativeOrThrow<Texture>(self);
    return texture != nullptr ? texture->GetFilterMode() : 0;
}

void Texture_set_filterMode(MonoObject* self, int mode)
{
    // The declaration inside the if both resolves and tests the wrapper. The value goes on exactly
    // as the script gave it, so any limit on it is up to the texture's setter; the other sampling
    // setters work the same way.
    if (Texture* texture = WrapperToNativeOrThrow<Texture>(self))
        texture->SetFilterMode(mode);
}

int Texture_get_anisoLevel(MonoObject* self)
{
    Texture* texture = WrapperToNativeOrThrow<Texture>(self);
    return texture != nullptr ? texture->GetAnisoLevel() : 0;
}

void Texture_set_anisoLevel(MonoObject* self, int level)
{
    if (Texture* texture = WrapperToNativeOrThrow<Texture>(self))
        texture->SetAnisoLevel(level);
}

int Texture_get_wrapMode(MonoObject* self)
{
    Texture* texture = WrapperToNativeOrThrow<Texture>(self);
    return texture != nullptr ? texture->GetWrapMode() : 0;
}

void Texture_set_wrapMode(MonoObject* self, int mode)
{
    if (Texture* texture = WrapperToNativeOrThrow<Texture>(self))
        texture->SetWrapMode(mode);
}

float Texture_get_mipMapBias(MonoObject* self)
{
    Texture* texture = WrapperToNativeOrThrow<Texture>(self);
    return texture != nullptr ? texture->GetMipMapBias() : 0.0f;
}

void Texture_set_mipMapBias(MonoObject* self, float bias)
{
    if (Texture* texture = WrapperToNativeOrThrow<Texture>(self))
        texture->SetMipMapBias(bias);
}

// ---------------------------------------------------------------------------------------------------------
// Texture2D

int Texture2D_get_mipmapCount(MonoObject* self)
{
    Texture2D* texture = WrapperToNativeOrThrow<Texture2D>(self);
    return texture != nullptr ? texture->GetMipmapCount() : 0;
}

/// Makes a run-time texture of that shape and binds it; a refused shape destroys it again.
template <class T>
bool CreateAndBind(MonoObject* wrapper, int width, int height, int format, bool mipmap, int images)
{
    // The cast relies on T::kClassID being the id of T itself, because Produce hands back only the
    // base type.
    T* texture = static_cast<T*>(Object::Produce(T::kClassID));
    if (texture == nullptr)
        return false;
    // images is 1 for a 2D texture and 6 for a cubemap; the mipmap choice is passed as an init
    // flag.
    if (!texture->InitTexture(width, height, format, mipmap ? kTexInitMipMaps : 0, images))
    {
        // No wrapper points at the object yet, so it can be destroyed without leaving a managed
        // object tied to a deleted texture.
        DeleteObject(texture);
        return false;
    }
    // Binding comes last for that reason: a wrapper is tied only to a texture whose InitTexture
    // succeeded.
    BindMonoWrapper(wrapper, texture);
    return true;
}

void Texture2D_Internal_Create(MonoObject* wrapper, int width, int height, int format, ScriptingBool mipmap)
{
    // Tested before any object exists, so a compressed format gets its own message and there is
    // nothing to clean up.
    if (IsCompressedForScripts(format))
    {
        RaiseZelvoException("Failed to create texture (can't create with compressed format).");
        return;
    }
    // A null wrapper stops the chain before CreateAndBind runs, so no native texture is produced
    // that no script could reach. A null wrapper, a failed production and a refused shape all end
    // in the same message.
    if (wrapper == nullptr || !CreateAndBind<Texture2D>(wrapper, width, height, format, mipmap != 0, 1))
        RaiseZelvoException("Failed to create texture because of invalid parameters.");
}

int Texture2D_get_format(MonoObject* self)
{
    Texture2D* texture = WrapperToNativeOrThrow<Texture2D>(self);
    return texture != nullptr ? texture->GetTextureFormat() : 0;
}

void Texture2D_SetPixel(MonoObject* self, int x, int y, const ColorRGBAf* color)
{
    // The leading 0 is the image index: a 2D texture has a single image, while the cubemap calls
    // pass the face in this place. The colour pointer is read only once the texture has passed its
    // tests.
    if (Texture2D* texture = ReadableTexture(self))
        texture->SetPixel(0, x, y, *color);
}

ColorRGBAf Texture2D_GetPixel(MonoObject* self, int x, int y)
{
    Texture2D* texture = ReadableTexture(self);
    // The fallback colour has alpha 0 as well, so it is transparent black.
    return texture != nullptr ? texture->GetPixel(0, x, y) : ColorRGBAf(0, 0, 0, 0);
}

ColorRGBAf Texture2D_GetPixelBilinear(MonoObject* self, float u, float v)
{
    Texture2D* texture = ReadableTexture(self);
    return texture != nullptr ? texture->GetPixelBilinear(0, u, v) : ColorRGBAf(0, 0, 0, 0);
}

void Texture2D_SetPixels(MonoObject* self, int x, int y, int width, int height, MonoArray* colors, int level)
{
    Texture2D* texture = ReadableTexture(self);
    if (texture == nullptr)
        return;
    const int count = colors != nullptr ? GetMonoArrayLength(colors) : 0;
    // Element 0 is addressed only when the array has one; a null or empty array goes on as count 0
    // with a null pointer.
    const ColorRGBAf* data =
        count > 0
            ? reinterpret_cast<const ColorRGBAf*>(mono_array_addr_with_size(colors, sizeof(ColorRGBAf), 0))
            : nullptr;
    texture->SetPixels(x, y, width, height, count, data, level);
}

ScriptingBool Texture2D_LoadImage(MonoObject* self, MonoArray* data)
{
    // Resolved without the readable test, so loading an image is open to a texture whose pixels
    // scripts may not read.
    Texture2D* texture = WrapperToNativeOrThrow<Texture2D>(self);
    if (texture == nullptr)
        return 0;
    const int count = data != nullptr ? GetMonoArrayLength(data) : 0;
    // A null or empty array still reaches the loader, as a null pointer with length 0, and is not
    // turned away here.
    const uint8_t* bytes =
        count > 0 ? reinterpret_cast<const uint8_t*>(mono_array_addr_with_size(data, 1, 0)) : nullptr;
    // Bytes that are neither JPEG nor PNG leave the placeholder picture and answer false, so that a script
    // can tell a failed load from a good one.
    return LoadImageIntoTexture(*texture, bytes, static_cast<size_t>(count)) ? 1 : 0;
}

MonoArray* Texture2D_GetPixels(MonoObject* self, int x, int y, int width, int height, int level)
{
    Texture2D* texture = ReadableTexture(self);
    if (texture == nullptr)
        return nullptr;
    // Fetched before the size tests because the refusals below also need it: they answer with an
    // empty colour array, not with null.
    MonoClass* color = Classes().color;
    // The signs must be tested before the product is used: -4 by -4 would give 16 and pass the
    // size limit below. A width or height of 0 is let through and ends as an empty array without a
    // message.
    if (width < 0 || height < 0)
    {
        ErrorString("Width and height must be positive");
        return mono_array_new(mono_domain_get(), color, 0);
    }
    // A block past the texture's edge gets its array of zero colours, as the texture refuses it. Only a block
    // larger than the largest texture could hold is refused before its array is made, so that a script's
    // sizes never choose an allocation beyond what a real block needs.
    const int64_t count = static_cast<int64_t>(width) * height;
    // Both products are taken in 64 bits. In 32 bits, 65536 by 65536 would wrap to 0 and slip
    // under the limit; here it stays 4294967296. Two non-negative ints cannot overflow the 64-bit
    // product.
    if (count > static_cast<int64_t>(kMaxTextureSide) * kMaxTextureSide)
    {
        ErrorString("Texture rectangle is out of bounds");
        return mono_array_new(mono_domain_get(), color, 0);
    }
    MonoArray* array = mono_array_new(mono_domain_get(), color, static_cast<uintptr_t>(count));
    // A failed allocation is handed back as null, and an array without elements has no element 0
    // to address or fill.
    if (array == nullptr || count == 0)
        return array;
    // This points into the managed array itself, so the texture writes its colours in place with
    // no buffer in between. The stride given is that of ColorRGBAf, which therefore has to match
    // the managed colour class.
    auto* out = reinterpret_cast<ColorRGBAf*>(mono_array_addr_with_size(array, sizeof(ColorRGBAf), 0));
    texture->GetPixels(x, y, width, height, level, out);
    return array;
}

void Texture2D_Apply(MonoObject* self, ScriptingBool updateMipmaps)
{
    Texture2D* texture = ReadableTexture(self);
    if (texture == nullptr)
        return;
    // The script's mipmap flag matters only for uncompressed formats; a compressed texture takes
    // the plain Apply even when the flag is set.
    if (IsCompressedForScripts(texture->GetTextureFormat()) || updateMipmaps == 0)
        texture->Apply();
    else
        texture->ApplyWithMipMaps();
}

ScriptingBool Texture2D_Resize(MonoObject* self, int width, int height, int format, ScriptingBool mipmap)
{
    // This form, which also names format and mipmaps, does not ask whether the texture is
    // readable; the width and height form below does.
    Texture2D* texture = WrapperToNativeOrThrow<Texture2D>(self);
    // A result of 0 covers both an unresolved wrapper and a refused resize; only the first comes
    // with an exception from the conversion.
    return texture != nullptr && texture->Resize(width, height, format, mipmap != 0) ? 1 : 0;
}

ScriptingBool Texture2D_Internal_ResizeWH(MonoObject* self, int width, int height)
{
    Texture2D* texture = ReadableTexture(self);
    return texture != nullptr && texture->ResizeWH(width, height) ? 1 : 0;
}

MonoArray* Texture2D_PackTextures(MonoObject* self, MonoArray* textures, int padding, int maximumAtlasSize)
{
    Texture2D* atlas = WrapperToNativeOrThrow<Texture2D>(self);
    if (atlas == nullptr)
        return nullptr;
    const int count = textures != nullptr ? GetMonoArrayLength(textures) : 0;
    // Starts with one null slot for each managed entry, so that position i here, in the managed
    // input and in the rectangle array all mean the same texture.
    std::vector<Texture2D*> sources(static_cast<size_t>(count), nullptr);
    // Entries use the optional conversion and not the raising one used for the atlas, so a null
    // slot is passed on to the packer in its place.
    for (int i = 0; i < count; ++i)
        sources[i] = WrapperToNativeOptional<Texture2D>(mono_array_get(textures, MonoObject*, i));
    // Allocated before packing, so a failed allocation returns before the atlas is touched. A null
    // input array counts as no textures and gives a length of 0.
    MonoArray* rects = mono_array_new(mono_domain_get(), Classes().rect, static_cast<uintptr_t>(count));
    if (rects == nullptr)
        return nullptr;
    Rectf* out =
        count > 0 ? reinterpret_cast<Rectf*>(mono_array_addr_with_size(rects, sizeof(Rectf), 0)) : nullptr;
    // The packer writes its rectangles straight into the managed array. If it reports failure,
    // that array is dropped and the script gets null.
    if (!Texture2D::PackTextures(atlas, sources.data(), count, padding, maximumAtlasSize, out))
        return nullptr;
    return rects;
}

void Texture2D_ReadPixels(MonoObject* self, const Rectf* source, int destX, int destY,
                          ScriptingBool recalculateMipmaps)
{
    // The float rectangle is cut to whole pixels by casts that round toward zero: an x of 10.9
    // becomes 10 and -0.5 becomes 0. Each field is cut separately, so x 10.9 with width 5.9 reads
    // from 10 with width 5.
    if (Texture2D* texture = ReadableTexture(self))
        texture->ReadPixels(0, static_cast<int>(source->x), static_cast<int>(source->y),
                            static_cast<int>(source->width), static_cast<int>(source->height), destX, destY,
                            false, recalculateMipmaps != 0);
}

MonoArray* Texture2D_EncodeToPNG(MonoObject* self)
{
    Texture2D* texture = ReadableTexture(self);
    if (texture == nullptr)
        return nullptr;
    std::vector<uint8_t> bytes;
    // A failed encoding answers null, and nothing is raised for it here.
    if (!texture->EncodeToPNG(bytes))
        return nullptr;
    return CreateMonoArrayFromBuffer(bytes.empty() ? nullptr : bytes.data(), static_cast<int>(bytes.size()),
                                     Classes().byte);
}

// ---------------------------------------------------------------------------------------------------------
// Cubemap: a 2D texture of six images; the face is the image. No readable test.

void Cubemap_SetPixel(MonoObject* self, int face, int x, int y, const ColorRGBAf* color)
{
    // The face fills the image argument that the 2D calls set to 0, and it is handed on as given.
    if (Cubemap* cubemap = WrapperToNativeOrThrow<Cubemap>(self))
        cubemap->SetPixel(face, x, y, *color);
}

ColorRGBAf Cubemap_GetPixel(MonoObject* self, int face, int x, int y)
{
    Cubemap* cubemap = WrapperToNativeOrThrow<Cubemap>(self);
    return cubemap != nullptr ? cubemap->GetPixel(face, x, y) : ColorRGBAf(0, 0, 0, 0);
}

void Cubemap_Apply(MonoObject* self, ScriptingBool updateMipmaps)
{
    Cubemap* cubemap = WrapperToNativeOrThrow<Cubemap>(self);
    if (cubemap == nullptr)
        return;
    // Unlike the 2D version, the format plays no part: the flag alone decides.
    if (updateMipmaps != 0)
        cubemap->ApplyWithMipMaps();
    else
        cubemap->Apply();
}

int Cubemap_get_format(MonoObject* self)
{
    Cubemap* cubemap = WrapperToNativeOrThrow<Cubemap>(self);
    return cubemap != nullptr ? cubemap->GetTextureFormat() : 0;
}

void Cubemap_Internal_Create(MonoObject* wrapper, int size, int format, ScriptingBool mipmap)
{
    // The one size serves as width and height, and 6 asks for an image per face. Compressed
    // formats have no test of their own here, so InitTexture decides on them, and a refusal gives
    // the general message.
    if (wrapper == nullptr || !CreateAndBind<Cubemap>(wrapper, size, size, format, mipmap != 0, 6))
        RaiseZelvoException("Failed to create texture because of invalid parameters.");
}

// ---------------------------------------------------------------------------------------------------------
// RenderTexture

RenderTexture* Self(MonoObject* self)
{
    // Shared by the render-texture calls that work on an instance; each must test the result for
    // null before using it.
    return WrapperToNativeOrThrow<RenderTexture>(self);
}

void RenderTexture_Internal_CreateRenderTexture(MonoObject* wrapper)
{
    // A missing wrapper ends the call without an exception, unlike the creation of 2D textures and
    // cubemaps.
    if (wrapper == nullptr)
        return;
    // Only the bare object is made and bound. Size, depth and formats follow through the setters
    // below, and Create comes after them.
    if (Object* texture = Object::Produce(ClassID(RenderTexture)))
        BindMonoWrapper(wrapper, texture);
}

// Temporary render textures come from the pool of lent buffers: no cube map, no power-of-two flag.
MonoObject* RenderTexture_GetTemporary(int width, int height, int depthBits, int format)
{
    // Depth bits take the same mapping as the depth setter, so a request for 24 bits asks for
    // depth format 2. The texture is on loan and goes back through ReleaseTemporary.
    return GetMonoWrapper(GetRenderBufferManager().GetTempBuffer(width, height, DepthBitsToFormat(depthBits),
                                                                 format, false, false));
}

void RenderTexture_ReleaseTemporary(MonoObject* texture)
{
    // The optional conversion is used, so whatever it yields, null included, is passed to the
    // pool.
    GetRenderBufferManager().ReleaseTempBuffer(WrapperToNativeOptional<RenderTexture>(texture));
}

int RenderTexture_Internal_GetWidth(MonoObject* self)
{
    RenderTexture* rt = Self(self);
    return rt != nullptr ? rt->GetWidth() : 0;
}

void RenderTexture_Internal_SetWidth(MonoObject* self, int width)
{
    if (RenderTexture* rt = Self(self))
        rt->SetWidth(width);
}

int RenderTexture_Internal_GetHeight(MonoObject* self)
{
    RenderTexture* rt = Self(self);
    return rt != nullptr ? rt->GetHeight() : 0;
}

void RenderTexture_Internal_SetHeight(MonoObject* self, int height)
{
    if (RenderTexture* rt = Self(self))
        rt->SetHeight(height);
}

int RenderTexture_get_depth(MonoObject* self)
{
    RenderTexture* rt = Self(self);
    if (rt == nullptr)
        return 0;
    // Indexed by depth format, this is the way back from DepthBitsToFormat. The round trip gives
    // the rounded figure: 10 bits become format 1 and read as 16, and 32 bits become format 2 and
    // read as 24.
    static const int kBits[] = {0, 16, 24};
    const int format = rt->GetDepthFormat();
    // The bounds keep the index within the three entries; any other format reads as 0 bits.
    return format >= 0 && format <= 2 ? kBits[format] : 0;
}

void RenderTexture_set_depth(MonoObject* self, int bits)
{
    if (RenderTexture* rt = Self(self))
        rt->SetDepthFormat(DepthBitsToFormat(bits));
}

ScriptingBool RenderTexture_get_isPowerOfTwo(MonoObject* self)
{
    RenderTexture* rt = Self(self);
    return rt != nullptr && rt->GetIsPowerOfTwo() ? 1 : 0;
}

void RenderTexture_set_isPowerOfTwo(MonoObject* self, ScriptingBool value)
{
    if (RenderTexture* rt = Self(self))
        rt->SetIsPowerOfTwo(value != 0);
}

int RenderTexture_get_format(MonoObject* self)
{
    RenderTexture* rt = Self(self);
    return rt != nullptr ? rt->GetColorFormat() : 0;
}

void RenderTexture_set_format(MonoObject* self, int format)
{
    if (RenderTexture* rt = Self(self))
        rt->SetColorFormat(format);
}

ScriptingBool RenderTexture_get_useMipMap(MonoObject* self)
{
    RenderTexture* rt = Self(self);
    return rt != nullptr && rt->GetMipMap() ? 1 : 0;
}

void RenderTexture_set_useMipMap(MonoObject* self, ScriptingBool value)
{
    if (RenderTexture* rt = Self(self))
        rt->SetMipMap(value != 0);
}

ScriptingBool RenderTexture_get_isCubemap(MonoObject* self)
{
    RenderTexture* rt = Self(self);
    return rt != nullptr && rt->GetIsCubemap() ? 1 : 0;
}

void RenderTexture_set_isCubemap(MonoObject* self, ScriptingBool value)
{
    if (RenderTexture* rt = Self(self))
        rt->SetIsCubemap(value != 0);
}

ScriptingBool RenderTexture_Create(MonoObject* self)
{
    RenderTexture* rt = Self(self);
    // Answers 0 both when the wrapper is unresolved and when Create itself reports failure.
    return rt != nullptr && rt->Create() ? 1 : 0;
}

void RenderTexture_Release(MonoObject* self)
{
    if (RenderTexture* rt = Self(self))
        rt->Release();
}

ScriptingBool RenderTexture_IsCreated(MonoObject* self)
{
    RenderTexture* rt = Self(self);
    return rt != nullptr && rt->IsCreated() ? 1 : 0;
}

void RenderTexture_SetGlobalShaderProperty(MonoObject* self, MonoString* name)
{
    RenderTexture* rt = Self(self);
    if (rt == nullptr)
        return;
    // The converted string is a temporary that lives only until this statement ends, so the
    // pointer from c_str() is good during the constructor and not after it. Only the index is used
    // from then on.
    const FastPropertyName property(MonoStringToStdString(name).c_str());
    rt->SetGlobalShaderProperty(property.index);
}

void RenderTexture_SetBorderColor(MonoObject* self, const ColorRGBAf* color)
{
    RenderTexture* rt = Self(self);
    // The wrapper is resolved before the device is looked at, so a dead one is reported even
    // without a device. A live texture without a device is simply left as it is.
    if (rt == nullptr || gGfxDevice == nullptr)
        return;
    // The device knows textures by the GL name they are bound under.
    const float rgba[4] = {color->r, color->g, color->b, color->a};
    gGfxDevice->SetTextureBorderColor(rt->GetTextureID(), rt->GetDimension(), rgba);
}

MonoObject* RenderTexture_get_active()
{
    return GetMonoWrapper(RenderTexture::GetActive());
}

void RenderTexture_set_active(MonoObject* texture)
{
    // Null is a normal value here, meaning that no render texture is active, which is why the
    // conversion is the optional one.
    RenderTexture::SetActive(WrapperToNativeOptional<RenderTexture>(texture), -1);
}

ScriptingBool RenderTexture_get_enabled()
{
    return RenderTexture::IsEnabled() ? 1 : 0;
}

void RenderTexture_set_enabled(ScriptingBool enabled)
{
    RenderTexture::SetEnabled(enabled != 0);
}

Vector2f RenderTexture_Internal_GetTexelOffset(MonoObject* texture)
{
    // The device is asked before the wrapper is converted. Where no half-texel shift applies, the
    // answer is zero for any argument, and even a dead wrapper raises nothing.
    if (gGfxDevice == nullptr || !gGfxDevice->m_HalfTexelOffset)
        return Vector2f(0.0f, 0.0f);
    RenderTexture* rt = Self(texture);
    // Sizes of 0 or less are turned away because the result divides by both of them.
    if (rt == nullptr || rt->GetWidth() <= 0 || rt->GetHeight() <= 0)
        return Vector2f(0.0f, 0.0f);
    // Half a texel in texture coordinates, where the full width or height is 1: a 256 by 128
    // target gives 0.001953125 and 0.00390625.
    return Vector2f(0.5f / static_cast<float>(rt->GetWidth()), 0.5f / static_cast<float>(rt->GetHeight()));
}

// Movies are not played in this player: a live movie texture answers false or null and does nothing; there
// is no engine class of its own, so the target is resolved as the texture it is.
void MovieTexture_Nothing(MonoObject* self)
{
    // The result is dropped on purpose; the conversion is made for the exception it leaves when
    // the wrapper is dead.
    WrapperToNativeOrThrow<Texture>(self);
}

// The flag is not stored anywhere, and get_loop is bound to MovieTexture_False, so a script that
// sets true still reads false.
void MovieTexture_set_loop(MonoObject* self, ScriptingBool)
{
    WrapperToNativeOrThrow<Texture>(self);
}

ScriptingBool MovieTexture_False(MonoObject* self)
{
    WrapperToNativeOrThrow<Texture>(self);
    return false;
}

MonoObject* MovieTexture_get_audioClip(MonoObject* self)
{
    WrapperToNativeOrThrow<Texture>(self);
    return nullptr;
}

// Property accessors are listed under their bare get_ or set_ name, while methods carry the
// INTERNAL_CALL_ prefix. Several movie entries share one function, so a change to
// MovieTexture_Nothing affects Play, Stop and Pause together, and one to MovieTexture_False
// affects three getters.
const InternalCallEntry kTextureBindings[] = {
    ZELVO_ICALL("Texture::get_masterTextureLimit", Texture_get_masterTextureLimit),
    ZELVO_ICALL("Texture::set_masterTextureLimit", Texture_set_masterTextureLimit),
    ZELVO_ICALL("Texture::get_anisotropicFiltering", Texture_get_anisotropicFiltering),
    ZELVO_ICALL("Texture::set_anisotropicFiltering", Texture_set_anisotropicFiltering),
    ZELVO_ICALL("Texture::INTERNAL_CALL_Internal_GetWidth", Texture_Internal_GetWidth),
    ZELVO_ICALL("Texture::INTERNAL_CALL_Internal_GetHeight", Texture_Internal_GetHeight),
    ZELVO_ICALL("Texture::get_filterMode", Texture_get_filterMode),
    ZELVO_ICALL("Texture::set_filterMode", Texture_set_filterMode),
    ZELVO_ICALL("Texture::get_anisoLevel", Texture_get_anisoLevel),
    ZELVO_ICALL("Texture::set_anisoLevel", Texture_set_anisoLevel),
    ZELVO_ICALL("Texture::get_wrapMode", Texture_get_wrapMode),
    ZELVO_ICALL("Texture::set_wrapMode", Texture_set_wrapMode),
    ZELVO_ICALL("Texture::get_mipMapBias", Texture_get_mipMapBias),
    ZELVO_ICALL("Texture::set_mipMapBias", Texture_set_mipMapBias),
    ZELVO_ICALL("Texture2D::get_mipmapCount", Texture2D_get_mipmapCount),
    ZELVO_ICALL("Texture2D::INTERNAL_CALL_Internal_Create", Texture2D_Internal_Create),
    ZELVO_ICALL("Texture2D::get_format", Texture2D_get_format),
    ZELVO_ICALL("Texture2D::INTERNAL_CALL_SetPixel", Texture2D_SetPixel),
    ZELVO_ICALL("Texture2D::INTERNAL_CALL_GetPixel", Texture2D_GetPixel),
    ZELVO_ICALL("Texture2D::INTERNAL_CALL_GetPixelBilinear", Texture2D_GetPixelBilinear),
    ZELVO_ICALL("Texture2D::INTERNAL_CALL_SetPixels", Texture2D_SetPixels),
    ZELVO_ICALL("Texture2D::INTERNAL_CALL_LoadImage", Texture2D_LoadImage),
    ZELVO_ICALL("Texture2D::INTERNAL_CALL_GetPixels", Texture2D_GetPixels),
    ZELVO_ICALL("Texture2D::INTERNAL_CALL_Apply", Texture2D_Apply),
    ZELVO_ICALL("Texture2D::INTERNAL_CALL_Resize", Texture2D_Resize),
    ZELVO_ICALL("Texture2D::INTERNAL_CALL_Internal_ResizeWH", Texture2D_Internal_ResizeWH),
    ZELVO_ICALL("Texture2D::INTERNAL_CALL_PackTextures", Texture2D_PackTextures),
    ZELVO_ICALL("Texture2D::INTERNAL_CALL_ReadPixels", Texture2D_ReadPixels),
    ZELVO_ICALL("Texture2D::INTERNAL_CALL_EncodeToPNG", Texture2D_EncodeToPNG),
    ZELVO_ICALL("Cubemap::INTERNAL_CALL_SetPixel", Cubemap_SetPixel),
    ZELVO_ICALL("Cubemap::INTERNAL_CALL_GetPixel", Cubemap_GetPixel),
    ZELVO_ICALL("Cubemap::INTERNAL_CALL_Apply", Cubemap_Apply),
    ZELVO_ICALL("Cubemap::get_format", Cubemap_get_format),
    ZELVO_ICALL("Cubemap::INTERNAL_CALL_Internal_Create", Cubemap_Internal_Create),
    ZELVO_ICALL("RenderTexture::INTERNAL_CALL_Internal_CreateRenderTexture",
                RenderTexture_Internal_CreateRenderTexture),
    ZELVO_ICALL("RenderTexture::INTERNAL_CALL_GetTemporary", RenderTexture_GetTemporary),
    ZELVO_ICALL("RenderTexture::INTERNAL_CALL_ReleaseTemporary", RenderTexture_ReleaseTemporary),
    ZELVO_ICALL("RenderTexture::INTERNAL_CALL_Internal_GetWidth", RenderTexture_Internal_GetWidth),
    ZELVO_ICALL("RenderTexture::INTERNAL_CALL_Internal_SetWidth", RenderTexture_Internal_SetWidth),
    ZELVO_ICALL("RenderTexture::INTERNAL_CALL_Internal_GetHeight", RenderTexture_Internal_GetHeight),
    ZELVO_ICALL("RenderTexture::INTERNAL_CALL_Internal_SetHeight", RenderTexture_Internal_SetHeight),
    ZELVO_ICALL("RenderTexture::get_depth", RenderTexture_get_depth),
    ZELVO_ICALL("RenderTexture::set_depth", RenderTexture_set_depth),
    ZELVO_ICALL("RenderTexture::get_isPowerOfTwo", RenderTexture_get_isPowerOfTwo),
    ZELVO_ICALL("RenderTexture::set_isPowerOfTwo", RenderTexture_set_isPowerOfTwo),
    ZELVO_ICALL("RenderTexture::get_format", RenderTexture_get_format),
    ZELVO_ICALL("RenderTexture::set_format", RenderTexture_set_format),
    ZELVO_ICALL("RenderTexture::get_useMipMap", RenderTexture_get_useMipMap),
    ZELVO_ICALL("RenderTexture::set_useMipMap", RenderTexture_set_useMipMap),
    ZELVO_ICALL("RenderTexture::get_isCubemap", RenderTexture_get_isCubemap),
    ZELVO_ICALL("RenderTexture::set_isCubemap", RenderTexture_set_isCubemap),
    ZELVO_ICALL("RenderTexture::INTERNAL_CALL_Create", RenderTexture_Create),
    ZELVO_ICALL("RenderTexture::INTERNAL_CALL_Release", RenderTexture_Release),
    ZELVO_ICALL("RenderTexture::INTERNAL_CALL_IsCreated", RenderTexture_IsCreated),
    ZELVO_ICALL("RenderTexture::INTERNAL_CALL_SetGlobalShaderProperty",
                RenderTexture_SetGlobalShaderProperty),
    ZELVO_ICALL("RenderTexture::INTERNAL_CALL_SetBorderColor", RenderTexture_SetBorderColor),
    ZELVO_ICALL("RenderTexture::get_active", RenderTexture_get_active),
    ZELVO_ICALL("RenderTexture::set_active", RenderTexture_set_active),
    ZELVO_ICALL("RenderTexture::get_enabled", RenderTexture_get_enabled),
    ZELVO_ICALL("RenderTexture::set_enabled", RenderTexture_set_enabled),
    ZELVO_ICALL("RenderTexture::INTERNAL_CALL_Internal_GetTexelOffset",
                RenderTexture_Internal_GetTexelOffset),
    ZELVO_ICALL("MovieTexture::INTERNAL_CALL_Play", MovieTexture_Nothing),
    ZELVO_ICALL("MovieTexture::INTERNAL_CALL_Stop", MovieTexture_Nothing),
    ZELVO_ICALL("MovieTexture::INTERNAL_CALL_Pause", MovieTexture_Nothing),
    ZELVO_ICALL("MovieTexture::set_loop", MovieTexture_set_loop),
    ZELVO_ICALL("MovieTexture::get_loop", MovieTexture_False),
    ZELVO_ICALL("MovieTexture::get_isPlaying", MovieTexture_False),
    ZELVO_ICALL("MovieTexture::get_isReadyToPlay", MovieTexture_False),
    ZELVO_ICALL("MovieTexture::get_audioClip", MovieTexture_get_audioClip),
};
} // namespace

ZELVO_INTERNAL_CALL_TABLE(kBindingSlotGraphics, kTextureBindings);
