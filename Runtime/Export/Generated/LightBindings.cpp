// Internal calls of ZelvoEngine.Light, ZelvoEngine.RenderSettings, ZelvoEngine.QualitySettings and
// ZelvoEngine.Skybox: the light component's fields, the level's fog, ambient light and sky, the quality
// level's settings, and a camera's own sky.

#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Camera/RenderLayers/Flare.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Shaders/Material.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// Gives scripts access to lights, the level's render settings and lightmaps, the quality settings
// and a camera's own sky. Component calls start from a managed wrapper, which Self resolves for
// lights; the others fetch the settings object anew on each call, so nothing is cached here. When
// the object is missing, reads give a default value, null or an empty array, and writes do
// nothing. Cookies, flares and sky materials are stored by instance ID, with 0 for none, whereas
// lightmaps travel as a list of texture references.
Light* Self(MonoObject* self)
{
    return WrapperToNativeOrThrow<Light>(self);
}

// Getter and Setter are whole expressions, not function names. That lets a getter pick a member
// out of a returned record, as in GetShadows().m_Type, and lets a setter convert its argument,
// which it must call value because that is the parameter's name in the generated function.
#define LIGHT_PROPERTY(Type, Name, Getter, Setter)                                                           \
    Type Light_get_##Name(MonoObject* self)                                                                  \
    {                                                                                                        \
        Light* light = Self(self);                                                                           \
        return light != nullptr ? static_cast<Type>(light->Getter) : Type();                                 \
    }                                                                                                        \
    void Light_set_##Name(MonoObject* self, Type value)                                                      \
    {                                                                                                        \
        if (Light* light = Self(self))                                                                       \
            light->Setter;                                                                                   \
    }

// The four shadow properties read from one record but are written through separate setters. The
// culling mask crosses as a signed int with its bits kept: -1 becomes 0xFFFFFFFF, all 32 layers.
// For the range, -3 is stored as 0 and 5 stays 5. The finite test matters for negative infinity,
// which std::max alone would turn into 0, hiding the bad value from the light.
LIGHT_PROPERTY(int, type, GetType(), SetType(value))
LIGHT_PROPERTY(ColorRGBAf, color, GetColor(), SetColor(value))
LIGHT_PROPERTY(float, intensity, GetIntensity(), SetIntensity(value))
LIGHT_PROPERTY(int, shadows, GetShadows().m_Type, SetShadowType(value))
LIGHT_PROPERTY(float, shadowStrength, GetShadows().m_Strength, SetShadowStrength(value))
LIGHT_PROPERTY(float, shadowConstantBias, GetShadows().m_ConstantBias, SetShadowConstantBias(value))
LIGHT_PROPERTY(float, shadowObjectSizeBias, GetShadows().m_ObjectSizeBias, SetShadowObjectSizeBias(value))
LIGHT_PROPERTY(ScriptingBool, attenuate, GetAttenuate(), SetAttenuate(value != 0))
// A range below 0 is stored as 0; one that is no finite number goes on to the light, which refuses it.
LIGHT_PROPERTY(float, range, GetRange(), SetRange(std::isfinite(value) ? std::max(value, 0.0f) : value))
LIGHT_PROPERTY(float, spotAngle, GetSpotAngle(), SetSpotAngle(value))
LIGHT_PROPERTY(int, renderMode, GetRenderMode(), SetRenderMode(value))
LIGHT_PROPERTY(int, cullingMask, GetCullingMask().m_Bits,
               SetCullingMask(BitField(static_cast<uint32_t>(value))))
#undef LIGHT_PROPERTY

MonoObject* Light_get_cookie(MonoObject* self)
{
    Light* light = Self(self);
    return light != nullptr ? GetMonoWrapper(light->GetCookie()) : nullptr;
}

// A null cookie, or one with no engine texture behind it, is stored as ID 0 and so clears the
// light's cookie.
void Light_set_cookie(MonoObject* self, MonoObject* cookie)
{
    Texture* texture = WrapperToNativeOptional<Texture>(cookie);
    if (Light* light = Self(self))
        light->SetCookie(texture != nullptr ? texture->GetInstanceID() : 0);
}

