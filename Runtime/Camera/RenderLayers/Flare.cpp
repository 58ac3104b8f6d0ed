/*
 * Draws lens flares as rows of textured quads on the line from a light's place in the view through
 * its centre. LensFlare components, and lights through hooks, add an entry to the one FlareManager
 * and keep its handle. A FlareLayer registers its camera there, and for each such camera the
 * manager holds a list of visibilities in the same order as the entries. LayerPostRender starts
 * the drawing: UpdateVisibility fades each value by a line-of-sight test, then Flare::Render
 * writes the quads of each entry still visible into the dynamic vertex buffer.
 */
#include "Runtime/Camera/RenderLayers/Flare.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIDs.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderLayers/EffectDrawing.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/GfxDevice/opengles/GLESVBO.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_OBJECT_CLASS(Flare);
IMPLEMENT_OBJECT_SERIALIZE(Flare)
IMPLEMENT_OBJECT_CLASS_WITH_INIT(LensFlare);
IMPLEMENT_OBJECT_SERIALIZE(LensFlare)
IMPLEMENT_OBJECT_CLASS(FlareLayer);
IMPLEMENT_OBJECT_SERIALIZE(FlareLayer)

namespace
{
// Blend One One adds the flare to the picture, so black texels leave no trace. ZTest Always
// ignores depth, which is why hiding behind objects is decided by the ray test in
// UpdateVisibility.
const char* const kFlareShader =
    "Shader \"__Builtin/Flare\" { SubShader {   Tags {\"RenderType\"=\"Overlay\"}\tZWrite Off ZTest Always\t"
    "Fog {Mode Off}\tCull Off\tBlend One One\tColorMask RGB\tBindChannels { Bind \"vertex\", vertex Bind "
    "\"color\", color Bind \"texcoord\", texcoord0 }\tPass { SetTexture [_FlareTexture] { combine previous * "
    "texture } }}}";

const FastPropertyName kFlareTexture("_FlareTexture");

// Both are created by FlareManager::Get; until then the material is null and RenderFlares draws
// nothing.
Zelvo::Material* gFlareMaterial = nullptr;
FlareManager* gFlareManager = nullptr;

// Whether a collider blocks the line of sight from the camera to a flare; without physics nothing does.
bool IsOccluded(const Vector3f& origin, const Vector3f& direction, float distance, uint32_t mask)
{
    PhysicsManager* physics = GetPhysicsManagerPtr();
    return physics != nullptr && physics->RaycastTest(origin, direction, distance, mask);
}

Camera* CameraOf(Zelvo::Component& component)
{
    Zelvo::GameObject* gameObject = component.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponent<Camera>() : nullptr;
}

Camera* CurrentCamera()
{
    RenderManager* manager = GetRenderManagerPtr();
    return manager != nullptr ? manager->GetCurrentCamera() : nullptr;
}

int OnTransformChanged(Object* receiver, int, MessageData&)
{
    auto* flare = static_cast<LensFlare*>(receiver);
    // Handle 0 means not registered. A move before that needs no action, since AddToManager passes
    // the current position itself.
    if (flare->GetHandle() != 0)
        flare->UpdateFlare();
    return 1;
}

// Lights keep their flares here through these.
int AddLightFlare()
{
    return FlareManager::Get().AddFlare();
}

void UpdateLightFlare(int handle, int flareID, const Vector3f& vector, bool directional, float brightness,
                      const ColorRGBAf& color, uint32_t layerMask)
{
    // Lights name their flare by instance id, which is resolved to the object here.
    FlareManager::Get().UpdateFlare(handle, PPtr<Flare>::FromInstanceID(flareID).Get(), vector, directional,
                                    brightness, layerMask, color);
}

void DeleteLightFlare(int handle)
{
    FlareManager::Get().DeleteFlare(handle);
}
} // namespace

// Flare
// ------------------------------------------------------------------------------------------------------

