/*
 * Renders what one camera sees, in two steps that are installed as camera hooks. CullCameraScene
 * appends the visible records to the camera's list; DoRenderLoop, which has to come after it,
 * breaks each record into entries by material slot and pass, sorts them and draws them, running
 * the registered Renderables between the queues. Lighting comes in through gLightingHooks, and the
 * working storage belongs to the camera's RenderLoop. Apart from that, queued materials are drawn
 * once out of view, one for each call.
 */
#include "Runtime/Camera/RenderLoop.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIDs.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/GfxDevice/BaseRenderer.h"
#include "Runtime/GfxDevice/CullNode.h"
#include "Runtime/GfxDevice/opengles/GLESVBO.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Math/Plane.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Pass.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderGlobals.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/SubShader.h"
#include "Runtime/Shaders/Tintvault/ParsedShader.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <typeinfo>

namespace
{
// Each hook may be null and is tested before its call. With none set, ambient and fog stay black
// and objects count no vertex lights.
RenderLoopLightingHooks gLightingHooks;
const FastPropertyName kColorProperty("_Color");
const FastPropertyName kSpecColorProperty("_SpecColor");

enum RenderPassKind
{
    kPassVertexLit = 1,
    kPassUnlit = 2,
    kPassPixelLit = 3
};

// One for each drawable material slot of a visible record, at the same index in sort as its
// DrawData in draw; the two vectors must grow together.
struct SortData
{
    int materialID;
    int16_t queue;
    uint16_t subset;
    int staticBatchKey;
    float distance;
};

// What the drawing needs once the order is known. The shader is held by ID and resolved again
// before the draw, because scripts can destroy it in between; the lights are an offset and size
// into the shared buffer, as that buffer moves while it grows.
struct DrawData
{
    ColorRGBAf color;
    CullNode* record;
    int shaderID;
    int subShaderIndex;
    uint32_t lightOffset;
    uint32_t lightSize;
    int vertexLightCount;
};

// passWord packs the pass index in bits 0 to 7, the RenderPassKind in bits 8 to 15 and the
// first-pass flag in bit 24: pass 2, vertex lit and first gives 0x01000102.
struct PassEntry
{
    uint32_t objectIndex;
    uint32_t passWord;
};

} // namespace

/// The storage one camera's renders reuse (grown, never shrunk); it lives and dies with its camera.
struct RenderLoop
{
    std::vector<SortData> sort;
    std::vector<DrawData> draw;
    std::vector<uint8_t> lights;
    std::vector<PassEntry> passes;
    // Up while DoRenderLoop works on these vectors, so that a nested render of the same camera
    // cannot clear them.
    bool inUse = false;
};

RenderLoop* CreateRenderLoop()
{
    RenderLoop* loop = new RenderLoop();
    loop->sort.reserve(256);
    loop->draw.reserve(256);
    loop->lights.reserve(8192);
    loop->passes.reserve(1);
    return loop;
}

void DeleteRenderLoop(RenderLoop* loop)
{
    delete loop;
}

