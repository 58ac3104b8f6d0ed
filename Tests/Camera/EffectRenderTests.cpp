// Off-screen work and effects on a real GL context: halos, lens flares, projectors and immediate-mode
// drawing in frames, and cameras whose image filters cannot get render surfaces still showing their scene.
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/MeshRenderer.h"
#include "Runtime/Camera/RenderLayers/Flare.h"
#include "Runtime/Camera/RenderLayers/Halo.h"
#include "Runtime/Camera/RenderLayers/Projector.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Shaders/CameraCopyFlag.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderGlobals.h"
#include "Tests/Camera/CameraTestScene.h"
#include "Tests/Support/GLTestHarness.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
int Prop(const char* name)
{
    return FastPropertyName(name).index;
}

const char* kSolidShader = "Shader \"Test/Solid\" {\n"
                           "  Properties { _Color (\"Main Color\", Color) = (1,1,1,1)\n"
                           "               _MainTex (\"Base\", 2D) = \"white\" {} }\n"
                           "  SubShader { Pass { Cull Off\n"
                           "      SetTexture [_MainTex] { constantColor [_Color] combine constant } } }\n}";
const char* kVertexColorShader = "Shader \"Test/VertexColor\" { SubShader { Pass { Cull Off ZTest Always\n"
                                 "  BindChannels { Bind \"Vertex\", vertex Bind \"Color\", color } } } }";

class RecordingFilter : public ImageFilter
{
public:
    explicit RecordingFilter(int order) : m_Order(order) {}
    void RenderImage(RenderTexture*, RenderTexture*) override { ++calls; }
    int GetSortOrder() const override { return m_Order; }
    int calls = 0;

private:
    int m_Order;
};

class EffectFrames : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(harness.IsValid());
        m_Scene = engine.StartSceneRendering(64, 64);
        m_Halos = static_cast<HaloManager*>(Object::Produce(ClassID(HaloManager)));
        GetManagerTable().m_Managers[kHaloManagerSlot] = m_Halos;
        m_Time = static_cast<TimeManager*>(Object::Produce(ClassID(TimeManager)));
        GetManagerTable().m_Managers[kTimeManagerSlot] = m_Time;
        m_Time->SetCaptureFramerate(10);
        m_Quad = NewTestQuad();
        m_White = NewWhiteTexture();
        Tintvault::GetGlobalPropertySheet(0)->SetTexture(Prop("_HaloFalloff"), m_White->GetInstanceID());
        m_Physics = static_cast<PhysicsManager*>(Object::Produce(ClassID(PhysicsManager)));
        GetManagerTable().m_Managers[kPhysicsManagerSlot] = m_Physics;
        // The built-in materials outlive the device of each test: their pass must be sent afresh.
        Tintvault::gCurrentPass = nullptr;
    }
    void TearDown() override
    {
        SetCameraCopyNeeded(false);
        for (int id : m_Objects)
            DeleteObject(Object::LookupInstanceID(id));
        GetManagerTable().m_Managers[kPhysicsManagerSlot] = nullptr;
        DeleteObject(m_Physics);
        GetManagerTable().m_Managers[kSceneSlot] = nullptr;
        DeleteObject(m_Scene);
        DeleteObject(m_Halos);
        DeleteObject(m_Time);
        DeleteObject(m_Quad);
        DeleteObject(m_White);
    }

    Zelvo::Material* NewMaterial(const char* shader, const ColorRGBAf& color)
    {
        Zelvo::Material* material = Zelvo::Material::CreateMaterialFromShaderText(shader, 0);
        material->SetColor(Prop("_Color"), color);
        material->SetTexture(Prop("_MainTex"), m_White->GetInstanceID());
        m_Objects.push_back(material->GetInstanceID());
        m_Objects.push_back(material->GetShader()->GetInstanceID());
        return material;
    }

    Zelvo::GameObject& Add(const std::string& name, const std::vector<std::string>& components,
                           const Vector3f& position)
    {
        Zelvo::GameObject* go = CreateGameObjectWithComponents(name, components);
        m_Objects.insert(m_Objects.begin(), go->GetInstanceID());
        go->QueryComponent<Transform>()->SetPosition(position);
        return *go;
    }

    MeshRenderer& AddQuad(const Vector3f& position, Zelvo::Material* material)
    {
        Zelvo::GameObject& go = Add("quad", {"Transform", "MeshFilter", "MeshRenderer"}, position);
        go.QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(m_Quad));
        MeshRenderer& renderer = *go.QueryComponent<MeshRenderer>();
        renderer.SetMaterial(0, PPtr<Zelvo::Material>(material));
        return renderer;
    }

    Camera& AddCamera()
    {
        Camera& camera = engine.AddCamera("camera");
        camera.SetClearFlags(kSolidColor);
        camera.SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
        return camera;
    }

    /// A unit box collider: it blocks rays, draws nothing.
    void AddOccluder(const Vector3f& position, int layer)
    {
        Add("occluder", {"Transform", "BoxCollider"}, position).SetLayer(layer);
    }

    Halo& AddHalo(const Vector3f& position, ColorRGBA32 color, float size)
    {
        Zelvo::GameObject& go = Add("halo", {"Transform"}, position);
        auto* halo = static_cast<Halo*>(AddComponent(go, ClassID(Halo), nullptr, nullptr));
        halo->SetColor(color);
        halo->SetSize(size);
        halo->UpdateHalo();
        return *halo;
    }

    Flare& NewFlare(float size)
    {
        auto* flare = static_cast<Flare*>(Object::Produce(ClassID(Flare)));
        flare->Reset();
        flare->SetTexture(PPtr<Texture>(m_White));
        flare->SetTextureLayout(2);
        flare->SetUseFog(false);
        FlareElement& element = flare->GetElements()[0];
        element.m_Size = size;
        element.m_Color = ColorRGBAf(1, 1, 1, 1);
        element.m_UseLightColor = false;
        m_Objects.push_back(flare->GetInstanceID());
        return *flare;
    }

    void RenderFrame()
    {
        m_Time->Update();
        UpdateAllRenderers();
        engine.Manager().RenderCameras();
    }

    GLTestHarness harness{64, 64};
    CameraTestScene engine;
    Zelvo::Scene* m_Scene = nullptr;
    HaloManager* m_Halos = nullptr;
    PhysicsManager* m_Physics = nullptr;
    TimeManager* m_Time = nullptr;
    Mesh* m_Quad = nullptr;
    Texture2D* m_White = nullptr;
    std::vector<int> m_Objects;
};

