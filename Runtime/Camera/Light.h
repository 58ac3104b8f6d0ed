#pragma once
// The light component: a spot, directional or point light with colour, intensity, range, attenuation, cone
// angle, an optional cookie, a render mode that ranks it for per-object selection and a culling mask. While
// it is enabled and active it keeps its world bounds in the render settings' light set; a light reaches the
// screen by being chosen for an object and sent to one of the device's hardware lights.
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/BitField.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Serialize/NonFiniteFileValues.h"

class Texture;
class Transform;

struct ShadowSettings
{
    static const char* GetTypeString() { return "ShadowSettings"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    int m_Type = 0;
    int m_Resolution = -1;
    float m_Strength = 0.8f;
    int m_Projection = 1;
    float m_ConstantBias = 0.07f;
    float m_ObjectSizeBias = 0.01f;
};

/// A reference to a lens flare asset, kept by instance ID: the light only stores and hands it on.
class FlareReference
{
public:
    static const char* GetTypeString() { return "PPtr<Flare>"; }
    int GetInstanceID() const { return m_InstanceID; }
    void SetInstanceID(int id) { m_InstanceID = id; }
    Object* Get() const { return Object::IDToPointer(m_InstanceID); }

private:
    int m_InstanceID = 0;
};

class Light : public Behaviour
{
    DECLARE_OBJECT_CLASS(Light, Behaviour)
    DECLARE_OBJECT_SERIALIZE(Light)
public:
    enum LightType
    {
        kLightSpot = 0,
        kLightDirectional = 1,
        kLightPoint = 2,
    };
    enum RenderMode
    {
        kRenderModeAuto = 0,
        kRenderModeImportant = 1,
        kRenderModeNotImportant = 2,
    };

    explicit Light(int mode);
    ~Light() override;
    static void InitializeClass();
    static void CleanupClass() {}

    /// The lights' shared cache: objects the light code makes once for all lights, under its own key, kept
    /// by instance ID until shutdown (one destroyed before is simply gone).
    static void SetCachedObject(int key, Object* object);
    static Object* GetCachedObject(int key);
    /// Destroys every object of the cache and empties it.
    static void CleanupCachedObjects();

    /// After loading or a run-time change: refreshes the light-set entry unless loading from a file. Names
    /// the values the file held as no finite number, which were read as their defaults.
    void AwakeAfterLoad(int mode) override;
    /// Drops cookies of the wrong kind, keeps range, angle and biases in range.
    void CheckConsistency() override;
    void Reset() override;
    /// The game object became active.
    void OnActivate() override;
    /// Joins the render settings' light set.
    void AddToManager() override;
    /// Leaves the light set and drops the halo and flare entries.
    void RemoveFromManager() override;
    /// The transform moved: the light-set bounds follow.
    void TransformChanged();

    /// Brings the halo and flare entries up to date.
    void RecalculateLight();
    void UpdateHalo();
    void UpdateFlare();

    AABB GetWorldAABB() const;
    float GetAttenuation(float distanceSquared) const;
    ColorRGBAf GetColorForPosition(const Vector3f& position) const;
    float GetScoreFactor() const;
    /// Fills device light `index` with this light scaled by multiplier and enables it.
    void SetupVertexLight(int index, float multiplier) const;

    Vector3f GetWorldPosition() const;
    /// Local +z in world space.
    Vector3f GetForward() const;
    Matrix4x4f GetWorldToLocalMatrixNoScale() const;
    /// The spot cone as a projection from world space: perspective (angle, aspect 1, near 0.0001, far range)
    /// × flip of z × the world-to-local matrix without scale. Kept until the light next changes.
    const Matrix4x4f& GetWorldToSpotClipMatrix() const;
    int GetLayer() const;

    int GetType() const { return m_Type; }
    const ColorRGBAf& GetColor() const { return m_Color; }
    float GetIntensity() const { return m_Intensity; }
    float GetRange() const { return m_Range; }
    float GetSpotAngle() const { return m_SpotAngle; }
    bool GetAttenuate() const { return m_Attenuate; }
    bool GetDrawHalo() const { return m_DrawHalo; }
    int GetRenderMode() const { return m_RenderMode; }
    BitField GetCullingMask() const { return m_CullingMask; }
    Texture* GetCookie() const;
    int GetCookieID() const { return m_Cookie.GetInstanceID(); }
    int GetFlareID() const { return m_Flare.GetInstanceID(); }
    const ShadowSettings& GetShadows() const { return m_Shadows; }
    int GetChangeCount() const { return m_ChangeCount; }
    int GetHaloHandle() const { return m_HaloHandle; }
    int GetFlareHandle() const { return m_FlareHandle; }

    // Setters of the scripting API; those that change the device state recalculate the light. Colour,
    // range, spot angle and intensity refuse a value that is no finite number with a line.
    void SetType(int type);
    void SetColor(const ColorRGBAf& color);
    void SetAttenuate(bool attenuate);
    void SetRange(float range);
    void SetSpotAngle(float angle);
    /// Clamped to [0, 8].
    void SetIntensity(float intensity);
    void SetShadowType(int type);
    void SetShadowStrength(float strength);
    void SetShadowConstantBias(float bias);
    void SetShadowObjectSizeBias(float bias);
    void SetRenderMode(int mode);
    void SetCullingMask(BitField mask);
    void SetDrawHalo(bool draw);
    void SetCookie(int textureID);
    void SetFlare(int flareID);

private:
    Transform* GetTransformPtr() const;
    void MarkChanged();
    /// Colour, intensity, range or spot angle read as no finite number get their defaults, named after load.
    void ReplaceValuesThatAreNoFiniteNumber();

    ColorRGBAf m_Color;
    float m_Intensity;
    float m_Range;
    float m_SpotAngle;
    ShadowSettings m_Shadows;
    bool m_Attenuate;
    bool m_DrawHalo;
    int m_RenderMode;
    int m_Type;
    FlareReference m_Flare;
    PPtr<Texture> m_Cookie;
    BitField m_CullingMask;
    int m_HaloHandle;
    int m_FlareHandle;
    int m_ChangeCount;
    mutable Matrix4x4f m_WorldToSpotClip;
    mutable int m_WorldToSpotClipCount = -1;
    NonFiniteFileValues m_FileValues;
};

/// The light's halo and flare entries live in the halo and flare managers; until those install these,
/// a light keeps no entries (handle 0).
struct LightEffectHooks
{
    int (*addHalo)() = nullptr;
    void (*updateHalo)(int handle, const Vector3f& position, const uint8_t color[4], float size,
                       uint32_t layerMask) = nullptr;
    void (*deleteHalo)(int handle) = nullptr;
    int (*addFlare)() = nullptr;
    void (*updateFlare)(int handle, int flareID, const Vector3f& positionOrDirection, bool directional,
                        float brightness, const ColorRGBAf& color, uint32_t layerMask) = nullptr;
    void (*deleteFlare)(int handle) = nullptr;
};
void SetLightEffectHooks(const LightEffectHooks& hooks);
const LightEffectHooks& GetLightEffectHooks();

/// a·(1 − t) + b·t per component.
ColorRGBAf LerpColor(const ColorRGBAf& a, const ColorRGBAf& b, float t);
