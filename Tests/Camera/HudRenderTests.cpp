// The mission HUD's frame: an orthographic camera on layer 8 that clears depth only draws atlas quads over
// what the play camera drew. The quads are built as the game's HUD builds them: four vertices in their own
// x-z plane, turned half about world z, the atlas frame's corners in its fixed order, vertex alpha only.
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/MeshRenderer.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/MathUtility.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderGlobals.h"
#include "Tests/Camera/CameraTestScene.h"
#include "Tests/Support/GLTestHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
const char* kAtlasShader = "Shader \"Test/HudAtlas\" {\n"
                           "  Properties { _MainTex (\"Atlas\", 2D) = \"white\" {} }\n"
                           "  SubShader { Tags { \"Queue\" = \"Transparent\" }\n"
                           "    Pass { ZWrite Off Blend SrcAlpha OneMinusSrcAlpha\n"
                           "      BindChannels { Bind \"Vertex\", vertex Bind \"texcoord\", texcoord\n"
                           "                     Bind \"Color\", color }\n"
                           "      SetTexture [_MainTex] { combine texture, primary } } } }";
const char* kSolidShader = "Shader \"Test/HudSolid\" {\n"
                           "  Properties { _Color (\"Main Color\", Color) = (1,1,1,1)\n"
                           "               _MainTex (\"Base\", 2D) = \"white\" {} }\n"
                           "  SubShader { Pass { Cull Off\n"
                           "      SetTexture [_MainTex] { constantColor [_Color] combine constant } } } }";

constexpr int kHudLayer = 8;
constexpr float kAtlasPixels = 512;
// The frame is a fifth of the 480 x 320 HUD screen.
constexpr int kFrameWidth = 96;
constexpr int kFrameHeight = 64;
const Vector3f kHudPlace(-10000, 0, -10000);
const ColorRGBAf kPlayArea(0, 0.5f, 0.5f, 1);

// Texels of the 8 x 8 atlas (64 atlas pixels each), by column and row from the top.
const ColorRGBAf kRed(1, 0, 0, 1), kGreen(0, 1, 0, 1), kBlue(0, 0, 1, 1), kYellow(1, 1, 0, 1);

int Prop(const char* name)
{
    return FastPropertyName(name).index;
}

// Frame pixel of a HUD point (x right, y up, (0, 0) the screen's centre).
int FrameX(float hudX)
{
    return static_cast<int>((hudX + 240) * kFrameWidth / 480);
}

int FrameY(float hudY)
{
    return static_cast<int>((hudY + 160) * kFrameHeight / 320);
}