TEST_F(EffectFrames, HaloGlowsAtItsProjectedCentre)
{
    AddCamera();
    // Distance 5 with a 60 degree view: one world unit is 32 / (5 tan 30) = 11 pixels.
    Halo& halo = AddHalo({1, 0, 5}, ColorRGBA32(200, 100, 50, 255), 1.0f);
    RenderFrame();
    EXPECT_TRUE(harness.PixelNear(43, 32, {200, 100, 50, 255}, 4));
    EXPECT_TRUE(harness.PixelNear(24, 32, {0, 0, 0, 255}));

    // Moving the game object moves the halo; a camera that does not render its layer leaves it out.
    halo.GetGameObject().QueryComponent<Transform>()->SetPosition(Vector3f(-1, 0, 5));
    RenderFrame();
    EXPECT_TRUE(harness.PixelNear(21, 32, {200, 100, 50, 255}, 4));
    EXPECT_TRUE(harness.PixelNear(43, 32, {0, 0, 0, 255}));
    engine.Manager().GetCurrentCamera()->SetCullingMask(BitField(~1u));
    RenderFrame();
    EXPECT_TRUE(harness.PixelNear(21, 32, {0, 0, 0, 255}));
}

TEST_F(EffectFrames, HaloFadesBetweenOneAndTwoRadiiAndVanishesCloser)
{
    AddCamera();
    // At depth 1.5 with size 1 the bytes are scaled by round(1.5 * 255 - 255) / 256 = 128 / 256.
    Halo& halo = AddHalo({0, 0, 1.5f}, ColorRGBA32(200, 200, 200, 255), 1.0f);
    RenderFrame();
    EXPECT_TRUE(harness.PixelNear(32, 32, {100, 100, 100, 255}, 3));
    halo.GetGameObject().QueryComponent<Transform>()->SetPosition(Vector3f(0, 0, 0.9f));
    RenderFrame();
    EXPECT_TRUE(harness.PixelNear(32, 32, {0, 0, 0, 255}));
    // The component leaving takes only its own entry.
    EXPECT_EQ(m_Halos->GetEntries().size(), 1u);
    halo.SetEnabled(false);
    EXPECT_TRUE(m_Halos->GetEntries().empty());
}

