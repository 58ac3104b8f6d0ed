/*
 * Carries a level's fog, ambient, sky, halo and flare values from storage or script to where
 * drawing picks them up. Values arrive by two routes: Transfer reads them from a file, puts
 * defaults in place of non-finite numbers and leaves publishing to AwakeAfterLoad, while a setter
 * such as SetFogColor checks, stores, marks the object dirty and publishes at once. Fog and
 * ambient go out as properties on global sheet 0, and strength changes go out by refreshing the
 * halo and flare of each light. The set of lights is separate state, changed through AddLight,
 * RemoveLight and UpdateLightBounds alone.
 */
#include "Runtime/Camera/RenderSettings.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr int kFogExp2 = 3;

void SetGlobalColor(int id, const ColorRGBAf& color)
{
    // Without a global sheet the value is dropped, not queued, so it has to be published again
    // once the sheet exists.
    if (Tintvault::PropertySheet* sheet = Tintvault::GetGlobalPropertySheet(0))
        sheet->SetVectorXYZW(id, color.r, color.g, color.b, color.a);
}

void SetGlobalFloat(const char* name, float value)
{
    if (Tintvault::PropertySheet* sheet = Tintvault::GetGlobalPropertySheet(0))
        sheet->SetFloat(FastPropertyName(name).index, value);
}

void SetGlobalTexture(const char* name, int textureID)
{
    if (Tintvault::PropertySheet* sheet = Tintvault::GetGlobalPropertySheet(0))
        sheet->SetTexture(FastPropertyName(name).index, textureID);
}
} // namespace

IMPLEMENT_OBJECT_CLASS_WITH_INIT(RenderSettings);
IMPLEMENT_OBJECT_SERIALIZE(RenderSettings)

void RenderSettings::InitializeClass()
{
    // Lets data stored under the older field name m_Ambient fill m_AmbientLight.
    RegisterSerializedFieldRename("RenderSettings", "m_Ambient", "m_AmbientLight");
    // Cameras find their sky (the render settings' or their own) and draw it through these hooks.
    InstallSkyboxRenderHooks();
    // The render loop lights every object it draws from the level's lights and ambient.
    InstallRenderLoopLighting();
}

RenderSettings::RenderSettings(int mode)
    : Super(mode), m_AmbientLight(0.2f, 0.2f, 0.2f, 1.0f), m_HaloStrength(0.5f), m_FlareStrength(1.0f),
      m_Fog(false), m_FogMode(0), m_FogColor(0.5f, 0.5f, 0.5f, 1.0f), m_FogStart(0.0f), m_FogEnd(1000.0f),
      m_FogDensity(0.01f)
{
}

RenderSettings::~RenderSettings() = default;

void RenderSettings::Reset()
{
    Super::Reset();
    // These defaults also stand in the constructor and, for the values read from files, as
    // fallbacks in Transfer; change them together.
    m_AmbientLight = ColorRGBAf(0.2f, 0.2f, 0.2f, 1.0f);
    m_HaloStrength = 0.5f;
    m_FlareStrength = 1.0f;
    m_Fog = false;
    m_FogColor = ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f);
    m_FogStart = 0.0f;
    m_FogEnd = 1000.0f;
    m_FogDensity = 0.01f;
}

template <class TransferFunction>
void RenderSettings::Transfer(TransferFunction& transfer)
{
    // The order of the calls is the order of the fields in the stored data, so moving one changes
    // the layout. Fog start and end are not transferred and keep the values they had.
    Super::Transfer(transfer);
    transfer.Transfer(m_Fog, "m_Fog", 2048);
    // The flag before this is a bool, so the stream is brought back to its alignment before the
    // colour that follows.
    transfer.Align();
    transfer.Transfer(m_FogColor, "m_FogColor", 2048);
    transfer.Transfer(m_FogDensity, "m_FogDensity", 2048);
    transfer.Transfer(m_AmbientLight, "m_AmbientLight", 2048);
    transfer.Transfer(m_SkyboxMaterial, "m_SkyboxMaterial", 2048);
    TRANSFER(m_HaloStrength);
    TRANSFER(m_FlareStrength);
    TRANSFER(m_HaloTexture);
    TRANSFER(m_SpotCookie);
    if (TransferFunction::IsReading())
    {
        // The mode is not stored in the file; it is derived from the flag after reading, by the
        // same rule SetUseFog applies.
        m_FogMode = m_Fog ? kFogExp2 : 0;
        // A NaN ambient or fog would reach every lit object drawn in the level.
        m_FileValues.Replace(m_FogColor, ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f), "m_FogColor");
        m_FileValues.Replace(m_FogDensity, 0.01f, "m_FogDensity");
        m_FileValues.Replace(m_AmbientLight, ColorRGBAf(0.2f, 0.2f, 0.2f, 1.0f), "m_AmbientLight");
        m_FileValues.Replace(m_HaloStrength, 0.5f, "m_HaloStrength");
        m_FileValues.Replace(m_FlareStrength, 1.0f, "m_FlareStrength");
    }
}

void RenderSettings::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    m_FileValues.Name(*this, "render settings");
    // Reading only fills the fields, so this is where loaded values first reach the shader
    // properties.
    ApplyFogAndAmbient();
    ApplyHaloTexture();
    if (Texture2D* white = BuiltinTextures::GetWhiteTexture())
        SetGlobalTexture("_EffectTexture", white->GetInstanceID());
    if (gGfxDevice != nullptr)
        gGfxDevice->DisableLight(0);
    if ((mode & 1) == 0)
        UpdateAllLightHalosAndFlares();
}

