/*
 * Keeps the description of textures that can be rendered into, creates and frees their device
 * surfaces, and switches the render target. SetActive is the centre: it creates a missing surface
 * on demand, hands it to the device and records the texture as active, falling back to the screen
 * when there is no surface. A set of all live objects lets ReleaseAll reach them, and hooks
 * installed during static initialization let camera and scene loading code call in. Apart from the
 * power-of-two setting, the description can be changed through its setters only while no surface
 * exists.
 */
#include "Runtime/Graphics/RenderTexture.h"

#include "Runtime/Camera/RenderTargetHooks.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Serialize/SaveAndLoadHelper.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Shaders/TexEnv.h"
#include "Runtime/Utilities/LogAssert.h"

IMPLEMENT_OBJECT_CLASS(RenderTexture);

namespace
{
constexpr UInt32 kMetaNotEditable = 16;

// A local static, so the set exists as soon as the first constructor asks for it, whatever the
// order of static initialization.
std::set<RenderTexture*>& AllRenderTextures()
{
    static std::set<RenderTexture*> textures;
    return textures;
}

// Null stands for the screen. SetActive sets it, and Release clears it when the active texture
// loses its surface.
RenderTexture* gActiveRenderTexture = nullptr;
bool gRenderTexturesEnabled = true;
GlobalTexturePropertyFunction gGlobalTextureProperty = nullptr;

class RenderTextureTargetHooks : public RenderTargetHooks
{
public:
    // An ID that belongs to an object of another class gives null, so the cast is never made on
    // the wrong type.
    RenderTexture* ResolveRenderTexture(int instanceID) override
    {
        Object* object = Object::IDToPointer(instanceID);
        return Object::DerivesFromClass(object, ClassID(RenderTexture)) ? static_cast<RenderTexture*>(object)
                                                                        : nullptr;
    }
    int GetWidth(RenderTexture& texture) override { return texture.GetWidth(); }
    int GetHeight(RenderTexture& texture) override { return texture.GetHeight(); }
    bool IsCubemap(RenderTexture& texture) override { return texture.GetIsCubemap(); }
    void SetActive(RenderTexture* texture, int face) override { RenderTexture::SetActive(texture, face); }
    RenderTexture* GetActive() override { return RenderTexture::GetActive(); }
};

RenderTextureTargetHooks gTargetHooks;
// The comma expression is there for its side effects: both registrations run before the constant
// becomes true.
const bool gHooksInstalled =
    (SetRenderTargetHooks(&gTargetHooks),
     GetSceneLoadingServices().releaseAllRenderTextures = &RenderTexture::ReleaseAll, true);
} // namespace

void SetGlobalTexturePropertyFunction(GlobalTexturePropertyFunction function)
{
    gGlobalTextureProperty = function;
}

GlobalTexturePropertyFunction GetGlobalTexturePropertyFunction()
{
    return gGlobalTextureProperty;
}

RenderTexture::RenderTexture(int mode) : Texture(mode)
{
    m_TextureSettings.m_WrapMode = kTexWrapClamp;
    AllRenderTextures().insert(this);
}

RenderTexture::~RenderTexture()
{
    // Also clears gActiveRenderTexture if it points here; otherwise it would dangle.
    Release();
    AllRenderTextures().erase(this);
}

const std::set<RenderTexture*>& RenderTexture::GetAllRenderTextures()
{
    return AllRenderTextures();
}

// A cube map answers 4 even though it must be a power of two as well, so that test comes first.
int RenderTexture::GetDimension() const
{
    if (m_IsCubemap)
        return 4;
    return m_IsPowerOfTwo ? 2 : 5;
}

// Picks the nearer neighbour, and the larger on a tie. With 128 as the next power, 90 is 26 above
// 64 and 38 below 128 and gives 64; 96 is 32 from both and gives 128.
int RenderTexture::ClosestPowerOfTwo(int value)
{
    const int n = NextPowerOfTwo(value);
    return value - n / 2 < n - value ? n / 2 : n;
}

