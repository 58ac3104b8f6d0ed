/*
 * Holds the sampling state that textures share and passes changes on. A setter stores the value,
 * sends the settings to the device through the virtual ApplySettings and marks the object dirty.
 * Texture environments register themselves and receive copies of the UV scale and mip bias, with a
 * counter raised to show the change. The two process-wide settings walk the loaded textures when
 * they change, one to apply settings again, the other to upload again.
 */
#include "Runtime/Graphics/Texture.h"

#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Shaders/TexEnv.h"

#include <algorithm>

IMPLEMENT_OBJECT_CLASS(Texture);

namespace
{
int gAnisotropicFilteringMode = kAnisoEnable;
int gMasterTextureLimit = 0;
} // namespace

Texture::Texture(int mode) : NamedObject(mode)
{
    m_TextureSettings.Reset();
}

Texture::~Texture()
{
    // Environments keep a raw reference; they must not reach a texture that is gone.
    for (Tintvault::TexEnv* env : m_TexEnvUsers)
    {
        // An environment that has since moved on to another texture's ID keeps its reference.
        if (env->textureID == GetInstanceID())
        {
            env->textureID = 0;
            env->texture = 0;
        }
    }
    m_TexEnvUsers.clear();
}

template <class TransferFunction>
void Texture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(Texture)

void Texture::ApplySettings()
{
    m_TextureSettings.Apply(GetInstanceID(), GetDimension(), HasMipMap(), false);
    NotifyMipBiasChanged();
}

void Texture::SetFilterMode(int mode)
{
    // An unchanged value costs no device call and does not mark the texture dirty.
    if (m_TextureSettings.m_FilterMode == mode)
        return;
    m_TextureSettings.m_FilterMode = mode;
    ApplySettings();
    SetDirty();
}

void Texture::SetWrapMode(int mode)
{
    if (m_TextureSettings.m_WrapMode == mode)
        return;
    m_TextureSettings.m_WrapMode = mode;
    ApplySettings();
    SetDirty();
}

void Texture::SetAnisoLevel(int level)
{
    if (m_TextureSettings.m_Aniso == level)
        return;
    m_TextureSettings.m_Aniso = level;
    ApplySettings();
    SetDirty();
}

void Texture::SetMipMapBias(float bias)
{
    m_TextureSettings.m_MipBias = bias;
    ApplySettings();
    SetDirty();
}

void Texture::AddTexEnvUser(Tintvault::TexEnv* env)
{
    // Registering twice adds no second entry, so one notification raises an environment's counter
    // once.
    if (env != nullptr && std::find(m_TexEnvUsers.begin(), m_TexEnvUsers.end(), env) == m_TexEnvUsers.end())
        m_TexEnvUsers.push_back(env);
}

void Texture::RemoveTexEnvUser(Tintvault::TexEnv* env)
{
    m_TexEnvUsers.erase(std::remove(m_TexEnvUsers.begin(), m_TexEnvUsers.end(), env), m_TexEnvUsers.end());
}

void Texture::NotifyUVScaleChanged()
{
    for (Tintvault::TexEnv* env : m_TexEnvUsers)
    {
        env->uvScaleX = m_UVScaleX;
        env->uvScaleY = m_UVScaleY;
        env->changeCount++;
    }
}

void Texture::NotifyMipBiasChanged()
{
    for (Tintvault::TexEnv* env : m_TexEnvUsers)
    {
        env->lodBias = m_TextureSettings.m_MipBias;
        env->changeCount++;
    }
}

void Texture::SetAnisotropicFilteringMode(int mode)
{
    if (mode == gAnisotropicFilteringMode)
        return;
    gAnisotropicFilteringMode = mode;
    switch (mode)
    {
    case kAnisoDisable:
        TextureSettings::SetAnisoLimits(1, 1);
        break;
    case kAnisoForce:
        TextureSettings::SetAnisoLimits(9, 16);
        break;
    // Covers kAnisoEnable and also a value outside the enum, which is still stored as the mode.
    default:
        TextureSettings::SetAnisoLimits(1, 16);
        break;
    }
    std::vector<Object*> textures;
    Object::FindAllDerivedObjectPointers(ClassID(Texture), &textures);
    for (Object* object : textures)
        static_cast<Texture*>(object)->ApplySettings();
}

int Texture::GetAnisotropicFilteringMode()
{
    return gAnisotropicFilteringMode;
}

void Texture::SetMasterTextureLimit(int limit)
{
    if (limit == gMasterTextureLimit)
        return;
    // Stored before the reloads, since uploads read the limit through GetMasterTextureLimit.
    gMasterTextureLimit = limit;
    std::vector<int> ids;
    // IDs are gathered instead of pointers, so a texture that goes away during the loop resolves
    // to null and is skipped.
    Object::FindAllDerivedObjects(ClassID(Texture), &ids);
    for (int id : ids)
    {
        if (Texture* texture = static_cast<Texture*>(Object::IDToPointer(id)))
            texture->ReloadToGfxDevice();
    }
}

int Texture::GetMasterTextureLimit()
{
    return gMasterTextureLimit;
}
