/*
 * Keeps the lightmap list together with a parallel array of texture instance IDs, rebuilt after
 * loading and whenever the list is replaced, so that a lookup by index only reads an integer.
 */
#include "Runtime/Camera/LightmapSettings.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

template <class TransferFunction>
void LightmapData::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Lightmap);
}

IMPLEMENT_OBJECT_CLASS(LightmapSettings);
IMPLEMENT_OBJECT_SERIALIZE(LightmapSettings)

LightmapSettings::LightmapSettings(int mode) : Super(mode) {}

LightmapSettings::~LightmapSettings() = default;

template <class TransferFunction>
void LightmapSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Lightmaps);
}

void LightmapSettings::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    RebuildLightmapIDs();
}

void LightmapSettings::RebuildLightmapIDs()
{
    // Zeros come first so that a texture that cannot be had still keeps its place: with the second
    // of three missing, the third stays at index 2.
    m_LightmapIDs.assign(m_Lightmaps.size(), 0);
    for (size_t i = 0; i < m_Lightmaps.size(); ++i)
    {
        Texture2D* texture = m_Lightmaps[i].m_Lightmap.Get();
        m_LightmapIDs[i] = texture != nullptr ? texture->GetInstanceID() : 0;
    }
}

void LightmapSettings::SetLightmaps(const std::vector<LightmapData>& lightmaps)
{
    m_Lightmaps = lightmaps;
    RebuildLightmapIDs();
}

int LightmapSettings::GetLightmapTextureID(int index) const
{
    // 255 has no case of its own; it yields 0 as long as the list holds no more than 255 entries.
    if (index < 0 || static_cast<size_t>(index) >= m_LightmapIDs.size())
        return 0;
    return m_LightmapIDs[static_cast<size_t>(index)];
}

LightmapSettings* GetLightmapSettings()
{
    return static_cast<LightmapSettings*>(GetManagerFromTable(kLightmapSettingsSlot));
}
