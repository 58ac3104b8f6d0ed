#pragma once
// A small scene for the camera tests: the engine's classes and messages set up once, a render manager in
// its slot, camera game objects, and a component that records the render events it receives.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Scene.h"

#include <functional>
#include <string>
#include <vector>

inline constexpr int kRenderEventRecorderClassID = 410;

/// Every recorded event, in order, as "label.OnPreRender".
std::vector<std::string>& RenderEventLog();

class RenderEventRecorder : public Zelvo::Component
{
    DECLARE_OBJECT_CLASS_WITH_ID(RenderEventRecorder, Component, kRenderEventRecorderClassID)
public:
    explicit RenderEventRecorder(int mode) : Component(mode) {}
    static void InitializeClass();
    static void CleanupClass() {}
    /// Asks for "OnWillRenderObject" when on a renderer's game object.
    int GetSupportedMessages() override { return 16; }

    std::string label = "?";
    /// Runs after each recorded event with its name.
    std::function<void(const std::string&)> action;
};

/// Owns the render manager of slot 6 and the game objects made through it.
class CameraTestScene
{
public:
    CameraTestScene();
    ~CameraTestScene();
    CameraTestScene(const CameraTestScene&) = delete;
    CameraTestScene& operator=(const CameraTestScene&) = delete;

    RenderManager& Manager() { return *m_Manager; }
    /// An active game object with a Transform and an enabled Camera, filed with the manager.
    Camera& AddCamera(const std::string& name, float depth = 0.0f);
    RenderEventRecorder& AddRecorder(Camera& camera, const std::string& label);
    RenderEventRecorder& AddRecorder(Zelvo::GameObject& gameObject, const std::string& label);
    /// Destroys the camera's game object.
    void Destroy(Camera& camera);
    /// What the render tests share: the scene render hooks and shader globals installed, a new Scene in its
    /// manager slot (the caller clears the slot and destroys it), the window of width x height.
    Zelvo::Scene* StartSceneRendering(int width, int height);

private:
    RenderManager* m_Manager;
    std::vector<int> m_GameObjects;
};

Transform& TransformOf(Camera& camera);

class Mesh;
class Texture2D;
/// A quad from (-1, -1) to (1, 1) in the x-y plane, one sub-mesh; the caller destroys it.
Mesh* NewTestQuad();
/// A 2 by 2 white ARGB32 texture; the caller destroys it.
Texture2D* NewWhiteTexture();
