#pragma once
// The camera component: renders the scene from its transform into a rectangle of the screen or of a
// render texture. It keeps its matrices cached behind dirty flags, maps its normalised viewport to pixels
// (with the screen orientation), converts points between world, viewport and screen, registers with the
// render manager while it is enabled, and runs one render: set-up, render layers, clear, the render loop,
// the script events and the GUI layer.
//
// Camera space looks down -z: the world-to-camera matrix is the transform's world-to-local matrix
// without scale, with its z row negated. Pixel coordinates start at the bottom left of the target.

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/RenderTargetHooks.h"
#include "Runtime/Math/BitField.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Ray.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Viewport.h"
#include "Runtime/Serialize/NonFiniteFileValues.h"

#include <memory>
#include <string>
#include <vector>

class BaseRenderer;
class Cubemap;
class CameraRenderable;
class Culler;
struct CullNode;
struct RenderLoop;
class Shader;
namespace Zelvo
{
class Material;
}

enum CameraClearFlags
{
    kSkybox = 1,
    kSolidColor = 2,
    kDepthOnly = 3,
    kDontClear = 4,
};

/// Flags of one render.
enum CameraRenderFlags
{
    /// The post-render layers and the GUI layer run even when the camera is disabled.
    kRenderFlagExplicit = 1,
    /// Make the target active and set the viewport.
    kRenderFlagSetRenderTarget = 2,
    /// Prepare the image-filter chain.
    kRenderFlagPrepareImageFilters = 4,
};

class Camera : public Behaviour
{
    DECLARE_OBJECT_CLASS(Camera, Behaviour)
    DECLARE_OBJECT_SERIALIZE(Camera)
public:
    enum
    {
        kNumLayers = 32
    };

    explicit Camera(int mode);
    ~Camera() override;
    static void InitializeClass();
    static void CleanupClass() {}

    /// Re-files a camera changed at run time, marks the matrices stale and converts old clear flags.
    void AwakeAfterLoad(int mode) override;
    void Reset() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Rendering (one frame-loop or script render of this camera).
    virtual void Render(int renderFlags, Shader* replacementShader, const std::string& replacementTag);
    virtual void OnWindowSizeChanged();
    virtual Rectf GetWindowRect() const;
    /// Pre-cull of the render manager's Renderables, "OnPreCull", then the scene culling.
    void Cull(bool cullEvenIfDisabled, const Vector3f& position, bool useVisibilityData);
    void SetupRender(int renderFlags);
    void SetCameraShaderProps();
    void DoRender(bool explicitShader, Shader* replacementShader, const std::string& replacementTag);
    /// The clear (or sky) step of a render on its own.
    void DoClear();
    void Clear(bool clearColor, bool clearDepth);
    /// The clear of the clear flags alone: 2 colour and depth, 3 depth, anything else nothing.
    void GetClearBuffers(bool& clearColor, bool& clearDepth) const;
    int GetEffectiveClearMode() const;
    Zelvo::Material* GetSkyboxMaterial();
    void RenderLayersPreRender(Shader* replacementShader, const std::string& replacementTag);
    void RenderLayersPostRender(Shader* replacementShader, const std::string& replacementTag);
    void RenderGUILayer(Shader* replacementShader, const std::string& replacementTag);
    /// Refused (logged) while the camera is inside its own render loop: a script's hook must not cull, clear
    /// or draw the camera again while the loop still walks what it culled.
    void RenderFromScript(bool dontRestore, Shader* replacementShader, const std::string& replacementTag);
    void SetupCurrent();
    void SaveRenderState();
    void RestoreRenderState();
    /// Renders the faces of the six low bits of the mask into a cube map texture of format ARGB32 or RGB24,
    /// through a temporary render texture; false (logged) when it cannot.
    bool RenderToCubemap(Cubemap* cubemap, int faceMask);
    /// The same straight into the faces of a cube render texture.
    bool RenderToCubemapRT(RenderTexture* cubemap, int faceMask);

    // Matrices.
    const Matrix4x4f& GetWorldToCameraMatrix() const;
    Matrix4x4f GetCameraToWorldMatrix() const;
    const Matrix4x4f& GetProjectionMatrix() const;
    void GetImplicitProjectionMatrix(float nearClip, float farClip, Matrix4x4f& matrix) const;
    const Matrix4x4f& GetWorldToClipMatrix() const;
    void SetWorldToCameraMatrix(const Matrix4x4f& matrix);
    void SetProjectionMatrix(const Matrix4x4f& matrix);
    void ResetWorldToCameraMatrix();
    void ResetProjectionMatrix();