template <class TransferFunction>
void FlareElement::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_ImageIndex, "m_ImageIndex", 0x800);
    transfer.Transfer(m_Position, "m_Position", 0x800);
    transfer.Transfer(m_Size, "m_Size", 0x800);
    transfer.Transfer(m_Color, "m_Color", 0x800);
    TRANSFER(m_UseLightColor);
    TRANSFER(m_Rotate);
    TRANSFER(m_Zoom);
    TRANSFER(m_Fade);
}

template <class TransferFunction>
void Flare::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_FlareTexture, "m_FlareTexture", 0x800);
    transfer.Transfer(m_TextureLayout, "m_TextureLayout", 0x800);
    transfer.Transfer(m_Elements, "m_Elements", 0x800);
    TRANSFER(m_UseFog);
}

void Flare::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    // -1 marks the insets as not yet known. Render works them out at the next draw, so a reloaded
    // flare picks up the size of its present texture.
    m_TexelInsetU = -1.0f;
    m_TexelInsetV = -1.0f;
}

void Flare::Reset()
{
    Super::Reset();
    m_Elements.assign(1, FlareElement());
    m_UseFog = true;
}

Texture* Flare::GetTexture() const
{
    return m_FlareTexture.Get();
}

// Maps an image number to its rectangle in the flare texture. The insets iu and iv pull edges
// inward by half a texel, so that filtering does not bring in the neighbouring image.
FlareTexRect GetFlareTexCoords(int layout, int i, float iu, float iv)
{
    if (layout == 0)
    {
        if (i == 0)
            return {iu, 1.0f - iu, iv, 0.5f - iv};
        // Layout 0 has one image over the full width and half the height, then two columns of
        // smaller ones. Image 4 gives j = 3, column 1, row 1: u from 0.5 to 1 and v from 0.75 to
        // 1, before the insets.
        const int j = i - 1, c = j % 2, r = j / 2;
        return {iu + 0.5f * c, 0.5f * (c + 1) - iu, 0.5f + 0.25f * r + iv, 0.5f + 0.25f * (r + 1) - iv};
    }
    if (layout == 1)
    {
        if (i == 0)
            return {0.0f, 1.0f - iu, 0.0f, 0.5f - iv};
        if (i == 1)
            return {0.0f, 0.5f - iu, 0.5f, 0.75f - iv};
        if (i == 2)
            return {0.0f, 0.5f - iu, 0.75f, 1.0f - iv};
        // In layout 1, images from 3 on fill the right half in cells a quarter wide and an eighth
        // high. Image 6 gives column 1, row 1: u from 0.75 to 1 and v from 0.625 to 0.75.
        const int j = i - 3, c = j % 2, r = j / 2;
        return {0.5f + 0.25f * c + iu, 0.5f + 0.25f * (c + 1) - iu, 0.5f + 0.125f * r + iv,
                0.5f + 0.125f * (r + 1) - iv};
    }
    // From layout 2 on the texture is an even grid with layout - 1 cells a side. Layout 4 is 3 by
    // 3, where image 5 lies in column 2, row 1. The lower limit of 1 keeps a negative layout from
    // giving a zero or negative divisor.
    const int g = std::max(layout - 1, 1);
    const float f = 1.0f / static_cast<float>(g);
    const int c = i % g, r = i / g;
    return {iu + f * c, f * (c + 1) - iu, iv + f * r, f * (r + 1) - iv};
}

FlareTexRect Flare::GetElementTexCoords(int imageIndex) const
{
    return GetFlareTexCoords(m_TextureLayout, imageIndex, m_TexelInsetU, m_TexelInsetV);
}

