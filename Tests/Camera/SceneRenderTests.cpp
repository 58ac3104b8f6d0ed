// Scenes of mesh renderers culled and drawn by cameras: the draw order, the scene tree read from data, the
// culling's far planes, and frames on a real GL context.
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Camera/MeshRenderer.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Mono/MonoExportUtility.h"
#include "Runtime/Shaders/CameraCopyFlag.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderGlobals.h"
#include "Tests/Camera/CameraTestScene.h"
#include "Tests/Support/GLTestHarness.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Drawing transforms ------------------------------------------------------------------------------------

// A statically batched renderer draws with its batch root; without one, with the identity transform the
// renderers share from graphics start-up to shutdown.
TEST(RenderingTransform, BatchedRendererWithoutARootUsesTheSharedIdentity)
{
    // The three states are asked in a fixed order: not batched gives the renderer's own transform,
    // batched without a root gives the shared identity, and batched with a root gives that root's
    // transform. Each step adds to the state the previous one left, so moving a step changes what
    // the later checks see.
    CameraTestScene scene;
    Zelvo::GameObject* gameObject = CreateGameObjectWithComponents("batched", {"Transform", "MeshRenderer"});
    Zelvo::GameObject* root = CreateGameObjectWithComponents("root", {"Transform"});
    MeshRenderer& renderer = *gameObject->QueryComponent<MeshRenderer>();
    EXPECT_EQ(renderer.GetRenderingTransform(), gameObject->QueryComponent<Transform>());

    // The identity transform exists only between this call and DestroyIdentityBatchTransform
    // below, which the test makes itself. It has to come before the renderer is batched, as the
    // rootless case compares against this very pointer.
    CreateIdentityBatchTransform();
    Transform* identity = GetIdentityBatchTransform();
    ASSERT_NE(identity, nullptr);
    // Handing over a subset list, here {1}, is what turns the renderer into a batched one. The
    // material pointer is empty because only the choice of transform is under test and nothing is
    // drawn.
    renderer.SetMaterialsAndSubsets({PPtr<Zelvo::Material>()}, {1});
    EXPECT_EQ(renderer.GetRenderingTransform(), identity);
    renderer.SetStaticBatchRoot(PPtr<Transform>(root->QueryComponent<Transform>()));
    EXPECT_EQ(renderer.GetRenderingTransform(), root->QueryComponent<Transform>());

    // By now the renderer draws with its root, so the shared transform can go. The null check that
    // follows shows that the getter does not keep handing out the deleted object.
    DestroyIdentityBatchTransform();
    EXPECT_EQ(GetIdentityBatchTransform(), nullptr);
    DeleteObject(gameObject);
    DeleteObject(root);
}

// A renderer raises the camera-copy flag for a material whose shader grabs the screen, whichever way its
// materials arrive: awake, one by one, or all at once as a skinned renderer takes them over.
TEST(RenderingTransform, RenderersRaiseTheCameraCopyFlagForAGrabbingMaterial)
{
    // The flag is global and raising it is the only thing observed, so the test lowers it by hand
    // before each action. Without that, a flag left from the grabbing step would make the empty
    // step after it look as if it had raised one.
    CameraTestScene scene;
    Zelvo::Material* plain = Zelvo::Material::CreateMaterialFromShaderText(
        "Shader \"Plain\" { SubShader { Pass { Color (1,1,1,1) } } }", 0);
    Zelvo::Material* grab = Zelvo::Material::CreateMaterialFromShaderText(
        "Shader \"Grab\" { SubShader { GrabPass { } Pass { Color (1,1,1,1) } } }", 0);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(grab, nullptr);
    Zelvo::GameObject* gameObject = CreateGameObjectWithComponents("copying", {"Transform", "MeshRenderer"});
    MeshRenderer& renderer = *gameObject->QueryComponent<MeshRenderer>();
    // One row is a full material list and whether the flag must be up after it. The mixed row puts
    // the grabbing material second, so a look at the first material alone would not be enough to
    // pass.
    struct Step
    {
        const char* what;
        std::vector<PPtr<Zelvo::Material>> materials;
        bool expected;
    };
    const Step steps[] = {
        {"plain", {PPtr<Zelvo::Material>(plain)}, false},
        {"plain and grabbing", {PPtr<Zelvo::Material>(plain), PPtr<Zelvo::Material>(grab)}, true},
        {"none", {}, false},
    };
    for (const Step& step : steps)
    {
        SetCameraCopyNeeded(false);
        // The empty subset list passes materials without batching. The same list is then tried a
        // second time through UpdateCameraCopyFlag, with the flag lowered in between, so that the
        // setter's result cannot stand in for the update's.
        renderer.SetMaterialsAndSubsets(step.materials, {});
        EXPECT_EQ(IsCameraCopyNeeded(), step.expected) << step.what;
        SetCameraCopyNeeded(false);
        renderer.UpdateCameraCopyFlag();
        EXPECT_EQ(IsCameraCopyNeeded(), step.expected) << step.what;
    }
    SetCameraCopyNeeded(false);
    // The last step of the loop left the renderer with no materials, so slot 0 has to be made
    // before SetMaterial can fill it.
    renderer.SetMaterialCount(1);
    renderer.SetMaterial(0, PPtr<Zelvo::Material>(grab));
    EXPECT_TRUE(IsCameraCopyNeeded());
    // Lowered once more so that the tests run after this one in the same process do not start with
    // the flag up.
    SetCameraCopyNeeded(false);
    DeleteObject(gameObject);
    // Each shader is reached through its material, so the shaders have to be deleted while the
    // materials still exist. The renderer that refers to both goes first.
    DeleteObject(plain->GetShader());
    DeleteObject(grab->GetShader());
    DeleteObject(plain);
    DeleteObject(grab);
}

// Sort keys ---------------------------------------------------------------------------------------------

RenderSortKey Key(int queue, float distance, uint32_t object, int material = 1, bool first = true,
                  int pass = 0)
{
    // The two zeros are key fields that no case here varies. Queues are narrowed to 16 signed
    // bits, which is why a queue of -5 stays below 0. Distances are passed as negative numbers, a
    // smaller one being farther away, so an ascending sort puts far objects first.
    return RenderSortKey{static_cast<int16_t>(queue), distance, first, 0, 0, material, pass, object};
}

