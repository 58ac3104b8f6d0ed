// Skinned mesh renderers: bounds-only skins before the first draw, bind-pose and bone-index checks that
// report once, bones per vertex from the quality, the update list, the animation culled while they are off
// screen, and a skinned quad drawn where a static one moved by the same offset is drawn.
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/MeshRenderer.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Camera/SkinnedMeshRenderer.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/GfxDevice/opengles/GLESVBO.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Math/MathUtility.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderGlobals.h"
#include "Tests/Camera/CameraTestScene.h"
#include "Tests/Support/GLTestHarness.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
const char* kWhiteShader =
    "Shader \"Test/White\" { SubShader { Pass { Cull Off Lighting Off Color (1,1,1,1) } } }";

class SkinnedScene : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(harness.IsValid());
        m_Scene = engine.StartSceneRendering(64, 64);
        // A unit quad at the origin: the left two vertices follow bone 0, the right two bone 1.
        m_Quad = static_cast<Mesh*>(Object::Produce(ClassID(Mesh)));
        const Vector3f vertices[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
        const Vector3f normals[4] = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
        const UInt32 indices[6] = {0, 1, 2, 0, 2, 3};
        m_Quad->SetVertices(vertices, 4);
        m_Quad->SetNormals(normals, 4);
        m_Quad->SetSubMeshCount(1);
        m_Quad->SetIndices(indices, 6, 0, false);
        m_Quad->RecalculateBounds();
        BoneInfluence weights[4];
        for (int v : {1, 2})
            weights[v].boneIndex[0] = 1;
        for (BoneInfluence& w : weights)
            w.weight[0] = 1.0f;
        m_Quad->SetBoneWeights(weights, 4);
        const Matrix4x4f poses[2];
        m_Quad->SetBindPoses(poses, 2);
        m_Material = Zelvo::Material::CreateMaterialFromShaderText(kWhiteShader, 0);
        ASSERT_NE(m_Material, nullptr);
        m_Objects.push_back(m_Material->GetInstanceID());
        m_Objects.push_back(m_Material->GetShader()->GetInstanceID());
    }
    void TearDown() override
    {
        for (int id : m_Objects)
            DeleteObject(Object::LookupInstanceID(id));
        GetManagerTable().m_Managers[kSceneSlot] = nullptr;
        DeleteObject(m_Scene);
        DeleteObject(m_Quad);
    }

    Zelvo::GameObject& NewObject(const std::string& name, const std::vector<std::string>& components,
                                 const Vector3f& position)
    {
        Zelvo::GameObject* go = CreateGameObjectWithComponents(name, components);
        m_Objects.insert(m_Objects.begin(), go->GetInstanceID());
        go->QueryComponent<Transform>()->SetPosition(position);
        return *go;
    }

    /// A skinned renderer at `at` with two bones at the given positions.
    SkinnedMeshRenderer& AddSkinned(const Vector3f& at, const Vector3f& bone0, const Vector3f& bone1)
    {
        Zelvo::GameObject& go = NewObject("skinned", {"Transform", "SkinnedMeshRenderer"}, at);
        SkinnedMeshRenderer& renderer = *go.QueryComponent<SkinnedMeshRenderer>();
        std::vector<PPtr<Transform>> bones;
        for (const Vector3f& p : {bone0, bone1})
            bones.emplace_back(NewObject("bone", {"Transform"}, p).QueryComponent<Transform>());
        renderer.SetBones(bones);
        renderer.SetMesh(PPtr<Mesh>(m_Quad));
        renderer.SetMaterial(0, PPtr<Zelvo::Material>(m_Material));
        return renderer;
    }

    /// An animation with one clip, "idle", culled by awake renderers at the given places (both bones there).
    Animation& CulledRig(const std::vector<Vector3f>& at, std::vector<SkinnedMeshRenderer*>& renderers)
    {
        auto* clip = static_cast<AnimationClip*>(Object::Produce(ClassID(AnimationClip)));
        clip->SetName("idle");
        clip->AwakeAfterLoad(0);
        m_Objects.push_back(clip->GetInstanceID());
        Zelvo::GameObject& rig = NewObject("rig", {"Transform", "Animation"}, Vector3f::zero);
        Animation& animation = *rig.QueryComponent<Animation>();
        animation.SetClips({PPtr<AnimationClip>(clip)});
        for (const Vector3f& place : at)
        {
            SkinnedMeshRenderer& renderer = AddSkinned(Vector3f::zero, place, place);
            renderer.SetDisableAnimationWhenOffscreen(PPtr<Animation>(&animation));
            renderer.AwakeAfterLoad(0);
            renderers.push_back(&renderer);
        }
        return animation;
    }

    void RenderFrame()
    {
        UpdateAllRenderers();
        SkinnedMeshRenderer::UpdateAllSkinnedMeshes();
        engine.Manager().RenderCameras();
    }

    GLTestHarness harness{64, 64};
    CameraTestScene engine;
    Zelvo::Scene* m_Scene = nullptr;
    Mesh* m_Quad = nullptr;
    Zelvo::Material* m_Material = nullptr;
    std::vector<int> m_Objects;
};

