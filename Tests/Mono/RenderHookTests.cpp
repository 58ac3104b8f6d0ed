// The render hooks of script behaviours: the camera's events, drawing at the declared render queues, the
// call before each culling, leaving the render manager when disabled, and destruction from a render.
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Tests/Mono/MonoTestFixture.h"

namespace
{
class RenderHooks : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        m_Manager = static_cast<RenderManager*>(Object::Produce(ClassID(RenderManager)));
        GetManagerTable().m_Managers[kRenderManagerSlot] = m_Manager;
    }
    void TearDown() override
    {
        ScriptTest::TearDown();
        GetManagerTable().m_Managers[kRenderManagerSlot] = nullptr;
        DeleteObject(m_Manager);
    }

    Zelvo::GameObject& MakeCamera(const char* name)
    {
        Zelvo::GameObject* gameObject = CreateGameObjectWithComponents(name, {"Transform", "Camera"});
        m_GameObjectIDs.push_back(gameObject->GetInstanceID());
        gameObject->QueryComponent<Camera>()->SetClearFlags(kDontClear);
        return *gameObject;
    }

    RenderManager* m_Manager = nullptr;
};

TEST_F(RenderHooks, CameraEventsAndRenderObjectsRunInFrameOrder)
{
    Zelvo::GameObject& camera = MakeCamera("camera");
    MonoBehaviour* log = AddScript(camera, "RenderHookLog");
    Zelvo::GameObject& other = *MakeGameObject("queued");
    AddScript(other, "QueuedRenderHook");
    Zelvo::GameObject& third = *MakeGameObject("precull");
    AddScript(third, "PreCullOnlyHook");
    EXPECT_EQ(m_Manager->GetRenderables().count(2501), 2u);
    EXPECT_EQ(m_Manager->GetRenderables().size(), 4u);
    TakeLog();

    m_Manager->RenderCameras();
    EXPECT_EQ(TakeLog(), "PreCullObject,PreCullOnly,PreCull,PreRender,Queued1000,RenderObject2501,Queued3000,"
                         "PostRender");

    // Disabled behaviours leave the render manager (the camera's messages still reach the script, as every
    // message does); enabled again they join it at the same queues, behind those filed meanwhile.
    log->SetEnabled(false);
    static_cast<MonoBehaviour*>(other.FindComponentByClass(ClassID(MonoBehaviour)))->SetEnabled(false);
    EXPECT_EQ(m_Manager->GetRenderables().size(), 1u);
    m_Manager->RenderCameras();
    EXPECT_EQ(TakeLog(), "PreCullOnly,PreCull,PreRender,PostRender");
    log->SetEnabled(true);
    m_Manager->RenderCameras();
    EXPECT_EQ(TakeLog(), "PreCullOnly,PreCullObject,PreCull,PreRender,RenderObject2501,PostRender");
}

TEST_F(RenderHooks, AnInactiveGameObjectsHooksCallNothing)
{
    Zelvo::GameObject& camera = MakeCamera("camera");
    Zelvo::GameObject& other = *MakeGameObject("queued");
    MonoBehaviour* queued = AddScript(other, "QueuedRenderHook");
    (void)camera;
    TakeLog();
    // Still filed (as a script may leave it), but the object is inactive: nothing runs.
    other.Deactivate(0);
    m_Manager->AddRenderable(1000, queued);
    m_Manager->RenderCameras();
    EXPECT_EQ(TakeLog(), "");
    m_Manager->RemoveRenderable(queued);
}

TEST_F(RenderHooks, DestroyingFromARenderWaitsForItsEnd)
{
    MakeCamera("camera");
    MonoBehaviour* destroyer = AddScript(*MakeGameObject("destroyer"), "RenderDestroyer");
    Zelvo::GameObject& victim = *MakeGameObject("victim");
    AddScript(victim, "RenderHookLog");
    const int victimID = victim.GetInstanceID();
    Call(*destroyer, "Aim", "victim");
    TakeLog();

    // The victim draws after the destroyer in the same render: it is still there and still called.
    m_Manager->RenderCameras();
    EXPECT_EQ(TakeLog(), "PreCullObject,StillThere,RenderObject2501");
    EXPECT_EQ(Object::IDToPointer(victimID), nullptr);
    EXPECT_TRUE(m_Manager->GetRenderables().count(2501) == 0);
    m_Manager->RenderCameras();
    EXPECT_EQ(TakeLog(), "");
}
} // namespace