// A pair of keys of which the first must be drawn before the second. In most rows a less important
// field, such as the object index, points the other way, so that the row passes only if the
// deciding field is compared earlier.
struct SortCase
{
    const char* name;
    RenderSortKey before;
    RenderSortKey after;
};

// Distance counts at queues 1499 and 3000 but not at 2000 and 2500. At 3000, -49 sorts before -4
// although its object index 2 is higher than 1. At 2000 the farther key, -100, comes second,
// because distance is skipped and object index 1 beats 2. In the material row the IDs 10 and 12
// decide, against the object indices 9 and 1.
const SortCase kSortCases[] = {
    {"LowerQueueFirst", Key(1000, -1, 5), Key(2000, -100, 1)},
    {"TransparentFarthestFirst", Key(3000, -49, 2), Key(3000, -4, 1)},
    {"BelowTheBandByDistance", Key(1499, -9, 2), Key(1499, -1, 1)},
    {"OpaqueBandIgnoresDistance", Key(2000, -1, 1), Key(2000, -100, 2)},
    {"BandEdgeIgnoresDistance", Key(2500, -1, 1), Key(2500, -100, 2)},
    {"FirstPassesBeforeLaterPasses", Key(2000, 0, 9, 1, true, 0), Key(2000, 0, 1, 1, false, 1)},
    {"EqualDistanceTiesOnMaterialID", Key(3000, -4, 9, 10), Key(3000, -4, 1, 12)},
    {"FullTieOnObjectIndex", Key(3000, -4, 1), Key(3000, -4, 2)},
    {"NegativeQueuesFirst", Key(-5, 0, 3), Key(0, 0, 1)},
};

class DrawOrder : public testing::TestWithParam<SortCase>
{
};

TEST_P(DrawOrder, SortsAsTheKeysSay)
{
    const SortCase& c = GetParam();
    // Besides the expected order, the comparison must be false when reversed and false for a key
    // against itself. std::sort relies on such a strict ordering, and one that returned true for
    // equal keys would be undefined behaviour there.
    EXPECT_TRUE(RenderSortKeyLess(c.before, c.after));
    EXPECT_FALSE(RenderSortKeyLess(c.after, c.before));
    EXPECT_FALSE(RenderSortKeyLess(c.before, c.before));
}

INSTANTIATE_TEST_SUITE_P(Cases, DrawOrder, testing::ValuesIn(kSortCases),
                         [](const testing::TestParamInfo<SortCase>& info)
                         { return std::string(info.param.name); });

TEST(PassLightModes, FollowTheVertexLightCount)
{
    // LIGHTMODE index: taken without lights, taken with lights.
    const struct
    {
        // The mode is an index, and the two flags say whether a pass of that mode is drawn with no
        // vertex lights and with some. Modes 1 and 9 are drawn either way, 7 and 8 only without
        // lights, 0, 2 and 5 only with them, and the remaining five in neither case.
        int mode;
        bool unlit;
        bool lit;
    } cases[] = {{0, false, true},  {1, true, true},  {2, false, true},   {3, false, false},
                 {4, false, false}, {5, false, true}, {6, false, false},  {7, true, false},
                 {8, true, false},  {9, true, true},  {10, false, false}, {11, false, false}};
    for (const auto& c : cases)
    {
        // The third argument needs a variable to refer to. Its value is not checked; only the
        // returned decision is. Light counts of 0 and 3 stand for the unlit and lit columns.
        int kind = 0;
        EXPECT_EQ(SelectPassForLightMode(c.mode, 0, kind), c.unlit) << "mode " << c.mode;
        EXPECT_EQ(SelectPassForLightMode(c.mode, 3, kind), c.lit) << "mode " << c.mode;
    }
}

// The scene tree --------------------------------------------------------------------------------------------

KDTreeNode TreeNode(Vector3f center, Vector3f extent, int first, int second)
{
    // Children are indices into the same node array, and -1 means there is no child on that side.
    // A node with -1 twice is a leaf.
    KDTreeNode node;
    node.m_Bounds = AABB(center, extent);
    node.m_Children[0] = first;
    node.m_Children[1] = second;
    return node;
}

// Input arrays as they might be read from data, followed by what must be left after SetTree has
// checked them. A sound tree keeps its node count, while a tree with broken links is cut down to a
// single node and the log says so.
struct TreeCase
{
    const char* name;
    std::vector<KDTreeNode> tree;
    std::vector<KDTreeVisibilityNode> visibility;
    std::vector<int32_t> visibleData;
    size_t treeSize;       // after the check
    size_t visibilitySize; // after the check
    bool logs;
};

KDTreeVisibilityNode VisibilityNode(int index, int size)
{
    KDTreeVisibilityNode node;
    // The bounds are the same generous box for every node, as the cases turn on the index and size
    // alone. These two name a run in the visible data: index 0 with size 2 covers entries 0 and 1.
    node.m_Bounds = AABB(Vector3f::zero, Vector3f(100, 100, 100));
    node.m_VisibleDataIndex = index;
    node.m_VisibleDataSize = size;
    return node;
}

const Vector3f kHalf(5, 5, 5);

class SceneTreeChecks : public testing::TestWithParam<TreeCase>
{
};

TEST_P(SceneTreeChecks, KeepSoundTreesAndDropBrokenOnes)
{
    CameraTestScene engine;
    const TreeCase& c = GetParam();
    // A scene is produced directly instead of through the frame fixture, since checking a tree
    // needs no GL context. The log capture starts after that, just before SetTree, so that
    // messages from the set-up are not taken for complaints about the tree.
    Zelvo::Scene* scene = static_cast<Zelvo::Scene*>(Object::Produce(ClassID(Scene)));
    LogCapture log;
    scene->SetTree(c.tree, c.visibility, c.visibleData);
    EXPECT_EQ(scene->GetTree().size(), c.treeSize);
    // Rejection has to be reported and a sound tree accepted silently, so the row's flag is
    // compared with whether the log holds text, not with its wording.
    EXPECT_EQ(!log.Take().empty(), c.logs);
    DeleteObject(scene);
}

