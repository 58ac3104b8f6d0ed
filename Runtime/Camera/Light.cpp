/*
 * Holds a light's settings and turns them into halo and flare effects, colours at a position, a
 * spot clip matrix and a device light. Setters that call MarkChanged dirty the object and raise a
 * change count, which tells the cached spot matrix that it is stale. Halo and flare live behind
 * replaceable hooks and are known here only by handles, where 0 means there is none.
 * RecalculateLight brings both in line with the current settings, creating, updating or deleting
 * them. RenderSettings is told when the light is added, removed or moved.
 */
#include "Runtime/Camera/Light.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIDs.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SaveAndLoadHelper.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

template <>
struct SerializeTraits<FlareReference> : ReferenceSerializeTraits<FlareReference>
{
};

namespace
{
constexpr int kCubemapClassID = 89;
// Quadratic falloff that leaves 1/26 of the colour at the light's range.
constexpr float kAttenuationTerm = 25.0f;
// The most of a colour channel a light hands on: far beyond what a lit surface can show (the device clamps
// what it lights to [0, 1]), and small enough that the device's sums over its lights stay finite. A colour
// times intensity beyond a float's range would reach the device as infinity and light everything black.
constexpr float kMaxLightColorChannel = 1.0e6f;

// Scales first and clamps afterwards, so a product that overflows to infinity still comes out as
// the limit. A channel of 2 with scale 1e6 gives 1e6 instead of 2e6. Alpha is scaled like the
// other channels, and negative values survive down to the negative limit.
ColorRGBAf Bounded(const ColorRGBAf& color, float scale)
{
    auto channel = [scale](float value)
    { return std::clamp(value * scale, -kMaxLightColorChannel, kMaxLightColorChannel); };
    return ColorRGBAf(channel(color.r), channel(color.g), channel(color.b), channel(color.a));
}

// Any hook may be null, so the code below tests each one before calling it.
LightEffectHooks gEffectHooks;
// Key -> instance ID of the cached object.
std::map<int, int> gCachedObjects;

int OnTransformChanged(Object* receiver, int, MessageData&)
{
    static_cast<Light*>(receiver)->TransformChanged();
    return 1;
}

uint8_t ToByte(float value)
{
    // Adding 0.5 before the cast rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128, and 1.0
    // gives 255.5, which is cut to 255. The clamp comes first because casting a float outside the
    // byte's range is undefined.
    return static_cast<uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

uint32_t LayerMaskOf(int layer)
{
    // Layer 5 gives 32. A layer outside 0 to 31 gives an empty mask, since shifting a 32-bit value
    // that far is undefined.
    return layer >= 0 && layer < 32 ? 1u << layer : 0u;
}

// 25 / range², 0 for a light without reach.
float QuadraticAttenuation(float range)
{
    // Range 10 gives 25 / 100 = 0.25. The test also keeps a zero range from dividing by zero.
    return range > 0.0f ? kAttenuationTerm / (range * range) : 0.0f;
}
} // namespace

void SetLightEffectHooks(const LightEffectHooks& hooks)
{
    gEffectHooks = hooks;
}

const LightEffectHooks& GetLightEffectHooks()
{
    return gEffectHooks;
}

ColorRGBAf LerpColor(const ColorRGBAf& a, const ColorRGBAf& b, float t)
{
    // The factor is not clamped: 0 gives a, 1 gives b, and values outside that span extrapolate.
    return a * (1.0f - t) + b * t;
}

template <class TransferFunction>
void ShadowSettings::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Type, "m_Type", 2048);
    TRANSFER(m_Resolution);
    TRANSFER(m_Strength);
    TRANSFER(m_Projection);
    TRANSFER(m_ConstantBias);
    TRANSFER(m_ObjectSizeBias);
}

IMPLEMENT_OBJECT_CLASS_WITH_INIT(Light);
IMPLEMENT_OBJECT_SERIALIZE(Light)

void Light::InitializeClass()
{
    RegisterMessageHandler(ClassID(Light), kTransformChanged, &OnTransformChanged, kMessageParamInt);
    GetSceneLoadingServices().cleanupLightCachedObjects = &Light::CleanupCachedObjects;
}

