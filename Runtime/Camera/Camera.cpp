/*
 * Turns a game object's pose and a camera's lens settings into view, projection and clip matrices,
 * and runs the culling and drawing of one camera. Setters and transform messages mark matrices
 * dirty, and the getters recompute them on demand unless a matrix was set by hand. A frame calls
 * Cull, then Render, which sets up the device, clears, runs the render loop, applies the image
 * filters and draws the GUI layer last. RenderFromScript wraps both between saving and restoring
 * the device state. Scene culling, the render loop, the sky and shader globals are reached through
 * a shared table of hooks, and registration with the render manager decides which cameras it
 * knows.
 */
#include "Runtime/Camera/Camera.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIDs.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/RenderLayers/RenderLayer.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/GfxDevice/BaseRenderer.h"
#include "Runtime/GfxDevice/CullNode.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Serialize/SaveAndLoadHelper.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderGlobals.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cmath>

namespace
{
// Shared by the cameras. A hook may be null, so each use in the code below tests its pointer first
// and has a fallback or skips the step.
CameraRenderHooks gCameraRenderHooks;

// The old camera format kept its frustum in a record of its own; tolerant reading finds the flag there
// under its old name.
const bool gOrthographicRename =
    (RegisterSerializedFieldRename("Camera", "is ortho graphic", "orthographic"), true);

const FastPropertyName kWorldToCameraProperty("_WorldToCamera");
const FastPropertyName kCameraToWorldProperty("_CameraToWorld");
const FastPropertyName kReflectionProperty("_Reflection");

constexpr int kLegacyClearDepthBit = 256;
constexpr int kLegacyClearColorBit = 16384;
constexpr int kSkyboxClassID = 45;
constexpr int kGUILayerClassID = 92;

// Frames per second as a factor, used to turn a movement per frame into a velocity. Without a time
// manager it is 1, so the velocity is then the plain distance moved.
float InverseDeltaTime()
{
    TimeManager* time = GetTimeManager();
    return time != nullptr ? time->GetInvDeltaTime() : 1.0f;
}

// Null when the camera has no game object or the object has no Transform; callers must test for
// it. The const_cast is needed because the component's accessor for its game object is not const.
Transform* CameraTransform(const Camera& camera)
{
    Zelvo::GameObject* gameObject = const_cast<Camera&>(camera).GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
}

// The cast relies on the handler being registered for the Camera class alone, as InitializeClass
// does. The change mask is ignored because a change of position or rotation dirties the same
// matrices.
int OnTransformChanged(Object* receiver, int, MessageData&)
{
    static_cast<Camera*>(receiver)->TransformChanged();
    return 1;
}
} // namespace

// Replaces the whole table: a hook left null in the argument is gone afterwards, even if an
// earlier call had set it.
void SetCameraRenderHooks(const CameraRenderHooks& hooks)
{
    gCameraRenderHooks = hooks;
}

const CameraRenderHooks& GetCameraRenderHooks()
{
    return gCameraRenderHooks;
}

// Draws what is registered as a Renderable with the render manager, in table order. DoRender falls
// back on it when no render loop hook is set.
void RenderRemainingRenderables(Shader* replacementShader, const std::string& replacementTag)
{
    RenderManager* manager = GetRenderManagerPtr();
    if (manager == nullptr)
        return;
    // A Renderable may leave the table while it draws: walk a copy.
    const RenderManager::Renderables renderables = manager->GetRenderables();
    // An earlier draw in this loop may have taken an entry out of the live table, so the table is
    // asked again before the copied pointer is used.
    for (const auto& entry : renderables)
        if (manager->HasRenderable(entry.first, entry.second))
            entry.second->RenderObject(entry.first, replacementShader, replacementTag);
}

IMPLEMENT_OBJECT_CLASS_WITH_INIT(Camera);
IMPLEMENT_OBJECT_SERIALIZE(Camera)

void Camera::InitializeClass()
{
    RegisterMessageHandler(ClassID(Camera), kTransformChanged, &OnTransformChanged, kMessageParamInt);
    // A level's destruction starts by letting go of what the cameras' cullers still hold of it.
    GetSceneLoadingServices().flushCuller = &Culler::FlushAll;
}

// The matrices start dirty and implicit, so the first getter call computes them. A replacement
// shader ID of 0 means no replacement. The serialized settings get their values from Reset at the
// end.
Camera::Camera(int mode)
    : Super(mode), m_CullingMask(0xFFFFFFFFu), m_Velocity(Vector3f::zero), m_LastPosition(Vector3f::zero),
      m_Aspect(1.0f), m_DirtyWorldToCameraMatrix(true), m_DirtyProjectionMatrix(true),
      m_DirtyWorldToClipMatrix(true), m_ImplicitWorldToCameraMatrix(true), m_ImplicitProjectionMatrix(true),
      m_ImplicitAspect(true), m_CurrentTargetTexture(nullptr), m_CurrentTargetFace(0),
      m_ReplacementShaderID(0), m_RenderLoop(CreateRenderLoop()), m_Culler(std::make_unique<Culler>())
{
    std::fill(std::begin(m_LayerCullDistances), std::end(m_LayerCullDistances), 0.0f);
    m_VisibleRenderers.reserve(200);
    Reset();
}

// The queued intermediate renderers are released before the render loop object, which came from
// CreateRenderLoop and so goes back through its counterpart.
Camera::~Camera()
{
    ClearIntermediateRenderers(m_IntermediateRenderers);
    DeleteRenderLoop(m_RenderLoop);
}

// True when there is nothing sensible to draw: a viewport without area, near not below far, or a
// perspective near plane at or behind the eye. An orthographic camera may have a near plane of 0
// or less, so near -10 and far 10 passes there. Cull and Render both return at once on it.
bool Camera::IsDegenerate() const
{
    const Rectf& viewport = m_NormalizedViewPortRect;
    return viewport.width <= 0.00001f || viewport.height <= 0.00001f || m_NearClip >= m_FarClip ||
           (!m_Orthographic && m_NearClip <= 0.0f);
}

// Restores serialized defaults except the culling mask, which keeps its value. The view matrix is
// not marked, since nothing here moves the camera, while the projection and the clip matrix built
// from it are.
void Camera::Reset()
{
    Super::Reset();
    m_ClearFlags = kSkybox;
    m_BackGroundColor = ColorRGBAf(49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 5.0f / 255.0f);
    m_NormalizedViewPortRect = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
    m_NearClip = 0.3f;
    m_FarClip = 1000.0f;
    m_FieldOfView = 60.0f;
    m_Orthographic = false;
    m_OrthographicSize = 100.0f;
    m_Depth = 0.0f;
    m_TargetTexture = RenderTexturePPtr();
    m_DirtyProjectionMatrix = true;
    m_DirtyWorldToClipMatrix = true;
}