// ChildPastTheEnd points at node 7 of a two-node array. In Cycle, node 0 leads to 1 and 1 back to
// 0, which would make a recursive walk endless. In SharedChild, node 2 hangs under both 0 and 1,
// so a walk would reach it twice. VisibilityRangeOverrun asks for entries 1 to 5 of an array that
// has only 0 and 1, and the last row has a negative length.
const TreeCase kTreeCases[] = {
    {"Sound",
     {TreeNode({0, 0, 0}, kHalf, 1, 2), TreeNode({-2, 0, 0}, kHalf, -1, -1),
      TreeNode({2, 0, 0}, kHalf, -1, -1)},
     {VisibilityNode(0, 2)},
     {1, 2},
     3,
     1,
     false},
    {"ChildPastTheEnd",
     {TreeNode({0, 0, 0}, kHalf, 1, 7), TreeNode({0, 0, 0}, kHalf, -1, -1)},
     {},
     {},
     1,
     0,
     true},
    {"Cycle", {TreeNode({0, 0, 0}, kHalf, 1, -1), TreeNode({0, 0, 0}, kHalf, 0, -1)}, {}, {}, 1, 0, true},
    {"SharedChild",
     {TreeNode({0, 0, 0}, kHalf, 1, 2), TreeNode({0, 0, 0}, kHalf, 2, -1),
      TreeNode({0, 0, 0}, kHalf, -1, -1)},
     {},
     {},
     1,
     0,
     true},
    {"VisibilityRangeOverrun",
     {TreeNode({0, 0, 0}, kHalf, -1, -1)},
     {VisibilityNode(1, 5)},
     {0, 0},
     1,
     0,
     true},
    {"NegativeVisibilitySize",
     {TreeNode({0, 0, 0}, kHalf, -1, -1)},
     {VisibilityNode(0, -1)},
     {0},
     1,
     0,
     true},
};

INSTANTIATE_TEST_SUITE_P(Cases, SceneTreeChecks, testing::ValuesIn(kTreeCases),
                         [](const testing::TestParamInfo<TreeCase>& info)
                         { return std::string(info.param.name); });

// Frames
// -----------------------------------------------------------------------------------------------------

int Prop(const char* name)
{
    // Material setters take the interned index of a property name, not the string, so the fixture
    // converts names here.
    return FastPropertyName(name).index;
}

// The texture stage multiplies the base texture by _Color, and with the fixture's white texture
// that leaves exactly the material's colour. ZWrite is off, so a nearer quad drawn first would not
// hide a farther one: the picture depends on draw order, which the blending test uses.
const char* kTransparentShader =
    "Shader \"Test/Transparent\" {\n"
    "  Properties { _Color (\"Main Color\", Color) = (1,1,1,1)\n"
    "               _MainTex (\"Base\", 2D) = \"white\" {} }\n"
    "  SubShader { Tags { \"Queue\" = \"Transparent\" }\n"
    "    Pass { Cull Off ZWrite Off Blend SrcAlpha OneMinusSrcAlpha\n"
    "      SetTexture [_MainTex] { constantColor [_Color] combine texture * constant } } }\n}";
// The same colour rule without blending and with ShaderLab's default depth test and depth writes,
// so the nearest surface wins whatever the draw order. Pixels can thus be compared with the
// material's colour directly.
const char* kOpaqueShader =
    "Shader \"Test/Opaque\" {\n"
    "  Properties { _Color (\"Main Color\", Color) = (1,1,1,1)\n"
    "               _MainTex (\"Base\", 2D) = \"white\" {} }\n"
    "  SubShader { Pass { Cull Off\n"
    "      SetTexture [_MainTex] { constantColor [_Color] combine texture * constant } } }\n}";

// Shared ground for tests that render a 64 by 64 frame and read pixels back. A test adds cameras
// and quads, calls RenderFrame and checks the harness. Objects made through the helpers are noted
// in m_Objects and removed in TearDown, while cameras are left to the engine scene.
class SceneFrames : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test draws without a
        // valid context.
        ASSERT_TRUE(harness.IsValid());
        m_Scene = engine.StartSceneRendering(64, 64);
        m_Quad = NewTestQuad();
        m_White = NewWhiteTexture();
    }
    void TearDown() override
    {
        // Instance IDs are kept instead of pointers because some tests destroy these objects
        // themselves, and a stored pointer would then dangle. The order of the list matters too:
        // game objects stand at the front, so renderers go before the materials, shaders and
        // meshes they use.
        for (int id : m_Objects)
            DeleteObject(Object::LookupInstanceID(id));
        // The scene's slot is emptied before the scene is deleted, so nothing that looks it up
        // through the manager table during the deletions below gets a dying object. The renderers
        // are already gone at this point.
        GetManagerTable().m_Managers[kSceneSlot] = nullptr;
        DeleteObject(m_Scene);
        DeleteObject(m_Quad);
        DeleteObject(m_White);
    }

    Zelvo::Material* NewMaterial(const char* shader, const ColorRGBAf& color)
    {
        Zelvo::Material* material = Zelvo::Material::CreateMaterialFromShaderText(shader, 0);
        // Colour and texture are set here because the shaders only declare defaults. The material
        // and its shader are two separate objects, and both are noted for deletion.
        material->SetColor(Prop("_Color"), color);
        material->SetTexture(Prop("_MainTex"), m_White->GetInstanceID());
        m_Objects.push_back(material->GetInstanceID());
        m_Objects.push_back(material->GetShader()->GetInstanceID());
        return material;
    }

    MeshRenderer& AddQuad(const std::string& name, const Vector3f& position, Zelvo::Material* material)
    {
        Zelvo::GameObject* go =
            CreateGameObjectWithComponents(name, {"Transform", "MeshFilter", "MeshRenderer"});
        // Inserted at the front, unlike materials, which are appended. That keeps every quad ahead
        // of its material in TearDown, even when the material was made first as an argument of
        // this call.
        m_Objects.insert(m_Objects.begin(), go->GetInstanceID());
        go->QueryComponent<Transform>()->SetPosition(position);
        go->QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(m_Quad));
        MeshRenderer& renderer = *go->QueryComponent<MeshRenderer>();
        renderer.SetMaterial(0, PPtr<Zelvo::Material>(material));
        return renderer;
    }

    Camera& AddCamera()
    {
        Camera& camera = engine.AddCamera("camera");
        // A solid black background with alpha 1 gives uncovered pixels the known value {0, 0, 0,
        // 255}, which the tests read as "nothing drawn here".
        camera.SetClearFlags(kSolidColor);
        camera.SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
        return camera;
    }

    void RenderFrame()
    {
        // Renderers are brought up to date first, so that quads added or moved since the last
        // frame are in the scene with their current place before the cameras cull it.
        UpdateAllRenderers();
        engine.Manager().RenderCameras();
    }

    // Declared before the engine scene on purpose: members are constructed in order and destroyed
    // in reverse, so the GL context is there before the engine starts and still there while it
    // shuts down.
    GLTestHarness harness{64, 64};
    CameraTestScene engine;
    Zelvo::Scene* m_Scene = nullptr;
    Mesh* m_Quad = nullptr;
    Texture2D* m_White = nullptr;
    std::vector<int> m_Objects;
};