namespace
{
Texture* LightmapTexture(int lightmapID)
{
    return lightmapID != 0 ? PPtr<Texture>::FromInstanceID(lightmapID).Get() : nullptr;
}

// Stands in for an empty material slot. Only the ID is remembered, so a default material that was
// destroyed is made again at the next call; null when there is no default shader.
Zelvo::Material* DefaultMaterial()
{
    static int id = 0;
    Zelvo::Material* material = PPtr<Zelvo::Material>::FromInstanceID(id).Get();
    if (material == nullptr)
    {
        Shader* shader = Shader::GetDefault();
        material = shader != nullptr ? Zelvo::Material::CreateMaterial(*shader, 13) : nullptr;
        id = material != nullptr ? material->GetInstanceID() : 0;
    }
    return material;
}

// Smaller keys are drawn first, and keys fall with distance, which gives back to front. In
// perspective the key is the negated squared distance: an object 10 units away gets -100 and comes
// before one 3 units away with -9. Orthographic cameras use the view-space z of the bounds' centre
// instead, since there depth alone counts, not the offset to the side.
float DistanceKey(const CullNode& record, bool orthographic, const Matrix4x4f& worldToCamera,
                  const Vector3f& cameraPosition)
{
    const Vector3f c = record.node != nullptr ? record.node->bounds.m_Center : record.worldBounds.m_Center;
    const float* m = worldToCamera.GetPtr();
    float key;
    if (orthographic)
        key = m[2] * c.x + m[6] * c.y + m[10] * c.z + m[14];
    else
    {
        const Vector3f d = c - cameraPosition;
        key = -(d.x * d.x + d.y * d.y + d.z * d.z);
    }
    // A key that is not a number sorts as the nearest, so that the order stays strict.
    return std::isnan(key) ? 0.0f : key;
}

void SetGlobalVector(int builtin, const ColorRGBAf& c)
{
    if (Tintvault::PropertySheet* sheet = Tintvault::GetGlobalPropertySheet(0))
        sheet->SetVectorXYZW(Tintvault::GetBuiltinVectorID(builtin), c.r, c.g, c.b, c.a);
}

ColorRGBAf SceneAmbient()
{
    ColorRGBAf ambient(0, 0, 0, 1), fog(0, 0, 0, 0);
    if (gLightingHooks.getAmbientAndFog != nullptr)
        gLightingHooks.getAmbientAndFog(ambient, fog);
    return ambient;
}

void SetObjectModelAmbient(const ColorRGBAf& color)
{
    const ColorRGBAf ambient = SceneAmbient();
    SetGlobalVector(Tintvault::kBuiltinModelAmbient, ColorRGBAf(ambient.r * color.r, ambient.g * color.g,
                                                                ambient.b * color.b, ambient.a * color.a));
}

// The flags are tested by value: 2 gives normalization mode 1, 4 without 2 gives mode 2, and 8
// marks the object as mirrored. A type of 12 thus means mode 2 and mirrored.
void SetupObjectDrawState(const CullNode& record, int transformType)
{
    SetCurrentDrawMatrix(record.worldMatrix.GetPtr());
    if (gGfxDevice == nullptr)
        return;
    int mode = 0;
    if (transformType & 6)
        mode = (transformType & 2) ? 1 : 2;
    gGfxDevice->SetNormalizationMode(mode);
    gGfxDevice->SetObjectMirrored((transformType & 8) != 0);
}

// Intermediate renderers go straight to the camera's list with the record they have, and are
// dropped without one. The others pass through AddVisibleNode and reach the list in
// CullCameraScene, which also counts their references.
void CullerVisitor(void* userData, SceneNode& node, Plane*, bool intermediate)
{
    Culler& culler = *static_cast<Culler*>(userData);
    if (intermediate)
    {
        if (culler.outputList != nullptr && node.cullNode != nullptr)
            culler.outputList->push_back(node.cullNode);
        return;
    }
    Culler::AddVisibleNode(userData, node, nullptr, nullptr, false);
}

void SetShadowKeywords()
{
    static const int off = ShaderKeywordRegistry::GetKeywordIndex("SHADOWS_OFF");
    static const int native = ShaderKeywordRegistry::GetKeywordIndex("SHADOWS_NATIVE");
    static const int screen = ShaderKeywordRegistry::GetKeywordIndex("SHADOWS_SCREEN");
    static const int cube = ShaderKeywordRegistry::GetKeywordIndex("SHADOWS_CUBE");
    static const int pcf4 = ShaderKeywordRegistry::GetKeywordIndex("SHADOWS_PCF4");
    EnableGlobalShaderKeyword(off);
    DisableGlobalShaderKeyword(native);
    DisableGlobalShaderKeyword(screen);
    DisableGlobalShaderKeyword(cube);
    DisableGlobalShaderKeyword(pcf4);
}
} // namespace

void SetRenderLoopLightingHooks(const RenderLoopLightingHooks& hooks)
{
    gLightingHooks = hooks;
}

const RenderLoopLightingHooks& GetRenderLoopLightingHooks()
{
    return gLightingHooks;
}

CullNode* GetCurrentRenderRecord()
{
    return gCurrentCullNode;
}

// g is the object's vertex light count, and only whether it is 0 matters. As f is fixed at 0, an
// object with lights gets the modes 0, 1, 2, 5 and 9, one without gets 1, 7, 8 and 9, and modes 3,
// 4 and 6 are refused for both. kind is written even when the answer is false, so it counts only
// with true.
bool SelectPassForLightMode(int lightMode, int g, int& kind)
{
    const int f = 0; // the loop lights per vertex only
    kind = kPassVertexLit;
    switch (lightMode)
    {
    case 0:
        return g != 0;
    case 1:
        return f == 0;
    case 2:
        return g != 0 && f == 0;
    case 3:
        kind = kPassPixelLit;
        return f != 0 && g == 0;
    case 4:
        kind = kPassPixelLit;
        return f != 0;
    case 5:
        return f != 0 || g != 0;
    case 6:
        return f != 0 && g != 0;
    case 7:
        kind = kPassUnlit;
        return g == 0;
    case 8:
        kind = kPassUnlit;
        return f == 0 && g == 0;
    case 9:
        return true;
    default:
        return false;
    }
}

