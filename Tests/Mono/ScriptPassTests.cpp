// A shader's script pass on a real GL ES context: the render loop calls the pass's script, which is told the
// material and renderer being drawn, and the renderer draws with what the script set.
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/MeshRenderer.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderGlobals.h"
#include "Tests/Mono/MonoTestFixture.h"
#include "Tests/Support/GLTestHarness.h"

namespace
{
// Surrounds each script test with a 64x64 GL harness plus a RenderManager and a Scene placed by
// hand in the global manager table. The table holds raw pointers to objects the fixture owns, so
// set-up and teardown must stay paired. The test builds a camera and a quad, renders one frame,
// then checks pixels, the script's log and the lifetime of the pass's script object.
class ScriptPassFrames : public ScriptTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(harness.IsValid());
        ScriptTest::SetUp();
        InstallSceneRenderHooks();
        InitializeTintvaultGlobals();
        m_Manager = static_cast<RenderManager*>(Object::Produce(ClassID(RenderManager)));
        GetManagerTable().m_Managers[kRenderManagerSlot] = m_Manager;
        m_Manager->SetWindowRect(Rectf(0, 0, 64, 64));
        m_Scene3D = static_cast<Zelvo::Scene*>(Object::Produce(ClassID(Scene)));
        GetManagerTable().m_Managers[kSceneSlot] = m_Scene3D;
    }
    // The base teardown runs first, while both managers are still in the table.
    void TearDown() override
    {
        ScriptTest::TearDown();
        for (int id : m_Objects)
            DeleteObject(Object::LookupInstanceID(id));
        // Each slot is emptied before its manager is deleted, so the table never points at a
        // destroyed object.
        GetManagerTable().m_Managers[kSceneSlot] = nullptr;
        DeleteObject(m_Scene3D);
        GetManagerTable().m_Managers[kRenderManagerSlot] = nullptr;
        DeleteObject(m_Manager);
    }

    GLTestHarness harness{64, 64};
    RenderManager* m_Manager = nullptr;
    Zelvo::Scene* m_Scene3D = nullptr;
    // Instance IDs of objects the test made outside any game object; TearDown looks each one up
    // and deletes it.
    std::vector<int> m_Objects;
};

TEST_F(ScriptPassFrames, RenderLoopCallsThePassScriptAndDrawsWhatItSets)
{
    Script("PaintingPass");
    Zelvo::Material* material = Zelvo::Material::CreateMaterialFromShaderText(
        "Shader \"Test/Scripted\" { SubShader { Cull Off ScriptPass { ScriptName \"PaintingPass\" } } }", 0);
    material->SetName("scripted");
    // Registered before the assertion below, which leaves the test early on failure; TearDown then
    // still deletes both.
    m_Objects.push_back(material->GetInstanceID());
    m_Objects.push_back(material->GetShader()->GetInstanceID());
    ASSERT_TRUE(material->GetShader()->IsSupported());

    Mesh* quad = static_cast<Mesh*>(Object::Produce(ClassID(Mesh)));
    m_Objects.push_back(quad->GetInstanceID());
    const Vector3f vertices[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    // Two triangles share the diagonal from vertex 0 to vertex 2; Cull Off makes their winding
    // irrelevant.
    const UInt32 indices[6] = {0, 1, 2, 0, 2, 3};
    quad->SetVertices(vertices, 4);
    quad->SetSubMeshCount(1);
    quad->SetIndices(indices, 6, 0, false);
    quad->RecalculateBounds();

    Zelvo::GameObject* cameraObject = CreateGameObjectWithComponents("camera", {"Transform", "Camera"});
    m_GameObjectIDs.push_back(cameraObject->GetInstanceID());
    Camera& camera = *cameraObject->QueryComponent<Camera>();
    camera.SetClearFlags(kSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
    Zelvo::GameObject* box =
        CreateGameObjectWithComponents("box", {"Transform", "MeshFilter", "MeshRenderer"});
    m_GameObjectIDs.insert(m_GameObjectIDs.begin(), box->GetInstanceID());
    box->QueryComponent<Transform>()->SetPosition(Vector3f(0, 0, 5));
    box->QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(quad));
    box->QueryComponent<MeshRenderer>()->SetMaterial(0, PPtr<Zelvo::Material>(material));
    // Drops anything logged during set-up, so the exact comparison after the frame covers only
    // that frame.
    TakeLog();

    UpdateAllRenderers();
    m_Manager->RenderCameras();
    // The script set its own green pass from OnApply (that set-up ran the pending OnCleanup at once).
    EXPECT_TRUE(harness.PixelNear(32, 32, {0, 255, 0, 255}));
    // The corner keeps the camera's black clear colour, so the green at the centre comes from the
    // quad and not from a full-screen fill.
    EXPECT_TRUE(harness.PixelNear(2, 2, {0, 0, 0, 255}));
    // "scripted" is the material's name and "box" the game object's; a second Apply would break
    // the match.
    EXPECT_EQ(TakeLog(), "Apply scripted box,Cleanup");

    // The pass's script object is the pass's own: it goes with the shader.
    std::vector<int> behaviours;
    // Taken as a baseline, so behaviours unrelated to the pass don't affect the result.
    const int withShader = Object::FindAllDerivedObjects(ClassID(MonoBehaviour), &behaviours);
    const int shaderID = material->GetShader()->GetInstanceID();
    // Unlisted because the shader is deleted here, leaving TearDown only the material and mesh.
    std::erase(m_Objects, shaderID);
    DeleteObject(Object::LookupInstanceID(shaderID));
    EXPECT_EQ(Object::FindAllDerivedObjects(ClassID(MonoBehaviour), nullptr), withShader - 1);
}
} // namespace