// Where the device supports other sizes, coordinates are scaled to pixels: 300 x 200 gets the
// scale 300, 200 and a texel of 1. Otherwise the scale is 1 and a width of 256 gets a texel of
// 1/256. A zero side gives 1 instead of a division by zero.
void RenderTexture::UpdateTexelSize()
{
    if (!m_IsPowerOfTwo && gGfxDevice != nullptr && gGfxDevice->m_NpotRenderTextures)
    {
        m_UVScaleX = static_cast<float>(m_Width);
        m_UVScaleY = static_cast<float>(m_Height);
        NotifyUVScaleChanged();
        m_TexelSizeX = m_TexelSizeY = 1.0f;
        return;
    }
    m_UVScaleX = m_UVScaleY = 1.0f;
    NotifyUVScaleChanged();
    m_TexelSizeX = m_Width != 0 ? 1.0f / m_Width : 1.0f;
    m_TexelSizeY = m_Height != 0 ? 1.0f / m_Height : 1.0f;
}

// Brings loaded values into a state CreateSurface can accept. The order matters: sides are raised
// to at least 1, then rounded, and a cube map copies the width after rounding, so both sides end
// equal.
void RenderTexture::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    if (m_Width < 2)
        m_Width = 1;
    if (m_Height < 2)
        m_Height = 1;
    if (m_IsPowerOfTwo)
    {
        m_Width = ClosestPowerOfTwo(m_Width);
        m_Height = ClosestPowerOfTwo(m_Height);
    }
    // Depth textures get neither mip maps nor, below, any wrap mode but clamp.
    if (m_ColorFormat == kRTFormatDepth)
        m_MipMap = false;
    if (m_IsCubemap)
        m_Height = m_Width;
    if ((!m_IsPowerOfTwo && m_TextureSettings.m_WrapMode == kTexWrapRepeat) ||
        m_ColorFormat == kRTFormatDepth)
        m_TextureSettings.m_WrapMode = kTexWrapClamp;
    // Last, because it works from the corrected size.
    UpdateTexelSize();
}

void RenderTexture::ApplySettings()
{
    m_TextureSettings.Apply(GetInstanceID(), GetDimension(), m_MipMap, m_ColorFormat == kRTFormatDepth);
    NotifyMipBiasChanged();
}

bool RenderTexture::IsEnabled()
{
    return gDeviceCapabilities.renderTexturesSupported && gRenderTexturesEnabled;
}

// Switching off returns to the screen and frees the surfaces. Switching on creates nothing; a
// texture gets its surface when next made active or created.
void RenderTexture::SetEnabled(bool enabled)
{
    if (!enabled)
    {
        SetActive(nullptr, -1);
        ReleaseAll();
    }
    gRenderTexturesEnabled = enabled;
}

bool RenderTexture::Create()
{
    // Being disabled does not count as a refusal: the flag stays as it was, so SetActive may still
    // try later.
    if (!IsEnabled())
        return false;
    m_CreationRefused = !CreateSurface();
    return !m_CreationRefused;
}