bool RenderSortKeyLess(const RenderSortKey& a, const RenderSortKey& b)
{
    if (a.queue != b.queue)
        return a.queue < b.queue;
    // Queues 1500 to 2500 skip the distance: 2500 - 1500 = 1000 is not above 1000, while 2501
    // gives 1001 and 1499 wraps round to 65535. Inside that range the order follows state, which
    // keeps state changes few; outside it objects are drawn back to front, as blending needs.
    if (static_cast<uint16_t>(a.queue - 1500) > 1000 && a.distance != b.distance)
        return a.distance < b.distance;
    // First passes go ahead of the rest, so that what the later passes add to is already drawn.
    if (a.firstPass != b.firstPass)
        return a.firstPass;
    if (a.staticBatchKey != b.staticBatchKey)
        return a.staticBatchKey < b.staticBatchKey;
    if (a.staticBatchKey == 0 && a.subset != b.subset)
        return a.subset < b.subset;
    if (a.materialID != b.materialID)
        return a.materialID < b.materialID;
    if (a.passIndex != b.passIndex)
        return a.passIndex < b.passIndex;
    // The object index settles what is left, because std::sort does not keep the order of equal
    // elements: entries that match in all else still come out the same way each time.
    return a.objectIndex < b.objectIndex;
}

// Finds which shader and subshader to draw with; null means the object is left out. Without a
// replacement it is the material's own shader and its active subshader. With one and no tag it is
// subshader 0 of the replacement. With a tag, both shaders must have the same value: a material
// tagged RenderType = Opaque takes the replacement's subshader with RenderType = Opaque, and is
// left out if there is none.
Shader* GetShaderReplacement(Shader* shader, Shader* replacementShader, const std::string& replacementTag,
                             int& subShaderIndex)
{
    if (replacementShader == nullptr)
    {
        Tintvault::ParsedShader* parsed = shader != nullptr ? shader->GetParsedShader() : nullptr;
        subShaderIndex = parsed != nullptr ? parsed->GetActiveSubShaderIndex() : 0;
        return shader;
    }
    subShaderIndex = 0;
    if (replacementTag.empty())
        return replacementShader;
    const std::string value =
        shader != nullptr ? shader->GetTag(replacementTag, true, std::string()) : std::string();
    if (value.empty())
        return nullptr;
    const int index = replacementShader->GetSubShaderWithTagValue(replacementTag, value);
    if (index < 0)
        return nullptr;
    subShaderIndex = index;
    return replacementShader;
}

// Sets the state that differs between an object's first pass and those added on top of it:
// blending, depth writes, polygon offset, ambient and fog. It holds until the next call, so
// DoRenderLoop calls it only when the first-pass flag changes.
void SetupPassLighting(bool firstPass, const ColorRGBAf& color)
{
    static const FastPropertyName kFirstPass("_FirstPass");
    Tintvault::PropertySheet* sheet = Tintvault::GetGlobalPropertySheet(0);
    if (firstPass)
    {
        if (gGfxDevice != nullptr)
        {
            gGfxDevice->SetBlendFactorAliases(1, 0);
            gGfxDevice->SetDefaultDepthWrite(true);
            gGfxDevice->m_PolygonOffsetFactorBias = 0.0f;
            gGfxDevice->m_PolygonOffsetUnitsBias = 0.0f;
        }
        ColorRGBAf ambient(0, 0, 0, 1), fog(0, 0, 0, 0);
        if (gLightingHooks.getAmbientAndFog != nullptr)
            gLightingHooks.getAmbientAndFog(ambient, fog);
        SetGlobalVector(Tintvault::kBuiltinMultiAmbient, ambient);
        SetGlobalVector(
            Tintvault::kBuiltinModelAmbient,
            ColorRGBAf(ambient.r * color.r, ambient.g * color.g, ambient.b * color.b, ambient.a * color.a));
        SetGlobalVector(Tintvault::kBuiltinAddFog, fog);
        SetGlobalVector(Tintvault::kBuiltinMultiplyFog, fog);
        if (sheet != nullptr)
            sheet->SetFloat(kFirstPass.index, 1.0f);
    }
    else
    {
        if (gGfxDevice != nullptr)
        {
            gGfxDevice->SetBlendFactorAliases(1, 1);
            gGfxDevice->SetDefaultDepthWrite(false);
            // Additive passes may be pushed off the surface they add to by the device's own offset.
            gGfxDevice->m_PolygonOffsetFactorBias = gDeviceCapabilities.additivePolygonOffsetFactor;
            gGfxDevice->m_PolygonOffsetUnitsBias = gDeviceCapabilities.additivePolygonOffsetUnits;
        }
        // A later pass is added to what is there, so terms that add have to be zero: an added fog
        // of 0.2 would count as 0.4 after two passes. The multiplying fog is 1 for the same
        // reason, as that leaves the colour unchanged.
        const ColorRGBAf zero(0, 0, 0, 0);
        SetGlobalVector(Tintvault::kBuiltinPPLAmbient, zero);
        SetGlobalVector(Tintvault::kBuiltinMultiModelAmbient, zero);
        SetGlobalVector(Tintvault::kBuiltinMultiAmbient, zero);
        SetGlobalVector(Tintvault::kBuiltinAddFog, zero);
        SetGlobalVector(Tintvault::kBuiltinMultiplyFog, ColorRGBAf(1, 1, 1, 1));
        if (sheet != nullptr)
            sheet->SetFloat(kFirstPass.index, 0.0f);
    }
}