// One body serves reading and writing, so the order of the calls and the name strings are the data
// format. Renaming a string or moving a call breaks the data already stored.
template <class TransferFunction>
void Camera::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    if (!transfer.IsCurrentVersion())
    {
        // Old data: the frustum lived in a Viewport record between the colour and the depth.
        transfer.Transfer(m_ClearFlags, "m_ClearFlags");
        transfer.Transfer(m_NormalizedViewPortRect, "m_NormalizedViewPortRect");
        transfer.Transfer(m_BackGroundColor, "m_BackGroundColor");
        // The record is read into a local and its five values are copied out, because the camera
        // now keeps them as fields of its own.
        Viewport viewport;
        transfer.Transfer(viewport, "m_Viewport");
        transfer.Transfer(m_Depth, "m_Depth");
        transfer.Transfer(m_CullingMask, "m_CullingMask");
        m_NearClip = viewport.nearClip;
        m_FarClip = viewport.farClip;
        m_FieldOfView = viewport.fov;
        m_OrthographicSize = viewport.orthographicSize;
        m_Orthographic = viewport.isOrthographic;
        // This branch returns before the check at the end of the function, so the values it read
        // are checked here.
        ReplaceValuesThatAreNoFiniteNumber();
        return;
    }
    transfer.Transfer(m_ClearFlags, "m_ClearFlags", 2048);
    transfer.Transfer(m_BackGroundColor, "m_BackGroundColor", 2048);
    transfer.Transfer(m_NormalizedViewPortRect, "m_NormalizedViewPortRect");
    transfer.Transfer(m_NearClip, "near clip plane");
    transfer.Transfer(m_FarClip, "far clip plane");
    transfer.Transfer(m_FieldOfView, "field of view", 2048);
    transfer.Transfer(m_Orthographic, "orthographic");
    // The flag before this is a single bool; the padding brings the stream back to the alignment
    // the following float needs.
    transfer.Align();
    transfer.Transfer(m_OrthographicSize, "orthographic size");
    transfer.Transfer(m_Depth, "m_Depth");
    transfer.Transfer(m_CullingMask, "m_CullingMask");
    transfer.Transfer(m_TargetTexture, "m_TargetTexture");
    // Runs on reading alone, so that writing does not alter the camera.
    if (TransferFunction::IsReading())
        ReplaceValuesThatAreNoFiniteNumber();
}

// Puts the default in place of a loaded value that is not finite. The defaults are the ones Reset
// uses, so a change to one place belongs in the other too.
void Camera::ReplaceValuesThatAreNoFiniteNumber()
{
    // A NaN here would draw every frame of the camera black.
    m_FileValues.Replace(m_BackGroundColor,
                         ColorRGBAf(49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 5.0f / 255.0f),
                         "m_BackGroundColor");
    m_FileValues.Replace(m_NormalizedViewPortRect, Rectf(0.0f, 0.0f, 1.0f, 1.0f), "m_NormalizedViewPortRect");
    m_FileValues.Replace(m_NearClip, 0.3f, "near clip plane");
    m_FileValues.Replace(m_FarClip, 1000.0f, "far clip plane");
    m_FileValues.Replace(m_FieldOfView, 60.0f, "field of view");
    m_FileValues.Replace(m_OrthographicSize, 100.0f, "orthographic size");
    m_FileValues.Replace(m_Depth, 0.0f, "m_Depth");
}

// Brings the camera in line with freshly loaded values: its place with the render manager, its
// matrices, its aspect and its clear mode.
void Camera::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    m_FileValues.Name(*this, "camera");
    if ((mode & 1) == 0 && IsAddedToManager())
    {
        // The loaded depth or target texture may differ from those the camera was filed under, so
        // a registered camera is taken out and filed anew.
        if (RenderManager* manager = GetRenderManagerPtr())
        {
            manager->RemoveCamera(this);
            manager->AddCamera(this);
        }
    }
    // Loading writes the fields directly, past the setters that would have marked the matrices.
    m_DirtyWorldToCameraMatrix = true;
    m_DirtyProjectionMatrix = true;
    m_DirtyWorldToClipMatrix = true;
    OnWindowSizeChanged();
    ConvertLegacyClearFlags();
}

// Maps old clear flags, which were a bit mask, to the current values. A flag already in the
// current range returns at once, so running this on every load does not convert twice.
void Camera::ConvertLegacyClearFlags()
{
    if (m_ClearFlags >= kSkybox && m_ClearFlags <= kDontClear)
        return;
    Zelvo::GameObject* gameObject = GetGameObjectPtr();
    Behaviour* skybox = gameObject != nullptr
                            ? static_cast<Behaviour*>(gameObject->FindComponentByClass(kSkyboxClassID))
                            : nullptr;
    // An enabled skybox component with a material wins over the stored bits, but not on an
    // orthographic camera, which falls through to the switch.
    if (skybox != nullptr && skybox->GetEnabled() && GetSkyboxMaterial() != nullptr && !m_Orthographic)
    {
        m_ClearFlags = kSkybox;
        return;
    }
    switch (m_ClearFlags)
    {
    case kLegacyClearDepthBit:
        m_ClearFlags = kDepthOnly;
        break;
    case kLegacyClearColorBit:
    // Colour with or without depth becomes a solid colour clear, which clears depth too: 16384 and
    // 16384 + 256 = 16640 end the same way.
    case kLegacyClearColorBit | kLegacyClearDepthBit:
        m_ClearFlags = kSolidColor;
        break;
    case 0:
        m_ClearFlags = kDontClear;
        break;
    // Other bit patterns have no counterpart and take the default mode, the one Reset sets.
    default:
        m_ClearFlags = kSkybox;
        break;
    }
}

// The aspect is refreshed because the window may have changed while the camera was not registered
// and was told nothing.
void Camera::AddToManager()
{
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->AddCamera(this);
    OnWindowSizeChanged();
    // Starting from the current position keeps a move made while unregistered from showing up as a
    // huge velocity in the next render.
    m_LastPosition = GetPosition();
    m_Velocity = Vector3f::zero;
}

void Camera::RemoveFromManager()
{
    // What this camera saw is no longer seen by it.
    m_Culler->Flush();
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->RemoveCamera(this);
}

// The projection does not depend on where the camera stands, so it stays valid. The clip matrix
// contains the view matrix and has to follow it.
void Camera::TransformChanged()
{
    m_DirtyWorldToCameraMatrix = true;
    m_DirtyWorldToClipMatrix = true;
}

// Matrices
// ------------------------------------------------------------------------------------------

const Matrix4x4f& Camera::GetWorldToCameraMatrix() const
{
    if (m_DirtyWorldToCameraMatrix && m_ImplicitWorldToCameraMatrix)
    {
        // The transform looks along its positive z axis while view space looks along negative z. A
        // point 5 units in front of the camera therefore gets z = -5.
        Matrix4x4f flipZ;
        flipZ.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
        MultiplyMatrices4x4(flipZ, TakeUpPose().worldToLocal, m_WorldToCameraMatrix);
        m_DirtyWorldToCameraMatrix = false;
    }
    return m_WorldToCameraMatrix;
}

// The inverse of the view matrix, including a view set by hand. It also contains the z flip, so it
// differs from the transform's own local-to-world matrix. It is computed anew on each call.
Matrix4x4f Camera::GetCameraToWorldMatrix() const
{
    Matrix4x4f inverse;
    InvertMatrix4x4(GetWorldToCameraMatrix(), inverse);
    return inverse;
}