TEST_F(SceneFrames, TransparentQuadsBlendBackToFront)
{
    AddCamera();
    // Made nearest first, so that only the sort can put the farthest first.
    AddQuad("red", {0.5f, 0, 5}, NewMaterial(kTransparentShader, ColorRGBAf(1, 0, 0, 0.5f)));
    // The quads overlap at the centre pixel but sit at different depths and sideways offsets.
    // Drawn in the order they are made, nearest first, they would give about {32, 64, 128} there
    // instead of {128, 64, 32}, as the last one drawn weighs most.
    AddQuad("green", {0, 0, 6}, NewMaterial(kTransparentShader, ColorRGBAf(0, 1, 0, 0.5f)));
    AddQuad("blue", {-0.5f, 0, 7}, NewMaterial(kTransparentShader, ColorRGBAf(0, 0, 1, 0.5f)));
    RenderFrame();
    // Blue, then green, then red over black (the frame's alpha blends too: 1, 0.75, 0.625, 0.5625).
    EXPECT_TRUE(harness.PixelNear(32, 32, {128, 64, 32, 143}, 3));
    // A second frame of the unchanged scene must match the first in every pixel the hash covers,
    // so the sort may not depend on anything left over from the frame before.
    const uint64_t first = harness.FrameHash();
    RenderFrame();
    EXPECT_EQ(harness.FrameHash(), first);
}

TEST_F(SceneFrames, NearOpaqueQuadHidesFarOne)
{
    AddCamera();
    // Both quads cover the centre, and green must win because it is nearer. The corner pixel lies
    // outside them and shows that the background was cleared and not painted over.
    AddQuad("far", {0, 0, 8}, NewMaterial(kOpaqueShader, ColorRGBAf(0, 0, 1, 1)));
    AddQuad("near", {0, 0, 4}, NewMaterial(kOpaqueShader, ColorRGBAf(0, 1, 0, 1)));
    RenderFrame();
    EXPECT_TRUE(harness.PixelNear(32, 32, {0, 255, 0, 255}));
    EXPECT_TRUE(harness.PixelNear(2, 2, {0, 0, 0, 255}));
}

TEST_F(SceneFrames, CullingMaskAndDisabledRenderersHideQuads)
{
    Camera& camera = AddCamera();
    MeshRenderer& quad = AddQuad("quad", {0, 0, 5}, NewMaterial(kOpaqueShader, ColorRGBAf(1, 1, 1, 1)));
    RenderFrame();
    EXPECT_TRUE(harness.PixelNear(32, 32, {255, 255, 255, 255}));
    EXPECT_TRUE(quad.IsVisibleInScene());

    // An empty mask takes away every layer, so the quad must vanish from the picture and also
    // report itself as not visible. The renderer itself is untouched, which separates this case
    // from the disabled one below.
    camera.SetCullingMask(BitField(0));
    RenderFrame();
    EXPECT_TRUE(harness.PixelNear(32, 32, {0, 0, 0, 255}));
    EXPECT_FALSE(quad.IsVisibleInScene());

    // The full mask is put back before the renderer is disabled; otherwise the black pixel would
    // still be the mask's doing and prove nothing about SetEnabled.
    camera.SetCullingMask(BitField(0xFFFFFFFFu));
    quad.SetEnabled(false);
    RenderFrame();
    EXPECT_TRUE(harness.PixelNear(32, 32, {0, 0, 0, 255}));
}

TEST_F(SceneFrames, ScaledRendererDrawsAScaledCopy)
{
    AddCamera();
    MeshRenderer& quad = AddQuad("quad", {0, 0, 5}, NewMaterial(kOpaqueShader, ColorRGBAf(1, 1, 1, 1)));
    quad.GetGameObject().QueryComponent<Transform>()->SetLocalScale(Vector3f(0.25f, 0.25f, 1));
    RenderFrame();
    // For a scaled transform the renderer keeps its own scaled copy of the mesh. Vertex 1 has x =
    // 1 in the shared quad, so a scale of 0.25 has to leave 0.25 in the copy.
    ASSERT_NE(quad.GetScaledMesh(), nullptr);
    EXPECT_FLOAT_EQ(quad.GetScaledMesh()->GetVertices()[1].x, 0.25f);
    EXPECT_TRUE(harness.PixelNear(32, 32, {255, 255, 255, 255}));
    // Pixel 24 is eight to the left of the centre: outside the quarter-size quad but inside the
    // full-size one. The same pixel is therefore black here and white after the scale returns to
    // 1.
    EXPECT_TRUE(harness.PixelNear(24, 32, {0, 0, 0, 255}));

    quad.GetGameObject().QueryComponent<Transform>()->SetLocalScale(Vector3f(1, 1, 1));
    RenderFrame();
    // At unit scale the shared mesh can be drawn directly, so the copy has to be dropped and not
    // kept with its old vertices.
    EXPECT_EQ(quad.GetScaledMesh(), nullptr);
    EXPECT_TRUE(harness.PixelNear(24, 32, {255, 255, 255, 255}));
}

TEST_F(SceneFrames, CullingGivesTheCallerItsFarPlaneBack)
{
    AddQuad("quad", {0, 0, 5}, NewMaterial(kOpaqueShader, ColorRGBAf(1, 1, 1, 1)));
    // The quad must really be registered in the scene before Cull runs; with an empty scene, a
    // count of 0 would say nothing about the far distances.
    UpdateAllRenderers();
    Plane planes[6];
    for (Plane& p : planes)
        p = Plane(0, 0, 0, 1000);
    planes[kPlaneFrustumFar] = Plane(0, 0, -1, 100);
    float far[32];
    std::fill(std::begin(far), std::end(far), 2.0f); // every layer ends at z = 2: nothing is found
    int found = 0;
    // Cull takes a plain callback and a user pointer, so the count travels through the void
    // pointer and not through a capture. The array holds one far distance per layer bit of the
    // mask.
    m_Scene->Cull(
        Vector3f::zero, [](void* count, SceneNode&, Plane*, bool) { ++*static_cast<int*>(count); }, &found,
        planes, 0xFFFFFFFFu, far, nullptr, false);
    EXPECT_EQ(found, 0);
    // While it works with the per-layer distances, Cull may change the far plane in the caller's
    // array, so the test checks that d is 100 again afterwards and not 2.
    EXPECT_EQ(planes[kPlaneFrustumFar].d, 100.0f);
}
// Destruction while cameras cull and draw ----------------------------------------------------------------