static ColorRGBAf MaterialColor(Zelvo::Material& material)
{
    const Tintvault::ShaderVector* value = material.GetOrBuildProperties().FindVector(kColorProperty.index);
    return value != nullptr ? ColorRGBAf(value->x, value->y, value->z, value->w) : ColorRGBAf(1, 1, 1, 1);
}

void SetPassLightingForMaterial(int passIndex, Zelvo::Material& material)
{
    SetupPassLighting(passIndex == 0, MaterialColor(material));
}

// Fills the camera's visible list and keeps the references that go with it: between culls,
// lastVisibleNodes holds one on each record it names. ChangeRenderingDepth(true) has to be matched
// by a false on each way out.
void CullCameraScene(Camera& camera, bool useVisibilityData)
{
    Culler& culler = camera.GetCuller();
    Culler::ChangeRenderingDepth(true);
    if (culler.isCulling)
    {
        LogMessageWithLocation("Recursive culling with the same camera is not possible", 0,
                               "Runtime/Camera/Culler", 162, kLogError, 0, 0);
        Culler::ChangeRenderingDepth(false);
        return;
    }
    culler.isCulling = true;
    std::vector<CullNode*>& visible = camera.GetVisibleRenderers();
    culler.outputList = &visible;

    const uint32_t mask = camera.GetCullingMask().m_Bits;
    Zelvo::Scene* scene = GetScene();
    // With an empty mask the cull is skipped but the rest still runs, so that records seen last
    // time are released.
    if (mask != 0 && scene != nullptr)
    {
        Plane planes[kPlaneFrustumNum];
        ExtractProjectionPlanes(camera.GetWorldToClipMatrix(), planes);
        float layerFar[Camera::kNumLayers];
        camera.GetLayerFarDistances(layerFar);
        for (float& value : layerFar)
            value += planes[kPlaneFrustumFar].d;
        scene->Cull(camera.GetPosition(), &CullerVisitor, &culler, planes, mask, layerFar,
                    &camera.GetIntermediateRenderers(), useVisibilityData);
    }

    std::vector<CullNode*> willRender;
    for (CullNode* record : culler.visibleNodes)
    {
        visible.push_back(record);
        if (record->sendWillRenderObject)
            willRender.push_back(record);
        // A record seen last time hands its reference on, a new one takes one, and those left in
        // the old set are released below. With A and B last time and B and C now, B's count stays,
        // C's rises and A's drops.
        auto previous = culler.lastVisibleNodes.find(record);
        if (previous != culler.lastVisibleNodes.end())
            culler.lastVisibleNodes.erase(previous);
        else
            ++record->refCount;
    }
    CullNodeSet left;
    left.swap(culler.lastVisibleNodes);
    for (CullNode* record : left)
        ReleaseCullNode(record);
    // Messages are sent only after the references are settled, since scripts run here and may
    // destroy renderers. isCulling is still up, so a script that culls this camera again gets the
    // error above.
    for (CullNode* record : willRender)
    {
        // A script may have removed an earlier renderer: only records still in the scene are told.
        if (record->node == nullptr || record->node->renderer == nullptr)
            continue;
        if (Renderer* renderer = dynamic_cast<Renderer*>(record->node->renderer))
        {
            MessageData none;
            renderer->SendMessageToGameObject(kWillRenderObject, none);
        }
    }
    // The set just culled becomes the one to compare with next time, taking its references along.
    culler.lastVisibleNodes.swap(culler.visibleNodes);
    culler.visibleNodes.clear();
    culler.isCulling = false;
    Culler::ChangeRenderingDepth(false);
}