// Builds the projection from the lens settings for the given planes, which need not be the
// camera's own. The orthographic size is half the height: size 100 and aspect 1.5 give a box 300
// wide and 200 high.
void Camera::GetImplicitProjectionMatrix(float nearClip, float farClip, Matrix4x4f& matrix) const
{
    if (m_Orthographic)
        matrix.SetOrtho(-m_OrthographicSize * m_Aspect, m_OrthographicSize * m_Aspect, -m_OrthographicSize,
                        m_OrthographicSize, nearClip, farClip);
    else
        matrix.SetPerspective(m_FieldOfView, m_Aspect, nearClip, farClip);
}

// While a matrix set by hand is in force, the dirty flag is ignored and stays set, so changes to
// the lens settings have no effect on the result until ResetProjectionMatrix.
const Matrix4x4f& Camera::GetProjectionMatrix() const
{
    if (m_DirtyProjectionMatrix && m_ImplicitProjectionMatrix)
    {
        GetImplicitProjectionMatrix(m_NearClip, m_FarClip, m_ProjectionMatrix);
        m_DirtyProjectionMatrix = false;
    }
    return m_ProjectionMatrix;
}

// Projection times view, so a point goes through the view first. Whoever dirties either factor
// must dirty this matrix too, because only its own flag is tested here.
const Matrix4x4f& Camera::GetWorldToClipMatrix() const
{
    if (m_DirtyWorldToClipMatrix)
    {
        MultiplyMatrices4x4(GetProjectionMatrix(), GetWorldToCameraMatrix(), m_WorldToClipMatrix);
        m_DirtyWorldToClipMatrix = false;
    }
    return m_WorldToClipMatrix;
}

// Puts a fixed view in place of the transform's until ResetWorldToCameraMatrix. A matrix with a
// non-finite element is refused and the old one stays.
void Camera::SetWorldToCameraMatrix(const Matrix4x4f& matrix)
{
    if (!CHECK_FINITE_SETTINGS(matrix.m_Data, 16, "Camera.worldToCameraMatrix", GetInstanceID()))
        return;
    m_WorldToCameraMatrix = matrix;
    m_ImplicitWorldToCameraMatrix = false;
    m_DirtyWorldToClipMatrix = true;
}

// Works like the view setter: the fixed projection holds until ResetProjectionMatrix, and a
// non-finite matrix changes nothing.
void Camera::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    if (!CHECK_FINITE_SETTINGS(matrix.m_Data, 16, "Camera.projectionMatrix", GetInstanceID()))
        return;
    m_ProjectionMatrix = matrix;
    m_ImplicitProjectionMatrix = false;
    m_DirtyWorldToClipMatrix = true;
}

// Marking the view dirty is what makes the getter drop the fixed matrix; the implicit flag alone
// would leave the old contents in use.
void Camera::ResetWorldToCameraMatrix()
{
    m_ImplicitWorldToCameraMatrix = true;
    m_DirtyWorldToCameraMatrix = true;
    m_DirtyWorldToClipMatrix = true;
}

void Camera::ResetProjectionMatrix()
{
    m_ImplicitProjectionMatrix = true;
    m_DirtyProjectionMatrix = true;
    m_DirtyWorldToClipMatrix = true;
}

namespace
{
// Stores a lens value and marks the two matrices that depend on it. Callers check floats for being
// finite first. The range is not checked here; near and far are judged together in IsDegenerate,
// so they can be set one after the other in either order.
template <class T>
void SetProjectionValue(T& field, T value, bool& dirtyProjection, bool& dirtyWorldToClip)
{
    field = value;
    dirtyProjection = true;
    dirtyWorldToClip = true;
}
} // namespace

void Camera::SetNear(float value)
{
    if (!CHECK_FINITE_SETTING(value, "Camera.nearClipPlane", GetInstanceID()))
        return;
    SetProjectionValue(m_NearClip, value, m_DirtyProjectionMatrix, m_DirtyWorldToClipMatrix);
}

void Camera::SetFar(float value)
{
    if (!CHECK_FINITE_SETTING(value, "Camera.farClipPlane", GetInstanceID()))
        return;
    SetProjectionValue(m_FarClip, value, m_DirtyProjectionMatrix, m_DirtyWorldToClipMatrix);
}

void Camera::SetFov(float value)
{
    if (!CHECK_FINITE_SETTING(value, "Camera.fieldOfView", GetInstanceID()))
        return;
    SetProjectionValue(m_FieldOfView, value, m_DirtyProjectionMatrix, m_DirtyWorldToClipMatrix);
}

void Camera::SetOrthographic(bool value)
{
    SetProjectionValue(m_Orthographic, value, m_DirtyProjectionMatrix, m_DirtyWorldToClipMatrix);
}

void Camera::SetOrthographicSize(float value)
{
    if (!CHECK_FINITE_SETTING(value, "Camera.orthographicSize", GetInstanceID()))
        return;
    SetProjectionValue(m_OrthographicSize, value, m_DirtyProjectionMatrix, m_DirtyWorldToClipMatrix);
}

// An aspect set here survives window and viewport changes, because OnWindowSizeChanged skips
// cameras whose aspect is not implicit. ResetAspect ends that.
void Camera::SetAspect(float aspect)
{
    if (!CHECK_FINITE_SETTING(aspect, "Camera.aspect", GetInstanceID()))
        return;
    m_Aspect = aspect;
    m_ImplicitAspect = false;
    m_DirtyProjectionMatrix = true;
    m_DirtyWorldToClipMatrix = true;
}

// Takes width over height of the viewport in pixels, so 480 by 320 gives 1.5, and makes the aspect
// follow the viewport again.
void Camera::ResetAspect()
{
    const Rectf pixels = GetScreenViewportRect();
    // A viewport without height keeps the last aspect rather than an infinite one.
    if (pixels.height != 0.0f)
        m_Aspect = pixels.width / pixels.height;
    m_ImplicitAspect = true;
    m_DirtyProjectionMatrix = true;
    m_DirtyWorldToClipMatrix = true;
}

// Called wherever the viewport's pixel size may have changed; an aspect set by hand is left alone.
void Camera::OnWindowSizeChanged()
{
    if (m_ImplicitAspect)
        ResetAspect();
}

void Camera::SetBackgroundColor(const ColorRGBAf& color)
{
    const float values[] = {color.r, color.g, color.b, color.a};
    if (!CHECK_FINITE_SETTINGS(values, 4, "Camera.backgroundColor", GetInstanceID()))
        return;
    m_BackGroundColor = color;
}

// Registration-affecting setters
// ------------------------------------------------------------------------------------------

void Camera::SetDepth(float depth)
{
    if (!CHECK_FINITE_SETTING(depth, "Camera.depth", GetInstanceID()))
        return;
    m_Depth = depth;
    if (IsActive() && GetEnabled())
    {
        RemoveFromManager();
        AddToManager();
    }
}

