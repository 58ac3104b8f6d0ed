/*
 * Draws a projector's material onto whatever lies in its frustum, once for each camera render that
 * reaches its queue. AddToManager files the projector as a Renderable; RenderObject then checks
 * the settings, builds the matrices the material reads and culls the scene with the projector's
 * own planes. Culling calls DrawReceiver for each renderer found, and a ProjectorContext carries
 * what all receivers share. The matrices are rebuilt at each draw, so a setter only has to store
 * its value. InitializeClass also installs the collection and shutdown of temporary render
 * buffers, which have no part in projecting.
 */
#include "Runtime/Camera/RenderLayers/Projector.h"

#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/RenderBufferManager.h"
#include "Runtime/Camera/RenderLayers/EffectDrawing.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/GfxDevice/BaseRenderer.h"
#include "Runtime/GfxDevice/CullNode.h"
#include "Runtime/GfxDevice/ScreenProjectedTexture.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Math/Plane.h"
#include "Runtime/Math/Viewport.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Serialize/SaveAndLoadHelper.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Shaders/CameraCopyFlag.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/SubShader.h"
#include "Runtime/Shaders/Tintvault/ParsedShader.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Version.h"

#include <cmath>

IMPLEMENT_OBJECT_CLASS_WITH_INIT(Projector);
IMPLEMENT_OBJECT_SERIALIZE(Projector)

namespace
{
const FastPropertyName kProjector("_Projector");
const FastPropertyName kProjectorDistance("_ProjectorDistance");
const FastPropertyName kProjectorCull("_ProjectorCull");
const FastPropertyName kProjectorClip("_ProjectorClip");

// Parsed once, on the first call, and kept; InitializeClass makes that call so that no draw has to
// parse.
uint32_t FirstUnlegacyVersion()
{
    static const uint32_t version = ParseVersionString("2.1a1");
    return version;
}

// What RenderObject works out once and DrawReceiver reads for every renderer found. It lives on
// RenderObject's stack, so it is valid only while the Cull call runs.
struct ProjectorContext
{
    Projector* projector;
    Zelvo::Material* material;
    Shader* shader;
    int subShader;
    int passCount;
    float cameraLayerFar[32];
    Plane cameraPlanes[kPlaneFrustumNum];
    float nearClip, farClip;
    Matrix4x4f projectorMatrix, distanceMatrix, clipMatrix;
    bool legacy;
};

bool IsFiniteNonZero(float value)
{
    return std::isfinite(value) && value != 0.0f;
}

bool IsFinite(const Matrix4x4f& m)
{
    for (int i = 0; i < 16; ++i)
    {
        if (!std::isfinite(m[i]))
            return false;
    }
    return true;
}

Matrix4x4f Multiply(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f out;
    MultiplyMatrices4x4(a, b, out);
    return out;
}

void DrawReceiver(void* userData, SceneNode& node, Plane*, bool intermediate)
{
    ProjectorContext& context = *static_cast<ProjectorContext*>(userData);
    if (intermediate && context.legacy)
        return;
    // The camera's planes are shared by all receivers, and only the far one differs by layer. It
    // is written anew before each test, so nothing has to be put back. A layer outside 0 to 31
    // uses the entry of layer 0.
    const int layer = node.layer >= 0 && node.layer < 32 ? node.layer : 0;
    context.cameraPlanes[kPlaneFrustumFar].d = context.cameraLayerFar[layer];
    uint32_t unused = 0;
    if (!node.bounds.IntersectsPlanes(context.cameraPlanes, 63, unused))
        return;
    BaseRenderer* renderer = node.renderer;
    if (renderer == nullptr || gGfxDevice == nullptr)
        return;
    Matrix4x4f world;
    renderer->GetWorldMatrixNoScale(world);
    Tintvault::PropertySheet& sheet = context.material->GetOrBuildProperties();
    // The world matrix is folded in, so the shader gets from the receiver's own vertices to
    // projector space in one step. This has to come before SetPassWithShader, and again for each
    // receiver, since the sheet belongs to the one material they share.
    sheet.SetMatrix(kProjector.index, Multiply(context.projectorMatrix, world));
    sheet.SetMatrix(kProjectorDistance.index, Multiply(context.distanceMatrix, world));
    sheet.SetMatrix(kProjectorClip.index, Multiply(context.clipMatrix, world));

    gGfxDevice->PushModelViewMatrix();
    CullNode* record = nullptr;
    if (!intermediate)
    {
        // The extra reference keeps the record alive through the draws below and is given back by
        // ReleaseCullNode at the end. A stale record is brought up to date first, as its transform
        // type sets up the matrix.
        record = node.cullNode;
        if (record == nullptr)
            record = CreateCullNode(node);
        else if (record->flags & (CullNode::kMatrixStale | CullNode::kBoundsStale))
            UpdateCullNode(record);
        ++record->refCount;
    }
    const int scaleClass = node.cullNode != nullptr ? node.cullNode->transformType : 0;
    SetupObjectMatrix(world, scaleClass);
    CullNode* previous = gCurrentCullNode;
    gCurrentCullNode = node.cullNode;
    // Passes are the outer loop so that a pass is set once and then serves all of the receiver's
    // subsets: with 2 passes and 3 materials that is 2 pass changes and up to 6 draws.
    for (int pass = 0; pass < context.passCount; ++pass)
    {
        context.material->SetPassWithShader(pass, context.shader, context.subShader);
        for (int j = 0; j < renderer->GetMaterialCount(); ++j)
        {
            Zelvo::Material* own = renderer->GetMaterial(j).Get();
            Shader* ownShader = own != nullptr ? own->GetShader() : nullptr;
            Tintvault::ParsedShader* parsed = ownShader != nullptr ? ownShader->GetParsedShader() : nullptr;
            // Only a shader that asks to be left alone is skipped; a slot with no material or
            // shader still catches the projection.
            if (parsed != nullptr && parsed->GetIgnoreProjector())
                continue;
            renderer->Render(renderer->GetSubsetIndex(j));
        }
    }
    gCurrentCullNode = previous;
    if (record != nullptr)
        ReleaseCullNode(record);
    gGfxDevice->PopModelViewMatrix();
}

void CollectRenderBuffers()
{
    GetRenderBufferManager().GarbageCollect();
}
} // namespace