// Stores the instance ID instead of the pointer, so GetCachedObject looks the object up afresh
// each time. Null removes the entry. Replacing or removing an entry does not delete the object it
// named.
void Light::SetCachedObject(int key, Object* object)
{
    if (object != nullptr)
        gCachedObjects[key] = object->GetInstanceID();
    else
        gCachedObjects.erase(key);
}

Object* Light::GetCachedObject(int key)
{
    const auto found = gCachedObjects.find(key);
    return found != gCachedObjects.end() ? Object::LookupInstanceID(found->second) : nullptr;
}

void Light::CleanupCachedObjects()
{
    // The IDs are copied and the map emptied before anything is deleted, so a deletion that ends
    // up in SetCachedObject cannot disturb a running loop over the map.
    std::vector<int> cached;
    for (const auto& [key, instanceID] : gCachedObjects)
        cached.push_back(instanceID);
    gCachedObjects.clear();
    for (int instanceID : cached)
        DeleteObject(Object::LookupInstanceID(instanceID));
}

Light::Light(int mode)
    : Super(mode), m_Color(1, 1, 1, 1), m_Intensity(1.0f), m_Range(10.0f), m_SpotAngle(30.0f),
      m_Attenuate(true), m_DrawHalo(false), m_RenderMode(kRenderModeAuto), m_Type(kLightPoint),
      m_CullingMask(0xFFFFFFFFu), m_HaloHandle(0), m_FlareHandle(0), m_ChangeCount(0)
{
}

Light::~Light() = default;

// Repeats the constructor's defaults, so the two must be changed together. The effect handles are
// left alone, because a later update needs them to change or delete the existing halo and flare.
void Light::Reset()
{
    Super::Reset();
    m_Color = ColorRGBAf(1, 1, 1, 1);
    m_Intensity = 1.0f;
    m_Range = 10.0f;
    m_SpotAngle = 30.0f;
    m_Shadows = ShadowSettings();
    m_Attenuate = true;
    m_DrawHalo = false;
    m_RenderMode = kRenderModeAuto;
    m_Type = kLightPoint;
    m_CullingMask = BitField(0xFFFFFFFFu);
}

template <class TransferFunction>
void Light::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Type, "m_Type", 2048);
    transfer.Transfer(m_Color, "m_Color", 2048);
    transfer.Transfer(m_Attenuate, "m_Attenuate");
    // The flag before this is a bool, so the stream is padded before the next value. The position
    // of both Align calls is part of the stored layout.
    transfer.Align();
    TRANSFER(m_Intensity);
    transfer.Transfer(m_Range, "m_Range", 2048);
    transfer.Transfer(m_SpotAngle, "m_SpotAngle", 2048);
    TRANSFER(m_Shadows);
    TRANSFER(m_Cookie);
    transfer.Transfer(m_DrawHalo, "m_DrawHalo", 2048);
    transfer.Align();
    TRANSFER(m_Flare);
    TRANSFER(m_RenderMode);
    TRANSFER(m_CullingMask);
    // Only reading can bring in bad numbers from a file; writing leaves the members untouched.
    if (TransferFunction::IsReading())
        ReplaceValuesThatAreNoFiniteNumber();
}

void Light::ReplaceValuesThatAreNoFiniteNumber()
{
    // A NaN here would draw what the light lights black.
    m_FileValues.Replace(m_Color, ColorRGBAf(1, 1, 1, 1), "m_Color");
    m_FileValues.Replace(m_Intensity, 1.0f, "m_Intensity");
    m_FileValues.Replace(m_Range, 10.0f, "m_Range");
    m_FileValues.Replace(m_SpotAngle, 30.0f, "m_SpotAngle");
}

Transform* Light::GetTransformPtr() const
{
    // The const_cast is there only to call GetGameObjectPtr from a const method. The result is
    // null without a game object, and the callers below then fall back to the origin, +z, a
    // default matrix or layer 0.
    Zelvo::GameObject* gameObject = const_cast<Light*>(this)->GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
}

