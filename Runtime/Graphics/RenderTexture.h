#pragma once
// RenderTexture: a texture that cameras and passes render into. It owns its size and format, validates
// them, asks the device for a render surface and makes itself (or the screen) the current target. This
// device makes no render surfaces, so creation always fails and rendering goes to the screen; the class is
// complete, serializable and scriptable all the same.
#include "Runtime/Graphics/Texture.h"

#include <set>

namespace Tintvault
{
class TexEnv;
}

enum RenderTextureColorFormat
{
    kRTFormatColor = 0,
    kRTFormatDepth = 1
};

class RenderTexture : public Texture
{
    DECLARE_OBJECT_CLASS(RenderTexture, Texture)
    DECLARE_OBJECT_SERIALIZE(RenderTexture)

public:
    explicit RenderTexture(int mode);
    ~RenderTexture() override;

    void AwakeAfterLoad(int mode) override;

    int GetDimension() const override;
    bool ExtractImage(const ImageReference&, int) override { return false; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    bool HasMipMap() const override { return m_MipMap; }
    void ReloadToGfxDevice() override {}
    void ApplySettings() override;

    /// Validates the description and asks the device for a surface; false (logged) when that fails.
    bool Create();
    void Release();
    bool IsCreated() const { return m_RenderSurface != nullptr; }

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetColorFormat() const { return m_ColorFormat; }
    int GetDepthFormat() const { return m_DepthFormat; }
    bool GetIsPowerOfTwo() const { return m_IsPowerOfTwo; }
    bool GetIsCubemap() const { return m_IsCubemap; }
    bool GetMipMap() const { return m_MipMap; }
    // Each is refused (logged) once the texture has a surface.
    void SetWidth(int width);
    void SetHeight(int height);
    void SetColorFormat(int format);
    void SetDepthFormat(int format);
    void SetIsCubemap(bool cubemap);
    void SetMipMap(bool mipMap);
    /// Recreates the surface when one exists.
    void SetIsPowerOfTwo(bool powerOfTwo);

    /// Puts the texture into the global texture properties under that name; the environment, or null
    /// while no property sheet is installed.
    Tintvault::TexEnv* SetGlobalShaderProperty(int propertyName);
    void UpdateTexelSize();

    static int ClosestPowerOfTwo(int value);
    static bool IsEnabled();
    static void SetEnabled(bool enabled);
    /// rt null (or not creatable) makes the screen the target.
    static void SetActive(RenderTexture* rt, int face);
    static RenderTexture* GetActive();
    static int GetActiveFace();
    static void ReleaseAll();
    static const std::set<RenderTexture*>& GetAllRenderTextures();

private:
    bool CreateSurface();

    int m_Width = 256;
    int m_Height = 256;
    int m_ColorFormat = kRTFormatColor;
    int m_DepthFormat = 2;
    bool m_IsPowerOfTwo = false;
    bool m_IsCubemap = false;
    bool m_MipMap = false;
    void* m_RenderSurface = nullptr;
    void* m_SecondarySurface = nullptr;
    // The last creation failed: making the texture the target does not try (and log) again until its
    // description changes or a script asks for the surface itself.
    bool m_CreationRefused = false;
};

/// How the global property sheet takes a texture (installed by the shader library): the environment of
/// that property now showing the texture.
using GlobalTexturePropertyFunction = Tintvault::TexEnv* (*)(int propertyName, Texture* texture);
void SetGlobalTexturePropertyFunction(GlobalTexturePropertyFunction function);
GlobalTexturePropertyFunction GetGlobalTexturePropertyFunction();