class HudFrames : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(harness.IsValid());
        m_Scene = engine.StartSceneRendering(kFrameWidth, kFrameHeight);
        m_Atlas = NewAtlas();
        m_AtlasMaterial = Zelvo::Material::CreateMaterialFromShaderText(kAtlasShader, 0);
        m_AtlasMaterial->SetTexture(Prop("_MainTex"), m_Atlas->GetInstanceID());
        Keep(m_AtlasMaterial);
        Keep(m_AtlasMaterial->GetShader());
        m_Square = NewTestQuad();

        // The play camera sees everything but the HUD layer; a flat play area fills its view.
        Camera& play = engine.AddCamera("play", 0);
        play.SetClearFlags(kSolidColor);
        play.SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
        play.SetCullingMask(BitField(~(1u << kHudLayer)));
        Zelvo::Material* ground = Zelvo::Material::CreateMaterialFromShaderText(kSolidShader, 0);
        ground->SetColor(Prop("_Color"), kPlayArea);
        m_White = NewWhiteTexture();
        ground->SetTexture(Prop("_MainTex"), m_White->GetInstanceID());
        Keep(ground);
        Keep(ground->GetShader());
        Zelvo::GameObject& area = AddSquare("playArea", Vector3f(0, 0, 20), 0, ground);
        area.QueryComponent<Transform>()->SetLocalScale(Vector3f(40, 40, 1));

        // The HUD camera looks down world -y with world +z as its up, 320 HUD pixels tall.
        Camera& hud = engine.AddCamera("hud", 1);
        hud.SetClearFlags(kDepthOnly);
        hud.SetCullingMask(BitField(1u << kHudLayer));
        hud.SetOrthographic(true);
        hud.SetOrthographicSize(160);
        hud.SetNear(0.1f);
        hud.SetFar(50);
        const Quaternionf down = AxisAngleToQuaternion(Vector3f(1, 0, 0), Deg2Rad(90));
        TransformOf(hud).SetPositionAndRotation(kHudPlace, down);

        Zelvo::GameObject* root = CreateGameObjectWithComponents("hudRoot", {"Transform"});
        m_Objects.insert(m_Objects.begin(), root->GetInstanceID());
        m_Root = root->QueryComponent<Transform>();
        m_Root->SetPositionAndRotation(kHudPlace, down);
    }

    void TearDown() override
    {
        for (int id : m_Objects)
            DeleteObject(Object::LookupInstanceID(id));
        GetManagerTable().m_Managers[kSceneSlot] = nullptr;
        DeleteObject(m_Scene);
        DeleteObject(m_Atlas);
        DeleteObject(m_Square);
        DeleteObject(m_White);
    }

    void Keep(Object* object) { m_Objects.push_back(object->GetInstanceID()); }

    static Texture2D* NewAtlas()
    {
        Texture2D* atlas = static_cast<Texture2D*>(Object::Produce(ClassID(Texture2D)));
        atlas->InitTexture(8, 8, kTexFormatARGB32, 0, 1);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                atlas->SetPixel(0, x, y, ColorRGBAf(0.5f, 0.5f, 0.5f, 1));
        // Rows of the texture count from its bottom: the top row is 7.
        atlas->SetPixel(0, 0, 7, kRed);
        atlas->SetPixel(0, 1, 7, kGreen);
        atlas->SetPixel(0, 0, 6, kBlue);
        atlas->SetPixel(0, 1, 6, kYellow);
        atlas->SetFilterMode(kTexFilterPoint);
        atlas->Apply();
        return atlas;
    }

    Zelvo::GameObject& AddSquare(const std::string& name, const Vector3f& position, int layer,
                                 Zelvo::Material* material)
    {
        Zelvo::GameObject* go =
            CreateGameObjectWithComponents(name, {"Transform", "MeshFilter", "MeshRenderer"});
        m_Objects.insert(m_Objects.begin(), go->GetInstanceID());
        go->QueryComponent<Transform>()->SetPosition(position);
        go->QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(m_Square));
        go->QueryComponent<MeshRenderer>()->SetMaterial(0, PPtr<Zelvo::Material>(material));
        go->SetLayer(layer);
        return *go;
    }

    // An element of the HUD: the atlas frame (u, v from the top, w, h in atlas pixels) at HUD (x, y, z).
    Zelvo::GameObject& AddElement(const std::string& name, float u, float v, float w, float h, float x,
                                  float y, float z, float alpha = 1, int layer = kHudLayer)
    {
        Zelvo::GameObject* go =
            CreateGameObjectWithComponents(name, {"Transform", "MeshFilter", "MeshRenderer"});
        m_Objects.insert(m_Objects.begin(), go->GetInstanceID());
        Transform& place = *go->QueryComponent<Transform>();
        place.SetParent(m_Root);
        place.SetRotation(AxisAngleToQuaternion(Vector3f(0, 0, 1), Deg2Rad(180)));
        place.SetLocalPosition(Vector3f(x, y, z));

        Mesh* mesh = static_cast<Mesh*>(Object::Produce(ClassID(Mesh)));
        Keep(mesh);
        const Vector3f vertices[4] = {
            {-w / 2, 0, -h / 2}, {w / 2, 0, -h / 2}, {-w / 2, 0, h / 2}, {w / 2, 0, h / 2}};
        const UInt32 indices[6] = {0, 1, 2, 3, 2, 1};
        const float left = u / kAtlasPixels, top = 1 - v / kAtlasPixels;
        const float width = w / kAtlasPixels, height = h / kAtlasPixels;
        const Vector2f uv[4] = {
            {left + width, top - height}, {left, top - height}, {left + width, top}, {left, top}};
        // Faded quads carry black with the alpha, as the HUD's alpha setter writes them.
        const ColorRGBAf shade = alpha < 1 ? ColorRGBAf(0, 0, 0, alpha) : ColorRGBAf(1, 1, 1, 1);
        const ColorRGBAf colors[4] = {shade, shade, shade, shade};
        mesh->SetVertices(vertices, 4);
        mesh->SetUV(uv, 4);
        mesh->SetColors(colors, 4);
        mesh->SetSubMeshCount(1);
        mesh->SetIndices(indices, 6, 0, false);
        mesh->RecalculateBounds();
        go->QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(mesh));
        go->QueryComponent<MeshRenderer>()->SetMaterial(0, PPtr<Zelvo::Material>(m_AtlasMaterial));
        go->SetLayer(layer);
        return *go;
    }

    void RenderFrame()
    {
        UpdateAllRenderers();
        engine.Manager().RenderCameras();
    }

    GLTestHarness harness{kFrameWidth, kFrameHeight};
    CameraTestScene engine;
    Zelvo::Scene* m_Scene = nullptr;
    Texture2D* m_Atlas = nullptr;
    Zelvo::Material* m_AtlasMaterial = nullptr;
    Mesh* m_Square = nullptr;
    Texture2D* m_White = nullptr;
    Transform* m_Root = nullptr;
    std::vector<int> m_Objects;
};

