/*
 * Builds the small world that the camera tests run in and records the render events its components
 * receive. Constructing a scene starts the engine if needed, empties the shared event log and puts
 * a new render manager into the global manager table. Cameras and recorders are then added as
 * components of game objects, and rendering through the manager sends them messages that end up in
 * the log as "label.message". The destructor takes the game objects down before the manager and
 * resets the camera hooks.
 */
#include "Tests/Camera/CameraTestScene.h"

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIDs.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/ShaderGlobals.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ObjectModelStart.h"

IMPLEMENT_OBJECT_CLASS_WITH_INIT(RenderEventRecorder);

// One log for the whole process, built on first use. Callers get the log itself, not a copy, and
// each new CameraTestScene empties it.
std::vector<std::string>& RenderEventLog()
{
    static std::vector<std::string> log;
    return log;
}

namespace
{
// The message is a template argument, so each one gets a handler of its own that knows its name.
// The cast holds because the handlers are registered only for the recorder's class ID.
template <const MessageIdentifier* kMessage>
int Record(Object* receiver, int, MessageData&)
{
    RenderEventRecorder& recorder = *static_cast<RenderEventRecorder*>(receiver);
    RenderEventLog().push_back(recorder.label + "." + kMessage->messageName);
    // Optional, and run after the entry is written, so anything the action logs itself follows the
    // event that caused it.
    if (recorder.action)
        recorder.action(kMessage->messageName);
    return 1;
}

void EnsureEngineInitialized()
{
    static bool initialized = false;
    if (initialized)
        return;
    // Set before the start, so a nested call returns at once instead of starting again.
    initialized = true;
    // Must live until StartOnce returns, so that it captures the log output of the start.
    LogCapture quiet;
    TestObjectModel::StartOnce();
}
} // namespace

void RenderEventRecorder::InitializeClass()
{
    RegisterMessageHandler(kRenderEventRecorderClassID, kPreCull, &Record<&kPreCull>);
    RegisterMessageHandler(kRenderEventRecorderClassID, kPreRender, &Record<&kPreRender>);
    RegisterMessageHandler(kRenderEventRecorderClassID, kPostRender, &Record<&kPostRender>);
    RegisterMessageHandler(kRenderEventRecorderClassID, kWillRenderObject, &Record<&kWillRenderObject>);
}

CameraTestScene::CameraTestScene()
{
    EnsureEngineInitialized();
    RenderEventLog().clear();
    m_Manager = static_cast<RenderManager*>(Object::Produce(ClassID(RenderManager)));
    GetManagerTable().m_Managers[kRenderManagerSlot] = m_Manager;
}

// The cameras go while their manager still exists. The hooks are global and would otherwise carry
// over into the next test.
CameraTestScene::~CameraTestScene()
{
    for (int id : m_GameObjects)
        DeleteObject(Object::LookupInstanceID(id));
    DeleteObject(m_Manager);
    SetCameraRenderHooks(CameraRenderHooks());
}

Camera& CameraTestScene::AddCamera(const std::string& name, float depth)
{
    Zelvo::GameObject* gameObject = CreateGameObjectWithComponents(name, {"Transform"});
    // Only the game object is recorded; the camera is deleted along with it as its component.
    m_GameObjects.push_back(gameObject->GetInstanceID());
    // The depth is set before the camera joins the manager, as a loaded camera has it.
    Camera* camera = static_cast<Camera*>(Object::Produce(ClassID(Camera)));
    camera->Reset();
    camera->SetDepth(depth);
    gameObject->AddComponentInternal(camera);
    return *camera;
}

RenderEventRecorder& CameraTestScene::AddRecorder(Camera& camera, const std::string& label)
{
    return AddRecorder(camera.GetGameObject(), label);
}

RenderEventRecorder& CameraTestScene::AddRecorder(Zelvo::GameObject& gameObject, const std::string& label)
{
    auto* recorder = static_cast<RenderEventRecorder*>(Object::Produce(kRenderEventRecorderClassID));
    recorder->label = label;
    gameObject.AddComponentInternal(recorder);
    return *recorder;
}

void CameraTestScene::Destroy(Camera& camera)
{
    // Taken before the deletion, after which the camera reference is dead. Erasing the ID keeps
    // the destructor from deleting the object a second time.
    const int id = camera.GetGameObject().GetInstanceID();
    DeleteObject(&camera.GetGameObject());
    std::erase(m_GameObjects, id);
}

// The camera must already sit on a game object with a Transform, as AddCamera arranges; the result
// is dereferenced unchecked.
Transform& TransformOf(Camera& camera)
{
    return *camera.GetGameObject().QueryComponent<Transform>();
}

// A 2 x 2 square in the plane z = 0, made of two triangles that share the diagonal from corner 0
// to corner 2. The scene doesn't keep track of it.
Mesh* NewTestQuad()
{
    Mesh* quad = static_cast<Mesh*>(Object::Produce(ClassID(Mesh)));
    const Vector3f vertices[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    const UInt32 indices[6] = {0, 1, 2, 0, 2, 3};
    quad->SetVertices(vertices, 4);
    quad->SetSubMeshCount(1);
    quad->SetIndices(indices, 6, 0, false);
    quad->RecalculateBounds();
    return quad;
}

Texture2D* NewWhiteTexture()
{
    Texture2D* white = static_cast<Texture2D*>(Object::Produce(ClassID(Texture2D)));
    white->InitTexture(2, 2, kTexFormatARGB32, 0, 1);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            white->SetPixel(0, x, y, ColorRGBAf(1, 1, 1, 1));
    // Comes after all four pixels are written, so that the texture takes them up together.
    white->Apply();
    return white;
}

// Extends an already built CameraTestScene for tests that render a Scene. The size is in pixels
// and also sets the automatic aspect: 200 x 100 gives 2.
Zelvo::Scene* CameraTestScene::StartSceneRendering(int width, int height)
{
    InstallSceneRenderHooks();
    InitializeTintvaultGlobals();
    Zelvo::Scene* scene = static_cast<Zelvo::Scene*>(Object::Produce(ClassID(Scene)));
    GetManagerTable().m_Managers[kSceneSlot] = scene;
    m_Manager->SetWindowRect(Rectf(0, 0, static_cast<float>(width), static_cast<float>(height)));
    return scene;
}
