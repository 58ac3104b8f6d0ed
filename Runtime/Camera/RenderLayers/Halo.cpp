/*
 * Keeps a list of halos and draws them as camera-facing shapes in a single triangle strip. A Halo
 * component, or a light through the effect hooks, obtains a handle from HaloManager and then
 * pushes position, colour, size and layer mask under it. The manager draws from these copies and
 * does not look back at the owner, so a change shows up only after another update. Handle 0 stands
 * for no halo throughout, which lets the calls do nothing when the level has no manager.
 */
#include "Runtime/Camera/RenderLayers/Halo.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIDs.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderLayers/EffectDrawing.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/GfxDevice/opengles/GLESVBO.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Shaders/Material.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_OBJECT_CLASS_WITH_INIT(Halo);
IMPLEMENT_OBJECT_SERIALIZE(Halo)
IMPLEMENT_OBJECT_CLASS(HaloManager);
IMPLEMENT_OBJECT_SERIALIZE(HaloManager)

namespace
{
// The blend computes source * (1 - destination) + destination, so overlapping halos approach white
// without passing it: 0.5 over 0.5 gives 0.75. The falloff texture's alpha shapes the vertex
// colour, and AlphaTest drops the pixels where that alpha is 0.
const char* const kHaloShader =
    "Shader \"__Builtin/Halo\" { \tSubShader {\t\tTags {\"RenderType\"=\"Overlay\"}\t\tZWrite off Cull "
    "off\t\t"
    "Fog { Color (0,0,0,0) } \t\tBlend OneMinusDstColor One\t\tAlphaTest Greater 0\t\tColorMask RGB\t\tPass "
    "{\t\t\tBindChannels {\n\t\t\t\tBind \"Vertex\", vertex\n\t\t\t\tBind \"Color\", color\n\t\t\t\tBind "
    "\"TexCoord\", texcoord0\n\t\t\t}\t\t\tSetTexture [_HaloFalloff] { combine primary * texture alpha, "
    "texture "
    "alpha }\t\t}\t}}";

Zelvo::Material* gHaloMaterial = nullptr;

// The cast relies on InitializeClass registering this handler for the Halo class.
int OnTransformChanged(Object* receiver, int, MessageData&)
{
    static_cast<Halo*>(receiver)->UpdateHalo();
    return 1;
}

int AddLightHalo()
{
    HaloManager* manager = GetHaloManager();
    return manager != nullptr ? manager->AddHalo() : 0;
}

void UpdateLightHalo(int handle, const Vector3f& position, const uint8_t color[4], float size, uint32_t mask)
{
    if (HaloManager* manager = GetHaloManager())
        manager->UpdateHalo(handle, position, ColorRGBA32(color[0], color[1], color[2], color[3]), size,
                            mask);
}

void DeleteLightHalo(int handle)
{
    if (HaloManager* manager = GetHaloManager())
        manager->DeleteHalo(handle);
}

EffectVertex Vertex(float x, float y, float z, ColorRGBA32 color, float u, float v)
{
    return EffectVertex{x, y, z, color, u, v};
}
} // namespace

HaloManager* GetHaloManager()
{
    return static_cast<HaloManager*>(GetManagerFromTable(kHaloManagerSlot));
}

// Halo
// ------------------------------------------------------------------------------------------------------

template <class TransferFunction>
void Halo::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Color, "m_Color", 0x800);
    transfer.Transfer(m_Size, "m_Size", 0x800);
    // The size places the rim vertices and divides in the fade of RenderObject, so a bad value
    // from a file is replaced before it gets there.
    if (TransferFunction::IsReading())
        m_FileValues.Replace(m_Size, 5.0f, "m_Size");
}

void Halo::InitializeClass()
{
    RegisterMessageHandler(ClassID(Halo), kTransformChanged, &OnTransformChanged, kMessageParamInt);
    // The current hooks are read, three are changed and the whole set is written back, so hooks
    // installed by other code survive.
    LightEffectHooks hooks = GetLightEffectHooks();
    hooks.addHalo = &AddLightHalo;
    hooks.updateHalo = &UpdateLightHalo;
    hooks.deleteHalo = &DeleteLightHalo;
    SetLightEffectHooks(hooks);
}

void Halo::Reset()
{
    Super::Reset();
    m_Color = ColorRGBA32(128, 128, 128, 255);
    m_Size = 5.0f;
}

