// The render manager's camera lists: depth order, changes made while the cameras render, the current
// camera, the window rectangle and the Renderables.
#include "Runtime/Camera/RenderLayers/RenderLayer.h"
#include "Tests/Camera/CameraTestScene.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// Follows what the render manager does with its cameras and Renderables while a frame is drawn.
// The tests build cameras through CameraTestScene, attach recorders that write "label.event"
// entries to a log, call RenderCameras, and compare the log and the camera lists. Both are turned
// into plain strings, so a failure prints the order it found. A recorder's action lets a test
// change cameras in the middle of the walk. Where a camera needs a target texture, global hooks
// supply one by instance ID without a real texture behind it.
std::vector<std::string> Names(const RenderManager::CameraContainer& cameras)
{
    std::vector<std::string> names;
    for (const PPtr<Camera>& entry : cameras)
    {
        Camera* camera = entry;
        names.push_back(camera != nullptr ? camera->GetName() : "null");
    }
    return names;
}

// Events of one kind, in order.
std::vector<std::string> EventsNamed(const std::string& event)
{
    std::vector<std::string> labels;
    // An entry must be longer than the event name, which keeps the subtraction below from going
    // under zero. For "a.OnPreCull" and "OnPreCull" the last 9 characters match, and cutting one
    // more for the dot leaves "a".
    for (const std::string& entry : RenderEventLog())
        if (entry.size() > event.size() &&
            entry.compare(entry.size() - event.size(), event.size(), event) == 0)
            labels.push_back(entry.substr(0, entry.size() - event.size() - 1));
    return labels;
}

// Resolves instance ID 1000 to a 64 x 32 render texture.
class OneRenderTexture : public RenderTargetHooks
{
public:
    // The hooks are global, so they are installed for exactly the lifetime of this object.
    OneRenderTexture() { SetRenderTargetHooks(this); }
    ~OneRenderTexture() override { SetRenderTargetHooks(nullptr); }
    RenderTexture* ResolveRenderTexture(int instanceID) override
    {
        // The address of a plain int serves as the texture's identity. It must not be read as a
        // RenderTexture; the hooks here answer with constants and do not look at it.
        return instanceID == 1000 ? reinterpret_cast<RenderTexture*>(&m_Storage) : nullptr;
    }
    int GetWidth(RenderTexture&) override { return 64; }
    int GetHeight(RenderTexture&) override { return 32; }
    bool IsCubemap(RenderTexture&) override { return false; }
    void SetActive(RenderTexture* texture, int) override { m_Active = texture; }
    RenderTexture* GetActive() override { return m_Active; }

private:
    int m_Storage = 0;
    RenderTexture* m_Active = nullptr;
};

// Notes the queue of each draw and counts the pre-culls, so one object filed under several queues
// shows both order and number of calls.
struct CountingRenderable : Renderable
{
    void RenderObject(int queue, Shader*, const std::string&) override { drawn.push_back(queue); }
    void PreCullObject() override { ++preCulls; }
    std::vector<int> drawn;
    int preCulls = 0;
};
} // namespace

TEST(RenderManager, KeepsCamerasInDepthOrderWithEqualDepthsInAdditionOrder)
{
    CameraTestScene scene;
    scene.AddCamera("b1", 1.0f);
    scene.AddCamera("a", 0.0f);
    scene.AddCamera("b2", 1.0f);
    scene.AddCamera("first", -1.0f);
    scene.AddCamera("b3", 1.0f);
    EXPECT_EQ(Names(scene.Manager().GetOnscreenCameras()),
              (std::vector<std::string>{"first", "a", "b1", "b2", "b3"}));

    scene.Manager().RenderCameras();
    // The camera drawn last stays the current one after the loop.
    EXPECT_EQ(scene.Manager().GetCurrentCamera()->GetName(), "b3");
}