TEST_F(EffectFrames, LensFlareFadesInAndHidesBehindAnOccluder)
{
    Camera& camera = AddCamera();
    AddComponent(camera.GetGameObject(), ClassID(FlareLayer), nullptr, nullptr);
    Zelvo::GameObject& source = Add("flare", {"Transform"}, {0, 0, 5});
    auto* lens = static_cast<LensFlare*>(AddComponent(source, ClassID(LensFlare), nullptr, nullptr));
    // Size 20 at depth 5: a quad of half-size 0.01 * 5 * 20 = 1 world unit round the screen centre.
    lens->SetFlare(PPtr<Flare>(&NewFlare(20.0f)));
    // Neither a collider beyond the flare nor one on the layer flares see through blocks the ray.
    AddOccluder({0, 0, 8}, 0);
    AddOccluder({0, 0, 2.5f}, 1);
    RenderFrame();
    const std::vector<float>* seen = FlareManager::Get().GetVisibilities(camera);
    ASSERT_NE(seen, nullptr);
    ASSERT_EQ(seen->size(), 1u);
    // One frame of 0.1 s fades in by 0.3: the additive quad shows 0.3 of white.
    EXPECT_NEAR((*seen)[0], 0.3f, 1e-5f);
    EXPECT_TRUE(harness.PixelNear(32, 32, {77, 77, 77, 255}, 3));
    EXPECT_TRUE(harness.PixelNear(2, 2, {0, 0, 0, 255}));
    for (int i = 0; i < 3; ++i)
        RenderFrame();
    EXPECT_FLOAT_EQ((*FlareManager::Get().GetVisibilities(camera))[0], 1.0f);
    EXPECT_TRUE(harness.PixelNear(32, 32, {255, 255, 255, 255}));

    // A collider between camera and flare: it fades out at half the rate, 1 - 0.15 per frame.
    AddOccluder({0, 0, 2.5f}, 0);
    RenderFrame();
    EXPECT_NEAR((*FlareManager::Get().GetVisibilities(camera))[0], 0.85f, 1e-5f);
    for (int i = 0; i < 6; ++i)
        RenderFrame();
    EXPECT_FLOAT_EQ((*FlareManager::Get().GetVisibilities(camera))[0], 0.0f);
    EXPECT_TRUE(harness.PixelNear(32, 32, {0, 0, 0, 255}));
    lens->SetEnabled(false);
    EXPECT_TRUE(FlareManager::Get().GetEntries().empty());
}

TEST_F(EffectFrames, DirectionalFlareIsLookedForWhereItIsDrawn)
{
    Camera& camera = AddCamera();
    AddComponent(camera.GetGameObject(), ClassID(FlareLayer), nullptr, nullptr);
    // The source faces -z: the flare stands infinitely far along +z, in front of the camera.
    Zelvo::GameObject& source = Add("sun", {"Transform"}, {0, 0, 0});
    source.QueryComponent<Transform>()->SetRotation(Quaternionf(0, 1, 0, 0));
    auto* lens = static_cast<LensFlare*>(AddComponent(source, ClassID(LensFlare), nullptr, nullptr));
    lens->SetDirectional(true);
    lens->SetFlare(PPtr<Flare>(&NewFlare(2000.0f)));
    // Behind the camera, towards where the light shines: no occluder of this flare.
    AddOccluder({0, 0, -5}, 0);
    RenderFrame();
    EXPECT_NEAR((*FlareManager::Get().GetVisibilities(camera))[0], 0.3f, 1e-5f);
    EXPECT_TRUE(harness.PixelNear(32, 32, {77, 77, 77, 255}, 3));
    // Far ahead on the way to the flare: hidden, 0.3 - 0.15.
    AddOccluder({0, 0, 500}, 0);
    RenderFrame();
    EXPECT_NEAR((*FlareManager::Get().GetVisibilities(camera))[0], 0.15f, 1e-5f);
    EXPECT_TRUE(harness.PixelNear(32, 32, {38, 38, 38, 255}, 3));
    lens->SetEnabled(false);
}

TEST_F(EffectFrames, FlareLayerWithoutCameraIsSkipped)
{
    Zelvo::GameObject& lonely = Add("lonely", {"Transform"}, {0, 0, 0});
    auto* layer = static_cast<FlareLayer*>(Object::Produce(ClassID(FlareLayer)));
    lonely.AddComponentInternal(layer);
    const int handle = FlareManager::Get().AddFlare();
    EXPECT_EQ(FlareManager::Get().GetEntries().size(), 1u);
    layer->SetEnabled(false);
    FlareManager::Get().DeleteFlare(handle);
}