void Light::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    m_FileValues.Name(*this, "light");
    // Only this block depends on bit 0 of mode and on the light being active. The count and
    // RecalculateLight below run in every case, so a light loaded as disabled also drops a halo or
    // flare it still had.
    if ((mode & 1) == 0 && GetEnabled() && IsActive())
    {
        if (RenderSettings* settings = GetRenderSettings())
            settings->UpdateLightBounds(*this);
        UpdateHalo();
        UpdateFlare();
    }
    m_ChangeCount++;
    RecalculateLight();
}

// Brings the settings into the ranges the rest of the code expects. A point light keeps only a
// cubemap cookie and the other types only a cookie that is no cubemap; a mismatch is dropped
// silently. A spot cookie must also be square, so 256 by 128 is dropped with an error.
void Light::CheckConsistency()
{
    if (Texture* cookie = GetCookie())
    {
        const bool cube = Object::DerivesFromClass(cookie, kCubemapClassID);
        if (m_Type == kLightPoint && !cube)
            m_Cookie = nullptr;
        else if (m_Type != kLightPoint && cube)
            m_Cookie = nullptr;
        else if (m_Type == kLightSpot && cookie->GetDataWidth() != cookie->GetDataHeight())
        {
            ZELVO_LOG("Spotlight cookies must be square (width and height must be equal)", kLogError,
                      GetInstanceID());
            m_Cookie = nullptr;
        }
    }
    if (m_Range < 0.0f)
        m_Range = 0.0f;
    // The angle feeds a perspective projection, which degenerates at 0 and at 180 degrees. An
    // angle of 200 becomes 179, and 0 becomes 1.
    m_SpotAngle = std::max(std::min(m_SpotAngle, 179.0f), 1.0f);
    m_Shadows.m_ConstantBias = std::clamp(m_Shadows.m_ConstantBias, 0.0f, 10.0f);
    m_Shadows.m_ObjectSizeBias = std::clamp(m_Shadows.m_ObjectSizeBias, 0.0f, 1.0f);
}

void Light::OnActivate()
{
    Super::OnActivate();
    RecalculateLight();
    m_ChangeCount++;
}

void Light::AddToManager()
{
    if (RenderSettings* settings = GetRenderSettings())
        settings->AddLight(*this);
    UpdateHalo();
    UpdateFlare();
}

// The handles are zeroed even when no delete hook is set, so a later update asks for a new effect
// instead of using one that is gone.
void Light::RemoveFromManager()
{
    if (RenderSettings* settings = GetRenderSettings())
        settings->RemoveLight(*this);
    if (m_HaloHandle != 0)
    {
        if (gEffectHooks.deleteHalo != nullptr)
            gEffectHooks.deleteHalo(m_HaloHandle);
        m_HaloHandle = 0;
    }
    if (m_FlareHandle != 0)
    {
        if (gEffectHooks.deleteFlare != nullptr)
            gEffectHooks.deleteFlare(m_FlareHandle);
        m_FlareHandle = 0;
    }
}

void Light::TransformChanged()
{
    if (IsAddedToManager())
    {
        if (RenderSettings* settings = GetRenderSettings())
            settings->UpdateLightBounds(*this);
        RecalculateLight();
    }
    // Counted even for a light that is not added, because the cached spot matrix depends on the
    // transform and would otherwise stay stale.
    m_ChangeCount++;
}

void Light::RecalculateLight()
{
    UpdateHalo();
    UpdateFlare();
}

// Creates the halo on first need, updates it while it is wanted and deletes it once the light is
// off or its halo is switched off. If the add hook is missing or returns 0 nothing is drawn, and
// the next call tries again.
void Light::UpdateHalo()
{
    if (m_DrawHalo && GetEnabled() && IsActive())
    {
        if (m_HaloHandle == 0)
        {
            m_HaloHandle = gEffectHooks.addHalo != nullptr ? gEffectHooks.addHalo() : 0;
            if (m_HaloHandle == 0)
                return;
        }
        RenderSettings* settings = GetRenderSettings();
        const float strength = settings != nullptr ? settings->GetHaloStrength() : 0.0f;
        // Alpha is part of the factor, so it dims the colour and enters the alpha byte twice. With
        // strength 0.5, intensity 1 and alpha 0.5, k is 0.25: a red of 1 becomes 64 and the alpha
        // byte 32. Without render settings the strength is 0, which makes both the colour and the
        // size zero.
        const float k = strength * m_Intensity * m_Color.a;
        const uint8_t color[4] = {ToByte(m_Color.r * k), ToByte(m_Color.g * k), ToByte(m_Color.b * k),
                                  ToByte(m_Color.a * k)};
        if (gEffectHooks.updateHalo != nullptr)
            gEffectHooks.updateHalo(m_HaloHandle, GetWorldPosition(), color, strength * m_Range,
                                    LayerMaskOf(GetLayer()));
    }
    else if (m_HaloHandle != 0)
    {
        if (gEffectHooks.deleteHalo != nullptr)
            gEffectHooks.deleteHalo(m_HaloHandle);
        m_HaloHandle = 0;
    }
}