// Setting the same texture returns early and does not mark the object dirty. Otherwise a
// registered camera is filed anew, since the target helps decide where the manager keeps it.
void Camera::SetTargetTexture(RenderTexturePPtr texture)
{
    if (texture == m_TargetTexture)
        return;
    m_TargetTexture = texture;
    SetDirty();
    if (IsAddedToManager())
    {
        if (RenderManager* manager = GetRenderManagerPtr())
        {
            manager->RemoveCamera(this);
            manager->AddCamera(this);
        }
    }
}

// Keeps the instance ID and not a pointer; Render looks the shader up each time. An ID of 0 turns
// the replacement off.
void Camera::SetReplacementShader(int shaderInstanceID, const std::string& tag)
{
    m_ReplacementShaderID = shaderInstanceID;
    m_ReplacementTag = tag;
}

// Viewports
// ------------------------------------------------------------------------------------------

Rectf Camera::GetWindowRect() const
{
    RenderManager* manager = GetRenderManagerPtr();
    return manager != nullptr ? manager->GetWindowRect() : Rectf(0.0f, 0.0f, 128.0f, 128.0f);
}

// The size in pixels of the camera's own target texture, or of the window when it has none or the
// target hooks are not installed to ask for its size.
Vector2f Camera::GetTargetSize() const
{
    RenderTargetHooks* hooks = GetRenderTargetHooks();
    if (RenderTexture* texture = m_TargetTexture.Get(); texture != nullptr && hooks != nullptr)
        return Vector2f(static_cast<float>(hooks->GetWidth(*texture)),
                        static_cast<float>(hooks->GetHeight(*texture)));
    const Rectf window = GetWindowRect();
    return Vector2f(window.width, window.height);
}

// Scales the normalised rectangle to pixels, clips it to the target, then mirrors it for the
// screen orientation. On a 320 wide target, x 0 and width 80 become x = 320 - (0 + 80) = 240 when
// the x side is mirrored.
Rectf Camera::GetScreenViewportRect() const
{
    const Vector2f size = GetTargetSize();
    const Rectf& n = m_NormalizedViewPortRect;
    Rectf rect(n.x * size.x, n.y * size.y, n.width * size.x, n.height * size.y);
    rect.ClipToRect(Rectf(0.0f, 0.0f, size.x, size.y));

    const int orientation = GetScreenOrientation();
    // Upside-down portrait appears in both tests, so it mirrors x and y; each landscape
    // orientation mirrors one of them.
    if (orientation == kPortraitUpsideDown || orientation == kLandscapeLeft)
        rect.x = size.x - (rect.x + rect.width);
    if (orientation == kLandscapeRight || orientation == kPortraitUpsideDown)
        rect.y = size.y - (rect.y + rect.height);
    return rect;
}

// Clips the rectangle to the unit square by its edges, so a part outside is cut off and not
// shifted in. For x -0.25 and width 0.5 the right edge is 0.25, which gives x 0 and width 0.25. A
// rectangle wholly outside ends with width or height 0, which IsDegenerate then catches.
void Camera::SetNormalizedViewportRect(const Rectf& rect)
{
    const float values[] = {rect.x, rect.y, rect.width, rect.height};
    if (!CHECK_FINITE_SETTINGS(values, 4, "Camera.rect", GetInstanceID()))
        return;
    Rectf clipped;
    clipped.x = std::max(rect.x, 0.0f);
    clipped.y = std::max(rect.y, 0.0f);
    clipped.width = std::max(std::min(rect.x + rect.width, 1.0f) - clipped.x, 0.0f);
    clipped.height = std::max(std::min(rect.y + rect.height, 1.0f) - clipped.y, 0.0f);
    m_NormalizedViewPortRect = clipped;
    // The clipped rectangle can have another shape, so an implicit aspect is taken again.
    OnWindowSizeChanged();
}

// Divides by the target size and leaves the clipping to SetNormalizedViewportRect. On a 400 wide
// target, x 100 and width 200 become 0.25 and 0.5.
void Camera::SetScreenViewportRect(const Rectf& pixelRect)
{
    const float values[] = {pixelRect.x, pixelRect.y, pixelRect.width, pixelRect.height};
    if (!CHECK_FINITE_SETTINGS(values, 4, "Camera.pixelRect", GetInstanceID()))
        return;
    const Vector2f size = GetTargetSize();
    // A target without area has no normalised form; the rectangle is left as it was.
    if (size.x == 0.0f || size.y == 0.0f)
        return;
    SetNormalizedViewportRect(Rectf(pixelRect.x / size.x, pixelRect.y / size.y, pixelRect.width / size.x,
                                    pixelRect.height / size.y));
}

// The rectangle to draw into on the current target. When that target is not the camera's own, as
// with an image filter's intermediate texture, it is the whole texture from 0, 0; otherwise it is
// the camera's viewport.
Rectf Camera::GetRenderRectangle() const
{
    RenderTargetHooks* hooks = GetRenderTargetHooks();
    if (m_CurrentTargetTexture != nullptr && hooks != nullptr &&
        m_CurrentTargetTexture != m_TargetTexture.Get())
        return Rectf(0.0f, 0.0f, static_cast<float>(hooks->GetWidth(*m_CurrentTargetTexture)),
                     static_cast<float>(hooks->GetHeight(*m_CurrentTargetTexture)));
    return GetScreenViewportRect();
}

// Conversions
// ------------------------------------------------------------------------------------------

Vector3f Camera::GetPosition() const
{
    return TakeUpPose().position;
}

// Reads the transform anew on each call and returns the member that holds the result, so the next
// call may change what the reference shows. A camera without a transform gets the default pose.
const Camera::Pose& Camera::TakeUpPose() const
{
    Transform* transform = CameraTransform(*this);
    if (transform == nullptr)
    {
        m_Pose = Pose();
        m_PoseNonFinite = false;
        return m_Pose;
    }
    Pose pose{transform->GetWorldToLocalMatrixNoScale(), transform->GetLocalToWorldMatrixNoScale(),
              transform->GetPosition()};
    // One bad part rejects the whole pose, so that matrices and position come from the same
    // moment.
    const bool finite = pose.worldToLocal.IsFinite() && pose.localToWorld.IsFinite() &&
                        std::isfinite(pose.position.x) && std::isfinite(pose.position.y) &&
                        std::isfinite(pose.position.z);
    if (finite)
    {
        m_Pose = pose;
        m_PoseNonFinite = false;
    }
    else if (!m_PoseNonFinite)
    {
        // A NaN pose would make every frame black until the transform is put right; the last view holds.
        ZELVO_LOG(
            Format("The camera '%s' stands at a position or rotation that is no finite number: it keeps "
                   "its last finite view until its transform is finite again.",
                   GetName().c_str()),
            kLogError, GetInstanceID());
        // Set after logging, so a pose that stays bad is reported once and not each frame. A
        // finite pose clears it, and a later failure is reported again.
        m_PoseNonFinite = true;
    }
    return m_Pose;
}