struct DestroyCase
{
    const char* name;
    bool throughScripts; // DestroyObjectImmediate (waits for the render's end) or a native delete (at once)
    RGBA8 rightQuadThisFrame;
};

class DestroyWhileRendering : public SceneFrames, public testing::WithParamInterface<DestroyCase>
{
};

TEST_P(DestroyWhileRendering, RendererAndMaterialGoWithoutHarm)
{
    const DestroyCase& c = GetParam();
    AddCamera();
    Zelvo::Material* leftMaterial = NewMaterial(kOpaqueShader, ColorRGBAf(1, 0, 0, 1));
    MeshRenderer& left = AddQuad("left", {-1.5f, 0, 5}, leftMaterial);
    MeshRenderer& right = AddQuad("right", {1.5f, 0, 5}, NewMaterial(kOpaqueShader, ColorRGBAf(0, 1, 0, 1)));
    // IDs are noted up front because the references are not usable once the objects are destroyed;
    // looking an ID up again afterwards tells whether its object still exists.
    const int rightID = right.GetGameObject().GetInstanceID();
    const int materialID = leftMaterial->GetInstanceID();
    // The right quad's record is made after the left one's in the first culling: it is in the visible list
    // when the left quad's script runs.
    RenderEventRecorder& recorder = engine.AddRecorder(left.GetGameObject(), "left");
    bool done = false;
    recorder.action = [&](const std::string& event)
    {
        // The action runs once only. The event comes again in the second frame, when the objects
        // behind the two IDs no longer exist.
        if (event != "OnWillRenderObject" || done)
            return;
        done = true;
        Object* rightObject = Object::IDToPointer(rightID);
        Object* material = Object::IDToPointer(materialID);
        if (c.throughScripts)
        {
            DestroyObjectImmediate(rightObject, false);
            DestroyObjectImmediate(material, false);
            // Destruction through scripts is held back during culling, so the object must still be
            // found here. The check after RenderFrame shows that the wait ends with that frame.
            EXPECT_NE(Object::IDToPointer(rightID), nullptr) << "destroyed during the culling";
        }
        else
        {
            DeleteObject(rightObject);
            DeleteObject(material);
        }
    };
    LogCapture log;
    RenderFrame();
    EXPECT_TRUE(done);
    EXPECT_EQ(Object::IDToPointer(rightID), nullptr);
    EXPECT_EQ(Object::IDToPointer(materialID), nullptr);
    // Pixel 49 lies on the right quad and pixel 32 in the gap between the two. The second frame
    // must be black at both, in both cases, since the right quad is gone by then.
    EXPECT_TRUE(harness.PixelNear(49, 32, c.rightQuadThisFrame));
    RenderFrame();
    EXPECT_TRUE(harness.PixelNear(49, 32, {0, 0, 0, 255}));
    EXPECT_TRUE(harness.PixelNear(32, 32, {0, 0, 0, 255}));
}

INSTANTIATE_TEST_SUITE_P(Cases, DestroyWhileRendering,
                         testing::Values(DestroyCase{"ThroughScripts", true, {0, 255, 0, 255}},
                                         DestroyCase{"Natively", false, {0, 0, 0, 255}}),
                         [](const testing::TestParamInfo<DestroyCase>& info)
                         { return std::string(info.param.name); });

TEST_F(SceneFrames, CameraDestroyedInItsOwnPostRenderGoesAfterTheWalk)
{
    Camera& first = AddCamera();
    Camera& second = AddCamera();
    // The second camera comes later by depth and does not clear, so it draws on top of what the
    // first left. It also proves that the walk over the cameras goes on after the first asks for
    // its own destruction in the middle of it.
    second.SetDepth(1);
    second.SetClearFlags(kDontClear);
    const int firstID = first.GetGameObject().GetInstanceID();
    AddQuad("quad", {0, 0, 5}, NewMaterial(kOpaqueShader, ColorRGBAf(1, 1, 1, 1)));
    RenderEventRecorder& recorder = engine.AddRecorder(first, "first");
    recorder.action = [&](const std::string& event)
    {
        if (event == "OnPostRender")
            DestroyObjectImmediate(Object::IDToPointer(firstID), false);
    };
    RenderFrame();
    EXPECT_EQ(Object::IDToPointer(firstID), nullptr);
    EXPECT_TRUE(harness.PixelNear(32, 32, {255, 255, 255, 255}));
    // Now the second camera is alone. It still draws the quad, so the white pixel shows that the
    // scene and the camera list outlived the first camera.
    RenderFrame();
    EXPECT_TRUE(harness.PixelNear(32, 32, {255, 255, 255, 255}));
}

// Immediate meshes ----------------------------------------------------------------------------------------

Matrix4x4f At(const Vector3f& position)
{
    Matrix4x4f matrix;
    matrix.SetTR(position, Quaternionf::identity());
    return matrix;
}