bool RenderTexture::CreateSurface()
{
    // The old surface goes first, so a failure further down leaves the texture without one.
    if (gGfxDevice != nullptr)
        gGfxDevice->DestroyRenderTexture(m_RenderSurface);
    m_RenderSurface = nullptr;
    m_SecondarySurface = nullptr;
    if (m_IsPowerOfTwo && (!IsPowerOfTwo(m_Width) || !IsPowerOfTwo(m_Height)))
    {
        ErrorString("RenderTexture.Create failed: width or height is not a power of two");
        return false;
    }
    if (m_Width <= 0 || m_Height <= 0)
    {
        ErrorString("RenderTexture.Create failed: width & height must be larger than 0");
        return false;
    }
    if (m_IsCubemap && (!m_IsPowerOfTwo || m_Width != m_Height))
    {
        ErrorString(
            "RenderTexture.Create failed: cube maps must be power of two and width must match height");
        return false;
    }
    const int maxSize = gDeviceCapabilities.maxRenderTextureSize;
    const char* const kTooLarge =
        "RenderTexture.Create failed: width and height must be smaller than max Render Texture Size";
    // The reduced size replaces the texture's own: with a limit of 2048, 4096 x 1024 becomes 2048
    // x 512. The floor of 4 can also raise a side, as 4096 x 2 becomes 2048 x 4. Other textures
    // are refused instead of shrunk.
    if (m_IsPowerOfTwo)
    {
        // Halving stops at 4 a side; a limit below that cannot be met at all.
        while (m_Width > maxSize || m_Height > maxSize)
        {
            if (m_Width <= 4 && m_Height <= 4)
            {
                ErrorString(kTooLarge);
                return false;
            }
            m_Width = std::max(m_Width / 2, 4);
            m_Height = std::max(m_Height / 2, 4);
        }
    }
    else if (m_Width > maxSize || m_Height > maxSize)
    {
        ErrorString(kTooLarge);
        return false;
    }
    m_RenderSurface = gGfxDevice != nullptr
                          ? gGfxDevice->CreateRenderTexture(m_Width, m_Height, m_ColorFormat, m_DepthFormat)
                          : nullptr;
    if (m_RenderSurface == nullptr)
    {
        ErrorString("RenderTexture.Create failed");
        return false;
    }
    ApplySettings();
    // Repeated here because halving may have changed the size.
    UpdateTexelSize();
    return true;
}

void RenderTexture::Release()
{
    if (gActiveRenderTexture == this)
    {
        ErrorString("Releasing render texture that is set to be RenderTexture.active!");
        gActiveRenderTexture = nullptr;
    }
    if (m_RenderSurface != nullptr)
    {
        if (gGfxDevice != nullptr)
            gGfxDevice->DestroyRenderTexture(m_RenderSurface);
        m_RenderSurface = nullptr;
        m_SecondarySurface = nullptr;
    }
}

void RenderTexture::ReleaseAll()
{
    // Going back to the screen first means that, with a device present, Release finds no active
    // texture to complain about.
    SetActive(nullptr, -1);
    // Release leaves the set itself alone, so the iteration stays valid.
    for (RenderTexture* texture : AllRenderTextures())
        texture->Release();
}

void RenderTexture::SetActive(RenderTexture* rt, int face)
{
    void* surface = nullptr;
    if (IsEnabled() && rt != nullptr)
    {
        // A texture refused before is not tried again, which keeps a camera from logging the same
        // error each frame.
        if (rt->m_RenderSurface == nullptr && !rt->m_CreationRefused)
            rt->Create();
        surface = rt->m_RenderSurface;
        if (surface == nullptr)
            rt = nullptr;
    }
    else
        rt = nullptr;
    if (gGfxDevice == nullptr)
        return;
    void* previous = gGfxDevice->GetActiveRenderTarget();
    gGfxDevice->SetRenderTarget(surface);
    (void)face;
    // The target is the same as before, so the active texture, viewport and projection stay
    // untouched.
    if (surface == previous)
        return;
    // Recorded just when the device really took the surface, so GetActive does not name a target
    // that was turned down.
    if (gGfxDevice->GetActiveRenderTarget() == surface)
        gActiveRenderTexture = rt;
    if (rt != nullptr)
    {
        // The viewport covers the whole texture, and the projection is flipped unless the device
        // keeps render textures upright. Neither is set here when the screen becomes the target.
        gGfxDevice->SetViewport(0, 0, rt->m_Width, rt->m_Height);
        gGfxDevice->SetInvertProjection(!gGfxDevice->m_RenderTexturesUpright);
    }
}