// Projects a world point to pixels within the camera's viewport. canProject may be null; a caller
// who passes none gets the point without learning whether the projection succeeded.
Vector3f Camera::WorldToScreenPoint(const Vector3f& point, bool* canProject) const
{
    Vector3f out;
    const bool projected = ProjectPoint(point, GetCameraToWorldMatrix(), GetWorldToClipMatrix(),
                                        RoundRectToInts(GetScreenViewportRect()), out);
    if (canProject != nullptr)
        *canProject = projected;
    return out;
}

Vector3f Camera::WorldToViewportPoint(const Vector3f& point) const
{
    return ScreenToViewportPoint(WorldToScreenPoint(point));
}

// The way back from WorldToScreenPoint: the clip matrix is inverted on each call, and the same
// rounded viewport is used in both directions so that they agree.
Vector3f Camera::ScreenToWorldPoint(const Vector3f& point) const
{
    Matrix4x4f clipToWorld;
    InvertMatrix4x4(GetWorldToClipMatrix(), clipToWorld);
    Vector3f out;
    UnprojectPoint(point, GetCameraToWorldMatrix(), clipToWorld, RoundRectToInts(GetScreenViewportRect()),
                   out);
    return out;
}

Vector3f Camera::ViewportToWorldPoint(const Vector3f& point) const
{
    return ScreenToWorldPoint(ViewportToScreenPoint(point));
}

// Pixels to the 0 to 1 range of the viewport; z passes through unchanged. With the viewport at x
// 100 and 200 wide, pixel 150 gives (150 - 100) / 200 = 0.25.
Vector3f Camera::ScreenToViewportPoint(const Vector3f& point) const
{
    const Rectf r = GetScreenViewportRect();
    return Vector3f((point.x - r.x) / r.width, (point.y - r.y) / r.height, point.z);
}

// Reverses ScreenToViewportPoint: with the viewport at x 100 and 200 wide, 0.25 gives 100 + 0.25 *
// 200 = 150.
Vector3f Camera::ViewportToScreenPoint(const Vector3f& point) const
{
    const Rectf r = GetScreenViewportRect();
    return Vector3f(r.x + point.x * r.width, r.y + point.y * r.height, point.z);
}

// The ray starts on the near plane, not at the camera's position, and runs through the same pixel
// one unit further away. Two points are needed because under an orthographic projection the rays
// are parallel and do not meet at the eye.
Ray Camera::ScreenPointToRay(float x, float y) const
{
    Matrix4x4f clipToWorld;
    InvertMatrix4x4(GetWorldToClipMatrix(), clipToWorld);
    const Matrix4x4f cameraToWorld = GetCameraToWorldMatrix();
    const RectInt viewport = RoundRectToInts(GetScreenViewportRect());
    Vector3f nearPoint, farPoint;
    if (UnprojectPoint(Vector3f(x, y, m_NearClip), cameraToWorld, clipToWorld, viewport, nearPoint) &&
        UnprojectPoint(Vector3f(x, y, m_NearClip + 1.0f), cameraToWorld, clipToWorld, viewport, farPoint))
        return Ray(nearPoint, Normalize(farPoint - nearPoint));
    // Fallback when either point cannot be unprojected: the camera's position and the world's z
    // axis, not the viewing direction.
    return Ray(GetPosition(), Vector3f(0.0f, 0.0f, 1.0f));
}

// The z of 0 plays no part, since just x and y of the converted point go on.
Ray Camera::ViewportPointToRay(float x, float y) const
{
    const Vector3f screen = ViewportToScreenPoint(Vector3f(x, y, 0.0f));
    return ScreenPointToRay(screen.x, screen.y);
}

// Unprojects the two corners of one horizontal viewport edge at the far clip distance. Their
// distance is the width of the view there in world units.
float Camera::CalculateFarPlaneWorldSpaceLength() const
{
    const Rectf r = GetScreenViewportRect();
    const Vector3f a = ScreenToWorldPoint(Vector3f(r.x, r.y, m_FarClip));
    const Vector3f b = ScreenToWorldPoint(Vector3f(r.x + r.width, r.y, m_FarClip));
    return Magnitude(a - b);
}

// Gives offsets from the far clip plane, not distances. A layer distance of 200 with far 1000
// gives 200 - 1000 = -800, while 0 stays 0 and so leaves the far plane as it is.
void Camera::GetLayerFarDistances(float distances[kNumLayers]) const
{
    for (int i = 0; i < kNumLayers; ++i)
        distances[i] = m_LayerCullDistances[i] == 0.0f ? 0.0f : m_LayerCullDistances[i] - m_FarClip;
}

// The array must hold kNumLayers values; a 0 means the layer has no distance of its own.
void Camera::SetLayerCullDistances(const float distances[kNumLayers])
{
    std::copy(distances, distances + kNumLayers, m_LayerCullDistances);
}

// Takes over the other camera's placement, layer and settings. The transform part is skipped when
// either camera lacks a transform, and the layer when either lacks a game object; the fields are
// copied in any case.
void Camera::CopyFrom(const Camera& other)
{
    Transform* source = CameraTransform(other);
    Transform* destination = CameraTransform(*this);
    if (source != nullptr && destination != nullptr)
    {
        // These setters send change messages that mark this camera's matrices dirty, so they come
        // before the fields are copied and the source's own flags take effect.
        destination->SetLocalScale(source->GetLocalScale());
        destination->SetPosition(source->GetPosition());
        destination->SetRotation(source->GetRotation());
    }
    Zelvo::GameObject* sourceObject = const_cast<Camera&>(other).GetGameObjectPtr();
    if (Zelvo::GameObject* gameObject = GetGameObjectPtr(); gameObject != nullptr && sourceObject != nullptr)
        gameObject->SetLayer(sourceObject->GetLayer());

    m_ClearFlags = other.m_ClearFlags;
    m_BackGroundColor = other.m_BackGroundColor;
    m_NormalizedViewPortRect = other.m_NormalizedViewPortRect;
    m_CullingMask = other.m_CullingMask;
    m_Depth = other.m_Depth;
    m_Velocity = other.m_Velocity;
    m_LastPosition = other.m_LastPosition;
    m_OrthographicSize = other.m_OrthographicSize;
    m_FieldOfView = other.m_FieldOfView;
    m_NearClip = other.m_NearClip;
    m_FarClip = other.m_FarClip;
    m_Aspect = other.m_Aspect;
    // A cached matrix and its dirty flag belong together: a clean flag copied without its matrix
    // would present old contents as current.
    m_WorldToCameraMatrix = other.m_WorldToCameraMatrix;
    m_ProjectionMatrix = other.m_ProjectionMatrix;
    m_WorldToClipMatrix = other.m_WorldToClipMatrix;
    m_DirtyWorldToCameraMatrix = other.m_DirtyWorldToCameraMatrix;
    m_DirtyProjectionMatrix = other.m_DirtyProjectionMatrix;
    m_DirtyWorldToClipMatrix = other.m_DirtyWorldToClipMatrix;
    m_ImplicitWorldToCameraMatrix = other.m_ImplicitWorldToCameraMatrix;
    m_ImplicitAspect = other.m_ImplicitAspect;
    m_Orthographic = other.m_Orthographic;
    m_TargetTexture = other.m_TargetTexture;
    m_CurrentTargetTexture = other.m_CurrentTargetTexture;
    m_ReplacementShaderID = other.m_ReplacementShaderID;
    m_ReplacementTag = other.m_ReplacementTag;
    SetDirty();
    // The copied target texture and depth decide the render manager's list and place, as when set one by one.
    if (IsAddedToManager())
    {
        if (RenderManager* manager = GetRenderManagerPtr())
        {
            manager->RemoveCamera(this);
            manager->AddCamera(this);
        }
    }
}