TEST_F(SkinnedScene, NeverDrawnRendererSkinsBoundsOnly)
{
    // Bone 1 pulls the right edge 2 units further right.
    SkinnedMeshRenderer& renderer = AddSkinned(Vector3f(0, 0, 0), Vector3f(0, 0, 0), Vector3f(2, 0, 0));
    const AABB bounds = renderer.GetLocalAABB();
    EXPECT_EQ(bounds.GetMin(), Vector3f(-1, -1, 0));
    EXPECT_EQ(bounds.GetMax(), Vector3f(3, 1, 0));
    EXPECT_EQ(renderer.GetChannelMask(), 0) << "the vertex buffer was never filled";
    // World bounds move with the renderer's transform (rotation and position only).
    renderer.GetGameObject().QueryComponent<Transform>()->SetPosition(Vector3f(0, 0, 10));
    EXPECT_EQ(renderer.GetWorldAABB().GetCenter(), Vector3f(1, 0, 10));
}

TEST_F(SkinnedScene, BindPoseMismatchIsReportedOnceUntilItChanges)
{
    SkinnedMeshRenderer& renderer = AddSkinned(Vector3f::zero, Vector3f::zero, Vector3f::zero);
    const std::vector<PPtr<Transform>> bones = renderer.GetBones();
    renderer.SetBones({bones[0]});
    {
        LogCapture log;
        EXPECT_FALSE(renderer.UpdateSkin(kMeshChannelPosition));
        const std::string text = log.Take();
        EXPECT_NE(text.find("Number of bind poses doesn't match number of bones in skinned mesh."),
                  std::string::npos);
        EXPECT_NE(text.find("SkinnedMeshFilter"), std::string::npos);
        EXPECT_NE(text.find("Line: 165"), std::string::npos);
    }
    {
        LogCapture log;
        EXPECT_FALSE(renderer.UpdateSkin(kMeshChannelPosition));
        EXPECT_EQ(log.Take().find("bind poses"), std::string::npos) << "the same mismatch again";
    }
    // A mesh without bind poses uses the renderer's own, here none for one bone: the line of that check.
    m_Quad->SetBindPoses(nullptr, 0);
    {
        LogCapture log;
        EXPECT_FALSE(renderer.UpdateSkin(kMeshChannelPosition));
        const std::string text = log.Take();
        EXPECT_NE(text.find("Line: 174"), std::string::npos) << text;
    }
    renderer.SetBones(bones);
    renderer.SetBindPose({Matrix4x4f(), Matrix4x4f()});
    EXPECT_TRUE(renderer.UpdateSkin(kMeshChannelPosition));
}