RGBA8 Bytes(const ColorRGBAf& color)
{
    auto byte = [](float c) { return static_cast<uint8_t>(c * 255 + 0.5f); };
    return {byte(color.r), byte(color.g), byte(color.b), 255};
}

TEST_F(HudFrames, AtlasFramesLandUprightAtTheirHudPlaces)
{
    // The four coloured texels of the atlas's top-left corner, 128 HUD pixels square.
    AddElement("corner", 0, 0, 128, 128, -120, 40, 5);
    RenderFrame();
    struct Sample
    {
        const char* where;
        float x, y;
        ColorRGBAf color;
    };
    const Sample samples[] = {
        {"upper left", -152, 72, kRed},           {"upper right", -88, 72, kGreen},
        {"lower left", -152, 8, kBlue},           {"lower right", -88, 8, kYellow},
        {"above the quad", -120, 130, kPlayArea}, {"right of the quad", 60, 40, kPlayArea},
    };
    for (const Sample& s : samples)
        EXPECT_TRUE(harness.PixelNear(FrameX(s.x), FrameY(s.y), Bytes(s.color), 3)) << s.where;
}

TEST_F(HudFrames, VertexAlphaBlendsOverThePlayArea)
{
    AddElement("faded", 0, 0, 64, 64, 100, -60, 5, 0.5f);
    RenderFrame();
    // Half the red texel over half the play area; the black of the vertex colour does not tint (the frame's
    // alpha blends too: 0.5 x 0.5 + 0.5).
    EXPECT_TRUE(harness.PixelNear(FrameX(100), FrameY(-60), {128, 64, 64, 191}, 3));
}

TEST_F(HudFrames, SmallerDepthDrawsOnTop)
{
    // Made nearest first, so that only the depth can put the blue frame on top.
    AddElement("near", 0, 64, 64, 64, 100, 60, 9.96f);
    AddElement("far", 64, 0, 64, 64, 100, 60, 9.98f);
    AddElement("peek", 64, 0, 64, 64, 140, 60, 9.98f);
    RenderFrame();
    EXPECT_TRUE(harness.PixelNear(FrameX(100), FrameY(60), Bytes(kBlue), 3));
    EXPECT_TRUE(harness.PixelNear(FrameX(160), FrameY(60), Bytes(kGreen), 3));
}

TEST_F(HudFrames, EachCameraDrawsOnlyItsLayers)
{
    // A quad of another layer below the HUD camera and a HUD quad before the play camera stay unseen.
    AddElement("otherLayer", 0, 0, 128, 128, 0, -100, 5, 1, 0);
    AddSquare("strayHudQuad", Vector3f(0, 0, 5), kHudLayer, m_AtlasMaterial);
    RenderFrame();
    EXPECT_TRUE(harness.PixelNear(FrameX(0), FrameY(-100), Bytes(kPlayArea), 3));
    EXPECT_TRUE(harness.PixelNear(FrameX(0), FrameY(0), Bytes(kPlayArea), 3));
}

TEST_F(HudFrames, ElementsTurnedFrontAwayAreNotDrawn)
{
    // The fronts face the HUD camera only because of the half turn about z and the windings together:
    // a quad turned about x as well shows its back and is culled.
    Zelvo::GameObject& flipped = AddElement("flipped", 0, 0, 128, 128, -120, 40, 5);
    Transform& place = *flipped.QueryComponent<Transform>();
    place.SetRotation(AxisAngleToQuaternion(Vector3f(1, 0, 0), Deg2Rad(180)) * place.GetRotation());
    RenderFrame();
    EXPECT_TRUE(harness.PixelNear(FrameX(-120), FrameY(40), Bytes(kPlayArea), 3));
}