// Takes the layer out of the list without deleting it. A layer that is not in the list is ignored,
// so removing twice does no harm.
void Camera::RemoveRenderLayer(CameraRenderable* layer)
{
    auto it = std::find(m_RenderLayers.begin(), m_RenderLayers.end(), layer);
    if (it != m_RenderLayers.end())
        m_RenderLayers.erase(it);
}

// Rendering
// ------------------------------------------------------------------------------------------

void Camera::Cull(bool cullEvenIfDisabled, const Vector3f&, bool useVisibilityData)
{
    if (IsDegenerate())
        return;
    // Raised before foreign code runs and lowered at the end. The two calls must stay paired on
    // every path, which is why the degenerate test returns before the first.
    Culler::ChangeRenderingDepth(true);
    if (RenderManager* manager = GetRenderManagerPtr())
    {
        const RenderManager::Renderables renderables = manager->GetRenderables();
        for (const auto& entry : renderables)
            if (manager->HasRenderable(entry.first, entry.second))
                entry.second->PreCullObject();
    }
    MessageData none;
    SendMessageToGameObject(kPreCull, none);
    // Read after the pre-cull message, because a component may have switched the camera off in it.
    const bool enabled = IsActive() && GetEnabled();
    // Emptied even when no culling follows, so that a disabled camera does not keep the results of
    // an earlier frame.
    m_VisibleRenderers.clear();
    if ((enabled || cullEvenIfDisabled) && gCameraRenderHooks.cullScene != nullptr)
        gCameraRenderHooks.cullScene(*this, useVisibilityData);
    Culler::ChangeRenderingDepth(false);
}

// Draws what Cull found. Calls may nest, since hooks run scripts that can render the camera again;
// m_RenderDepth counts them.
void Camera::Render(int renderFlags, Shader* replacementShader, const std::string& replacementTag)
{
    if (IsDegenerate())
        return;

    // Noted before the camera's own replacement shader is looked up. A shader passed in by the
    // caller turns off the pre-render and post-render messages and the image filters; one set
    // through SetReplacementShader does not.
    const bool explicitShader = replacementShader != nullptr;
    if (!explicitShader && m_ReplacementShaderID != 0 && gCameraRenderHooks.resolveShader != nullptr)
        replacementShader = gCameraRenderHooks.resolveShader(m_ReplacementShaderID);

    Culler::ChangeRenderingDepth(true);
    ++m_RenderDepth;
    const Vector3f position = GetPosition();
    // Distance since the last render times frames per second: 0.5 units in a frame of 0.02 seconds
    // is 0.5 * 50 = 25 units per second. A second render without a move in between gives zero.
    m_Velocity = (position - m_LastPosition) * InverseDeltaTime();
    m_LastPosition = position;

    RenderManager* manager = GetRenderManagerPtr();
    if (manager != nullptr)
        manager->SetCurrentCamera(this);

    SetupRender(renderFlags | (explicitShader ? 0 : kRenderFlagPrepareImageFilters));
    RenderLayersPreRender(replacementShader, replacementTag);
    DoRender(explicitShader, replacementShader, replacementTag);
    // An explicit render runs the closing steps for a disabled camera too. Otherwise the enabled
    // state is read here and again before the GUI layer, as the steps between run foreign code.
    const bool forced = (renderFlags & kRenderFlagExplicit) != 0;
    if (forced || GetEnabled())
    {
        RenderLayersPostRender(replacementShader, replacementTag);
        if (!explicitShader)
            m_ImageFilters.Apply(m_TargetTexture.Get());
    }
    // Stands outside the condition, so temporaries taken in SetupRender are also given back when
    // the filters were not applied.
    m_ImageFilters.ReleaseTemporaries();
    // From here drawing counts as going to the camera's own target, so GetRenderRectangle gives
    // the viewport again. The GUI layer comes after the filters and is therefore not filtered.
    m_CurrentTargetTexture = m_TargetTexture.Get();
    if (forced || GetEnabled())
        RenderGUILayer(explicitShader ? replacementShader : nullptr, replacementTag);
    // The immediate draws queued for this camera are done when its outermost render is: a render from the
    // camera's own hooks draws them too, and the render around it still culls or walks their records. Then
    // the render ends, which may run destruction scripts asked for meanwhile (this camera's too): nothing of
    // the camera is touched after it.
    if (m_RenderDepth == 1)
        ClearIntermediateRenderers(m_IntermediateRenderers);
    --m_RenderDepth;
    Culler::ChangeRenderingDepth(false);
}

// True, with a logged error, while the render loop walks this camera's culled records.
// RenderFromScript asks before it changes anything.
bool Camera::RefusedInsideRender() const
{
    if (!m_InsideRenderLoop)
        return false;
    ZELVO_LOG("A camera cannot be rendered from inside its own render", kLogError, GetInstanceID());
    return true;
}

// Readies the manager, the device and the shader globals for this camera without drawing. The
// flags choose whether image filters are prepared and whether the render target and viewport are
// set; matrices and globals are set whenever there is a device.
void Camera::SetupRender(int renderFlags)
{
    if (renderFlags & kRenderFlagPrepareImageFilters)
    {
        RenderTexture* target = m_TargetTexture.Get();
        m_ImageFilters.Prepare(target);
        // With filters, drawing goes to the first step's target instead of the camera's own.
        // Without the flag, the current target from an earlier call stays in force.
        m_CurrentTargetTexture = m_ImageFilters.GetTargetForStep(0, target);
    }

    RenderManager* manager = GetRenderManagerPtr();
    const RectInt pixelRect = RoundRectToInts(GetScreenViewportRect());
    if (manager != nullptr)
        manager->SetCurrentViewPort(pixelRect);

    if (gGfxDevice == nullptr)
        return;
    if (renderFlags & kRenderFlagSetRenderTarget)
    {
        RectInt rect = pixelRect;
        if (m_CurrentTargetTexture != nullptr)
        {
            RenderTargetHooks* hooks = GetRenderTargetHooks();
            const bool cube = hooks != nullptr && hooks->IsCubemap(*m_CurrentTargetTexture);
            // A cube map is bound by one face; -1 stands for a texture that has none.
            SetActiveRenderTexture(m_CurrentTargetTexture, cube ? m_CurrentTargetFace : -1);
            // Taken again because the bound target may be a filter's intermediate texture, which
            // is drawn whole and not through the camera's viewport.
            rect = RoundRectToInts(GetRenderRectangle());
        }
        else
            SetActiveRenderTexture(nullptr);
        const RectInt device = FlipScreenRectForViewport(*gGfxDevice, rect);
        gGfxDevice->SetViewport(device.x, device.y, device.width, device.height);
    }
    gGfxDevice->SetProjectionMatrix(GetProjectionMatrix().GetPtr());
    gGfxDevice->SetModelViewMatrix(GetWorldToCameraMatrix().GetPtr());
    SetCameraShaderProps();
}