TEST_F(SceneFrames, DrawMeshForOneCameraOrForAll)
{
    Camera& left = AddCamera();
    // Each camera gets one half of the 64 pixel width, so pixel 16 is the middle of the left view
    // and 48 the middle of the right one. That lets one frame show which camera drew the mesh.
    left.SetNormalizedViewportRect(Rectf(0, 0, 0.5f, 1));
    Camera& right = AddCamera();
    right.SetNormalizedViewportRect(Rectf(0.5f, 0, 0.5f, 1));
    Zelvo::Material* white = NewMaterial(kOpaqueShader, ColorRGBAf(1, 1, 1, 1));

    DrawMeshLater(m_Quad, At({0, 0, 5}), PPtr<Zelvo::Material>(white), 0, &left, 0, nullptr, true, true);
    RenderFrame();
    EXPECT_TRUE(harness.PixelNear(16, 32, {255, 255, 255, 255}));
    EXPECT_TRUE(harness.PixelNear(48, 32, {0, 0, 0, 255}));
    // A mesh queued for one camera lives in that camera's list and is used up by its render, so
    // the next frame is black without any call to remove it.
    EXPECT_TRUE(left.GetIntermediateRenderers().empty());
    RenderFrame();
    EXPECT_TRUE(harness.PixelNear(16, 32, {0, 0, 0, 255}));

    DrawMeshLater(m_Quad, At({0, 0, 5}), PPtr<Zelvo::Material>(white), 0, nullptr, 0, nullptr, true, true);
    RenderFrame();
    EXPECT_TRUE(harness.PixelNear(16, 32, {255, 255, 255, 255}));
    EXPECT_TRUE(harness.PixelNear(48, 32, {255, 255, 255, 255}));
    // Queued without a camera, the mesh goes to the scene's list instead. It has to outlast the
    // frame so that both cameras can draw it, and the scene's Update is what clears it.
    EXPECT_EQ(m_Scene->GetIntermediateRenderers().size(), 1u);
    m_Scene->Update();
    EXPECT_TRUE(m_Scene->GetIntermediateRenderers().empty());

    // A layer the cameras do not cull draws nothing; a mesh destroyed before the render neither.
    left.SetCullingMask(BitField(1u));
    DrawMeshLater(m_Quad, At({0, 0, 5}), PPtr<Zelvo::Material>(white), 3, &left, 0, nullptr, true, true);
    // A separate copy is destroyed here because the fixture still needs m_Quad for other draws and
    // deletes it in TearDown.
    Mesh* doomed = static_cast<Mesh*>(Object::Produce(ClassID(Mesh)));
    m_Quad->CopyTransformed(Matrix4x4f(), *doomed);
    IntermediateRenderer* orphan =
        DrawMeshLater(doomed, At({0, 0, 5}), PPtr<Zelvo::Material>(white), 0, &right, 0, nullptr, true, true);
    DeleteObject(doomed);
    // Read before the render, since rendering empties the camera's list. The queued entry refers
    // to its mesh in a way that turns null when the mesh is deleted, which lets the render skip
    // it.
    EXPECT_EQ(orphan->GetMesh(), nullptr);
    RenderFrame();
    EXPECT_TRUE(harness.PixelNear(16, 32, {0, 0, 0, 255}));
    EXPECT_TRUE(harness.PixelNear(48, 32, {0, 0, 0, 255}));
}

TEST_F(SceneFrames, DrawMeshNowDrawsEverySubMeshInTheCurrentCamerasView)
{
    Camera& camera = AddCamera();
    Zelvo::Material* white = NewMaterial(kOpaqueShader, ColorRGBAf(1, 1, 1, 1));
    RenderEventRecorder& recorder = engine.AddRecorder(camera, "camera");
    recorder.action = [&](const std::string& event)
    {
        if (event != "OnPostRender")
            return;
        // The draws happen inside OnPostRender, while the camera's view is still current, and use
        // whatever pass was set last, so SetPass comes first. A failed ASSERT leaves only this
        // lambda; the pixel checks after the frame would then fail as well.
        ASSERT_TRUE(white->SetPass(0));
        // The two calls take the place in different forms, as position and rotation or as a
        // matrix, and differ in the submesh argument, -1 or 0. Both have to draw the whole quad.
        DrawMeshUtility::DrawMeshNowTR(*m_Quad, Vector3f(-1.5f, 0, 5), Quaternionf::identity(), -1);
        DrawMeshUtility::DrawMeshNowMatrix(*m_Quad, At({1.5f, 0, 5}), 0);
    };
    RenderFrame();
    EXPECT_TRUE(harness.PixelNear(15, 32, {255, 255, 255, 255}));
    EXPECT_TRUE(harness.PixelNear(49, 32, {255, 255, 255, 255}));
    EXPECT_TRUE(harness.PixelNear(32, 32, {0, 0, 0, 255}));
}
TEST_F(SceneFrames, ScaledMeshLightsLikeAnUnscaledOne)
{
    auto* settings = static_cast<RenderSettings*>(Object::Produce(ClassID(RenderSettings)));
    settings->Reset();
    // Ambient light is black, so the directional light alone decides the brightness, and any error
    // in the normals shows up undiluted.
    settings->SetAmbientLight(ColorRGBAf(0, 0, 0, 1));
    GetManagerTable().m_Managers[kRenderSettingsSlot] = settings;
    Zelvo::GameObject* sun = CreateGameObjectWithComponents("sun", {"Transform"});
    m_Objects.insert(m_Objects.begin(), sun->GetInstanceID());
    auto* light = static_cast<Light*>(Object::Produce(ClassID(Light)));
    light->Reset();
    light->SetType(Light::kLightDirectional);
    // An intensity of 0.4 leaves room above it: a normal that came out too long would make the
    // quad brighter, whereas at full intensity the result would be clipped to the same white.
    light->SetColor(ColorRGBAf(0.4f, 0.4f, 0.4f, 1));
    sun->AddComponentInternal(light); // shines along +z, onto the quads' faces

    AddCamera();
    const char* lit = "Shader \"Test/Lit\" { SubShader { Pass { Cull Off Lighting On "
                      "Material { Diffuse (1,1,1,1) Ambient (1,1,1,1) } } } }";
    Zelvo::Material* material = Zelvo::Material::CreateMaterialFromShaderText(lit, 0);
    m_Objects.push_back(material->GetInstanceID());
    m_Objects.push_back(material->GetShader()->GetInstanceID());
    // Quads of a chosen half size whose normals face -z, against the light's direction. Half size
    // 0.25 scaled by 4 equals half size 1 unscaled, so the two renderers cover the same area and
    // differ only in how they got there.
    auto quadOfSize = [&](float half)
    {
        Mesh* mesh = static_cast<Mesh*>(Object::Produce(ClassID(Mesh)));
        m_Objects.push_back(mesh->GetInstanceID());
        const Vector3f vertices[4] = {{-half, -half, 0}, {half, -half, 0}, {half, half, 0}, {-half, half, 0}};
        const Vector3f normals[4] = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
        const UInt32 indices[6] = {0, 1, 2, 0, 2, 3};
        mesh->SetVertices(vertices, 4);
        mesh->SetNormals(normals, 4);
        mesh->SetSubMeshCount(1);
        mesh->SetIndices(indices, 6, 0, false);
        mesh->RecalculateBounds();
        return mesh;
    };
    MeshRenderer& plain = AddQuad("plain", {-1.5f, 0, 5}, material);
    plain.GetGameObject().QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(quadOfSize(1)));
    MeshRenderer& scaled = AddQuad("scaled", {1.5f, 0, 5}, material);
    scaled.GetGameObject().QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(quadOfSize(0.25f)));
    scaled.GetGameObject().QueryComponent<Transform>()->SetLocalScale(Vector3f(4, 4, 4));
    RenderFrame();
    ASSERT_NE(scaled.GetScaledMesh(), nullptr);
    // Full diffuse times 0.4 is 0.4 * 255 = 102. The scaled quad is compared with the pixel
    // actually read from the plain one, so rounding in the driver affects both sides alike.
    EXPECT_TRUE(harness.PixelNear(15, 32, {102, 102, 102, 255}, 3));
    EXPECT_TRUE(harness.PixelNear(49, 32, harness.ReadPixel(15, 32), 2));

    // The slot is emptied before the settings are deleted, so that the table holds no pointer to
    // them during TearDown.
    GetManagerTable().m_Managers[kRenderSettingsSlot] = nullptr;
    DeleteObject(settings);
}

