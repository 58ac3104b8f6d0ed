#pragma once
// The level's look: fog, ambient light, the default sky material, halo and flare strengths, the halo
// falloff texture and the spot cookie. It publishes fog and ambient as global shader properties and keeps
// the set of lights currently enabled in the level, which per-object light selection walks.
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Serialize/NonFiniteFileValues.h"

#include <map>

class Light;
struct LightBlock;
class Texture2D;
namespace Zelvo
{
class Material;
}

class RenderSettings : public LevelGameManager
{
    DECLARE_OBJECT_CLASS(RenderSettings, LevelGameManager)
    DECLARE_OBJECT_SERIALIZE(RenderSettings)
public:
    /// Keyed and ordered by the light's address; the bounds are the light's world bounds when filed.
    using LightSet = std::map<Light*, AABB>;

    explicit RenderSettings(int mode);
    ~RenderSettings() override;
    static void InitializeClass();
    static void CleanupClass() {}

    /// Publishes fog, ambient and the halo texture, turns device light 0 off and, unless loading from a
    /// file, refreshes every light's halo and flare.
    void AwakeAfterLoad(int mode) override;
    /// Fog density and halo strength are kept in [0, 1].
    void CheckConsistency() override;
    void Reset() override;

    void ApplyFogAndAmbient() const;
    void ApplyHaloTexture() const;
    void UpdateAllLightHalosAndFlares() const;
    /// 0 with fog off, else 1 − e^(−(density · distance)²).
    float GetFogFactor(float distance) const;

    void AddLight(Light& light);
    void RemoveLight(Light& light);
    void UpdateLightBounds(Light& light);
    const LightSet& GetLights() const { return m_Lights; }
    /// The object's ambient (scene ambient plus a quarter of the block's folded colour) into the global
    /// shader properties and, halved, the device's global ambient.
    void ApplyObjectAmbient(const LightBlock& block, const ColorRGBAf& materialColor) const;

    bool GetUseFog() const { return m_Fog; }
    int GetFogMode() const { return m_FogMode; }
    const ColorRGBAf& GetFogColor() const { return m_FogColor; }
    float GetFogDensity() const { return m_FogDensity; }
    float GetFogStart() const { return m_FogStart; }
    float GetFogEnd() const { return m_FogEnd; }
    const ColorRGBAf& GetAmbientLight() const { return m_AmbientLight; }
    float GetHaloStrength() const { return m_HaloStrength; }
    float GetFlareStrength() const { return m_FlareStrength; }
    Zelvo::Material* GetSkyboxMaterial() const;
    int GetSkyboxMaterialID() const { return m_SkyboxMaterial.GetInstanceID(); }

    // Setters of the scripting API. Colours, density and strengths refuse a value that is no finite number
    // with a line and keep the old one.
    void SetUseFog(bool fog);
    void SetFogColor(const ColorRGBAf& color);
    /// Not clamped.
    void SetFogDensity(float density);
    void SetAmbientLight(const ColorRGBAf& color);
    void SetHaloStrength(float strength);
    void SetFlareStrength(float strength);
    void SetSkyboxMaterial(int materialID);

private:
    LightSet m_Lights;
    ColorRGBAf m_AmbientLight;
    float m_HaloStrength;
    float m_FlareStrength;
    bool m_Fog;
    int m_FogMode;
    ColorRGBAf m_FogColor;
    float m_FogStart;
    float m_FogEnd;
    float m_FogDensity;
    PPtr<Texture2D> m_SpotCookie;
    PPtr<Texture2D> m_HaloTexture;
    PPtr<Zelvo::Material> m_SkyboxMaterial;
    NonFiniteFileValues m_FileValues;
};

/// The render settings of the loaded level, or null.
RenderSettings* GetRenderSettings();