void DoRenderLoop(Camera& camera, Shader* replacementShader, const std::string& replacementTag)
{
    RenderLoop* loop = camera.GetRenderLoop();
    if (loop == nullptr)
        return;
    RenderLoop& s = *loop;
    if (s.inUse)
    {
        ErrorString("A camera cannot be rendered from inside its own render");
        return;
    }
    s.inUse = true;
    s.sort.clear();
    s.draw.clear();
    s.lights.clear();
    s.passes.clear();
    if (gGfxDevice != nullptr)
        gGfxDevice->InvalidateTextureCombinerCache();

    const bool orthographic = camera.GetOrthographic();
    const Matrix4x4f worldToCamera = camera.GetWorldToCameraMatrix();
    const Vector3f cameraPosition = camera.GetPosition();
    // Bit 0 of the quality options: the level asks for soft vegetation.
    QualitySettings* quality = GetQualitySettings();
    const uint32_t qualityOptions = quality != nullptr && quality->GetSoftVegetation() ? 1u : 0u;

    // Gathering.
    for (CullNode* record : camera.GetVisibleRenderers())
    {
        if (record == nullptr || record->node == nullptr || record->node->renderer == nullptr)
            continue;
        BaseRenderer& renderer = *record->node->renderer;
        const float distance = DistanceKey(*record, orthographic, worldToCamera, cameraPosition);
        const int slotCount = renderer.GetMaterialCount();
        const int batchKey = renderer.GetStaticBatchKey();
        for (int slot = 0; slot < slotCount; ++slot)
        {
            Zelvo::Material* material = renderer.GetMaterial(slot).Get();
            if (material == nullptr)
                material = DefaultMaterial();
            if (material == nullptr)
                continue;
            int subShader = 0;
            Shader* shader =
                GetShaderReplacement(material->GetShader(), replacementShader, replacementTag, subShader);
            Tintvault::ParsedShader* parsed = shader != nullptr ? shader->GetParsedShader() : nullptr;
            if (parsed == nullptr || subShader < 0 || subShader >= parsed->GetSubShaderCount())
                continue;
            const uint32_t objectIndex = static_cast<uint32_t>(s.sort.size());
            s.sort.push_back({material->GetInstanceID(),
                              static_cast<int16_t>(material->GetRenderQueue() & 0xFFFF),
                              static_cast<uint16_t>(renderer.GetSubsetIndex(slot)), batchKey, distance});
            DrawData d{MaterialColor(*material),
                       record,
                       shader->GetInstanceID(),
                       static_cast<int16_t>(subShader),
                       static_cast<uint32_t>(s.lights.size()),
                       0,
                       0};
            // The hook appends the object's light block to the shared buffer; the block's size is
            // how far the buffer has grown.
            if (gLightingHooks.selectLights != nullptr)
                d.vertexLightCount = gLightingHooks.selectLights(*record->node, *record, s.lights);
            d.lightSize = static_cast<uint32_t>(s.lights.size()) - d.lightOffset;
            s.draw.push_back(d);

            Tintvault::SubShader& sub = parsed->GetSubShader(subShader);
            bool first = true;
            // 256 is the limit because passWord has eight bits for the pass index.
            for (int pass = 0; pass < sub.GetPassCount() && pass < 256; ++pass)
            {
                Tintvault::Pass& p = sub.GetPass(pass);
                const uint32_t required = p.lightModeWord & 0xFFFF;
                // A pass is left out if it needs an option that is off: with 1 required and 0
                // offered, 1 & 0 gives 0, not 1. A pass that requires nothing gets through this
                // test.
                if ((required & qualityOptions) != required)
                    continue;
                int kind = 0;
                if (!SelectPassForLightMode(p.GetLightModeIndex(), d.vertexLightCount, kind))
                    continue;
                s.passes.push_back({objectIndex, static_cast<uint32_t>(pass) |
                                                     (static_cast<uint32_t>(kind) << 8) |
                                                     (first ? (1u << 24) : 0u)});
                // The first pass chosen takes the flag, whatever its index: if pass 0 is refused,
                // pass 1 can be the one that lays the base.
                first = false;
            }
        }
    }

    auto keyOf = [&](const PassEntry& e)
    {
        const SortData& a = s.sort[e.objectIndex];
        return RenderSortKey{a.queue,
                             a.distance,
                             (e.passWord >> 24) != 0,
                             a.staticBatchKey,
                             a.subset,
                             a.materialID,
                             static_cast<int>(e.passWord & 0xFF),
                             e.objectIndex};
    };
    std::sort(s.passes.begin(), s.passes.end(),
              [&](const PassEntry& a, const PassEntry& b) { return RenderSortKeyLess(keyOf(a), keyOf(b)); });
    SetShadowKeywords();

    // Drawing.
    RenderManager* manager = GetRenderManagerPtr();
    // A copy, because a Renderable may add or remove others while it runs; HasRenderable then
    // checks that each one is still registered. Without a manager the list is empty, so the
    // manager pointer is not used.
    const RenderManager::Renderables renderables =
        manager != nullptr ? manager->GetRenderables() : RenderManager::Renderables();
    auto cursor = renderables.begin();
    const float* view = worldToCamera.GetPtr();
    EnableDynamicBatching();
    int currentQueue = INT32_MIN;
    int previousKind = kPassVertexLit;
    int previousFirst = 0;
    int previousTransform = -1, previousSubShader = -1, previousPass = -1;
    int previousMaterial = 0, previousShader = 0;
    // Matches no lightmap and not the absence of one (texture ID 0).
    int previousLightmap = INT32_MIN;
    LightmapSettings* lightmaps = GetLightmapSettings();
    const DrawData* previousLights = nullptr;
    int run = 0;
    for (const PassEntry& entry : s.passes)
    {
        const SortData& a = s.sort[entry.objectIndex];
        const DrawData& d = s.draw[entry.objectIndex];
        const int q = a.queue;
        // At each rise in queue the batched draws are finished and the view matrix is put back,
        // then the Renderables up to and including this queue run. A projector at 2501 is thus
        // drawn after the entries of queue 2000 and before those of 3000, and a Renderable at 3000
        // also comes before the entries of 3000.
        if (currentQueue < q)
        {
            FlushRetainedDrawCalls(view);
            EndDynamicBatching();
            gCurrentCullNode = nullptr;
            if (gGfxDevice != nullptr)
                gGfxDevice->SetModelViewMatrix(view);
            for (; cursor != renderables.end() && cursor->first <= q; ++cursor)
                if (manager->HasRenderable(cursor->first, cursor->second))
                    cursor->second->RenderObject(cursor->first, replacementShader, replacementTag);
            EnableDynamicBatching();
            currentQueue = q;
            run = 0;
        }
        // Scripts run by Renderables or passes may have destroyed what this entry names.
        CullNode* record = d.record;
        Zelvo::Material* material = PPtr<Zelvo::Material>::FromInstanceID(a.materialID).Get();
        Shader* shader = PPtr<Shader>::FromInstanceID(d.shaderID).Get();
        const int kind = static_cast<int>((entry.passWord >> 8) & 0xFF);
        const int first = static_cast<int>(entry.passWord >> 24);
        const int pass = static_cast<int>(entry.passWord & 0xFF);
        if (record->node == nullptr || record->node->renderer == nullptr || material == nullptr ||
            shader == nullptr)
        {
            previousKind = kind;
            previousFirst = first;
            continue;
        }
        gCurrentCullNode = record;
        BaseRenderer& renderer = *record->node->renderer;
        const int transformType = record->transformType;
        const int lightmapIndex = renderer.GetLightmapIndex();
        const int lightmapID =
            lightmaps != nullptr && lightmapIndex >= 0 ? lightmaps->GetLightmapTextureID(lightmapIndex) : 0;
        const bool sameLights = previousLights != nullptr &&
                                previousLights->vertexLightCount == d.vertexLightCount &&
                                previousLights->lightSize == d.lightSize &&
                                std::memcmp(s.lights.data() + previousLights->lightOffset,
                                            s.lights.data() + d.lightOffset, d.lightSize) == 0;
        if (kind == previousKind && transformType == previousTransform && a.materialID == previousMaterial &&
            d.shaderID == previousShader && sameLights && d.subShaderIndex == previousSubShader &&
            pass == previousPass && lightmapID == previousLightmap)
            ++run;
        else
        {
            FlushRetainedDrawCalls(view);
            previousMaterial = a.materialID;
            previousSubShader = d.subShaderIndex;
            previousTransform = transformType;
            previousShader = d.shaderID;
            previousPass = pass;
            // Points into s.draw, which no longer grows at this stage, so the address stays good.
            previousLights = &d;
            previousLightmap = lightmapID;
            run = 0;
        }
        const uint8_t* block = s.lights.data() + d.lightOffset;
        if (gLightingHooks.setupObjectAmbient != nullptr)
            gLightingHooks.setupObjectAmbient(block, d.lightSize, d.color);
        const float* tiling = renderer.m_LightmapTilingOffset;
        Tintvault::SetGlobalLightmap({tiling[0], tiling[1], tiling[2], tiling[3]},
                                     LightmapTexture(lightmapID));
        // Properties of the object's own end the run on both sides: run 0 makes this entry set its
        // pass in full, and material 0 keeps the next one from matching it.
        if (renderer.ApplyCustomProperties(a.subset))
        {
            FlushRetainedDrawCalls(view);
            run = 0;
            previousMaterial = 0;
        }
        SetCurrentDrawTag(0);
        auto draw = [&]
        {
            SetupObjectDrawState(*record, transformType);
            renderer.Render(a.subset);
        };
        if (kind != kPassPixelLit)
        {
            // Two matches are asked for, not one. A queue change resets run to 0 without
            // forgetting the previous state, so a matching entry right after it reaches 1 and
            // still gets its full setup, whatever the Renderables did to the device; from 2 on,
            // the pass set for the entry before is used as it is.
            if (run >= 2)
                draw();
            else
            {
                if (kind == kPassVertexLit)
                {
                    // The lights are given under the view matrix alone, so that no object's own
                    // matrix enters their positions.
                    if (gGfxDevice != nullptr)
                        gGfxDevice->SetModelViewMatrix(view);
                    if (gLightingHooks.setupVertexLights != nullptr)
                        gLightingHooks.setupVertexLights(block, d.lightSize);
                }
                else if (previousKind != kPassUnlit && gLightingHooks.disableAllDeviceLights != nullptr)
                    gLightingHooks.disableAllDeviceLights();
                // The full setup is needed only when moving between first and added passes;
                // between two first passes the ambient alone follows the material's colour, and
                // between two added passes nothing here depends on it.
                if (first != previousFirst)
                    SetupPassLighting(first != 0, d.color);
                else if (first == 1)
                    SetObjectModelAmbient(d.color);
                if (material->SetPassWithShader(pass, shader, d.subShaderIndex))
                    draw();
            }
        }
        previousKind = kind;
        previousFirst = first;
    }
    FlushRetainedDrawCalls(view);
    EndDynamicBatching();
    Tintvault::RunPendingPassCleanup();
    if (gGfxDevice != nullptr)
        gGfxDevice->SetModelViewMatrix(view);
    gCurrentCullNode = nullptr;
    // What is left is due after the last entry's queue; with no entries at all, the Renderables
    // run here.
    for (; cursor != renderables.end(); ++cursor)
        if (manager->HasRenderable(cursor->first, cursor->second))
            cursor->second->RenderObject(cursor->first, replacementShader, replacementTag);
    Tintvault::ResetGlobalLightmap();
    s.inUse = false;
}