void Halo::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    m_FileValues.Name(*this, "halo");
    // A handle of 0 means AddToManager has not registered this halo yet; it will push the loaded
    // values itself.
    if ((mode & 1) == 0 && m_Handle != 0)
        UpdateHalo();
}

void Halo::AddToManager()
{
    // A level without a halo manager keeps no halos (handle 0).
    HaloManager* manager = GetHaloManager();
    m_Handle = manager != nullptr ? manager->AddHalo() : 0;
    // AddHalo makes an entry without position, colour or size, so the values have to follow at
    // once.
    UpdateHalo();
}

void Halo::RemoveFromManager()
{
    if (HaloManager* manager = GetHaloManager())
        manager->DeleteHalo(m_Handle);
    // Clearing the handle makes later transform messages stop in UpdateHalo. It also matters
    // because the manager can give the same number to another halo.
    m_Handle = 0;
}

void Halo::UpdateHalo()
{
    HaloManager* manager = GetHaloManager();
    if (m_Handle == 0 || manager == nullptr)
        return;
    Transform* transform =
        GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponent<Transform>() : nullptr;
    const Vector3f position = transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0);
    manager->UpdateHalo(m_Handle, position, m_Color, m_Size, GetLayerMask(*this));
}

// HaloManager
// ------------------------------------------------------------------------------------------------------

template <class TransferFunction>
void HaloManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

// The manager registers a raw pointer to itself for drawing, so the destructor has to take it out
// again before the object is gone.
HaloManager::HaloManager(int mode) : LevelGameManager(mode)
{
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->AddRenderable(3000, this);
}

HaloManager::~HaloManager()
{
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->RemoveRenderable(this);
}

Zelvo::Material* HaloManager::GetHaloMaterial()
{
    // Made on the first draw rather than with the first manager: managers are also made where no shader
    // can be parsed yet (class checks, type trees).
    if (gHaloMaterial == nullptr)
        gHaloMaterial = Zelvo::Material::CreateMaterialFromShaderText(kHaloShader, 13);
    return gHaloMaterial;
}

int HaloManager::AddHalo()
{
    HaloEntry entry;
    // Entries are appended, so the last one holds the highest handle and adding 1 cannot collide.
    // After 1, 2, 3, deleting 2 makes the next handle 4, but deleting 3 makes it 3 again, so an
    // owner must forget its handle on deletion. An empty list starts at 1, which keeps 0 free.
    entry.handle = m_Halos.empty() ? 1 : m_Halos.back().handle + 1;
    m_Halos.push_back(entry);
    return entry.handle;
}

// An unknown handle, including 0, matches no entry and changes nothing.
void HaloManager::UpdateHalo(int handle, const Vector3f& position, ColorRGBA32 color, float size,
                             uint32_t layerMask)
{
    for (HaloEntry& entry : m_Halos)
    {
        if (entry.handle != handle)
            continue;
        entry.position = position;
        entry.color = color;
        entry.size = size;
        entry.layerMask = layerMask;
        return;
    }
}

void HaloManager::DeleteHalo(int handle)
{
    auto found = std::find_if(m_Halos.begin(), m_Halos.end(),
                              [handle](const HaloEntry& entry) { return entry.handle == handle; });
    // The erase keeps the list in ascending order, which AddHalo depends on. Moving the last entry
    // into the gap would turn 1, 2, 3 into 3, 2 and make the next handle a second 3.
    if (found != m_Halos.end())
        m_Halos.erase(found);
}