// Expects p in camera space and the pass already set; b is the brightness after the visibility has
// been multiplied in.
void Flare::Render(const Vector3f& p, float b, const ColorRGBAf& lightColor)
{
    if (m_TexelInsetU == -1.0f)
    {
        if (Texture* texture = m_FlareTexture.Get())
        {
            m_TexelInsetU = texture->GetTexelSizeX() * 0.5f;
            m_TexelInsetV = texture->GetTexelSizeY() * 0.5f;
        }
        else
            m_TexelInsetU = m_TexelInsetV = 0.0f;
    }
    // The unit direction from the view's centre to the flare, used to turn rotating elements. Near
    // the centre there is no usable direction, so the x axis stands in and a division by almost
    // zero is avoided.
    float dx = p.x, dy = p.y;
    const float lengthSquared = dx * dx + dy * dy;
    if (lengthSquared > 0.00001f)
    {
        const float length = std::sqrt(lengthSquared);
        dx /= length;
        dy /= length;
    }
    else
    {
        dx = 1.0f;
        dy = 0.0f;
    }
    if (m_UseFog)
        if (RenderSettings* settings = GetRenderSettings())
            b *= 1.0f - settings->GetFogFactor(p.z);

    const int n = static_cast<int>(m_Elements.size());
    // All elements share one chunk with four vertices each, so a flare that would exceed the limit
    // is not drawn at all.
    if (n == 0 || gGfxDevice == nullptr || 4 * n > kMaxQuadChunkVertices)
        return;
    DynamicVBO& vbo = gGfxDevice->GetDynamicVBO();
    void* data = nullptr;
    uint16_t* indices = nullptr;
    if (!vbo.GetChunk(kEffectVertexChannels, 4 * n, 0, DynamicVBO::kQuads, &data, &indices))
        return;
    auto* out = static_cast<EffectVertex*>(data);
    for (const FlareElement& element : m_Elements)
    {
        FlareTexRect rect = GetElementTexCoords(static_cast<int>(element.m_ImageIndex));
        // The rectangles count v from the opposite edge of the texture, so both ends are flipped.
        rect.vMin = 1.0f - rect.vMin;
        rect.vMax = 1.0f - rect.vMax;
        // Growing with the depth p.z cancels the shrinking of a perspective view, so an element
        // keeps its size on screen at any distance. With m_Zoom the brightness scales the size
        // too.
        const float s = (element.m_Zoom ? 0.01f * b : 0.01f) * (p.z * element.m_Size);
        // The corners are the centre plus or minus (fx, fy) and the same vector turned by a right
        // angle. Without rotation this is an upright square. With it, the diagonal points along
        // (dx, dy), and 1.4, close to the square root of 2, keeps the square about the same size.
        const float fx = element.m_Rotate ? 1.4f * s * dx : s;
        const float fy = element.m_Rotate ? 1.4f * s * dy : s;
        // Position 0 sits on the light, 1 at the centre of the view and 2 as far beyond it on the
        // other side. The depth stays that of the light.
        const float cx = p.x - p.x * element.m_Position;
        const float cy = p.y - p.y * element.m_Position;
        const float cz = p.z;
        ColorRGBAf color = element.m_Color;
        // m_Fade matters only together with the light's colour; an element with its own colour is
        // always dimmed by the brightness.
        if (element.m_UseLightColor)
        {
            color = color * lightColor;
            if (element.m_Fade)
                color = color * b;
        }
        else
            color = color * b;
        const ColorRGBA32 packed = ToDeviceVertexColor(ColorRGBAfToColorRGBA(color));
        out[0] = {cx - fx, cy - fy, cz, packed, rect.uMax, rect.vMin};
        out[1] = {cx + fy, cy - fx, cz, packed, rect.uMin, rect.vMin};
        out[2] = {cx + fx, cy + fy, cz, packed, rect.uMin, rect.vMax};
        out[3] = {cx - fy, cy + fx, cz, packed, rect.uMax, rect.vMax};
        out += 4;
    }
    // The written vertices are handed back to the buffer before the draw that uses them.
    vbo.ReleaseChunk(4 * n, 0);
    vbo.DrawChunk(GetCurrentPassChannelBindings());
}

// LensFlare
// ------------------------------------------------------------------------------------------------------

template <class TransferFunction>
void LensFlare::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Flare, "m_Flare", 0x800);
    transfer.Transfer(m_Color, "m_Color", 0x800);
    TRANSFER(m_Brightness);
    TRANSFER(m_Directional);
    if (TransferFunction::IsReading())
    {
        // Values that cannot be used fall back to the same ones Reset sets.
        m_FileValues.Replace(m_Color, ColorRGBAf(1, 1, 1, 0), "m_Color");
        m_FileValues.Replace(m_Brightness, 1.0f, "m_Brightness");
    }
}