TEST_F(SkinnedScene, BoneIndexOutsideTheBonesStopsTheSkin)
{
    SkinnedMeshRenderer& renderer = AddSkinned(Vector3f::zero, Vector3f::zero, Vector3f(1, 0, 0));
    BoneInfluence weights[4];
    for (BoneInfluence& w : weights)
        w.weight[0] = 1.0f;
    weights[2].boneIndex[0] = 7;
    m_Quad->SetBoneWeights(weights, 4);
    {
        LogCapture log;
        EXPECT_FALSE(renderer.UpdateSkin(kMeshChannelPosition));
        EXPECT_TRUE(log.Contains("Vertex 2 of the skinned mesh names a bone outside the 2 bones"));
    }
    {
        LogCapture log;
        EXPECT_FALSE(renderer.UpdateSkin(kMeshChannelPosition));
        EXPECT_EQ(log.Take().find("Vertex 2"), std::string::npos) << "reported once";
    }
    weights[2].boneIndex[0] = 1;
    m_Quad->SetBoneWeights(weights, 4);
    EXPECT_TRUE(renderer.UpdateSkin(kMeshChannelPosition));
}

TEST_F(SkinnedScene, QualityOutsideOneTwoAndFourIsClamped)
{
    SkinnedMeshRenderer& renderer = AddSkinned(Vector3f::zero, Vector3f::zero, Vector3f::zero);
    const int cases[][2] = {{1, 1}, {2, 2}, {4, 4}, {3, 2}, {7, 4}, {-5, 1}};
    for (const auto& c : cases)
    {
        renderer.SetQuality(c[0]);
        EXPECT_EQ(renderer.GetBonesPerVertex(), c[1]) << "quality " << c[0];
        EXPECT_TRUE(renderer.UpdateSkin(kMeshChannelPosition));
    }
}

Vector3f DrawnNormal(SkinnedMeshRenderer& renderer, int vertex)
{
    const VertexStreams& s = static_cast<GLESVBO*>(renderer.GetVertexBuffer())->GetStreams();
    Vector3f n;
    std::memcpy(&n,
                static_cast<const UInt8*>(s.channelData[kChannelNormal]) +
                    vertex * s.channelStride[kChannelNormal],
                sizeof(n));
    return n;
}

TEST_F(SkinnedScene, NormalsFollowTheBonesOnlyWhenTheBuffersAreRebuiltUnlessAskedAlways)
{
    SkinnedMeshRenderer& renderer = AddSkinned(Vector3f::zero, Vector3f::zero, Vector3f::zero);
    // A quarter turn about y takes the normal (0, 0, -1) of vertex 1 to (-1, 0, 0).
    renderer.GetBones()[1]->SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), kPI / 2));
    renderer.SetSkinNormals(false);
    const int mask = kMeshChannelPosition | kMeshChannelNormal;
    ASSERT_TRUE(renderer.UpdateSkin(mask));
    EXPECT_NEAR(DrawnNormal(renderer, 1).x, -1.0f, 1e-5f) << "the skin that rebuilt the buffers";
    ASSERT_TRUE(renderer.UpdateSkin(mask));
    EXPECT_EQ(DrawnNormal(renderer, 1), Vector3f(0, 0, -1)) << "copied from the undeformed mesh";
    // Asking for a channel not prepared yet rebuilds the buffers, and the normals follow again.
    ASSERT_TRUE(renderer.UpdateSkin(mask | kMeshChannelUV));
    EXPECT_NEAR(DrawnNormal(renderer, 1).x, -1.0f, 1e-5f);
    renderer.SetSkinNormals(true);
    ASSERT_TRUE(renderer.UpdateSkin(mask));
    EXPECT_NEAR(DrawnNormal(renderer, 1).x, -1.0f, 1e-5f) << "always with skinNormals";
}