template <class TransferFunction>
void Projector::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    if (!transfer.IsCurrentVersion())
    {
        // Data of an older version holds the frustum as one Viewport, which is read whole and then
        // spread over the fields; the branch returns so that the current layout is not read on top
        // of it.
        Viewport viewport;
        transfer.Transfer(viewport, "m_Viewport");
        transfer.Transfer(m_Material, "m_Material", 0x800);
        TRANSFER(m_IgnoreLayers);
        m_NearClipPlane = viewport.nearClip;
        m_FarClipPlane = viewport.farClip;
        m_FieldOfView = viewport.fov;
        m_AspectRatio = viewport.aspect;
        m_OrthographicSize = viewport.orthographicSize;
        m_Orthographic = viewport.isOrthographic;
        return;
    }
    transfer.Transfer(m_NearClipPlane, "m_NearClipPlane", 0x800);
    transfer.Transfer(m_FarClipPlane, "m_FarClipPlane", 0x800);
    transfer.Transfer(m_FieldOfView, "m_FieldOfView", 0x800);
    TRANSFER(m_AspectRatio);
    TRANSFER(m_Orthographic);
    // The bool before this takes a single byte, so the stream is padded before the float that
    // follows.
    transfer.Align();
    TRANSFER(m_OrthographicSize);
    transfer.Transfer(m_Material, "m_Material", 0x800);
    TRANSFER(m_IgnoreLayers);
}

void Projector::InitializeClass()
{
    RegisterSerializedFieldRename("Projector", "m_IsOrthoGraphic", "m_Orthographic");
    RegisterSerializedFieldRename("Projector", "m_OrthoGraphicSize", "m_OrthographicSize");
    FirstUnlegacyVersion();
    // The off-screen work that comes with cameras: the temporary buffers' collection and shutdown, and
    // the screen-copy flag that each level load lowers.
    SetPlayerLoopStep(kPlayerLoopReleaseTemporaryRenderBuffers, &CollectRenderBuffers);
    SceneLoadingServices& services = GetSceneLoadingServices();
    services.setCameraCopyNeeded = &SetCameraCopyNeeded;
    // The pass textures' list names temporary textures: shutdown empties it right after they are gone.
    services.cleanupRenderBuffers = [] { GetRenderBufferManager().Cleanup(); };
    services.clearRenderTargets = &ClearPassTextures;
}

void Projector::CleanupClass()
{
    SetPlayerLoopStep(kPlayerLoopReleaseTemporaryRenderBuffers, nullptr);
}