TEST_F(EffectFrames, ProjectorDrawsOnReceiversItsCameraSeesAndSkipsIgnoredLayers)
{
    Camera& camera = AddCamera();
    Zelvo::Material* white = NewMaterial(kSolidShader, ColorRGBAf(1, 1, 1, 1));
    MeshRenderer& quad = AddQuad({0, 0, 5}, white);
    // Outside the projector's frustum (|x| < 0.5 world units), 2.2 units right: 24 pixels right.
    AddQuad({2.2f, 0, 5}, white);
    Zelvo::GameObject& go = Add("projector", {"Transform", "Projector"}, {0, 0, 0});
    Projector& projector = *go.QueryComponent<Projector>();
    projector.SetOrthographic(true);
    projector.SetOrthographicSize(0.5f);
    projector.SetMaterial(PPtr<Zelvo::Material>(NewMaterial(kSolidShader, ColorRGBAf(1, 0, 0, 1))));
    RenderFrame();
    // The receiver is drawn again with the projector's material (whose shader decides what lies inside); the
    // quad outside the frustum is left alone.
    EXPECT_TRUE(harness.PixelNear(32, 32, {255, 0, 0, 255}));
    EXPECT_TRUE(harness.PixelNear(40, 32, {255, 0, 0, 255}));
    EXPECT_TRUE(harness.PixelNear(56, 32, {255, 255, 255, 255}));

    quad.GetGameObject().SetLayer(8);
    projector.SetIgnoreLayers(1 << 8);
    RenderFrame();
    EXPECT_TRUE(harness.PixelNear(32, 32, {255, 255, 255, 255}));

    // The projector's own layer outside the camera's mask: nothing is projected.
    projector.SetIgnoreLayers(0);
    go.SetLayer(9);
    camera.SetCullingMask(BitField(~(1u << 9)));
    RenderFrame();
    EXPECT_TRUE(harness.PixelNear(32, 32, {255, 255, 255, 255}));
    go.SetLayer(0);
    RenderFrame();
    EXPECT_TRUE(harness.PixelNear(32, 32, {255, 0, 0, 255}));

    // A receiver the camera does not draw (its layer outside the camera's mask) gets no projection
    // floating in the air either.
    camera.SetCullingMask(BitField(~(1u << 8)));
    RenderFrame();
    EXPECT_TRUE(harness.PixelNear(32, 32, {0, 0, 0, 255}));
}

// A frustum without size has planes that divide by zero or overflow, and used as they come they would let the
// projection onto every receiver, inside its volume or not. Each case starts from an orthographic projector
// of size 0.5 at the origin looking along +z.
TEST_F(EffectFrames, ADegenerateProjectorProjectsOnNothingAndSaysSoOnce)
{
    struct Case
    {
        const char* name;
        bool orthographic;
        float size, fieldOfView, aspect, nearClip, farClip;
    };
    const float nan = std::nanf("");
    const Case cases[] = {
        {"orthographic size 0", true, 0.0f, 60, 1, 0.1f, 100},
        {"orthographic size NaN", true, nan, 60, 1, 0.1f, 100},
        {"orthographic size 1e-39", true, 1e-39f, 60, 1, 0.1f, 100},
        {"field of view 0", false, 0.5f, 0, 1, 0.1f, 100},
        {"field of view NaN", false, 0.5f, nan, 1, 0.1f, 100},
        {"field of view 180", false, 0.5f, 180, 1, 0.1f, 100},
        {"aspect 0", true, 0.5f, 60, 0, 0.1f, 100},
        {"near as far", true, 0.5f, 60, 1, 5, 5},
        {"perspective near 0", false, 0.5f, 60, 1, 0, 100},
    };
    AddCamera();
    Zelvo::Material* white = NewMaterial(kSolidShader, ColorRGBAf(1, 1, 1, 1));
    AddQuad({0, 0, 5}, white);
    // Outside any frustum of size 0.5, 2.2 units right: 24 pixels right.
    AddQuad({2.2f, 0, 5}, white);
    Zelvo::GameObject& go = Add("Slide", {"Transform", "Projector"}, {0, 0, 0});
    Projector& projector = *go.QueryComponent<Projector>();
    projector.SetMaterial(PPtr<Zelvo::Material>(NewMaterial(kSolidShader, ColorRGBAf(1, 0, 0, 1))));
    const std::string line = "Projector 'Slide' projects on nothing: its frustum has no size";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        projector.SetOrthographic(true);
        projector.SetOrthographicSize(0.5f);
        projector.SetFieldOfView(60);
        projector.SetAspectRatio(1);
        projector.SetNearClipPlane(0.1f);
        projector.SetFarClipPlane(100);
        EXPECT_FALSE(projector.IsDegenerate());
        RenderFrame();
        EXPECT_TRUE(harness.PixelNear(32, 32, {255, 0, 0, 255}));

        projector.SetOrthographic(c.orthographic);
        projector.SetOrthographicSize(c.size);
        projector.SetFieldOfView(c.fieldOfView);
        projector.SetAspectRatio(c.aspect);
        projector.SetNearClipPlane(c.nearClip);
        projector.SetFarClipPlane(c.farClip);
        EXPECT_TRUE(projector.IsDegenerate());
        LogCapture log;
        RenderFrame();
        RenderFrame();
        EXPECT_TRUE(harness.PixelNear(32, 32, {255, 255, 255, 255}));
        EXPECT_TRUE(harness.PixelNear(56, 32, {255, 255, 255, 255}));
        const std::string text = log.Take();
        size_t count = 0;
        for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
            ++count;
        EXPECT_EQ(count, 1u) << text;
    }
}