TEST_F(SkinnedScene, AskedForTangentsItSkinsThePositionsAndNormalsTheBufferKeeps)
{
    // The device's vertex buffer keeps no tangents: a skin that wrote them in would run past its vertices.
    const float tangents[16] = {1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1};
    ASSERT_TRUE(m_Quad->SetTangents(tangents, 4));
    SkinnedMeshRenderer& renderer = AddSkinned(Vector3f::zero, Vector3f::zero, Vector3f(0, 2, 0));
    renderer.GetBones()[1]->SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), kPI / 2));
    ASSERT_TRUE(renderer.UpdateSkin(kMeshChannelPosition | kMeshChannelNormal | kMeshChannelTangent));
    const VertexStreams& s = static_cast<GLESVBO*>(renderer.GetVertexBuffer())->GetStreams();
    EXPECT_EQ(s.channelData[kChannelTangent], nullptr);
    EXPECT_EQ(s.channelStride[kChannelVertex], 24);
    Vector3f last;
    std::memcpy(&last, static_cast<const UInt8*>(s.channelData[kChannelVertex]) + 3 * 24, sizeof(last));
    EXPECT_EQ(last, Vector3f(-1, 1, 0)) << "bone 0 stays put";
    // Vertex 2 (1, 1, 0) turned a quarter about y and raised by 2: (0, 3, -1).
    Vector3f moved;
    std::memcpy(&moved, static_cast<const UInt8*>(s.channelData[kChannelVertex]) + 2 * 24, sizeof(moved));
    EXPECT_NEAR(moved.x, 0.0f, 1e-5f);
    EXPECT_NEAR(moved.y, 3.0f, 1e-5f);
    EXPECT_NEAR(moved.z, -1.0f, 1e-5f);
    EXPECT_NEAR(DrawnNormal(renderer, 2).x, -1.0f, 1e-5f);
}

TEST_F(SkinnedScene, UpdateListFollowsVisibilityAndOffscreenUpdates)
{
    SkinnedMeshRenderer& renderer = AddSkinned(Vector3f::zero, Vector3f::zero, Vector3f::zero);
    EXPECT_TRUE(renderer.IsInUpdateList()) << "stale bounds need a skin";
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes();
    EXPECT_FALSE(renderer.IsInUpdateList()) << "bounds fresh and not visible";
    renderer.SetUpdateWhenOffscreen(true);
    EXPECT_TRUE(renderer.IsInUpdateList());
    renderer.SetUpdateWhenOffscreen(false);
    renderer.OnBecameVisible();
    EXPECT_TRUE(renderer.IsInUpdateList());
    renderer.OnBecameInvisible();
    EXPECT_FALSE(renderer.IsInUpdateList());
}

struct AnimationManagerInTable
{
    AnimationManager* manager = static_cast<AnimationManager*>(Object::Produce(ClassID(AnimationManager)));
    AnimationManagerInTable() { GetManagerTable().m_Managers[kAnimationManagerSlot] = manager; }
    ~AnimationManagerInTable()
    {
        GetManagerTable().m_Managers[kAnimationManagerSlot] = nullptr;
        DeleteObject(manager);
    }
};

// Three renderers cull one animation: one in view at (1, 0, 8), two far to the side. The animation is updated
// while one of them is visible, and no longer culled once the last of them is gone, however each went. The
// visible one destroyed leaves the scene while it is still whole: from the base class's destructor its
// invisible message would reach what is by then only a Renderer (the sanitizer build stops on that).
TEST_F(SkinnedScene, AnimationIsCulledWhileACullingRendererIsLeft)
{
    engine.AddCamera("camera");
    AnimationManagerInTable animationManager;
    std::vector<SkinnedMeshRenderer*> renderers;
    Animation& animation = CulledRig({{1, 0, 8}, {100, 0, 8}, {-100, 0, 8}}, renderers);
    ASSERT_TRUE(animation.Play("idle", Animation::kStopSameLayer));
    EXPECT_FALSE(animation.GetManagerNode().IsInList()) << "no renderer seen yet";
    RenderFrame();
    EXPECT_TRUE(animation.GetManagerNode().IsInList()) << "the first renderer is in view";

    // The visible renderer destroyed as it is (no deactivation first), then one, then the other far one.
    const bool linkedAfter[3] = {false, false, true};
    for (int i = 0; i < 3; ++i)
    {
        DeleteObject(renderers[i]);
        RenderFrame();
        EXPECT_EQ(animation.GetManagerNode().IsInList(), linkedAfter[i]) << "renderer " << i << " gone";
    }
    animation.Stop();
    ASSERT_TRUE(animation.Play("idle", Animation::kStopSameLayer));
    EXPECT_TRUE(animation.GetManagerNode().IsInList());
}