MonoObject* Light_get_flare(MonoObject* self)
{
    Light* light = Self(self);
    // The light keeps just the flare's ID, so each read looks the flare up again through a PPtr
    // before wrapping it.
    return light != nullptr ? GetMonoWrapper(PPtr<Flare>::FromInstanceID(light->GetFlareID()).Get())
                            : nullptr;
}

void Light_set_flare(MonoObject* self, MonoObject* value)
{
    Flare* flare = WrapperToNativeOptional<Flare>(value);
    // The flare is looked up before the light, but nothing is stored unless the light exists; a
    // null flare clears the setting with ID 0.
    if (Light* light = Self(self))
        light->SetFlare(flare != nullptr ? flare->GetInstanceID() : 0);
}

// Although scripts can also reach it through Light, this count belongs to the quality settings.
// The table registers this pair under both classes, so a write through one is seen through the
// other.
int Quality_get_pixelLightCount()
{
    QualitySettings* quality = GetQualitySettings();
    return quality != nullptr ? quality->GetPixelLightCount() : 0;
}

void Quality_set_pixelLightCount(int count)
{
    if (QualitySettings* quality = GetQualitySettings())
        quality->SetPixelLightCount(count);
}

// Returns the lights of one type whose culling mask includes the given layer. The list is walked
// twice, first to count and then to fill, because a Mono array has a fixed length that must be
// known when it is created.
MonoArray* Light_GetLights(int type, int layer)
{
    // Layer 5 gives the mask 32. A layer outside 0 to 31 gives 0, which no light can match, so the
    // result is empty; the test also avoids a shift by a negative or too large amount, which C++
    // leaves undefined.
    const uint32_t mask = layer >= 0 && layer < 32 ? 1u << layer : 0u;
    RenderSettings* settings = GetRenderSettings();
    // Both passes use this one test, so the count and the fill agree on what belongs in the
    // result.
    auto matches = [&](const Light& light)
    { return light.GetType() == type && (light.GetCullingMask().m_Bits & mask) != 0; };
    int count = 0;
    if (settings != nullptr)
        for (const auto& entry : settings->GetLights())
            count += matches(*entry.first) ? 1 : 0;
    // Created even when there are no render settings, so a script gets an empty array and not
    // null.
    MonoArray* array = mono_array_new(mono_domain_get(), GetMonoManager().GetClassForClassID(ClassID(Light)),
                                      static_cast<uintptr_t>(count));
    int index = 0;
    // The index test keeps the fill inside the array should the second walk find more matches than
    // the first. Should it find fewer, the remaining elements stay null.
    if (settings != nullptr)
        for (const auto& entry : settings->GetLights())
            if (matches(*entry.first) && index < count)
                mono_array_setref(array, index++, GetMonoWrapper(entry.first));
    return array;
}

// A "LightmapPack" holds its lightmap texture in its first field.
MonoObject*& PackedLightmap(MonoObject* pack)
{
    // Skips the object header to reach the field's storage. It returns a reference to that slot,
    // so the getter below can take its address for storing and the setter can read through it.
    // Putting another field ahead of the texture in the managed class would make both use the
    // wrong slot.
    return *reinterpret_cast<MonoObject**>(reinterpret_cast<char*>(pack) + GetFirstFieldOffset());
}

MonoArray* LightmapSettings_get_lightmaps()
{
    MonoClass* packClass = GetMonoManager().GetEngineClass("LightmapPack");
    LightmapSettings* settings = GetLightmapSettings();
    // Without the class neither the array nor its elements can be created, so the script gets null
    // here, unlike the empty array it gets when just the settings are missing.
    if (packClass == nullptr)
        return nullptr;
    // With no settings the count is 0, which also keeps the loop below from using the null
    // pointer.
    const size_t count = settings != nullptr ? settings->GetLightmaps().size() : 0;
    MonoArray* array = mono_array_new(mono_domain_get(), packClass, static_cast<uintptr_t>(count));
    for (size_t i = 0; i < count; ++i)
    {
        // mono_object_new allocates a zeroed object without running its constructor, so the
        // texture field is filled in directly. Each lightmap gets a new pack on every read;
        // changing a returned pack has no effect until the array is assigned back.
        MonoObject* pack = mono_object_new(mono_domain_get(), packClass);
        // A reference written into a managed object by native code has to go through the write
        // barrier. With a plain assignment a generational collector could miss the reference and
        // free the wrapper.
        mono_gc_wbarrier_generic_store(&PackedLightmap(pack),
                                       GetMonoWrapper(settings->GetLightmaps()[i].m_Lightmap.Get()));
        mono_array_setref(array, i, pack);
    }
    return array;
}