TEST_F(EffectFrames, CamerasWithFiltersOrTheCopyFlagStillShowTheirScene)
{
    Camera& camera = AddCamera();
    AddQuad({0, 0, 5}, NewMaterial(kSolidShader, ColorRGBAf(0, 1, 0, 1)));
    SetCameraCopyNeeded(true);
    RenderFrame();
    EXPECT_TRUE(harness.PixelNear(32, 32, {0, 255, 0, 255}));
    // The device makes no render surfaces, so the chain stays off and its buffers go back to the pool.
    EXPECT_FALSE(camera.GetImageFilters().IsActive());
    EXPECT_EQ(camera.GetImageFilters().GetTempBuffer(0), nullptr);

    SetCameraCopyNeeded(false);
    RecordingFilter filter(3);
    camera.GetImageFilters().AddImageFilter(&filter);
    RenderFrame();
    EXPECT_TRUE(harness.PixelNear(32, 32, {0, 255, 0, 255}));
    EXPECT_EQ(filter.calls, 0);
    camera.GetImageFilters().RemoveImageFilter(&filter);
}

struct ImmediateCase
{
    const char* name;
    int primitive;
    std::vector<Vector3f> vertices;
};

class ImmediateDrawing : public testing::TestWithParam<ImmediateCase>
{
protected:
    GLTestHarness harness{64, 64};
};

TEST_P(ImmediateDrawing, FillsTheFrameCentre)
{
    ASSERT_TRUE(harness.IsValid());
    CameraTestScene engine;
    InitializeTintvaultGlobals();
    harness.ResetView();
    harness.Clear({0, 0, 0, 255});
    Zelvo::Material* material = Zelvo::Material::CreateMaterialFromShaderText(kVertexColorShader, 0);
    ASSERT_TRUE(material->SetPass(0));
    GfxDeviceGLES& device = harness.Device();
    const float red[4] = {1, 0, 0, 1};
    device.ImmediateColor(red);
    device.ImmediateBegin(GetParam().primitive);
    for (const Vector3f& v : GetParam().vertices)
        device.ImmediateVertex(v.x, v.y, v.z);
    device.ImmediateEnd();
    EXPECT_TRUE(harness.PixelNear(32, 32, {255, 0, 0, 255}));
    EXPECT_TRUE(harness.PixelNear(1, 62, {0, 0, 0, 255}));
    DeleteObject(material->GetShader());
    DeleteObject(material);
}

const ImmediateCase kImmediateCases[] = {
    {"Quads", 2, {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}}},
    {"Triangles", 0, {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.0f, 0.5f, 0}}},
    {"Strip", 1, {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}}},
    // Through the centre of pixel (32, 32): 32.5 / 64 * 2 - 1 = 1 / 64.
    {"Lines", 3, {{-1.0f, 0.015625f, 0}, {1.0f, 0.015625f, 0}, {0.015625f, -1.0f, 0}, {0.015625f, 1.0f, 0}}},
};

INSTANTIATE_TEST_SUITE_P(Primitives, ImmediateDrawing, testing::ValuesIn(kImmediateCases),
                         [](const testing::TestParamInfo<ImmediateCase>& info)
                         { return std::string(info.param.name); });
} // namespace