TEST_F(SceneFrames, LightmappedQuadShowsItsLightmapAndAPlainOneDoesNot)
{
    const char* lightmapped =
        "Shader \"Test/Lightmapped\" {\n"
        "  Properties { _Color (\"Main Color\", Color) = (1,1,1,1)\n"
        "               _MainTex (\"Base\", 2D) = \"white\" {}\n"
        "               _LightMap (\"Lightmap\", 2D) = \"white\" { LightmapMode } }\n"
        "  SubShader { Pass { Cull Off\n"
        "      SetTexture [_MainTex] { constantColor [_Color] combine texture * constant }\n"
        "      SetTexture [_LightMap] { combine texture * previous } } }\n}";
    Texture2D* lightmap = NewWhiteTexture();
    m_Objects.push_back(lightmap->GetInstanceID());
    // All texels written get one colour, so the result does not hang on texture coordinates or
    // filtering: white times (1, 0.5, 0.25) is {255, 128, 64}.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            lightmap->SetPixel(0, x, y, ColorRGBAf(1, 0.5f, 0.25f, 1));
    lightmap->Apply();
    auto* settings = static_cast<LightmapSettings*>(Object::Produce(ClassID(LightmapSettings)));
    LightmapData data;
    data.m_Lightmap = PPtr<Texture2D>(lightmap);
    settings->SetLightmaps({data});
    GetManagerTable().m_Managers[kLightmapSettingsSlot] = settings;

    AddCamera();
    // One material on both: the lightmap alone tells the two draws apart, so they must not share a run.
    Zelvo::Material* material = NewMaterial(lightmapped, ColorRGBAf(1, 1, 1, 1));
    ASSERT_TRUE(material->GetShader()->IsSupported());
    MeshRenderer& lit = AddQuad("lit", {-1.5f, 0, 5}, material);
    // Index 0 is the only entry in the list set above. The plain quad is given no index and must
    // stay white, even though it shares the material.
    lit.SetLightmapIndex(0);
    AddQuad("plain", {1.5f, 0, 5}, material);
    RenderFrame();
    EXPECT_TRUE(harness.PixelNear(15, 32, {255, 128, 64, 255}, 3));
    EXPECT_TRUE(harness.PixelNear(49, 32, {255, 255, 255, 255}));
    // The loop leaves no lightmap behind for whatever draws next.
    EXPECT_EQ(Tintvault::GetGlobalLightmap(), nullptr);

    lit.SetLightmapIndex(3); // past the list: no lightmap
    RenderFrame();
    EXPECT_TRUE(harness.PixelNear(15, 32, {255, 255, 255, 255}));

    GetManagerTable().m_Managers[kLightmapSettingsSlot] = nullptr;
    DeleteObject(settings);
}

TEST_F(SceneFrames, SoftVegetationPassDrawsOnlyWhenTheQualityLevelAsks)
{
    // Both passes draw the same surface. The first writes green and its depth; the second, which
    // carries the option tag, passes LEqual at that equal depth and covers it in red. The centre
    // colour therefore says whether the second pass ran.
    const char* vegetation = "Shader \"Test/Vegetation\" {\n"
                             "  SubShader {\n"
                             "    Pass { Cull Off Color (0,1,0,1) }\n"
                             "    Pass { Tags { \"RequireOptions\" = \"SoftVegetation\" } Cull Off ZTest "
                             "LEqual Color (1,0,0,1) } }\n}";
    auto* quality = static_cast<QualitySettings*>(Object::Produce(ClassID(QualitySettings)));
    quality->Reset();
    GetManagerTable().m_Managers[kQualitySettingsSlot] = quality;
    AddCamera();
    Zelvo::Material* material = Zelvo::Material::CreateMaterialFromShaderText(vegetation, 0);
    m_Objects.push_back(material->GetInstanceID());
    m_Objects.push_back(material->GetShader()->GetInstanceID());
    AddQuad("bush", {0, 0, 5}, material);

    quality->SetSoftVegetation(false);
    RenderFrame();
    EXPECT_TRUE(harness.PixelNear(32, 32, {0, 255, 0, 255}));
    // Only the quality setting changes between the frames; the material and renderer stay as they
    // are, so the decision has to be made anew in each frame.
    quality->SetSoftVegetation(true);
    RenderFrame();
    EXPECT_TRUE(harness.PixelNear(32, 32, {255, 0, 0, 255}));

    GetManagerTable().m_Managers[kQualitySettingsSlot] = nullptr;
    DeleteObject(quality);
}

