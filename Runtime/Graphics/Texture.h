#pragma once
// Texture: the abstract base of every texture asset (2D textures, cubemaps, 3D and rectangle textures,
// render textures). It owns the sampling settings, sends them to the device under the texture's GL name
// (its instance ID), tells the texture environments that refer to it when values they cache change, and
// holds the process-wide anisotropic filtering mode and master texture limit.

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Graphics/TextureSettings.h"

#include <vector>

class ImageReference;
namespace Tintvault
{
class TexEnv;
}

enum AnisotropicFilteringMode
{
    kAnisoDisable = 0,
    kAnisoEnable = 1,
    kAnisoForce = 2
};

class Texture : public NamedObject
{
    DECLARE_OBJECT_CLASS(Texture, NamedObject)
    DECLARE_OBJECT_SERIALIZE(Texture)

public:
    explicit Texture(int mode);
    ~Texture() override;

    /// 2 two-dimensional, 3 three-dimensional, 4 cube, 5 rectangle.
    virtual int GetDimension() const = 0;
    /// Copies one image, scaled and converted to the target's size and format.
    virtual bool ExtractImage(const ImageReference& target, int imageIndex) = 0;
    /// Size of the stored pixel data.
    virtual int GetDataWidth() const = 0;
    virtual int GetDataHeight() const = 0;
    virtual int GetUnscaledTextureID() const { return GetInstanceID(); }
    /// Size of the image as uploaded.
    virtual int GetGLWidth() const { return GetDataWidth(); }
    virtual int GetGLHeight() const { return GetDataHeight(); }
    virtual void ApplySettings();
    virtual bool HasMipMap() const { return false; }
    /// Uploads again (the master texture limit changed).
    virtual void ReloadToGfxDevice() = 0;

    /// The GL name the texture is drawn under.
    int GetTextureID() const { return GetInstanceID(); }

    const TextureSettings& GetSettings() const { return m_TextureSettings; }
    TextureSettings& GetSettings() { return m_TextureSettings; }
    int GetFilterMode() const { return m_TextureSettings.m_FilterMode; }
    int GetWrapMode() const { return m_TextureSettings.m_WrapMode; }
    int GetAnisoLevel() const { return m_TextureSettings.m_Aniso; }
    float GetMipMapBias() const { return m_TextureSettings.m_MipBias; }
    /// Each stores a different value, applies the settings and marks the texture dirty.
    void SetFilterMode(int mode);
    void SetWrapMode(int mode);
    void SetAnisoLevel(int level);
    /// Always stores, applies and marks dirty.
    void SetMipMapBias(float bias);

    float GetUVScaleX() const { return m_UVScaleX; }
    float GetUVScaleY() const { return m_UVScaleY; }
    float GetTexelSizeX() const { return m_TexelSizeX; }
    float GetTexelSizeY() const { return m_TexelSizeY; }

    /// The texture environments that currently refer to this texture; they add and remove themselves.
    void AddTexEnvUser(Tintvault::TexEnv* env);
    void RemoveTexEnvUser(Tintvault::TexEnv* env);
    const std::vector<Tintvault::TexEnv*>& GetTexEnvUsers() const { return m_TexEnvUsers; }
    /// Copies the UV scale into every user and bumps its change counter.
    void NotifyUVScaleChanged();
    /// Copies the mip bias into every user and bumps its change counter.
    void NotifyMipBiasChanged();

    static void SetAnisotropicFilteringMode(int mode);
    static int GetAnisotropicFilteringMode();
    /// How many top mip levels every upload skips; a change re-uploads every loaded texture.
    static void SetMasterTextureLimit(int limit);
    static int GetMasterTextureLimit();

protected:
    TextureSettings m_TextureSettings;
    float m_UVScaleX = 1.0f;
    float m_UVScaleY = 1.0f;
    float m_TexelSizeX = 1.0f;
    float m_TexelSizeY = 1.0f;

private:
    std::vector<Tintvault::TexEnv*> m_TexEnvUsers;
};