void LightmapSettings_set_lightmaps(MonoArray* packs)
{
    if (packs == nullptr)
    {
        RaiseNullReferenceException();
        return;
    }
    // One entry per pack, in the same order, since lightmaps are picked by their index. An empty
    // array gives an empty list, which is still handed on.
    std::vector<LightmapData> lightmaps(mono_array_length(packs));
    for (size_t i = 0; i < lightmaps.size(); ++i)
    {
        MonoObject* pack = mono_array_get(packs, MonoObject*, i);
        // A null pack raises before anything has been stored, so one bad element leaves the
        // current lightmaps as they were instead of replacing some of them.
        if (pack == nullptr)
        {
            RaiseNullReferenceException();
            return;
        }
        // A pack without a texture is accepted, in contrast to a null pack, and keeps its place in
        // the list with an empty reference.
        Texture2D* texture = WrapperToNativeOptional<Texture2D>(PackedLightmap(pack));
        lightmaps[i].m_Lightmap = PPtr<Texture2D>(texture);
    }
    // The list is handed over in one call, after all packs have been read.
    if (LightmapSettings* settings = GetLightmapSettings())
        settings->SetLightmaps(lightmaps);
}

// These properties are static in managed code, so there is no wrapper to resolve. Here Getter and
// Setter are bare function names, unlike in LIGHT_PROPERTY, and the value is passed on
// unconverted. Fog and skybox, which need a conversion, are written out below.
#define RENDER_SETTINGS_PROPERTY(Type, Name, Getter, Setter)                                                 \
    Type RenderSettings_get_##Name()                                                                         \
    {                                                                                                        \
        RenderSettings* settings = GetRenderSettings();                                                      \
        return settings != nullptr ? static_cast<Type>(settings->Getter()) : Type();                         \
    }                                                                                                        \
    void RenderSettings_set_##Name(Type value)                                                               \
    {                                                                                                        \
        if (RenderSettings* settings = GetRenderSettings())                                                  \
            settings->Setter(value);                                                                         \
    }

RENDER_SETTINGS_PROPERTY(ColorRGBAf, fogColor, GetFogColor, SetFogColor)
RENDER_SETTINGS_PROPERTY(float, fogDensity, GetFogDensity, SetFogDensity)
RENDER_SETTINGS_PROPERTY(ColorRGBAf, ambientLight, GetAmbientLight, SetAmbientLight)
RENDER_SETTINGS_PROPERTY(float, haloStrength, GetHaloStrength, SetHaloStrength)
RENDER_SETTINGS_PROPERTY(float, flareStrength, GetFlareStrength, SetFlareStrength)
#undef RENDER_SETTINGS_PROPERTY

ScriptingBool RenderSettings_get_fog()
{
    RenderSettings* settings = GetRenderSettings();
    return settings != nullptr && settings->GetUseFog();
}

// Any nonzero ScriptingBool counts as on.
void RenderSettings_set_fog(ScriptingBool value)
{
    if (RenderSettings* settings = GetRenderSettings())
        settings->SetUseFog(value != 0);
}

MonoObject* RenderSettings_get_skybox()
{
    RenderSettings* settings = GetRenderSettings();
    return settings != nullptr ? GetMonoWrapper(settings->GetSkyboxMaterial()) : nullptr;
}

// The level's sky is stored by the material's instance ID, and a null material removes it with ID
// 0.
void RenderSettings_set_skybox(MonoObject* material)
{
    Zelvo::Material* sky = WrapperToNativeOptional<Zelvo::Material>(material);
    if (RenderSettings* settings = GetRenderSettings())
        settings->SetSkyboxMaterial(sky != nullptr ? sky->GetInstanceID() : 0);
}

MonoObject* Skybox_get_material(MonoObject* self)
{
    Skybox* skybox = WrapperToNativeOrThrow<Skybox>(self);
    return skybox != nullptr ? GetMonoWrapper(skybox->GetMaterial()) : nullptr;
}