void LensFlare::InitializeClass()
{
    RegisterMessageHandler(ClassID(LensFlare), kTransformChanged, &OnTransformChanged, kMessageParamInt);
    // The present hooks are read first, so that those not concerned with flares survive the call
    // that sets them all.
    LightEffectHooks hooks = GetLightEffectHooks();
    hooks.addFlare = &AddLightFlare;
    hooks.updateFlare = &UpdateLightFlare;
    hooks.deleteFlare = &DeleteLightFlare;
    SetLightEffectHooks(hooks);
}

void LensFlare::Reset()
{
    Super::Reset();
    m_Flare = PPtr<Flare>();
    m_Color = ColorRGBAf(1, 1, 1, 0);
    m_Brightness = 1.0f;
    m_Directional = false;
}

void LensFlare::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    m_FileValues.Name(*this, "lens flare");
    // Before registration there is no entry to refresh; AddToManager sends the loaded values
    // later.
    if ((mode & 1) == 0 && m_Handle != 0)
        UpdateFlare();
}

void LensFlare::AddToManager()
{
    // The new entry is blank, so it is filled at once.
    m_Handle = FlareManager::Get().AddFlare();
    UpdateFlare();
}

void LensFlare::RemoveFromManager()
{
    FlareManager::Get().DeleteFlare(m_Handle);
    // Back to 0, so that the setters and the transform handler stop sending updates for an entry
    // that is gone.
    m_Handle = 0;
}

void LensFlare::UpdateFlare()
{
    Transform* transform =
        GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponent<Transform>() : nullptr;
    Vector3f vector(0, 0, 0);
    // The manager's one vector holds the forward direction for a directional flare and the world
    // position otherwise.
    if (transform != nullptr)
        vector = m_Directional ? transform->TransformDirection(Vector3f(0, 0, 1)) : transform->GetPosition();
    FlareManager::Get().UpdateFlare(m_Handle, m_Flare.Get(), vector, m_Directional, m_Brightness,
                                    GetLayerMask(*this), m_Color);
}

void LensFlare::SetFlare(PPtr<Flare> flare)
{
    // The value is kept even while unregistered and reaches the manager with AddToManager. The
    // other setters work the same way.
    m_Flare = flare;
    if (m_Handle != 0)
        UpdateFlare();
}

void LensFlare::SetBrightness(float brightness)
{
    m_Brightness = brightness;
    if (m_Handle != 0)
        UpdateFlare();
}

void LensFlare::SetColor(const ColorRGBAf& color)
{
    m_Color = color;
    if (m_Handle != 0)
        UpdateFlare();
}

// FlareLayer
// ------------------------------------------------------------------------------------------------------

template <class TransferFunction>
void FlareLayer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

void FlareLayer::AddToManager()
{
    // A flare layer without a camera beside it has nothing to draw for.
    if (Camera* camera = CameraOf(*this))
        FlareManager::Get().AddCamera(*camera);
    // Runs with or without a camera, so the layer itself is registered either way.
    RenderLayer::AddToManager();
}

void FlareLayer::RemoveFromManager()
{
    if (Camera* camera = CameraOf(*this))
        FlareManager::Get().RemoveCamera(*camera);
    RenderLayer::RemoveFromManager();
}

void FlareLayer::LayerPostRender(Shader* replacementShader, const std::string& replacementTag)
{
    FlareManager::Get().RenderFlares(replacementShader, replacementTag);
}

// FlareManager
// ------------------------------------------------------------------------------------------------------

FlareManager& FlareManager::Get()
{
    // Tested apart from the manager, so a material that could not be created is tried again on the
    // next call.
    if (gFlareMaterial == nullptr)
        gFlareMaterial = Zelvo::Material::CreateMaterialFromShaderText(kFlareShader, 13);
    if (gFlareManager == nullptr)
        gFlareManager = new FlareManager();
    return *gFlareManager;
}