void Light::UpdateFlare()
{
    // The flare reference must resolve to a loaded object; once it no longer does, the branch
    // below deletes the flare.
    if (m_Flare.Get() != nullptr && GetEnabled() && IsActive())
    {
        const bool directional = m_Type == kLightDirectional;
        // A directional light has no meaningful position, so its direction goes out in the same
        // argument, and the directional flag tells the hook which one it got.
        const Vector3f where = directional ? GetForward() : GetWorldPosition();
        if (m_FlareHandle == 0)
        {
            m_FlareHandle = gEffectHooks.addFlare != nullptr ? gEffectHooks.addFlare() : 0;
            if (m_FlareHandle == 0)
                return;
        }
        RenderSettings* settings = GetRenderSettings();
        const ColorRGBAf scaled = m_Color * m_Intensity;
        // The trip through bytes limits each channel to 0 to 1 in steps of 1/255: 0.75 at
        // intensity 2 becomes 1, and 0.5 becomes 128/255.
        const ColorRGBAf color(ToByte(scaled.r) / 255.0f, ToByte(scaled.g) / 255.0f,
                               ToByte(scaled.b) / 255.0f, ToByte(scaled.a) / 255.0f);
        if (gEffectHooks.updateFlare != nullptr)
            gEffectHooks.updateFlare(m_FlareHandle, m_Flare.GetInstanceID(), where, directional,
                                     settings != nullptr ? settings->GetFlareStrength() : 0.0f, color,
                                     LayerMaskOf(GetLayer()));
    }
    else if (m_FlareHandle != 0)
    {
        if (gEffectHooks.deleteFlare != nullptr)
            gEffectHooks.deleteFlare(m_FlareHandle);
        m_FlareHandle = 0;
    }
}

Vector3f Light::GetWorldPosition() const
{
    Transform* transform = GetTransformPtr();
    return transform != nullptr ? transform->GetPosition() : Vector3f::zero;
}

Vector3f Light::GetForward() const
{
    Transform* transform = GetTransformPtr();
    return transform != nullptr ? transform->TransformDirection(Vector3f(0, 0, 1)) : Vector3f(0, 0, 1);
}

Matrix4x4f Light::GetWorldToLocalMatrixNoScale() const
{
    Transform* transform = GetTransformPtr();
    return transform != nullptr ? transform->GetWorldToLocalMatrixNoScale() : Matrix4x4f();
}

const Matrix4x4f& Light::GetWorldToSpotClipMatrix() const
{
    // The matrix is rebuilt only when the change count has moved. Any code that alters the angle,
    // the range or the transform must therefore raise m_ChangeCount, or callers keep getting the
    // old matrix.
    if (m_WorldToSpotClipCount != m_ChangeCount)
    {
        Matrix4x4f projection;
        projection.SetPerspective(m_SpotAngle, 1.0f, 0.0001f, m_Range);
        // The light looks along its local +z while the projection looks along -z, so z is negated
        // in between. A world point goes through world-to-local, then the flip, then the
        // projection.
        Matrix4x4f flip;
        flip.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
        Matrix4x4f flipped;
        MultiplyMatrices4x4(projection, flip, flipped);
        MultiplyMatrices4x4(flipped, GetWorldToLocalMatrixNoScale(), m_WorldToSpotClip);
        m_WorldToSpotClipCount = m_ChangeCount;
    }
    return m_WorldToSpotClip;
}