TEST(RenderManager, ChangesDuringTheWalkApplyAfterIt)
{
    CameraTestScene scene;
    Camera& a = scene.AddCamera("a", 0.0f);
    Camera& b = scene.AddCamera("b", 1.0f);
    Camera& c = scene.AddCamera("c", 2.0f);
    Camera* added = nullptr;
    RenderEventRecorder& recorder = scene.AddRecorder(a, "a");
    scene.AddRecorder(b, "b");
    scene.AddRecorder(c, "c");
    recorder.action = [&](const std::string& event)
    {
        // Other events reach the action too; without this check the changes would be made again at
        // each of them.
        if (event != "OnPreCull")
            return;
        // During a's render: c moves before a, b is removed and filed again, a new camera is made and
        // removed.
        c.SetDepth(-1.0f);
        b.SetEnabled(false);
        b.SetEnabled(true);
        added = &scene.AddCamera("added", 5.0f);
        added->SetEnabled(false);
    };
    scene.Manager().RenderCameras();
    // The walk keeps to the cameras it began with: b is drawn although it was removed and filed
    // again, and c is drawn once although it now sorts ahead of a. Afterwards the depths -1, 0 and
    // 1 give c, a, b, and the camera that came and went leaves no entry.
    EXPECT_EQ(EventsNamed("OnPreRender"), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(Names(scene.Manager().GetOnscreenCameras()), (std::vector<std::string>{"c", "a", "b"}));
    EXPECT_FALSE(scene.Manager().IsInsideRenderLoop());
}

TEST(RenderManager, CameraDisabledInPreCullIsCulledButNotRendered)
{
    CameraTestScene scene;
    Camera& a = scene.AddCamera("a");
    scene.AddRecorder(a, "a").action = [&](const std::string& event)
    {
        if (event == "OnPreCull")
            a.SetEnabled(false);
    };
    scene.Manager().RenderCameras();
    // No OnPreRender follows, so whether the camera is enabled is looked at again after the
    // pre-cull callback.
    EXPECT_EQ(RenderEventLog(), (std::vector<std::string>{"a.OnPreCull"}));
}

TEST(RenderManager, CamerasWithATargetTextureAreFiledApartAndNotRenderedByTheLoop)
{
    // Declared before the scene and so destroyed after it: the hooks are still installed while the
    // scene's cameras are torn down.
    OneRenderTexture textures;
    CameraTestScene scene;
    Camera& onScreen = scene.AddCamera("screen");
    Camera& offScreen = scene.AddCamera("texture");
    scene.AddRecorder(offScreen, "texture");
    offScreen.SetTargetTexture(RenderTexturePPtr::FromInstanceID(1000));
    EXPECT_EQ(Names(scene.Manager().GetOnscreenCameras()), (std::vector<std::string>{"screen"}));
    EXPECT_EQ(Names(scene.Manager().GetOffscreenCameras()), (std::vector<std::string>{"texture"}));
    // Its pixel rectangle is in the texture's size.
    EXPECT_EQ(offScreen.GetScreenViewportRect(), Rectf(0, 0, 64, 32));
    scene.Manager().RenderCameras();
    EXPECT_TRUE(RenderEventLog().empty());

    // Clearing the target files the camera on screen again. At equal depth it comes after
    // "screen", as a newly added camera would.
    offScreen.SetTargetTexture(RenderTexturePPtr());
    EXPECT_EQ(Names(scene.Manager().GetOnscreenCameras()), (std::vector<std::string>{"screen", "texture"}));
    (void)onScreen;
}

TEST(RenderManager, RemovingTheCurrentCameraFallsBackToTheFirstOnScreenCamera)
{
    CameraTestScene scene;
    Camera& a = scene.AddCamera("a", 0.0f);
    Camera& b = scene.AddCamera("b", 1.0f);
    scene.Manager().SetCurrentCamera(&b);
    b.SetEnabled(false);
    EXPECT_EQ(scene.Manager().GetCurrentCamera(), &a);
    // b is still disabled, so a is the one camera left in the list, and destroying it leaves
    // nothing to fall back to.
    scene.Manager().SetCurrentCamera(&a);
    scene.Destroy(a);
    EXPECT_EQ(scene.Manager().GetCurrentCamera(), nullptr);
    EXPECT_TRUE(scene.Manager().GetOnscreenCameras().empty());
}

TEST(RenderManager, WindowRectSetsTheAutomaticAspectOfEveryCamera)
{
    CameraTestScene scene;
    Camera& full = scene.AddCamera("full");
    Camera& half = scene.AddCamera("half");
    half.SetNormalizedViewportRect(Rectf(0, 0, 0.5f, 1));
    scene.Manager().SetWindowRect(Rectf(0, 0, 480, 320));
    // The full window gives 480 / 320 = 1.5; half its width gives 240 / 320 = 0.75.
    EXPECT_FLOAT_EQ(full.GetAspect(), 1.5f);
    EXPECT_FLOAT_EQ(half.GetAspect(), 0.75f);
    EXPECT_EQ(scene.Manager().GetWindowRectAtOrigin(), Rectf(0, 0, 480, 320));
}

TEST(RenderManager, RenderablesAreCulledAndDrawnOncePerEntryInQueueOrder)
{
    CameraTestScene scene;
    scene.AddCamera("a");
    scene.AddCamera("b");
    CountingRenderable renderable;
    // One object in two entries, the higher queue added first. Two cameras times two entries make
    // 4 pre-culls, and for each camera 2501 is drawn before 3000.
    scene.Manager().AddRenderable(3000, &renderable);
    scene.Manager().AddRenderable(2501, &renderable);
    scene.Manager().RenderCameras();
    EXPECT_EQ(renderable.preCulls, 4);
    EXPECT_EQ(renderable.drawn, (std::vector<int>{2501, 3000, 2501, 3000}));

    // One call removes both entries. renderable is destroyed before scene, so an entry left behind
    // would point to a dead object.
    scene.Manager().RemoveRenderable(&renderable);
    EXPECT_TRUE(scene.Manager().GetRenderables().empty());
}

TEST(RenderManager, DegenerateCamerasAreSkippedSilently)
{
    CameraTestScene scene;
    Camera& zeroWidth = scene.AddCamera("zeroWidth");
    Camera& badClip = scene.AddCamera("badClip");
    Camera& zeroNear = scene.AddCamera("zeroNear");
    // Three views that cannot be drawn: a viewport without width, a near plane at 10 behind a far
    // plane at 5, and a near plane at 0. Each recorder is labelled with its camera's name, so a
    // stray event would show which one got through.
    zeroWidth.SetNormalizedViewportRect(Rectf(0, 0, 0, 1));
    badClip.SetNear(10.0f);
    badClip.SetFar(5.0f);
    zeroNear.SetNear(0.0f);
    for (Camera* camera : {&zeroWidth, &badClip, &zeroNear})
        scene.AddRecorder(*camera, camera->GetName());
    scene.Manager().RenderCameras();
    EXPECT_TRUE(EventsNamed("OnPreRender").empty());
    // Culling returns before "OnPreCull" for them too.
    EXPECT_TRUE(EventsNamed("OnPreCull").empty());
}