Zelvo::Material* FlareManager::GetFlareMaterial()
{
    return gFlareMaterial;
}

int FlareManager::AddFlare()
{
    FlareEntry entry;
    // Entries are only appended, so the last has the highest handle: after 1 and 3 comes 4. If the
    // last entry is deleted, its number is given out again, so an owner must drop its handle on
    // deletion.
    entry.handle = m_Entries.empty() ? 1 : m_Entries.back().handle + 1;
    m_Entries.push_back(entry);
    // Each camera's list grows along with the entries, because both are read by the same index.
    // The new value is 0, so the flare fades in.
    for (auto& camera : m_CameraVisibilities)
        camera.second.push_back(0.0f);
    return entry.handle;
}

void FlareManager::UpdateFlare(int handle, Flare* flare, const Vector3f& vector, bool directional,
                               float brightness, uint32_t layerMask, const ColorRGBAf& color)
{
    // An unknown handle changes nothing, and 0 is never found because handles start at 1.
    for (FlareEntry& entry : m_Entries)
    {
        if (entry.handle != handle)
            continue;
        entry.position = vector;
        entry.flare = PPtr<Flare>(flare);
        entry.directional = directional;
        entry.brightness = brightness;
        entry.layerMask = layerMask;
        entry.color = color;
        return;
    }
}

void FlareManager::DeleteFlare(int handle)
{
    for (size_t k = 0; k < m_Entries.size(); ++k)
    {
        if (m_Entries[k].handle != handle)
            continue;
        m_Entries.erase(m_Entries.begin() + static_cast<std::ptrdiff_t>(k));
        // The same index leaves each camera's list; otherwise later flares would take over their
        // neighbour's visibility.
        for (auto& camera : m_CameraVisibilities)
            if (k < camera.second.size())
                camera.second.erase(camera.second.begin() + static_cast<std::ptrdiff_t>(k));
        return;
    }
}

void FlareManager::AddCamera(Camera& camera)
{
    // Adding a camera again starts its flares from 0.
    m_CameraVisibilities[camera.GetInstanceID()].assign(m_Entries.size(), 0.0f);
}

void FlareManager::RemoveCamera(Camera& camera)
{
    m_CameraVisibilities.erase(camera.GetInstanceID());
}

// Null for a camera that was not added. The result points into the manager's own list, which
// changes as flares come and go.
const std::vector<float>* FlareManager::GetVisibilities(Camera& camera) const
{
    auto found = m_CameraVisibilities.find(camera.GetInstanceID());
    return found != m_CameraVisibilities.end() ? &found->second : nullptr;
}

void FlareManager::UpdateVisibility()
{
    Camera* camera = CurrentCamera();
    if (camera == nullptr)
        return;
    auto found = m_CameraVisibilities.find(camera->GetInstanceID());
    if (found == m_CameraVisibilities.end())
        return;
    std::vector<float>& visibilities = found->second;
    const float far = camera->GetFar();
    TimeManager* time = GetTimeManager();
    // Values rise by 3 per second and fall at half that rate, so a full fade in takes a third of a
    // second and a fade out two thirds. Without a time manager they stand still.
    const float step = (time != nullptr ? time->GetDeltaTime() : 0.0f) * 3.0f;
    const Vector3f origin = camera->GetPosition();
    for (size_t k = 0; k < m_Entries.size() && k < visibilities.size(); ++k)
    {
        const FlareEntry& entry = m_Entries[k];
        float& v = visibilities[k];
        // An entry whose only layer is 1, or whose mask is empty, keeps the value it has.
        if ((entry.layerMask & ~2u) == 0)
            continue;
        float target = 0.0f;
        // A directional flare is drawn at minus its direction, so it is looked for there.
        const Vector3f q = entry.directional ? camera->WorldToViewportPoint(origin - entry.position)
                                             : camera->WorldToViewportPoint(entry.position);
        // A directional flare has no distance, so only placed ones are held to the far plane.
        const bool inDepth = entry.directional || q.z < far;
        if (inDepth && q.x > 0.0f && q.x < 1.0f && q.y > 0.0f && q.y < 1.0f)
        {
            bool hit;
            // The mask leaves out layer 1, the same bit as above, so colliders on it do not hide
            // flares.
            if (entry.directional)
                hit = IsOccluded(origin, -entry.position, 10000.0f, 0xFFFFFFFDu);
            else
            {
                const Vector3f toFlare = entry.position - origin;
                const float distance = Magnitude(toFlare);
                // The ray ends at the flare, so colliders behind it do not count. At distance 0
                // there is no direction to divide out, and the flare counts as unblocked.
                hit = distance > 0.0f && IsOccluded(origin, toFlare / distance, distance, 0xFFFFFFFDu);
            }
            target = hit ? 0.0f : 1.0f;
        }
        // The limits stop a fade at exactly 0 or 1. RenderFlares relies on this when it compares
        // with 0 to skip hidden flares.
        if (target > v)
            v = std::min(v + step, 1.0f);
        else if (target < v)
            v = std::max(v - step * 0.5f, 0.0f);
    }
}