void RenderSettings::CheckConsistency()
{
    m_FogDensity = std::clamp(m_FogDensity, 0.0f, 1.0f);
    m_HaloStrength = std::clamp(m_HaloStrength, 0.0f, 1.0f);
}

void RenderSettings::ApplyFogAndAmbient() const
{
    // Everything is published together, whichever value changed, so a setter need not know which
    // properties depend on it.
    SetGlobalColor(Tintvault::GetBuiltinVectorID(Tintvault::kBuiltinSceneAmbient), m_AmbientLight);
    SetGlobalColor(FastPropertyName("_FogColor").index, m_FogColor);
    SetGlobalFloat("_FogStart", m_FogStart);
    SetGlobalFloat("_FogEnd", m_FogEnd);
    SetGlobalFloat("_FogMode", static_cast<float>(m_FogMode));
    SetGlobalFloat("_FogDensity", m_FogDensity);
}

void RenderSettings::ApplyHaloTexture() const
{
    // Falls back to a built-in texture when no halo texture is set or the reference does not
    // resolve, and to texture ID 0 when that is missing too.
    Texture2D* halo = m_HaloTexture.Get();
    if (halo == nullptr)
        halo = BuiltinTextures::GetByIndex(1);
    SetGlobalTexture("_HaloFalloff", halo != nullptr ? halo->GetInstanceID() : 0);
}

void RenderSettings::UpdateAllLightHalosAndFlares() const
{
    // Scans all Light objects rather than m_Lights, so lights that are not filed there are
    // refreshed as well.
    std::vector<int> lights;
    Object::FindAllDerivedObjects(ClassID(Light), &lights);
    for (int id : lights)
    {
        // The list holds instance IDs, so each one is resolved again and skipped if it no longer
        // leads to an object.
        if (Light* light = static_cast<Light*>(Object::IDToPointer(id)))
        {
            light->UpdateHalo();
            light->UpdateFlare();
        }
    }
}

float RenderSettings::GetFogFactor(float distance) const
{
    if (!m_Fog)
        return 0.0f;
    // Squaring keeps fog thin close by and thickens it quickly further out: with density 0.01,
    // distance 10 gives x = 0.1 and a factor of about 0.01, while distance 100 gives x = 1 and
    // about 0.63.
    const float x = m_FogDensity * distance;
    return 1.0f - std::exp(-(x * x));
}

void RenderSettings::AddLight(Light& light)
{
    // A light already filed keeps its old bounds, because emplace does not overwrite;
    // UpdateLightBounds is the way to refresh them. The set does not own the light, so it must be
    // removed before it is destroyed.
    m_Lights.emplace(&light, light.GetWorldAABB());
}

void RenderSettings::RemoveLight(Light& light)
{
    m_Lights.erase(&light);
}

void RenderSettings::UpdateLightBounds(Light& light)
{
    // A light that is not filed is ignored, so a bounds update cannot add one to the set by
    // accident.
    auto found = m_Lights.find(&light);
    if (found != m_Lights.end())
        found->second = light.GetWorldAABB();
}

Zelvo::Material* RenderSettings::GetSkyboxMaterial() const
{
    return m_SkyboxMaterial.Get();
}

void RenderSettings::SetUseFog(bool fog)
{
    m_Fog = fog;
    m_FogMode = fog ? kFogExp2 : 0;
    SetDirty();
    ApplyFogAndAmbient();
}

void RenderSettings::SetFogColor(const ColorRGBAf& color)
{
    const float components[] = {color.r, color.g, color.b, color.a};
    // Refusing before the store also means that the object is not marked dirty and nothing is
    // republished.
    if (!CHECK_FINITE_SETTINGS(components, 4, "RenderSettings.fogColor", GetInstanceID()))
        return;
    m_FogColor = color;
    SetDirty();
    ApplyFogAndAmbient();
}

void RenderSettings::SetFogDensity(float density)
{
    if (!CHECK_FINITE_SETTING(density, "RenderSettings.fogDensity", GetInstanceID()))
        return;
    m_FogDensity = density;
    SetDirty();
    ApplyFogAndAmbient();
}

void RenderSettings::SetAmbientLight(const ColorRGBAf& color)
{
    const float components[] = {color.r, color.g, color.b, color.a};
    if (!CHECK_FINITE_SETTINGS(components, 4, "RenderSettings.ambientLight", GetInstanceID()))
        return;
    m_AmbientLight = color;
    SetDirty();
    ApplyFogAndAmbient();
}

void RenderSettings::SetHaloStrength(float strength)
{
    if (!CHECK_FINITE_SETTING(strength, "RenderSettings.haloStrength", GetInstanceID()))
        return;
    m_HaloStrength = strength;
    SetDirty();
    // No shader property published here carries the strength, so the change is passed on through
    // the lights, at the cost of a scan over all of them.
    UpdateAllLightHalosAndFlares();
}

void RenderSettings::SetFlareStrength(float strength)
{
    if (!CHECK_FINITE_SETTING(strength, "RenderSettings.flareStrength", GetInstanceID()))
        return;
    m_FlareStrength = strength;
    SetDirty();
    UpdateAllLightHalosAndFlares();
}

void RenderSettings::SetSkyboxMaterial(int materialID)
{
    // Only the ID is stored and nothing is published; GetSkyboxMaterial resolves it on each call.
    m_SkyboxMaterial.SetInstanceID(materialID);
    SetDirty();
}

RenderSettings* GetRenderSettings()
{
    return static_cast<RenderSettings*>(GetManagerFromTable(kRenderSettingsSlot));
}
