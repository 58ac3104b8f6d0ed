#include "Runtime/Camera/RenderManager.h"

#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/CullNode.h"
#include "Runtime/Graphics/ScreenManager.h"

#include <algorithm>

IMPLEMENT_OBJECT_CLASS(RenderManager);

RenderManager::RenderManager(int mode)
    : Super(mode), m_CurrentCamera(nullptr), m_InsideRenderLoop(false),
      m_WindowRect(0.0f, 0.0f, 128.0f, 128.0f)
{
    m_CurrentCameraPixelRect = RectInt{0, 0, 128, 128};
}

namespace
{
void EraseCamera(RenderManager::CameraContainer& cameras, Camera* camera)
{
    const PPtr<Camera> reference(camera);
    cameras.remove(reference);
}
} // namespace

void RenderManager::AddCamera(Camera* camera)
{
    if (camera == nullptr)
        return;
    if (m_InsideRenderLoop)
    {
        m_CamerasToAdd.push_back(PPtr<Camera>(camera));
        return;
    }
    EraseCamera(m_CamerasToAdd, camera);
    EraseCamera(m_CamerasToRemove, camera);
    EraseCamera(m_OnScreenCameras, camera);
    EraseCamera(m_OffScreenCameras, camera);

    CameraContainer& cameras = camera->GetTargetTexture() != nullptr ? m_OffScreenCameras : m_OnScreenCameras;
    const float depth = camera->GetDepth();
    CameraContainer::iterator it = cameras.begin();
    for (; it != cameras.end(); ++it)
    {
        Camera* filed = *it;
        if (filed != nullptr && filed->GetDepth() > depth)
            break;
    }
    cameras.insert(it, PPtr<Camera>(camera));
}

void RenderManager::RemoveCamera(Camera* camera)
{
    if (camera == nullptr)
        return;
    EraseCamera(m_CamerasToAdd, camera);
    EraseCamera(m_CamerasToRemove, camera);
    if (m_InsideRenderLoop)
        m_CamerasToRemove.push_back(PPtr<Camera>(camera));
    else
    {
        EraseCamera(m_OnScreenCameras, camera);
        EraseCamera(m_OffScreenCameras, camera);
    }
    if (m_CurrentCamera == camera)
        m_CurrentCamera =
            m_OnScreenCameras.empty() ? nullptr : static_cast<Camera*>(m_OnScreenCameras.front());
}

void RenderManager::ApplyPendingCameraChanges()
{
    // Removing a camera cancels its queued addition: both queues are taken over first, so that a camera
    // removed and added again during the walk ends up filed.
    CameraContainer removals;
    removals.swap(m_CamerasToRemove);
    CameraContainer additions;
    additions.swap(m_CamerasToAdd);
    for (const PPtr<Camera>& camera : removals)
        RemoveCamera(camera);
    for (const PPtr<Camera>& camera : additions)
        AddCamera(camera);
}

void RenderManager::RenderCameras()
{
    // One render for the whole walk: objects scripts destroy in any camera's events go after the last.
    Culler::ChangeRenderingDepth(true);
    m_InsideRenderLoop = true;
    for (const PPtr<Camera>& entry : m_OnScreenCameras)
    {
        Camera* camera = entry;
        m_CurrentCamera = camera;
        if (camera == nullptr || !camera->GetEnabled())
            continue;
        camera->Cull(false, camera->GetPosition(), true);
        // A script may have disabled the camera in its "OnPreCull".
        if (camera->GetEnabled())
            camera->Render(kRenderFlagSetRenderTarget, nullptr, std::string());
    }
    m_InsideRenderLoop = false;
    Culler::ChangeRenderingDepth(false);
    ApplyPendingCameraChanges();
}

void RenderManager::SetWindowRect(const Rectf& rect, const Rectf*)
{
    m_WindowRect = rect;
    // A camera's handler may not change the list; walking a copy keeps that true even if it tries.
    const CameraContainer cameras = m_OnScreenCameras;
    for (const PPtr<Camera>& entry : cameras)
        if (Camera* camera = entry)
            camera->OnWindowSizeChanged();
}

void RenderManager::AddRenderable(int renderQueue, Renderable* renderable)
{
    m_Renderables.insert(std::make_pair(renderQueue, renderable));
}

void RenderManager::RemoveRenderable(Renderable* renderable)
{
    for (Renderables::iterator it = m_Renderables.begin(); it != m_Renderables.end();)
    {
        if (it->second == renderable)
            it = m_Renderables.erase(it);
        else
            ++it;
    }
}

bool RenderManager::HasRenderable(int renderQueue, const Renderable* renderable) const
{
    const auto range = m_Renderables.equal_range(renderQueue);
    for (auto it = range.first; it != range.second; ++it)
        if (it->second == renderable)
            return true;
    return false;
}

RenderManager* GetRenderManagerPtr()
{
    return static_cast<RenderManager*>(GetManagerFromTable(kRenderManagerSlot));
}

RenderManager& GetRenderManager()
{
    return *GetRenderManagerPtr();
}

namespace
{
// The screen manager tells the render manager of every orientation change; without a render manager the
// screen's own size stands in for the window.
void SetWindowRectFromScreen(const Rectf& rect, const Rectf* screenRect)
{
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->SetWindowRect(rect, screenRect);
}

Rectf GetWindowRectForScreen()
{
    if (RenderManager* manager = GetRenderManagerPtr())
        return manager->GetWindowRect();
    const ScreenManager& screen = GetScreenManager();
    return Rectf(0.0f, 0.0f, static_cast<float>(screen.GetWidth()), static_cast<float>(screen.GetHeight()));
}

[[maybe_unused]] const bool gScreenWindowHooksInstalled = []
{
    ScreenWindowHooks hooks;
    hooks.setWindowRect = SetWindowRectFromScreen;
    hooks.getWindowRect = GetWindowRectForScreen;
    SetScreenWindowHooks(hooks);
    return true;
}();
} // namespace