namespace
{
struct FirstDrawQueue
{
    std::vector<int> materials;
    size_t next = 0;
    // The frame that queued them (a level's load) is not made longer by their draws.
    bool queuedThisFrame = false;
};

FirstDrawQueue& Queue()
{
    static FirstDrawQueue queue;
    return queue;
}

// Whether the loop draws the pass for an object with or without vertex lights.
bool IsDrawnPass(Tintvault::Pass& pass, uint32_t qualityOptions)
{
    // Only plain passes: the others copy the screen, render elsewhere or call into scripts.
    const uint32_t required = pass.lightModeWord & 0xFFFF;
    if (typeid(pass) != typeid(Tintvault::Pass) || (required & qualityOptions) != required)
        return false;
    int kind = 0;
    const bool unlit = SelectPassForLightMode(pass.GetLightModeIndex(), 0, kind) && kind != kPassPixelLit;
    const bool lit = SelectPassForLightMode(pass.GetLightModeIndex(), 1, kind) && kind != kPassPixelLit;
    return unlit || lit;
}
} // namespace

// Picks the materials out of a mixed set of object IDs. The flag goes up even when none is found,
// so the next DrawNextQueuedMaterial call returns without drawing.
void QueueMaterialsForFirstDraw(const std::set<int>& objects)
{
    FirstDrawQueue& queue = Queue();
    for (int id : objects)
        if (dynamic_cast<Zelvo::Material*>(Object::IDToPointer(id)) != nullptr)
            queue.materials.push_back(id);
    queue.queuedThisFrame = true;
}