// A renderer in view and one out of view cull one animation. Set to update off screen, the one in view takes
// its visibility out of the count with it, so nothing seen is left; cleared, it counts in as seen again.
TEST_F(SkinnedScene, UpdatingOffscreenTakesTheRendererOutOfTheCulling)
{
    engine.AddCamera("camera");
    AnimationManagerInTable animationManager;
    std::vector<SkinnedMeshRenderer*> renderers;
    Animation& animation = CulledRig({{1, 0, 8}, {100, 0, 8}}, renderers);
    ASSERT_TRUE(animation.Play("idle", Animation::kStopSameLayer));
    RenderFrame();
    ASSERT_TRUE(animation.GetManagerNode().IsInList()) << "the first renderer is in view";
    struct Step
    {
        bool updateWhenOffscreen;
        bool linked;
    };
    for (const Step step : {Step{true, false}, Step{false, true}})
    {
        renderers[0]->SetUpdateWhenOffscreen(step.updateWhenOffscreen);
        RenderFrame();
        EXPECT_EQ(animation.GetManagerNode().IsInList(), step.linked)
            << "updateWhenOffscreen " << step.updateWhenOffscreen;
    }
}

TEST_F(SkinnedScene, SkinnedQuadDrawsWhereTheBonesTakeIt)
{
    Camera& camera = engine.AddCamera("camera");
    camera.SetClearFlags(kSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));

    // A static quad at (1, 0, 8), then a skinned one whose two bones both sit at that point.
    Zelvo::GameObject& still = NewObject("static", {"Transform", "MeshFilter", "MeshRenderer"}, {1, 0, 8});
    still.QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(m_Quad));
    still.QueryComponent<MeshRenderer>()->SetMaterial(0, PPtr<Zelvo::Material>(m_Material));
    RenderFrame();
    const uint64_t expected = harness.FrameHash();
    EXPECT_TRUE(harness.PixelNear(40, 32, {255, 255, 255, 255}));
    still.QueryComponent<MeshRenderer>()->SetEnabled(false);

    SkinnedMeshRenderer& skinned = AddSkinned(Vector3f::zero, Vector3f(1, 0, 8), Vector3f(1, 0, 8));
    RenderFrame();
    EXPECT_EQ(harness.FrameHash(), expected);
    EXPECT_NE(skinned.GetChannelMask() & kMeshChannelPosition, 0);
    const VertexStreams& drawn = static_cast<GLESVBO*>(skinned.GetVertexBuffer())->GetStreams();
    Vector3f first;
    std::memcpy(&first, drawn.channelData[kChannelVertex], sizeof(first));
    EXPECT_EQ(first, Vector3f(0, -1, 8)) << "deformed into the renderer's local space";

    // Destroying every bone stops the deformation: the last pose stays.
    for (const PPtr<Transform>& bone : skinned.GetBones())
        DeleteObject(&bone->GetGameObject());
    EXPECT_FALSE(skinned.UpdateSkin(kMeshChannelPosition));
    RenderFrame();
    EXPECT_EQ(harness.FrameHash(), expected);
}
} // namespace