    // Projection parameters.
    float GetNear() const { return m_NearClip; }
    float GetFar() const { return m_FarClip; }
    float GetFov() const { return m_FieldOfView; }
    bool GetOrthographic() const { return m_Orthographic; }
    float GetOrthographicSize() const { return m_OrthographicSize; }
    float GetAspect() const { return m_Aspect; }
    void SetNear(float value);
    void SetFar(float value);
    void SetFov(float value);
    void SetOrthographic(bool value);
    void SetOrthographicSize(float value);
    void SetAspect(float aspect);
    void ResetAspect();

    int GetClearFlags() const { return m_ClearFlags; }
    void SetClearFlags(int flags) { m_ClearFlags = flags; }
    const ColorRGBAf& GetBackgroundColor() const { return m_BackGroundColor; }
    void SetBackgroundColor(const ColorRGBAf& color);
    BitField GetCullingMask() const { return m_CullingMask; }
    void SetCullingMask(BitField mask) { m_CullingMask = mask; }
    float GetDepth() const { return m_Depth; }
    void SetDepth(float depth);
    RenderTexture* GetTargetTexture() const { return m_TargetTexture.Get(); }
    RenderTexturePPtr GetTargetTextureReference() const { return m_TargetTexture; }
    void SetTargetTexture(RenderTexturePPtr texture);
    RenderTexture* GetCurrentTargetTexture() const { return m_CurrentTargetTexture; }
    void SetReplacementShader(int shaderInstanceID, const std::string& tag);
    int GetReplacementShaderID() const { return m_ReplacementShaderID; }
    const std::string& GetReplacementTag() const { return m_ReplacementTag; }

    // Viewports.
    const Rectf& GetNormalizedViewportRect() const { return m_NormalizedViewPortRect; }
    void SetNormalizedViewportRect(const Rectf& rect);
    /// The viewport in pixels of the target, clipped to it and turned for the screen orientation.
    Rectf GetScreenViewportRect() const;
    void SetScreenViewportRect(const Rectf& pixelRect);
    /// The rectangle drawn into during a render: the whole intermediate texture, else the pixel rect.
    Rectf GetRenderRectangle() const;

    // Conversions.
    Vector3f WorldToScreenPoint(const Vector3f& point, bool* canProject = nullptr) const;
    Vector3f WorldToViewportPoint(const Vector3f& point) const;
    Vector3f ScreenToWorldPoint(const Vector3f& point) const;
    Vector3f ViewportToWorldPoint(const Vector3f& point) const;
    Vector3f ScreenToViewportPoint(const Vector3f& point) const;
    Vector3f ViewportToScreenPoint(const Vector3f& point) const;
    Ray ScreenPointToRay(float x, float y) const;
    Ray ViewportPointToRay(float x, float y) const;
    float CalculateFarPlaneWorldSpaceLength() const;
    const Vector3f& GetVelocity() const { return m_Velocity; }
    Vector3f GetPosition() const;
    void GetLayerFarDistances(float distances[kNumLayers]) const;
    const float* GetLayerCullDistances() const { return m_LayerCullDistances; }
    void SetLayerCullDistances(const float distances[kNumLayers]);

    void CopyFrom(const Camera& other);

    // Render layers of the game object.
    void AddRenderLayer(CameraRenderable* layer) { m_RenderLayers.push_back(layer); }
    void RemoveRenderLayer(CameraRenderable* layer);
    const std::vector<CameraRenderable*>& GetRenderLayers() const { return m_RenderLayers; }
    ImageFilters& GetImageFilters() { return m_ImageFilters; }

    // Culling results and the immediate draws queued for this camera alone.
    Culler& GetCuller() { return *m_Culler; }
    RenderLoop* GetRenderLoop() { return m_RenderLoop; }
    std::vector<CullNode*>& GetVisibleRenderers() { return m_VisibleRenderers; }
    std::vector<BaseRenderer*>& GetIntermediateRenderers() { return m_IntermediateRenderers; }
    /// True when the viewport or the clip planes leave nothing to cull or draw.
    bool IsDegenerate() const;