int Light::GetLayer() const
{
    Zelvo::GameObject* gameObject = const_cast<Light*>(this)->GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<int>(gameObject->GetLayer()) : 0;
}

Texture* Light::GetCookie() const
{
    return m_Cookie.Get();
}

AABB Light::GetWorldAABB() const
{
    // A directional light reaches everywhere, so it gets a huge box around the origin. A spot
    // light gets the same box as a point light, which covers its full range in all directions and
    // not just the cone.
    if (m_Type == kLightDirectional)
        return AABB(Vector3f::zero, Vector3f(1000000.0f, 1000000.0f, 1000000.0f));
    return AABB(GetWorldPosition(), Vector3f(m_Range, m_Range, m_Range));
}

float Light::GetAttenuation(float distanceSquared) const
{
    if (!m_Attenuate)
        return 1.0f;
    // A light without reach lights nothing (and 25 / 0² would make the light's own position NaN).
    if (!(m_Range > 0.0f))
        return 0.0f;
    // With range 10 and distance 5 this is 1 / (1 + 0.25 * 25), about 0.14; at distance 10 it is
    // 1/26. The value never quite reaches zero, so there is no hard cut at the range.
    return 1.0f / (1.0f + QuadraticAttenuation(m_Range) * distanceSquared);
}

ColorRGBAf Light::GetColorForPosition(const Vector3f& position) const
{
    switch (m_Type)
    {
    case kLightDirectional:
        return Bounded(m_Color, m_Intensity);
    case kLightPoint:
    case kLightSpot:
        // Spot lights are treated like point lights here: only the distance counts, not the cone
        // or the direction.
        return Bounded(m_Color, GetAttenuation(SqrMagnitude(position - GetWorldPosition())) * m_Intensity);
    default:
        return ColorRGBAf(0, 0, 0, 0);
    }
}

// A cookie lifts directional and point lights to the 2.0 that a spot light has with or without
// one.
float Light::GetScoreFactor() const
{
    switch (m_Type)
    {
    case kLightDirectional:
        return GetCookie() != nullptr ? 2.0f : 1.4f;
    case kLightPoint:
        return GetCookie() != nullptr ? 2.0f : 1.0f;
    case kLightSpot:
        return 2.0f;
    default:
        return 1.0f;
    }
}

void Light::SetupVertexLight(int index, float multiplier) const
{
    if (gGfxDevice == nullptr)
        return;
    LightDesc desc = {};
    const ColorRGBAf color = Bounded(m_Color, multiplier * m_Intensity);
    desc.color[0] = color.r;
    desc.color[1] = color.g;
    desc.color[2] = color.b;
    desc.color[3] = color.a;
    desc.range = m_Range;
    // These values stay for directional and point lights; only a spot light overwrites them, so an
    // angle of -1 stands for a light without a cone.
    desc.spotDirection[0] = 1.0f;
    desc.spotAngle = -1.0f;
    switch (m_Type)
    {
    case kLightDirectional:
    {
        // The position field carries a direction here, marked by a fourth component of 0. Point
        // and spot lights store a real position with 1.
        const Vector3f forward = GetForward();
        desc.position[0] = forward.x;
        desc.position[1] = forward.y;
        desc.position[2] = forward.z;
        desc.position[3] = 0.0f;
        break;
    }
    case kLightPoint:
    case kLightSpot:
    {
        const Vector3f position = GetWorldPosition();
        desc.position[0] = position.x;
        desc.position[1] = position.y;
        desc.position[2] = position.z;
        desc.position[3] = 1.0f;
        desc.quadraticAttenuation = m_Attenuate ? QuadraticAttenuation(m_Range) : 0.0f;
        // For a range of 0 QuadraticAttenuation returns 0, which to the device means no falloff,
        // so the light would shine at full strength everywhere. Clearing the colour makes it light
        // nothing, in line with GetAttenuation.
        if (m_Attenuate && !(m_Range > 0.0f))
            std::fill(std::begin(desc.color), std::end(desc.color), 0.0f);
        if (m_Type == kLightSpot)
        {
            const Vector3f forward = GetForward();
            desc.spotDirection[0] = forward.x;
            desc.spotDirection[1] = forward.y;
            desc.spotDirection[2] = forward.z;
            desc.spotDirection[3] = 0.0f;
            desc.spotAngle = m_SpotAngle;
        }
        break;
    }
    default:
        ZELVO_LOG("Unsupported light type", kLogError, GetInstanceID());
        // Leaves before the device is touched, so the light slot keeps whatever it held.
        return;
    }
    gGfxDevice->SetLight(index, desc);
    gGfxDevice->EnableLight(index);
}