TEST_F(SceneFrames, AdditionalPassesTakeTheDevicesPolygonOffsetAndFirstPassesDropIt)
{
    // The second pass lies exactly on the first: only an offset towards the camera lets it pass "Less".
    const char* twoPass = "Shader \"Test/TwoPass\" {\n"
                          "  SubShader {\n"
                          "    Pass { Cull Off Color (0,1,0,1) }\n"
                          "    Pass { Cull Off ZTest Less Color (1,0,0,1) } }\n}";
    // The capabilities are global, so a full copy is kept and put back on the last line. The
    // checks in between are EXPECTs, which do not leave the function, so a failed one still
    // reaches that line.
    const DeviceCapabilities saved = gDeviceCapabilities;
    AddCamera();
    Zelvo::Material* material = Zelvo::Material::CreateMaterialFromShaderText(twoPass, 0);
    m_Objects.push_back(material->GetInstanceID());
    m_Objects.push_back(material->GetShader()->GetInstanceID());
    AddQuad("decal", {0, 0, 5}, material);

    RenderFrame();
    EXPECT_TRUE(harness.PixelNear(32, 32, {0, 255, 0, 255}));

    // Negative values pull later passes towards the camera. With them the red pass wins under
    // "Less", where in the frame above it failed at equal depth and left green.
    gDeviceCapabilities.additivePolygonOffsetFactor = -1.0f;
    gDeviceCapabilities.additivePolygonOffsetUnits = -8.0f;
    RenderFrame();
    EXPECT_TRUE(harness.PixelNear(32, 32, {255, 0, 0, 255}));
    // The last pass of the frame was an additional one, so its bias is still set on the device.
    // Setting up a first pass has to bring both values back to 0, or the next object's base pass
    // would be shifted too.
    EXPECT_EQ(gGfxDevice->m_PolygonOffsetUnitsBias, -8.0f);
    SetupPassLighting(true, ColorRGBAf(1, 1, 1, 1));
    EXPECT_EQ(gGfxDevice->m_PolygonOffsetFactorBias, 0.0f);
    EXPECT_EQ(gGfxDevice->m_PolygonOffsetUnitsBias, 0.0f);
    gDeviceCapabilities = saved;
}

TEST_F(SceneFrames, MaterialCurveChangesTheRenderersColourOverTheAnimation)
{
    auto* manager = static_cast<AnimationManager*>(Object::Produce(ClassID(AnimationManager)));
    GetManagerTable().m_Managers[kAnimationManagerSlot] = manager;
    AddCamera();
    Zelvo::Material* shared = NewMaterial(kOpaqueShader, ColorRGBAf(1, 1, 1, 1));
    // Both quads start with the same material, so a curve that wrote into the shared one would
    // change the bystander as well.
    MeshRenderer& animated = AddQuad("animated", {-1.5f, 0, 5}, shared);
    AddQuad("bystander", {1.5f, 0, 5}, shared);

    AnimationClip* clip = static_cast<AnimationClip*>(Object::Produce(ClassID(AnimationClip)));
    clip->SetName("fade");
    m_Objects.push_back(clip->GetInstanceID());
    // Red falls from 1 to 0 and blue rises from 0 to 1 over the second.
    const std::pair<const char*, std::pair<float, float>> channels[] = {{"_Color.r", {1, 0}},
                                                                        {"_Color.b", {0, 1}}};
    for (const auto& [attribute, ends] : channels)
    {
        AnimationClip::FloatCurve record;
        record.attribute = attribute;
        record.classID = ClassID(Material);
        const float slope = ends.second - ends.first;
        // Both tangents equal the difference of the end values over one second, -1 for red and 1
        // for blue, which makes the curve a straight line. At 0.75 that gives red 0.25, or 64, and
        // blue 0.75, or 191.
        record.curve.GetKeys() = {{0, ends.first, slope, slope}, {1, ends.second, slope, slope}};
        clip->GetFloatCurves().push_back(record);
    }
    clip->AwakeAfterLoad(0);
    Animation* animation = static_cast<Animation*>(Object::Produce(ClassID(Animation)));
    // Automatic play is off and the time is set by hand in each step, so the colours depend on the
    // chosen time and not on how fast the test runs.
    animation->SetPlayAutomatically(false);
    animation->SetClips({PPtr<AnimationClip>(clip)});
    animated.GetGameObject().AddComponentInternal(animation);
    ASSERT_TRUE(animation->Play("fade", 0));

    const struct
    {
        float time;
        RGBA8 expected;
    } steps[] = {{0.0f, {255, 255, 0, 255}}, {0.5f, {128, 255, 128, 255}}, {0.75f, {64, 255, 191, 255}}};
    for (const auto& step : steps)
    {
        animation->GetState("fade")->SetTime(step.time);
        // Sample writes the curve values into the renderer's material, so it has to come after
        // SetTime and before the frame is drawn.
        animation->Sample();
        RenderFrame();
        EXPECT_TRUE(harness.PixelNear(15, 32, step.expected, 3)) << "at " << step.time;
        // The other renderer keeps the shared material, which the curve never touches.
        EXPECT_TRUE(harness.PixelNear(49, 32, {255, 255, 255, 255})) << "at " << step.time;
    }
    // The renderer has by now a material of its own. It is fetched before the game object is
    // deleted, as it is reached through the renderer, and noted for TearDown unless it is the
    // shared one, which NewMaterial has already noted.
    Zelvo::Material* own = animated.GetMaterial(0).Get();
    EXPECT_NE(own, shared);
    if (own != shared)
        m_Objects.push_back(own->GetInstanceID());
    // The animated object goes before the animation manager, so that its Animation component is
    // destroyed while the manager is still in its slot.
    DeleteObject(&animated.GetGameObject());
    GetManagerTable().m_Managers[kAnimationManagerSlot] = nullptr;
    DeleteObject(manager);
}

TEST_F(SceneFrames, ScriptedRenderSeesATransformMovedInTheSameFrame)
{
    Camera& camera = AddCamera();
    Zelvo::Material* material = NewMaterial(kOpaqueShader, ColorRGBAf(1, 1, 1, 1));
    MeshRenderer& quad = AddQuad("quad", {-1.5f, 0, 5}, material);
    RenderFrame();
    // Fatal, because the checks below mean nothing unless the quad was first seen in its old
    // place.
    ASSERT_TRUE(harness.PixelNear(15, 32, {255, 255, 255, 255}));
    // Moved by a script, with a renderer made in its old place, and rendered by the script before the frame
    // loop would update the scene: the new renderer is in the scene only once the render drains the pending
    // registrations.
    quad.GetGameObject().QueryComponent<Transform>()->SetPosition(Vector3f(1.5f, 0, 5));
    AddQuad("late", {-1.5f, 0, 5}, NewMaterial(kOpaqueShader, ColorRGBAf(1, 0, 0, 1)));
    // Called directly instead of through RenderFrame, so UpdateAllRenderers does not run
    // beforehand. White at pixel 49 shows that the move was picked up, and red at 15 that the late
    // quad was registered and that the white one no longer draws in its old place.
    camera.RenderFromScript(false, nullptr, std::string());
    EXPECT_TRUE(harness.PixelNear(49, 32, {255, 255, 255, 255}));
    EXPECT_TRUE(harness.PixelNear(15, 32, {255, 0, 0, 255}));
}
} // namespace
