/*
 * Adapts the 2D texture to cubemaps, volumes and rectangles, which all keep their pixels in the
 * base class's single buffer. InitTexture checks the shape first and then lets Texture2D allocate,
 * so a refused size never reaches the base class. UploadToGfxDevice passes the whole buffer to the
 * device under the instance ID and then applies the sampling settings.
 */
#include "Runtime/Graphics/CubemapTexture.h"

#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Utilities/LogAssert.h"

IMPLEMENT_OBJECT_CLASS(Cubemap);
IMPLEMENT_OBJECT_CLASS(Texture3D);
IMPLEMENT_OBJECT_CLASS(TextureRect);

// The image count argument is ignored and six faces are always requested.
bool Cubemap::InitTexture(int width, int height, int format, int flags, int /*imageCount*/)
{
    if (!IsPowerOfTwo(width) || !IsPowerOfTwo(height))
    {
        ZELVO_LOG("Texture has non-power of two size", kLogError, GetInstanceID());
        return false;
    }
    if (width != height)
    {
        ZELVO_LOG("Cubemap faces must be square", kLogError, GetInstanceID());
        return false;
    }
    SetDirty();
    return Texture2D::InitTexture(width, width, format, flags, 6);
}

void Cubemap::UploadToGfxDevice(int /*imageIndex*/, bool /*reload*/)
{
    if (!gDeviceCapabilities.hasCubeMaps || gGfxDevice == nullptr)
        return;
    if (GetGLWidth() != GetGLHeight() || m_ImageCount != 6)
        ErrorString("GetGLWidth() != GetGLHeight() || m_ImageCount != 6");
    gGfxDevice->UploadTextureCube(GetInstanceID(), m_TexData, m_CompleteImageSize, GetTextureFormat(),
                                  CountUploadMipmaps());
    // Overrides whatever wrap mode was set, on every upload, so that filtering at a face's border
    // does not pull in its opposite edge.
    m_TextureSettings.m_WrapMode = kTexWrapClamp;
    ApplySettings();
}

bool Texture3D::InitTexture(int width, int height, int format, int flags, int depth)
{
    if (!IsPowerOfTwo(width) || !IsPowerOfTwo(height) || !IsPowerOfTwo(depth))
    {
        ZELVO_LOG("Texture has non-power of two size", kLogError, GetInstanceID());
        return false;
    }
    return Texture2D::InitTexture(width, height, format, flags, depth);
}

// The image count serves as the depth. All slices go up in one call, which is why the image index
// is ignored.
void Texture3D::UploadToGfxDevice(int /*imageIndex*/, bool /*reload*/)
{
    if (gGfxDevice == nullptr)
        return;
    // Without mipmaps only the base level is announced; otherwise the depth counts as a side too.
    const int mipCount = m_MipMap ? MipLevelCount(GetGLWidth(), GetGLHeight(), m_ImageCount) : 1;
    gGfxDevice->UploadTexture3D(GetInstanceID(), m_TexData, GetGLWidth(), GetGLHeight(), m_ImageCount,
                                GetTextureFormat(), mipCount);
    ApplySettings();
}

bool TextureRect::InitTexture(int width, int height, int format, int flags, int imageCount)
{
    if (!IsPowerOfTwo(width) || !IsPowerOfTwo(height))
    {
        ZELVO_LOG("Texture has non-power of two size", kLogError, GetInstanceID());
        return false;
    }
    return Texture2D::InitTexture(width, height, format, flags, imageCount);
}

void TextureRect::UploadToGfxDevice(int /*imageIndex*/, bool /*reload*/)
{
    if (gGfxDevice == nullptr)
        return;
    gGfxDevice->UploadTextureRect(GetInstanceID(), m_TexData, GetGLWidth(), GetGLHeight(),
                                  GetTextureFormat());
    m_TextureSettings.m_WrapMode = kTexWrapClamp;
    ApplySettings();
}