// Does for one camera's Skybox component what RenderSettings_set_skybox does for the level. The
// material is optional, but the component itself is resolved with the throwing lookup, so a bad
// self is an error while a null material is not.
void Skybox_set_material(MonoObject* self, MonoObject* material)
{
    Zelvo::Material* sky = WrapperToNativeOptional<Zelvo::Material>(material);
    if (Skybox* skybox = WrapperToNativeOrThrow<Skybox>(self))
        skybox->SetMaterial(sky != nullptr ? sky->GetInstanceID() : 0);
}

int Quality_get_currentLevel()
{
    QualitySettings* quality = GetQualitySettings();
    return quality != nullptr ? quality->GetCurrentLevel() : 0;
}

void Quality_set_currentLevel(int level)
{
    if (QualitySettings* quality = GetQualitySettings())
        quality->SetCurrentLevel(level);
}

void Quality_IncreaseLevel()
{
    // Reads the level and writes back the next one; no upper bound is applied here, so at the
    // highest level the number handed to SetCurrentLevel is one past it.
    if (QualitySettings* quality = GetQualitySettings())
        quality->SetCurrentLevel(quality->GetCurrentLevel() + 1);
}

void Quality_DecreaseLevel()
{
    // The mirror of the increase, also without a bound: from level 0 it hands over -1.
    if (QualitySettings* quality = GetQualitySettings())
        quality->SetCurrentLevel(quality->GetCurrentLevel() - 1);
}

// A result of 0 can also mean that there are no quality settings, as with the other numeric
// getters of this group.
int Quality_get_shadowCascades()
{
    QualitySettings* quality = GetQualitySettings();
    return quality != nullptr ? quality->GetShadowCascades() : 0;
}

void Quality_set_shadowCascades(int cascades)
{
    if (QualitySettings* quality = GetQualitySettings())
        quality->SetShadowCascades(cascades);
}

float Quality_get_shadowDistance()
{
    QualitySettings* quality = GetQualitySettings();
    return quality != nullptr ? quality->GetShadowDistance() : 0.0f;
}

void Quality_set_shadowDistance(float distance)
{
    if (QualitySettings* quality = GetQualitySettings())
        quality->SetShadowDistance(distance);
}

ScriptingBool Quality_get_softVegetation()
{
    QualitySettings* quality = GetQualitySettings();
    return quality != nullptr && quality->GetSoftVegetation();
}

void Quality_set_softVegetation(ScriptingBool soft)
{
    if (QualitySettings* quality = GetQualitySettings())
        quality->SetSoftVegetation(soft != 0);
}