RenderTexture* RenderTexture::GetActive()
{
    return gActiveRenderTexture;
}

int RenderTexture::GetActiveFace()
{
    return gGfxDevice != nullptr ? gGfxDevice->GetActiveRenderTargetFace() : -1;
}

// Like the other setters, clears the refusal, since the new description may succeed where the old
// one failed. The two size setters also refresh the texel size, which the format setters do not
// affect.
void RenderTexture::SetWidth(int width)
{
    if (IsCreated())
    {
        ErrorString("Resizing of render texture that is loaded not supported!");
        return;
    }
    m_Width = width;
    m_CreationRefused = false;
    UpdateTexelSize();
}

void RenderTexture::SetHeight(int height)
{
    if (IsCreated())
    {
        ErrorString("Resizing of render texture that is loaded not supported!");
        return;
    }
    m_Height = height;
    m_CreationRefused = false;
    UpdateTexelSize();
}

void RenderTexture::SetColorFormat(int format)
{
    if (IsCreated())
    {
        ErrorString("Changing format of render texture that is loaded not supported!");
        return;
    }
    m_ColorFormat = format;
    m_CreationRefused = false;
}

void RenderTexture::SetDepthFormat(int format)
{
    if (IsCreated())
    {
        ErrorString("Setting depth of render texture that is loaded not supported!");
        return;
    }
    m_DepthFormat = format;
    m_CreationRefused = false;
}

// Does not adjust the sides; CreateSurface refuses a cube map whose width and height differ.
void RenderTexture::SetIsCubemap(bool cubemap)
{
    if (IsCreated())
    {
        ErrorString("Setting cubemap mode of render texture that is loaded not supported!");
        return;
    }
    m_IsCubemap = cubemap;
    m_CreationRefused = false;
}

void RenderTexture::SetMipMap(bool mipMap)
{
    if (IsCreated())
    {
        ErrorString("Setting mipmap mode of render texture that is loaded not supported!");
        return;
    }
    // On a device without mip maps for render textures the request is quietly stored as false.
    m_MipMap = mipMap && gDeviceCapabilities.renderTextureMipMapsSupported;
    m_CreationRefused = false;
}

// Allowed while a surface exists: the surface is rebuilt under the new rule. Release also takes
// the texture out of the active role, and Create does not make it active again. The size is kept
// as it is and checked by CreateSurface.
void RenderTexture::SetIsPowerOfTwo(bool powerOfTwo)
{
    if (powerOfTwo == m_IsPowerOfTwo)
        return;
    m_IsPowerOfTwo = powerOfTwo;
    m_CreationRefused = false;
    SetDirty();
    if (IsCreated())
    {
        Release();
        Create();
    }
}

Tintvault::TexEnv* RenderTexture::SetGlobalShaderProperty(int propertyName)
{
    if (gGlobalTextureProperty == nullptr)
        return nullptr;
    Tintvault::TexEnv* env = gGlobalTextureProperty(propertyName, this);
    // A matrix set for this property earlier is dropped, so it does not carry over to this
    // texture.
    if (env != nullptr)
        env->ResetMatrix();
    return env;
}

template <class TransferFunction>
void RenderTexture::Transfer(TransferFunction& transfer)
{
    // The base class goes first, and the order of the fields is part of the stored layout, as is
    // the alignment after the three bools. The surfaces and the refusal flag are runtime state and
    // are not stored.
    Super::Transfer(transfer);
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_DepthFormat, "m_DepthFormat");
    transfer.Transfer(m_ColorFormat, "m_ColorFormat");
    transfer.Transfer(m_IsPowerOfTwo, "m_IsPowerOfTwo", kMetaNotEditable);
    transfer.Transfer(m_IsCubemap, "m_IsCubemap");
    transfer.Transfer(m_MipMap, "m_MipMap");
    transfer.Align();
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
}

IMPLEMENT_OBJECT_SERIALIZE(RenderTexture)