// Does not refresh the halo or flare; a setter whose value shows in them has to do that itself,
// after the new value is stored.
void Light::MarkChanged()
{
    SetDirty();
    m_ChangeCount++;
}

void Light::SetType(int type)
{
    m_Type = type;
    MarkChanged();
    RecalculateLight();
}

void Light::SetColor(const ColorRGBAf& color)
{
    const float components[] = {color.r, color.g, color.b, color.a};
    // One component that is not finite rejects the whole colour, and the old one stays.
    if (!CHECK_FINITE_SETTINGS(components, 4, "Light.color", GetInstanceID()))
        return;
    m_Color = color;
    MarkChanged();
    RecalculateLight();
}

void Light::SetAttenuate(bool attenuate)
{
    m_Attenuate = attenuate;
    MarkChanged();
    RecalculateLight();
}

void Light::SetRange(float range)
{
    if (!CHECK_FINITE_SETTING(range, "Light.range", GetInstanceID()))
        return;
    m_Range = range;
    MarkChanged();
    RecalculateLight();
}

void Light::SetSpotAngle(float angle)
{
    if (!CHECK_FINITE_SETTING(angle, "Light.spotAngle", GetInstanceID()))
        return;
    m_SpotAngle = angle;
    // Clamps the new angle before the change is counted, so the matrix is rebuilt from the final
    // value: setting 200 stores 179.
    CheckConsistency();
    MarkChanged();
    RecalculateLight();
}

void Light::SetIntensity(float intensity)
{
    if (!CHECK_FINITE_SETTING(intensity, "Light.intensity", GetInstanceID()))
        return;
    // Limits the intensity to 0 to 8, so 12 is stored as 8. The finite check has to come first,
    // because clamping does not repair a NaN.
    m_Intensity = std::clamp(intensity, 0.0f, 8.0f);
    MarkChanged();
    RecalculateLight();
}

// Shadow settings, render mode and culling mask feed neither halo nor flare, so these setters mark
// the change without a RecalculateLight.
void Light::SetShadowType(int type)
{
    m_Shadows.m_Type = type;
    MarkChanged();
}

void Light::SetShadowStrength(float strength)
{
    m_Shadows.m_Strength = strength;
    MarkChanged();
}

void Light::SetShadowConstantBias(float bias)
{
    m_Shadows.m_ConstantBias = bias;
    MarkChanged();
}

void Light::SetShadowObjectSizeBias(float bias)
{
    m_Shadows.m_ObjectSizeBias = bias;
    MarkChanged();
}

void Light::SetRenderMode(int mode)
{
    m_RenderMode = mode;
    MarkChanged();
}

void Light::SetCullingMask(BitField mask)
{
    m_CullingMask = mask;
    MarkChanged();
}

void Light::SetDrawHalo(bool draw)
{
    m_DrawHalo = draw;
    MarkChanged();
    UpdateHalo();
}

void Light::SetCookie(int textureID)
{
    if (m_Cookie.GetInstanceID() == textureID)
        return;
    m_Cookie.SetInstanceID(textureID);
    MarkChanged();
    // Runs after the new ID is stored and may clear it again at once, for example when a cubemap
    // is set on a spot light. An ID that resolves to no texture passes unchecked and is kept.
    CheckConsistency();
    RecalculateLight();
}

void Light::SetFlare(int flareID)
{
    if (m_Flare.GetInstanceID() == flareID)
        return;
    m_Flare.SetInstanceID(flareID);
    // An inactive light only remembers the new flare; OnActivate creates it later through
    // RecalculateLight.
    if (GetEnabled() && IsActive())
        UpdateFlare();
}