void Projector::Reset()
{
    Super::Reset();
    m_NearClipPlane = 0.1f;
    m_FarClipPlane = 100.0f;
    m_FieldOfView = 60.0f;
    m_AspectRatio = 1.0f;
    m_Orthographic = false;
    m_OrthographicSize = 10.0f;
    m_IgnoreLayers = BitField(0);
}

void Projector::AddToManager()
{
    if (RenderManager* manager = GetRenderManagerPtr())
    {
        // Removing first keeps the projector from being listed twice. 2501 is the first queue past
        // those the render loop orders by state, so the projection lands after everything up to
        // queue 2500 and before the entries sorted back to front from there on.
        manager->RemoveRenderable(this);
        manager->AddRenderable(2501, this);
    }
}

void Projector::RemoveFromManager()
{
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->RemoveRenderable(this);
}

Matrix4x4f Projector::GetProjectionMatrix() const
{
    Matrix4x4f m;
    if (m_Orthographic)
    {
        const float s = m_OrthographicSize, a = m_AspectRatio;
        // The size is half the height: size 10 with aspect 2 spans -20 to 20 across and -10 to 10
        // up.
        m.SetOrtho(-s * a, s * a, -s, s, m_NearClipPlane, m_FarClipPlane);
    }
    else
        m.SetPerspective(m_FieldOfView, m_AspectRatio, m_NearClipPlane, m_FarClipPlane);
    return m;
}

bool Projector::IsDegenerate() const
{
    // The comparisons are negated so that a NaN, for which they are false, counts as degenerate
    // too.
    if (!(m_NearClipPlane < m_FarClipPlane) || !IsFiniteNonZero(m_AspectRatio))
        return true;
    if (m_Orthographic)
    {
        if (!IsFiniteNonZero(m_OrthographicSize))
            return true;
    }
    else if (!(m_NearClipPlane > 0.0f) || !(m_FieldOfView > 0.0f && m_FieldOfView < 180.0f))
        return true;
    // A setting can still take the projection out of a float's range (a size whose reciprocal overflows,
    // an infinite far plane): such a projection has no planes to cull with.
    return !IsFinite(GetProjectionMatrix());
}

