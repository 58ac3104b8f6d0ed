#pragma once
// The render manager: the global manager (slot 6) that keeps the cameras in depth order and renders the
// on-screen ones once per frame, the window rectangle full-screen cameras map into, the camera being
// drawn right now, and the Renderables drawn at fixed queue positions inside every camera's render loop.
//
// Scripts may add, remove, re-order or retarget cameras while the manager walks them: every change made
// during RenderCameras is queued and applied after the walk, removals first.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Math/Rect.h"

#include <list>
#include <map>
#include <string>

class Camera;
class Shader;

/// Something drawn at a render-queue position inside every camera's render loop.
class Renderable
{
public:
    /// Called when the sorted draw list first reaches the Renderable's queue, or after the last item.
    virtual void RenderObject(int renderQueue, Shader* replacementShader,
                              const std::string& replacementTag) = 0;
    /// Called before each camera culls.
    virtual void PreCullObject() = 0;

protected:
    ~Renderable() = default;
};

class RenderManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(RenderManager, GlobalGameManager)
public:
    using CameraContainer = std::list<PPtr<Camera>>;
    using Renderables = std::multimap<int, Renderable*>;

    explicit RenderManager(int mode);

    /// The per-frame entry point of the player loop: culls and renders every enabled on-screen camera.
    void RenderCameras();
    void AddCamera(Camera* camera);
    void RemoveCamera(Camera* camera);
    void ApplyPendingCameraChanges();

    /// Stores the window rectangle and lets every on-screen camera recompute its aspect. The second
    /// rectangle callers may pass is not used.
    void SetWindowRect(const Rectf& rect, const Rectf* unused = nullptr);
    const Rectf& GetWindowRect() const { return m_WindowRect; }
    Rectf GetWindowRectAtOrigin() const { return Rectf(0.0f, 0.0f, m_WindowRect.width, m_WindowRect.height); }

    const RectInt& GetCurrentViewPort() const { return m_CurrentCameraPixelRect; }
    void SetCurrentViewPort(const RectInt& rect) { m_CurrentCameraPixelRect = rect; }

    Camera* GetCurrentCamera() const { return m_CurrentCamera; }
    void SetCurrentCamera(Camera* camera) { m_CurrentCamera = camera; }

    void AddRenderable(int renderQueue, Renderable* renderable);
    void RemoveRenderable(Renderable* renderable);
    const Renderables& GetRenderables() const { return m_Renderables; }
    /// Still filed at that queue: walkers of a copy of the table skip what left it meanwhile (a
    /// Renderable destroyed by a script another one ran).
    bool HasRenderable(int renderQueue, const Renderable* renderable) const;

    const CameraContainer& GetOnscreenCameras() const { return m_OnScreenCameras; }
    const CameraContainer& GetOffscreenCameras() const { return m_OffScreenCameras; }
    bool IsInsideRenderLoop() const { return m_InsideRenderLoop; }

private:
    Camera* m_CurrentCamera;
    CameraContainer m_OnScreenCameras;
    CameraContainer m_OffScreenCameras;
    CameraContainer m_CamerasToAdd;
    CameraContainer m_CamerasToRemove;
    bool m_InsideRenderLoop;
    Rectf m_WindowRect;
    RectInt m_CurrentCameraPixelRect;
    Renderables m_Renderables;
};

/// The render manager of the manager table; null while there is none.
RenderManager* GetRenderManagerPtr();
RenderManager& GetRenderManager();