void HaloManager::RenderObject(int, Shader* replacementShader, const std::string& replacementTag)
{
    Zelvo::Material* material = GetHaloMaterial();
    RenderManager* renderManager = GetRenderManagerPtr();
    Camera* camera = renderManager != nullptr ? renderManager->GetCurrentCamera() : nullptr;
    if (material == nullptr || camera == nullptr || gGfxDevice == nullptr)
        return;
    int subShader = 0;
    Shader* shader =
        GetShaderReplacement(material->GetShader(), replacementShader, replacementTag, subShader);
    if (shader == nullptr || m_Halos.empty())
        return;
    // The cap applies in list order before culling, so entries past kMaxHalos are not drawn even
    // when earlier ones are out of view.
    const int count = std::min(static_cast<int>(m_Halos.size()), kMaxHalos);
    GfxDeviceGLES& device = *gGfxDevice;
    DynamicVBO& vbo = device.GetDynamicVBO();
    void* data = nullptr;
    uint16_t* indices = nullptr;
    // Each halo takes 21 vertices: one centre, nine pairs of centre and rim, and two more centres.
    // This reserves the worst case, and ReleaseChunk later reports how many were written.
    if (!vbo.GetChunk(kEffectVertexChannels, 21 * count, 0, DynamicVBO::kTriangleStrip, &data, &indices))
        return;
    const uint32_t mask = camera->GetCullingMask().m_Bits;
    const Matrix4x4f& worldToCamera = camera->GetWorldToCameraMatrix();
    auto* out = static_cast<EffectVertex*>(data);
    int drawn = 0;
    for (int i = 0; i < count; ++i)
    {
        const HaloEntry& entry = m_Halos[static_cast<size_t>(i)];
        const Vector3f p = worldToCamera.MultiplyPoint3(entry.position);
        const float s = entry.size;
        // The camera looks down negative z, so this drops a halo whose centre is behind the camera
        // or less than one radius in front. A size of 0 cannot reach the division below, because z
        // would have to be above 0 and such a halo is dropped here.
        if (p.z > -s || (mask & entry.layerMask) == 0)
            continue;
        ColorRGBA32 color = entry.color;
        if (p.z > -2.0f * s)
        {
            // Fades in between one and two radii from the camera.
            const int f = static_cast<int>(std::round((p.z * -255.0f) / s - 255.0f));
            // With s = 5 and z = -7.5, f is 382.5 - 255 = 127.5, rounded to 128, and a channel of
            // 128 becomes 128 * 128 >> 8 = 64. At one radius f is 0, and the test above keeps it
            // from passing 255.
            color.r = static_cast<uint8_t>((color.r * f) >> 8);
            color.g = static_cast<uint8_t>((color.g * f) >> 8);
            color.b = static_cast<uint8_t>((color.b * f) >> 8);
            color.a = static_cast<uint8_t>((color.a * f) >> 8);
        }
        color = ToDeviceVertexColor(color);
        // The centre is pulled a third of the radius towards the camera, which makes a shallow
        // pyramid. The rim repeats its first point as the ninth to close the shape.
        const EffectVertex k = Vertex(p.x, p.y, p.z + 0.333f * s, color, 0.5f, 0.5f);
        const EffectVertex rim[9] = {
            Vertex(p.x - s, p.y, p.z, color, 0.0f, 0.5f), Vertex(p.x - s, p.y - s, p.z, color, 0.0f, 0.0f),
            Vertex(p.x, p.y - s, p.z, color, 0.5f, 0.0f), Vertex(p.x + s, p.y - s, p.z, color, 1.0f, 0.0f),
            Vertex(p.x + s, p.y, p.z, color, 1.0f, 0.5f), Vertex(p.x + s, p.y + s, p.z, color, 1.0f, 1.0f),
            Vertex(p.x, p.y + s, p.z, color, 0.5f, 1.0f), Vertex(p.x - s, p.y + s, p.z, color, 0.0f, 1.0f),
            Vertex(p.x - s, p.y, p.z, color, 0.0f, 0.5f)};
        *out++ = k;
        // Returning to the centre between rim points turns the strip into a fan: every other
        // triangle uses the centre twice and has no area, which leaves eight visible ones. The
        // doubled centres at both ends make the triangles that link one halo to the next empty as
        // well.
        for (const EffectVertex& r : rim)
        {
            *out++ = k;
            *out++ = r;
        }
        *out++ = k;
        *out++ = k;
        ++drawn;
    }
    vbo.ReleaseChunk(21 * drawn, 0);
    // The vertices are already in camera space, so the view matrix must not be applied a second
    // time.
    device.PushModelViewMatrix();
    device.LoadIdentity();
    // The pass has to be set before the draw, because GetCurrentPassChannelBindings reads the
    // bindings of the pass in force.
    material->SetPassWithShader(0, shader, subShader);
    device.m_PolygonOffsetFactorBias = 0.0f;
    device.m_PolygonOffsetUnitsBias = 0.0f;
    if (drawn > 0)
        vbo.DrawChunk(GetCurrentPassChannelBindings());
    device.PopModelViewMatrix();
}