    /// The transform moved: the world-to-camera and world-to-clip matrices are stale.
    void TransformChanged();

private:
    void ConvertLegacyClearFlags();
    /// Values read as no finite number get their defaults, named after load.
    void ReplaceValuesThatAreNoFiniteNumber();
    /// The camera's pose as its transform holds it, or the last finite one while the transform holds a NaN
    /// or an infinity (logged once as it turns so): every road a pose takes to the camera ends here.
    struct Pose
    {
        Matrix4x4f worldToLocal;
        Matrix4x4f localToWorld;
        Vector3f position = Vector3f::zero;
    };
    const Pose& TakeUpPose() const;
    /// Renders the masked faces into target (a cube render texture, or the square that each face of copyInto
    /// is read back from).
    void RenderCubeFaces(RenderTexture& target, Cubemap* copyInto, int faceMask);
    /// True (logged) while the camera is inside its own render loop.
    bool RefusedInsideRender() const;
    Vector2f GetTargetSize() const;

    unsigned int m_ClearFlags;
    ColorRGBAf m_BackGroundColor;
    Rectf m_NormalizedViewPortRect;
    float m_NearClip;
    float m_FarClip;
    float m_FieldOfView;
    bool m_Orthographic;
    float m_OrthographicSize;
    float m_Depth;
    BitField m_CullingMask;
    RenderTexturePPtr m_TargetTexture;
    NonFiniteFileValues m_FileValues;
    mutable Pose m_Pose;
    mutable bool m_PoseNonFinite = false;

    std::vector<CameraRenderable*> m_RenderLayers;
    ImageFilters m_ImageFilters;
    Vector3f m_Velocity;
    Vector3f m_LastPosition;
    float m_LayerCullDistances[kNumLayers];
    float m_Aspect;
    mutable Matrix4x4f m_WorldToCameraMatrix;
    mutable Matrix4x4f m_ProjectionMatrix;
    mutable Matrix4x4f m_WorldToClipMatrix;
    mutable bool m_DirtyWorldToCameraMatrix;
    mutable bool m_DirtyProjectionMatrix;
    mutable bool m_DirtyWorldToClipMatrix;
    bool m_ImplicitWorldToCameraMatrix;
    bool m_ImplicitProjectionMatrix;
    bool m_ImplicitAspect;
    RenderTexture* m_CurrentTargetTexture;
    int m_CurrentTargetFace;
    int m_ReplacementShaderID;
    std::string m_ReplacementTag;

    struct SavedRenderState
    {
        int viewport[4] = {0, 0, 0, 0};
        int cameraID = 0;
        RenderTexture* renderTexture = nullptr;
        // The pass set last: material, shader, sub-shader and pass.
        int materialID = 0;
        int shaderID = 0;
        int subShader = 0;
        int pass = 0;
    };
    std::vector<SavedRenderState> m_SavedRenderStates;
    std::vector<CullNode*> m_VisibleRenderers;
    std::vector<BaseRenderer*> m_IntermediateRenderers;
    RenderLoop* m_RenderLoop;
    /// Nesting of Render: a camera may be rendered again from its own "OnPreRender" and "OnPostRender".
    int m_RenderDepth = 0;
    bool m_InsideRenderLoop = false;
    // Declared last: the culler lets go of its records (and the visible list) first.
    std::unique_ptr<Culler> m_Culler;
};

/// What a camera render needs of the scene drawing that comes with renderers, sky boxes and shader
/// properties. Until a hook is installed the step does what it does for an empty scene: nothing is culled,
/// the render loop draws only the render manager's Renderables, no sky box material is found.
struct CameraRenderHooks
{
    /// Culls the scene for the camera (fills its visible list, sends the visibility messages).
    void (*cullScene)(Camera& camera, bool useVisibilityData) = nullptr;
    /// Sorts and draws the camera's visible renderers with the Renderables at their queues.
    void (*renderLoop)(Camera& camera, Shader* replacementShader,
                       const std::string& replacementTag) = nullptr;
    /// The game object's Skybox material, else the render settings' one; null for none.
    Zelvo::Material* (*getSkyboxMaterial)(Camera& camera) = nullptr;
    void (*renderSkybox)(Camera& camera, Zelvo::Material* material, bool depthByDrawing,
                         Shader* replacementShader, const std::string& replacementTag) = nullptr;
    /// Writes a vector (four floats) or a matrix into the global shader property sheet.
    void (*setGlobalVector)(int propertyID, const float value[4]) = nullptr;
    void (*setGlobalMatrix)(int propertyID, const Matrix4x4f& value) = nullptr;
    /// The shader of an instance ID (the stored replacement shader); null for none.
    Shader* (*resolveShader)(int instanceID) = nullptr;
};
void SetCameraRenderHooks(const CameraRenderHooks& hooks);
const CameraRenderHooks& GetCameraRenderHooks();

/// Draws the render manager's Renderables in queue order, as the render loop does after its last item.
void RenderRemainingRenderables(Shader* replacementShader, const std::string& replacementTag);