// Spreads the first draws over calls, one material each. False does not mean that the queue is
// empty: it is also the answer to the first call after queueing, and for a material with no pass
// to draw.
bool DrawNextQueuedMaterial()
{
    FirstDrawQueue& queue = Queue();
    if (queue.queuedThisFrame)
    {
        queue.queuedThisFrame = false;
        return false;
    }
    Zelvo::Material* material = nullptr;
    // IDs whose material is gone are passed over in the same call. With three queued and the
    // second destroyed, one call takes the first and the next call the third, which empties the
    // queue.
    while (material == nullptr && queue.next < queue.materials.size())
        material = dynamic_cast<Zelvo::Material*>(Object::IDToPointer(queue.materials[queue.next++]));
    if (queue.next == queue.materials.size())
    {
        queue.materials.clear();
        queue.next = 0;
    }
    int subShader = 0;
    Shader* shader = material != nullptr
                         ? GetShaderReplacement(material->GetShader(), nullptr, std::string(), subShader)
                         : nullptr;
    Tintvault::ParsedShader* parsed = shader != nullptr ? shader->GetParsedShader() : nullptr;
    if (gGfxDevice == nullptr || parsed == nullptr || subShader < 0 ||
        subShader >= parsed->GetSubShaderCount())
        return false;
    // Every vertex lands at x = 2w, right of the view: the driver sets the pass up and clips the triangles
    // away before anything is rasterised.
    static const float kOutsideView[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 1};
    static const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    static const float kWhite[4] = {1, 1, 1, 1};
    // Two triangles over the same corners in opposite order. The long side from (3, -1) to (-1, 3)
    // passes through (1, 1), so either one covers the whole square from -1 to 1.
    static const Vector2f kCorners[6] = {{-1, -1}, {3, -1}, {-1, 3}, {-1, -1}, {-1, 3}, {3, -1}};
    gGfxDevice->PushMatrices();
    gGfxDevice->SetProjectionMatrix(kOutsideView);
    gGfxDevice->SetModelViewMatrix(kIdentity);
    QualitySettings* quality = GetQualitySettings();
    const uint32_t qualityOptions = quality != nullptr && quality->GetSoftVegetation() ? 1u : 0u;
    Tintvault::SubShader& sub = parsed->GetSubShader(subShader);
    bool drew = false;
    for (int pass = 0; pass < sub.GetPassCount() && pass < 256; ++pass)
    {
        if (!IsDrawnPass(sub.GetPass(pass), qualityOptions) ||
            !material->SetPassWithShader(pass, shader, subShader))
            continue;
        gGfxDevice->ImmediateBegin(0);
        gGfxDevice->ImmediateColor(kWhite);
        gGfxDevice->ImmediateTexCoordAll(0, 0, 0);
        // Both windings over the whole view: clipped away nothing shows, and were they not, the picture
        // would show them whichever faces the pass culls.
        for (const Vector2f& corner : kCorners)
            gGfxDevice->ImmediateVertex(corner.x, corner.y, 0);
        gGfxDevice->ImmediateEnd();
        drew = true;
    }
    gGfxDevice->PopMatrices();
    // The matrices are put back; the pass is not: the device holds the queued material's last pass, and the
    // record of the current pass says so (SetPassWithShader made it), so whoever sets a pass again from the
    // record (a script's camera render) sets the one the device holds.
    return drew;
}

size_t GetQueuedMaterialCount()
{
    const FirstDrawQueue& queue = Queue();
    return queue.materials.size() - queue.next;
}

namespace
{
// A camera's own replacement shader, kept as an instance ID: a destroyed shader gives a normal render.
Shader* ResolveReplacementShader(int instanceID)
{
    return PPtr<Shader>::FromInstanceID(instanceID).Get();
}
} // namespace

// Reads the present hooks, replaces three and writes the set back, so that the other hooks in it
// stay as they were.
void InstallSceneRenderHooks()
{
    CameraRenderHooks hooks = GetCameraRenderHooks();
    hooks.cullScene = &CullCameraScene;
    hooks.renderLoop = &DoRenderLoop;
    hooks.resolveShader = &ResolveReplacementShader;
    SetCameraRenderHooks(hooks);
}