// A played level's load queues its materials; the HUD's is on no renderer until a mission builds the HUD.
// The frame after the load draws it once, out of sight: the picture, the matrices and the material set last
// stay as they were.
TEST_F(HudFrames, AQueuedMaterialIsDrawnOnceTheFrameAfterTheLoadWithoutChangingThePicture)
{
    AddElement("corner", 0, 0, 128, 128, -120, 40, 5);
    RenderFrame();
    const uint64_t picture = harness.FrameHash();
    GfxDeviceGLES& device = harness.Device();
    float modelView[16];
    device.GetModelViewMatrix(modelView);
    const Zelvo::CurrentMaterial current = Zelvo::gCurrentMaterial;

    QueueMaterialsForFirstDraw(
        {m_AtlasMaterial->GetInstanceID(), m_Atlas->GetInstanceID(), m_Square->GetInstanceID()});
    EXPECT_EQ(1u, GetQueuedMaterialCount());
    const int draws = device.GetFrameStats().drawCalls;
    EXPECT_FALSE(DrawNextQueuedMaterial()) << "the load's own frame";
    EXPECT_EQ(draws, device.GetFrameStats().drawCalls);
    EXPECT_TRUE(DrawNextQueuedMaterial());
    EXPECT_EQ(draws + 1, device.GetFrameStats().drawCalls);
    EXPECT_EQ(0u, GetQueuedMaterialCount());
    EXPECT_FALSE(DrawNextQueuedMaterial()) << "nothing left";

    EXPECT_EQ(picture, harness.FrameHash());
    float after[16];
    device.GetModelViewMatrix(after);
    EXPECT_TRUE(std::equal(modelView, modelView + 16, after));
    EXPECT_EQ(current.material, Zelvo::gCurrentMaterial.material);
    // The next frame draws as the first did.
    RenderFrame();
    EXPECT_EQ(picture, harness.FrameHash());
}

// A full-view triangle of white vertices at texture corner (0, 0), drawn with whatever pass the device
// holds; the pixel at the frame's centre.
RGBA8 DrawWithTheDevicesPass(GLTestHarness& harness)
{
    static const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    static const float kWhite[4] = {1, 1, 1, 1};
    GfxDeviceGLES& device = harness.Device();
    device.PushMatrices();
    device.SetProjectionMatrix(kIdentity);
    device.SetModelViewMatrix(kIdentity);
    device.ImmediateBegin(0);
    device.ImmediateColor(kWhite);
    device.ImmediateTexCoordAll(0, 0, 0);
    // Both windings, whichever faces the pass culls.
    for (const Vector2f& corner : {Vector2f(-1, -1), Vector2f(3, -1), Vector2f(-1, 3), Vector2f(-1, -1),
                                   Vector2f(-1, 3), Vector2f(3, -1)})
        device.ImmediateVertex(corner.x, corner.y, 0);
    device.ImmediateEnd();
    device.PopMatrices();
    return harness.ReadPixel(kFrameWidth / 2, kFrameHeight / 2);
}

// The frame ends on the HUD's atlas pass; the queued material is another, a solid yellow. After its draw the
// record of the current pass names the pass the device holds: set again from the record (as a script's
// camera render sets it back), it draws as the device draws now, yellow, not the atlas.
TEST_F(HudFrames, AfterAQueuedMaterialTheCurrentPassIsTheOneTheDeviceHolds)
{
    AddElement("corner", 0, 0, 128, 128, -120, 40, 5);
    RenderFrame();
    ASSERT_EQ(m_AtlasMaterial, Zelvo::gCurrentMaterial.material);
    Zelvo::Material* solid = Zelvo::Material::CreateMaterialFromShaderText(kSolidShader, 0);
    Keep(solid);
    Keep(solid->GetShader());
    solid->SetColor(Prop("_Color"), kYellow);
    solid->SetTexture(Prop("_MainTex"), m_White->GetInstanceID());
    QueueMaterialsForFirstDraw({solid->GetInstanceID()});
    EXPECT_FALSE(DrawNextQueuedMaterial()) << "the load's own frame";
    ASSERT_TRUE(DrawNextQueuedMaterial());

    const RGBA8 held = DrawWithTheDevicesPass(harness);
    EXPECT_TRUE(harness.PixelNear(kFrameWidth / 2, kFrameHeight / 2, Bytes(kYellow), 3));
    const Zelvo::CurrentMaterial current = Zelvo::gCurrentMaterial;
    EXPECT_EQ(solid, current.material);
    ASSERT_NE(current.material, nullptr);
    ASSERT_TRUE(current.material->SetPassWithShader(current.pass, current.shader, current.subShader));
    DrawWithTheDevicesPass(harness);
    EXPECT_TRUE(harness.PixelNear(kFrameWidth / 2, kFrameHeight / 2, held, 3));
}

TEST_F(HudFrames, AMaterialDestroyedWhileQueuedIsPassedOver)
{
    Zelvo::Material* gone = Zelvo::Material::CreateMaterialFromShaderText(kAtlasShader, 0);
    Keep(gone->GetShader());
    QueueMaterialsForFirstDraw({gone->GetInstanceID(), m_AtlasMaterial->GetInstanceID()});
    DeleteObject(gone);
    EXPECT_FALSE(DrawNextQueuedMaterial());
    const int draws = harness.Device().GetFrameStats().drawCalls;
    EXPECT_TRUE(DrawNextQueuedMaterial());
    EXPECT_EQ(draws + 1, harness.Device().GetFrameStats().drawCalls);
    EXPECT_EQ(0u, GetQueuedMaterialCount());
}
} // namespace