void FlareManager::RenderFlares(Shader* replacementShader, const std::string& replacementTag)
{
    Camera* camera = CurrentCamera();
    if (camera == nullptr || gFlareMaterial == nullptr || gGfxDevice == nullptr)
        return;
    int subShader = 0;
    Shader* shader =
        GetShaderReplacement(gFlareMaterial->GetShader(), replacementShader, replacementTag, subShader);
    if (shader == nullptr)
        return;
    // Directional flares are placed at twice the near distance, in front of the near plane: with a
    // near of 0.3, 0.6 units away. Since elements grow with depth, the choice does not change
    // their size on screen.
    const float twoNear = camera->GetNear() * 2.0f;
    // Runs before the values are read, so the drawing uses this call's fades.
    UpdateVisibility();
    auto found = m_CameraVisibilities.find(camera->GetInstanceID());
    if (found == m_CameraVisibilities.end())
        return;
    const std::vector<float>& visibilities = found->second;
    GfxDeviceGLES& device = *gGfxDevice;
    // Flare::Render writes positions already in camera space, so the model-view matrix must be the
    // identity while they are drawn. Past this point the function has no early return, so the pop
    // at the end is always reached.
    device.PushModelViewMatrix();
    device.LoadIdentity();
    device.m_PolygonOffsetFactorBias = 0.0f;
    device.m_PolygonOffsetUnitsBias = 0.0f;
    const Matrix4x4f& worldToCamera = camera->GetWorldToCameraMatrix();
    bool first = true;
    Texture* bound = nullptr;
    for (size_t k = 0; k < m_Entries.size() && k < visibilities.size(); ++k)
    {
        const float v = visibilities[k];
        if (v == 0.0f)
            continue;
        const FlareEntry& entry = m_Entries[k];
        // A direction is only rotated into camera space, while a position also takes the camera's
        // own place into account.
        const Vector3f point = entry.directional ? worldToCamera.MultiplyVector3(-(entry.position * twoNear))
                                                 : worldToCamera.MultiplyPoint3(entry.position);
        Flare* flare = entry.flare.Get();
        // The entry keeps a reference, which is null when no flare was assigned.
        if (flare == nullptr)
            continue;
        Texture* texture = flare->GetTexture();
        // The pass is set once, for the first flare drawn, with its texture already in the
        // material. Later flares change only the texture.
        if (first)
        {
            gFlareMaterial->GetOrBuildProperties().SetTexture(
                kFlareTexture.index, texture != nullptr ? texture->GetInstanceID() : 0);
            gFlareMaterial->SetPassWithShader(0, shader, subShader);
            first = false;
        }
        // Neighbouring entries that share a texture do not bind it again.
        if (texture != bound && texture != nullptr)
        {
            bound = texture;
            device.SetTexture(0, texture->GetTextureID(), texture->GetDimension());
        }
        // Visibility and brightness multiply: half visible with brightness 2 is drawn at 1.
        flare->Render(point, v * entry.brightness, entry.color);
    }
    device.PopModelViewMatrix();
}