// Publishes camera and time values to the shaders. It needs both global hooks and does nothing if
// one is missing.
void Camera::SetCameraShaderProps()
{
    if (gCameraRenderHooks.setGlobalVector == nullptr || gCameraRenderHooks.setGlobalMatrix == nullptr)
        return;
    static const FastPropertyName kTime("_Time");
    static const FastPropertyName kSinTime("_SinTime");
    static const FastPropertyName kCosTime("_CosTime");
    static const FastPropertyName kPiTime("_PiTime");
    static const FastPropertyName kProjectionParams("_ProjectionParams");
    static const FastPropertyName kZBufferParams("_ZBufferParams");

    // The globals come from the transform's pose, so a view set through SetWorldToCameraMatrix
    // does not show in them. The translation is zeroed, which leaves the rotation.
    const Pose& pose = TakeUpPose();
    Matrix4x4f worldToCamera = pose.worldToLocal;
    worldToCamera.SetPosition(Vector3f::zero);
    Matrix4x4f cameraToWorld = pose.localToWorld;
    cameraToWorld.SetPosition(Vector3f::zero);
    cameraToWorld.Scale(Vector3f(1.0f, -1.0f, 1.0f));
    gCameraRenderHooks.setGlobalMatrix(kWorldToCameraProperty.index, worldToCamera);
    gCameraRenderHooks.setGlobalMatrix(kCameraToWorldProperty.index, cameraToWorld);
    gCameraRenderHooks.setGlobalMatrix(kReflectionProperty.index, cameraToWorld);

    const float t = static_cast<float>(GetGameClockTime());
    // The game clock at several speeds: t = 10 gives 0.5, 10, 20 and 30.
    const float time[4] = {t / 20.0f, t, t * 2.0f, t * 3.0f};
    const float sinTime[4] = {std::sin(t / 8.0f), std::sin(t / 4.0f), std::sin(t / 2.0f), std::sin(t)};
    const float cosTime[4] = {std::cos(t / 8.0f), std::cos(t / 4.0f), std::cos(t / 2.0f), std::cos(t)};
    // Multiples of the time wrapped at kPI, which keeps the values small however long the game
    // runs. At t = 4 the first is about 4 - 3.142 = 0.858.
    const float piTime[4] = {std::fmod(t, kPI), std::fmod(2.0f * t, kPI), std::fmod(3.0f * t, kPI),
                             std::fmod(4.0f * t, kPI)};
    gCameraRenderHooks.setGlobalVector(kTime.index, time);
    gCameraRenderHooks.setGlobalVector(kSinTime.index, sinTime);
    gCameraRenderHooks.setGlobalVector(kCosTime.index, cosTime);
    gCameraRenderHooks.setGlobalVector(kPiTime.index, piTime);

    const bool inverted = gGfxDevice != nullptr && gGfxDevice->GetInvertProjection();
    // The sign tells shaders whether the device flips the projection; the far plane's reciprocal
    // saves them a division.
    const float projectionParams[4] = {inverted ? -1.0f : 1.0f, m_NearClip, m_FarClip, 1.0f / m_FarClip};
    gCameraRenderHooks.setGlobalVector(kProjectionParams.index, projectionParams);
    // Near 1 and far 100 give r = 100 and the values -99, 100, -0.99 and 1. For a depth d from 0
    // to 1, 1 / (-99 * d + 100) then runs from 0.01, near over far, to 1. Doubles keep the
    // difference exact enough when the ratio is large.
    const double r = static_cast<double>(m_FarClip) / static_cast<double>(m_NearClip);
    const float zBufferParams[4] = {static_cast<float>(1.0 - r), static_cast<float>(r),
                                    static_cast<float>((1.0 - r) / m_FarClip),
                                    static_cast<float>(r / m_FarClip)};
    gCameraRenderHooks.setGlobalVector(kZBufferParams.index, zBufferParams);
}

Zelvo::Material* Camera::GetSkyboxMaterial()
{
    return gCameraRenderHooks.getSkyboxMaterial != nullptr ? gCameraRenderHooks.getSkyboxMaterial(*this)
                                                           : nullptr;
}

// Answers for the stored flags, not the effective mode, so kSkybox gives false for both.
void Camera::GetClearBuffers(bool& clearColor, bool& clearDepth) const
{
    clearColor = m_ClearFlags == kSolidColor;
    clearDepth = m_ClearFlags == kSolidColor || m_ClearFlags == kDepthOnly;
}

// A skybox camera without a sky material clears to its background colour instead. The stored flag
// is not changed, so the sky returns as soon as there is a material.
int Camera::GetEffectiveClearMode() const
{
    if (m_ClearFlags == kSkybox && const_cast<Camera*>(this)->GetSkyboxMaterial() == nullptr)
        return kSolidColor;
    return static_cast<int>(m_ClearFlags);
}

namespace
{
// Carries out one clear mode. In sky mode the device capabilities decide whether buffers are
// cleared before the sky is drawn; the hook receives the opposite of that decision.
void ClearForMode(Camera& camera, int mode, Shader* replacementShader, const std::string& replacementTag)
{
    const CameraRenderHooks& hooks = GetCameraRenderHooks();
    const bool clearBeforeSky =
        gDeviceCapabilities.skyClearFlags[0] != 0 || gDeviceCapabilities.skyClearFlags[1] != 0;
    if (mode == kSkybox)
    {
        Zelvo::Material* sky = camera.GetSkyboxMaterial();
        // Depth is cleared in either case here, and colour when the second capability flag asks
        // for it.
        if (clearBeforeSky)
            camera.Clear(gDeviceCapabilities.skyClearFlags[1] != 0, true);
        if (hooks.renderSkybox != nullptr)
            hooks.renderSkybox(camera, sky, !clearBeforeSky, replacementShader, replacementTag);
        return;
    }
    // For kDontClear both arguments are false and Clear returns without touching the device.
    camera.Clear(mode == kSolidColor, mode == kSolidColor || mode == kDepthOnly);
}
} // namespace

void Camera::DoClear()
{
    ClearForMode(*this, GetEffectiveClearMode(), nullptr, std::string());
}

// Clears the given buffers within the camera's rectangle and to its background colour.
void Camera::Clear(bool clearColor, bool clearDepth)
{
    if ((!clearColor && !clearDepth) || gGfxDevice == nullptr)
        return;
    const RectInt rect = FlipScreenRectForViewport(*gGfxDevice, RoundRectToInts(GetRenderRectangle()));
    // A device clear ignores the viewport but respects the scissor. Without it a camera covering
    // part of the screen would wipe the pictures of the others.
    gGfxDevice->EnableScissor(true);
    gGfxDevice->SetScissorRect(rect.x, rect.y, rect.width, rect.height);
    const float color[4] = {m_BackGroundColor.r, m_BackGroundColor.g, m_BackGroundColor.b,
                            m_BackGroundColor.a};
    // Depth is cleared to 1, the far end of the range.
    Tintvault::ClearWithWorkaround(clearColor, clearDepth, color, 1.0f);
    gGfxDevice->EnableScissor(false);
}

