#pragma once
// The level's lightmap textures. A renderer names its lightmap by index (255 for none); the render loop
// turns the index into a texture instance ID here.
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"

#include <vector>

class Texture2D;

struct LightmapData
{
    static const char* GetTypeString() { return "LightmapData"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    PPtr<Texture2D> m_Lightmap;
};

class LightmapSettings : public LevelGameManager
{
    DECLARE_OBJECT_CLASS(LightmapSettings, LevelGameManager)
    DECLARE_OBJECT_SERIALIZE(LightmapSettings)
public:
    explicit LightmapSettings(int mode);
    ~LightmapSettings() override;

    void AwakeAfterLoad(int mode) override;
    /// One instance ID per lightmap entry, 0 where the texture cannot be had.
    void RebuildLightmapIDs();
    void SetLightmaps(const std::vector<LightmapData>& lightmaps);
    const std::vector<LightmapData>& GetLightmaps() const { return m_Lightmaps; }
    /// The texture instance ID for a renderer's lightmap index; 0 beyond the list (and for 255, none).
    int GetLightmapTextureID(int index) const;

private:
    std::vector<int> m_LightmapIDs;
    std::vector<LightmapData> m_Lightmaps;
};

/// The lightmap settings of the loaded level, or null.
LightmapSettings* GetLightmapSettings();