// Properties are listed under get_ and set_ names, and plain methods such as GetLights or
// IncreaseLevel under an INTERNAL_CALL_ name. The native prefix need not match the managed class:
// the Quality_ functions serve QualitySettings, and the pixel light count serves Light as well.
const InternalCallEntry kLightBindings[] = {
    ZELVO_ICALL("Light::get_type", Light_get_type),
    ZELVO_ICALL("Light::set_type", Light_set_type),
    ZELVO_ICALL("Light::get_color", Light_get_color),
    ZELVO_ICALL("Light::set_color", Light_set_color),
    ZELVO_ICALL("Light::get_intensity", Light_get_intensity),
    ZELVO_ICALL("Light::set_intensity", Light_set_intensity),
    ZELVO_ICALL("Light::get_shadows", Light_get_shadows),
    ZELVO_ICALL("Light::set_shadows", Light_set_shadows),
    ZELVO_ICALL("Light::get_shadowStrength", Light_get_shadowStrength),
    ZELVO_ICALL("Light::set_shadowStrength", Light_set_shadowStrength),
    ZELVO_ICALL("Light::get_shadowConstantBias", Light_get_shadowConstantBias),
    ZELVO_ICALL("Light::set_shadowConstantBias", Light_set_shadowConstantBias),
    ZELVO_ICALL("Light::get_shadowObjectSizeBias", Light_get_shadowObjectSizeBias),
    ZELVO_ICALL("Light::set_shadowObjectSizeBias", Light_set_shadowObjectSizeBias),
    ZELVO_ICALL("Light::get_attenuate", Light_get_attenuate),
    ZELVO_ICALL("Light::set_attenuate", Light_set_attenuate),
    ZELVO_ICALL("Light::get_range", Light_get_range),
    ZELVO_ICALL("Light::set_range", Light_set_range),
    ZELVO_ICALL("Light::get_spotAngle", Light_get_spotAngle),
    ZELVO_ICALL("Light::set_spotAngle", Light_set_spotAngle),
    ZELVO_ICALL("Light::get_renderMode", Light_get_renderMode),
    ZELVO_ICALL("Light::set_renderMode", Light_set_renderMode),
    ZELVO_ICALL("Light::get_cullingMask", Light_get_cullingMask),
    ZELVO_ICALL("Light::set_cullingMask", Light_set_cullingMask),
    ZELVO_ICALL("Light::get_cookie", Light_get_cookie),
    ZELVO_ICALL("Light::set_cookie", Light_set_cookie),
    ZELVO_ICALL("Light::get_flare", Light_get_flare),
    ZELVO_ICALL("LightmapSettings::get_lightmaps", LightmapSettings_get_lightmaps),
    ZELVO_ICALL("LightmapSettings::set_lightmaps", LightmapSettings_set_lightmaps),
    ZELVO_ICALL("Light::set_flare", Light_set_flare),
    ZELVO_ICALL("Light::get_pixelLightCount", Quality_get_pixelLightCount),
    ZELVO_ICALL("Light::set_pixelLightCount", Quality_set_pixelLightCount),
    ZELVO_ICALL("Light::INTERNAL_CALL_GetLights", Light_GetLights),
    ZELVO_ICALL("RenderSettings::get_fog", RenderSettings_get_fog),
    ZELVO_ICALL("RenderSettings::set_fog", RenderSettings_set_fog),
    ZELVO_ICALL("RenderSettings::get_fogColor", RenderSettings_get_fogColor),
    ZELVO_ICALL("RenderSettings::set_fogColor", RenderSettings_set_fogColor),
    ZELVO_ICALL("RenderSettings::get_fogDensity", RenderSettings_get_fogDensity),
    ZELVO_ICALL("RenderSettings::set_fogDensity", RenderSettings_set_fogDensity),
    ZELVO_ICALL("RenderSettings::get_ambientLight", RenderSettings_get_ambientLight),
    ZELVO_ICALL("RenderSettings::set_ambientLight", RenderSettings_set_ambientLight),
    ZELVO_ICALL("RenderSettings::get_haloStrength", RenderSettings_get_haloStrength),
    ZELVO_ICALL("RenderSettings::set_haloStrength", RenderSettings_set_haloStrength),
    ZELVO_ICALL("RenderSettings::get_flareStrength", RenderSettings_get_flareStrength),
    ZELVO_ICALL("RenderSettings::set_flareStrength", RenderSettings_set_flareStrength),
    ZELVO_ICALL("RenderSettings::get_skybox", RenderSettings_get_skybox),
    ZELVO_ICALL("RenderSettings::set_skybox", RenderSettings_set_skybox),
    ZELVO_ICALL("Skybox::get_material", Skybox_get_material),
    ZELVO_ICALL("Skybox::set_material", Skybox_set_material),
    ZELVO_ICALL("QualitySettings::get_currentLevel", Quality_get_currentLevel),
    ZELVO_ICALL("QualitySettings::set_currentLevel", Quality_set_currentLevel),
    ZELVO_ICALL("QualitySettings::INTERNAL_CALL_IncreaseLevel", Quality_IncreaseLevel),
    ZELVO_ICALL("QualitySettings::INTERNAL_CALL_DecreaseLevel", Quality_DecreaseLevel),
    ZELVO_ICALL("QualitySettings::get_pixelLightCount", Quality_get_pixelLightCount),
    ZELVO_ICALL("QualitySettings::set_pixelLightCount", Quality_set_pixelLightCount),
    ZELVO_ICALL("QualitySettings::get_shadowCascades", Quality_get_shadowCascades),
    ZELVO_ICALL("QualitySettings::set_shadowCascades", Quality_set_shadowCascades),
    ZELVO_ICALL("QualitySettings::get_shadowDistance", Quality_get_shadowDistance),
    ZELVO_ICALL("QualitySettings::set_shadowDistance", Quality_set_shadowDistance),
    ZELVO_ICALL("QualitySettings::get_softVegetation", Quality_get_softVegetation),
    ZELVO_ICALL("QualitySettings::set_softVegetation", Quality_set_softVegetation),
};
} // namespace

// Registers the entries of all these classes together in the graphics slot.
ZELVO_INTERNAL_CALL_TABLE(kBindingSlotGraphics, kLightBindings);