void Projector::RenderObject(int, Shader* replacementShader, const std::string& replacementTag)
{
    Zelvo::Material* material = m_Material.Get();
    RenderManager* manager = GetRenderManagerPtr();
    Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    Zelvo::Scene* scene = GetScene();
    if (material == nullptr || camera == nullptr || scene == nullptr)
        return;
    int subShader = 0;
    Shader* shader =
        GetShaderReplacement(material->GetShader(), replacementShader, replacementTag, subShader);
    Tintvault::ParsedShader* parsed = shader != nullptr ? shader->GetParsedShader() : nullptr;
    if (parsed == nullptr || subShader < 0 || subShader >= parsed->GetSubShaderCount())
        return;
    // The projector's own layer decides whether this camera shows it; the layers of the receivers
    // are dealt with in the Cull call.
    if ((camera->GetCullingMask().m_Bits & GetLayerMask(*this)) == 0)
        return;
    if (IsDegenerate())
    {
        // Logged once, not at every draw: the flag stays up until a setter of the frustum lowers
        // it.
        if (!m_DegenerateReported)
            ZELVO_LOG(
                Format("Projector '%s' projects on nothing: its frustum has no size (orthographic size, "
                       "field of view, aspect ratio or clip planes).",
                       GetName().c_str()),
                kLogError, GetInstanceID());
        m_DegenerateReported = true;
        return;
    }
    Zelvo::GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    const Matrix4x4f worldToLocal =
        transform != nullptr ? transform->GetWorldToLocalMatrixNoScale() : Matrix4x4f();
    const Matrix4x4f projection = GetProjectionMatrix();
    Matrix4x4f flip;
    // The projector looks along its local positive z, while the projection expects a view down
    // negative z, so z is mirrored in between.
    flip.SetScale(Vector3f(1, 1, -1));
    const Matrix4x4f projectionFlip = Multiply(projection, flip);
    const Matrix4x4f worldToProjector = Multiply(projectionFlip, worldToLocal);
    // The cull takes the world's planes: made of a position or rotation that is no number, every box would
    // pass them.
    if (!IsFinite(worldToProjector))
    {
        if (!m_PlacementReported)
            ZELVO_LOG(Format("Projector '%s' projects on nothing: its position or rotation is not a finite "
                             "number, or too large for its frustum.",
                             GetName().c_str()),
                      kLogError, GetInstanceID());
        m_PlacementReported = true;
        return;
    }
    m_PlacementReported = false;

    ProjectorContext context;
    context.projector = this;
    context.material = material;
    context.shader = shader;
    context.subShader = subShader;
    context.passCount = parsed->GetSubShader(subShader).GetPassCount();
    context.nearClip = m_NearClipPlane;
    context.farClip = m_FarClipPlane;

    Plane projectorPlanes[kPlaneFrustumNum];
    ExtractProjectionPlanes(worldToProjector, projectorPlanes);

    ExtractProjectionPlanes(camera->GetWorldToClipMatrix(), context.cameraPlanes);
    float layerFar[32];
    camera->GetLayerFarDistances(layerFar);
    for (int i = 0; i < 32; ++i)
        context.cameraLayerFar[i] = layerFar[i] + context.cameraPlanes[kPlaneFrustumFar].d;

    Matrix4x4f zToX;
    zToX.Get(0, 0) = 0.0f;
    zToX.Get(0, 2) = 1.0f;
    Matrix4x4f bias, halfScale, scale, translate;
    bias.SetTranslate(Vector3f(0.5f, 0.5f, 0.0f));
    halfScale.SetScale(Vector3f(0.5f, 0.5f, 1.0f));
    // Turns the projection's -1 to 1 into texture coordinates from 0 to 1. Halving x and y before
    // the projection equals halving after it, as the frustum is symmetric, and the bias then adds
    // half of w: a point on the left edge gives -0.5 + 0.5 = 0, one on the right edge 0.5 + 0.5 =
    // 1.
    context.projectorMatrix = Multiply(Multiply(Multiply(bias, projectionFlip), halfScale), worldToLocal);
    // The depth ends up in x: with the far plane at 100, a point 25 units ahead gets 25 / 100 =
    // 0.25.
    const float invFar = 1.0f / m_FarClipPlane;
    scale.SetScale(Vector3f(invFar, invFar, invFar));
    context.distanceMatrix = Multiply(Multiply(zToX, scale), worldToLocal);
    // Here the near distance is taken off first: with near 10 and far 110, a point 60 units ahead
    // gets (60 - 10) / 100 = 0.5. IsDegenerate has already refused a far plane that is not beyond
    // the near one.
    const float invRange = 1.0f / (m_FarClipPlane - m_NearClipPlane);
    scale.SetScale(Vector3f(invRange, invRange, invRange));
    translate.SetTranslate(Vector3f(-m_NearClipPlane, -m_NearClipPlane, -m_NearClipPlane));
    context.clipMatrix = Multiply(Multiply(Multiply(zToX, scale), translate), worldToLocal);

    BuildSettings* build = GetBuildSettings();
    context.legacy =
        build != nullptr && static_cast<uint32_t>(build->GetVersionNumber()) < FirstUnlegacyVersion();

    DisableAllDeviceLights();
    // Cull wants one far value per layer; the projector has a single far plane, so all 32 get the
    // same.
    float projectorFar[32];
    for (float& value : projectorFar)
        value = projectorPlanes[kPlaneFrustumFar].d;
    // Receivers are the renderers the camera draws: seen from the camera (for precomputed visibility) and
    // on the camera's layers, so that nothing the camera hides catches a projection.
    scene->Cull(camera->GetPosition(), &DrawReceiver, &context, projectorPlanes,
                ~m_IgnoreLayers.m_Bits & camera->GetCullingMask().m_Bits, projectorFar,
                &camera->GetIntermediateRenderers(), true);
}

void Projector::SetNearClipPlane(float value)
{
    // Any change of the frustum lowers the flag, so that a result that is still degenerate is
    // reported again.
    m_NearClipPlane = value;
    m_DegenerateReported = false;
    SetDirty();
}

void Projector::SetFarClipPlane(float value)
{
    m_FarClipPlane = value;
    m_DegenerateReported = false;
    SetDirty();
}

void Projector::SetFieldOfView(float value)
{
    m_FieldOfView = value;
    m_DegenerateReported = false;
    SetDirty();
}

void Projector::SetAspectRatio(float value)
{
    m_AspectRatio = value;
    m_DegenerateReported = false;
    SetDirty();
}

void Projector::SetOrthographic(bool value)
{
    m_Orthographic = value;
    m_DegenerateReported = false;
    SetDirty();
}

void Projector::SetOrthographicSize(float value)
{
    m_OrthographicSize = value;
    m_DegenerateReported = false;
    SetDirty();
}

void Projector::SetIgnoreLayers(int layers)
{
    m_IgnoreLayers = BitField(static_cast<uint32_t>(layers));
    SetDirty();
}