// The drawing proper: pre-render message, clear, render loop, post-render message. The clear
// follows the message, so what a script changes in the clear settings there still counts for this
// render.
void Camera::DoRender(bool explicitShader, Shader* replacementShader, const std::string& replacementTag)
{
    MessageData none;
    if (!explicitShader)
        SendMessageToGameObject(kPreRender, none);
    ClearForMode(*this, GetEffectiveClearMode(), replacementShader, replacementTag);
    // While the loop walks the culled records a script's hook must not cull or draw this camera again; before
    // and after it (the camera's own "OnPreRender" and "OnPostRender") it may.
    const bool outerLoop = m_InsideRenderLoop;
    m_InsideRenderLoop = true;
    if (gCameraRenderHooks.renderLoop != nullptr)
        gCameraRenderHooks.renderLoop(*this, replacementShader, replacementTag);
    else
        RenderRemainingRenderables(replacementShader, replacementTag);
    m_InsideRenderLoop = outerLoop;
    // The last object drawn may have been mirrored; the reset keeps that state from reaching what
    // is drawn next.
    if (gGfxDevice != nullptr)
        gGfxDevice->SetObjectMirrored(false);
    if (!explicitShader)
        SendMessageToGameObject(kPostRender, none);
}

// Goes through the layers last to first, the reverse of RenderLayersPostRender. With 3 layers, if
// the call on index 2 shrinks the list to 1, index 1 is skipped and index 0 is still called.
void Camera::RenderLayersPreRender(Shader* replacementShader, const std::string& replacementTag)
{
    // A hook may add or remove layers: the list is re-read at every step.
    for (size_t i = m_RenderLayers.size(); i > 0; --i)
        if (i - 1 < m_RenderLayers.size())
            m_RenderLayers[i - 1]->PreRender(replacementShader, replacementTag);
}

void Camera::RenderLayersPostRender(Shader* replacementShader, const std::string& replacementTag)
{
    for (size_t i = 0; i < m_RenderLayers.size(); ++i)
        m_RenderLayers[i]->PostRender(replacementShader, replacementTag);
}

// A shader reaches the GUI layer just when the caller of Render passed one in; the camera's own
// replacement shader is not used for it.
void Camera::RenderGUILayer(Shader* replacementShader, const std::string& replacementTag)
{
    Zelvo::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    // The GUI layer is a render layer that never files itself; the camera calls it last.
    RenderLayer* layer = static_cast<RenderLayer*>(gameObject->FindComponentByClass(kGUILayerClassID));
    if (layer != nullptr && layer->GetEnabled())
        layer->PostRender(replacementShader, replacementTag);
}

// Renders the camera at once, outside the usual frame, even when it is disabled. With dontRestore
// the device and the current camera stay as this render left them.
void Camera::RenderFromScript(bool dontRestore, Shader* replacementShader, const std::string& replacementTag)
{
    // Before anything: inside the camera's render loop a culling would release records the loop still reads,
    // and the clear would wipe what it drew.
    if (RefusedInsideRender())
        return;
    // A transform a script moved this frame is culled and drawn where it is now.
    UpdateAllRenderers();
    // Held from the culling to the restore, so that what scripts destroy meanwhile goes after both.
    Culler::ChangeRenderingDepth(true);
    if (!dontRestore)
        SaveRenderState();
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->SetCurrentCamera(this);
    // The target or window may have changed since the last frame, and the culling below depends on
    // the aspect.
    OnWindowSizeChanged();
    // The first argument makes a disabled camera cull as well; without it there would be nothing
    // in the visible list to draw.
    Cull(true, GetPosition(), true);
    Render(kRenderFlagExplicit | kRenderFlagSetRenderTarget, replacementShader, replacementTag);
    if (!dontRestore)
        RestoreRenderState();
    Culler::ChangeRenderingDepth(false);
}

// Makes this the current camera and sets target, viewport and matrices, but neither clears nor
// draws. Image filters are not prepared, so the current target texture stays as it was.
void Camera::SetupCurrent()
{
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->SetCurrentCamera(this);
    SetupRender(kRenderFlagExplicit | kRenderFlagSetRenderTarget);
}

// Pushes the state on a stack, so that nested renders each find their own. Every call needs a
// matching RestoreRenderState, which also pops the device matrices pushed here.
void Camera::SaveRenderState()
{
    SavedRenderState state;
    if (gGfxDevice != nullptr)
    {
        gGfxDevice->GetViewport(state.viewport);
        gGfxDevice->PushMatrices();
    }
    RenderManager* manager = GetRenderManagerPtr();
    Camera* current = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    // Camera, material and shader are kept as instance IDs, with 0 for none, because scripts may
    // destroy the objects before the restore.
    state.cameraID = current != nullptr ? current->GetInstanceID() : 0;
    state.renderTexture = GetActiveRenderTexture();
    const Zelvo::CurrentMaterial& pass = Zelvo::gCurrentMaterial;
    state.materialID = pass.material != nullptr ? pass.material->GetInstanceID() : 0;
    state.shaderID = pass.shader != nullptr ? pass.shader->GetInstanceID() : 0;
    state.subShader = pass.subShader;
    state.pass = pass.pass;
    m_SavedRenderStates.push_back(state);
}

// Undoes the latest SaveRenderState and does nothing when the stack is empty. What no longer
// exists is looked up as null and its step is skipped.
void Camera::RestoreRenderState()
{
    if (m_SavedRenderStates.empty())
        return;
    const SavedRenderState state = m_SavedRenderStates.back();
    m_SavedRenderStates.pop_back();
    Camera* saved = PPtr<Camera>::FromInstanceID(state.cameraID);
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->SetCurrentCamera(saved);
    // Brings back the earlier camera's viewport record, matrices and shader globals. The render
    // target flag is left out because the saved target is bound below.
    if (saved != nullptr)
        saved->SetupRender(kRenderFlagPrepareImageFilters);
    // The pass a script had set before it rendered is set again, so that its own drawing goes on.
    Zelvo::Material* material = PPtr<Zelvo::Material>::FromInstanceID(state.materialID).Get();
    Shader* shader = PPtr<Shader>::FromInstanceID(state.shaderID).Get();
    if (material != nullptr && shader != nullptr)
        material->SetPassWithShader(state.pass, shader, state.subShader);
    SetActiveRenderTexture(state.renderTexture);
    if (gGfxDevice != nullptr)
    {
        // Target, viewport and matrices come last, so that they replace what the earlier camera's
        // SetupRender has just written to the device.
        gGfxDevice->SetViewport(state.viewport[0], state.viewport[1], state.viewport[2], state.viewport[3]);
        gGfxDevice->PopMatrices();
    }
}
