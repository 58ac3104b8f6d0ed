// GUI elements drawn by a camera's GUI layer on a real GL ES context: a GUI texture's rectangle and its
// borders, a GUI text's glyphs where the layout puts them, draw order and hit tests by z, refusals.
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/RenderLayers/GUIElement.h"
#include "Runtime/Camera/RenderLayers/GUIText.h"
#include "Runtime/Camera/RenderLayers/GUITexture.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderGlobals.h"
#include "Tests/Camera/CameraTestScene.h"
#include "Tests/Support/GLTestHarness.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
constexpr RGBA8 kRed = {255, 0, 0, 255};
constexpr RGBA8 kGreen = {0, 255, 0, 255};
constexpr RGBA8 kBlue = {0, 0, 255, 255};
// Red marks where nothing was drawn: the textures and text of these tests are green or blue, so a
// red pixel proves a gap.
constexpr ColorRGBAf kRedBackground(1, 0, 0, 1);

// The colour comes from _Color alone and the texture gives only coverage through its alpha, so an
// alpha-only atlas is enough. Blending leaves the background where that alpha is 0.
const char* kTextShader = "Shader \"Test/Text\" {\n"
                          "  Properties { _MainTex (\"Font Texture\", 2D) = \"white\" {} _Color (\"Text "
                          "Color\", Color) = (1,1,1,1) }\n"
                          "  SubShader { Lighting Off Cull Off ZTest Always ZWrite Off Fog { Mode Off } "
                          "Blend SrcAlpha OneMinusSrcAlpha\n"
                          "    Pass { SetTexture [_MainTex] { constantColor [_Color] combine constant, "
                          "constant * texture alpha } } }\n"
                          "}";

// Renders one camera with a GUI layer into a 64 x 64 frame that the tests read back pixel by
// pixel. Whatever the helpers make is listed in objects and destroyed in TearDown, while the scene
// and the GL context still exist.
class GUIFrames : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body, but TearDown still runs, so it must
        // cope with an empty objects list.
        ASSERT_TRUE(harness.IsValid());
        InitializeTintvaultGlobals();
        // The window matches the harness surface, so a position of 0.5 lands on pixel 0.5 * 64 =
        // 32.
        scene.Manager().SetWindowRect(Rectf(0, 0, 64, 64));
        camera = &scene.AddCamera("camera");
        camera->SetClearFlags(kSolidColor);
        camera->SetBackgroundColor(kRedBackground);
        camera->GetGameObject().AddComponentInternal(
            static_cast<Zelvo::Component*>(Object::Produce(ClassID(GUILayer))));
    }
    void TearDown() override
    {
        for (int id : objects)
            DeleteObject(Object::LookupInstanceID(id));
        // The element set is reached through static calls and is not a member of this fixture, so
        // changes left by the deletions are applied before the next test starts.
        GUIElementSet::ApplyPendingChanges();
    }

    // Position and scale are fractions of the viewport in x and y, while z gives the drawing
    // order. The game object goes into objects, so callers must not destroy the element they get
    // back.
    template <class T>
    T& AddElement(const Vector3f& position, const Vector3f& scale = Vector3f(1, 1, 1))
    {
        Zelvo::GameObject* go = CreateGameObjectWithComponents("element", {"Transform"});
        objects.push_back(go->GetInstanceID());
        Transform* transform = go->QueryComponent<Transform>();
        transform->SetLocalPosition(position);
        transform->SetLocalScale(scale);
        // The cast is unchecked: T::kClassID has to be the class ID of T itself.
        T* element = static_cast<T*>(Object::Produce(T::kClassID));
        element->Reset();
        go->AddComponentInternal(element);
        return *element;
    }

    /// A point-sampled texture; pixel (x, y) of rows bottom-up.
    Texture2D& MakeTexture(int width, int height, int format,
                           const std::function<ColorRGBAf(int, int)>& pixel)
    {
        Texture2D* texture = static_cast<Texture2D*>(Object::Produce(ClassID(Texture2D)));
        objects.push_back(texture->GetInstanceID());
        texture->InitTexture(width, height, format, 0, 1);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                texture->SetPixel(0, x, y, pixel(x, y));
        // Point sampling keeps neighbouring texels from mixing, so the tests can expect pure
        // colours right up to an edge.
        texture->SetFilterMode(0);
        texture->Apply();
        return *texture;
    }

    // Members are built in this order and destroyed in reverse, so the harness is there before the
    // scene and outlasts it.
    GLTestHarness harness{64, 64};
    CameraTestScene scene;
    Camera* camera = nullptr;
    // Instance IDs, not pointers; TearDown looks each one up again before deleting it.
    std::vector<int> objects;
};

TEST_F(GUIFrames, TextureCoversItsInsetAroundItsPosition)
{
    Texture2D& texture = MakeTexture(4, 4, kTexFormatARGB32, [](int, int) { return ColorRGBAf(0, 1, 0, 1); });
    // With a scale of 0 in x and y the inset alone gives the size: 32 - 16 = 16 to 16 + 32 = 48 on
    // both axes. The probes at 17 and 46 lie inside, those at 14 and 50 outside.
    GUITexture& element = AddElement<GUITexture>(Vector3f(0.5f, 0.5f, 0), Vector3f(0, 0, 1));
    element.m_PixelInset = Rectf(-16, -16, 32, 32);
    element.SetTexture(&texture);
    scene.Manager().RenderCameras();
    // Colour 0.5 doubled shows the texture as it is.
    EXPECT_TRUE(harness.PixelNear(17, 17, kGreen));
    EXPECT_TRUE(harness.PixelNear(46, 46, kGreen));
    EXPECT_TRUE(harness.PixelNear(14, 32, kRed));
    EXPECT_TRUE(harness.PixelNear(32, 50, kRed));
}

TEST_F(GUIFrames, BordersKeepTheirWidthWhileTheMiddleStretches)
{
    // An 8 x 8 texture: its two left columns blue, the rest green.
    Texture2D& texture =
        MakeTexture(8, 8, kTexFormatARGB32,
                    [](int x, int) { return x < 2 ? ColorRGBAf(0, 0, 1, 1) : ColorRGBAf(0, 1, 0, 1); });
    GUITexture& element = AddElement<GUITexture>(Vector3f(0, 0, 0), Vector3f(0, 0, 1));
    // Position and scale add nothing here, so the rectangle is x 8..56, y 8..24, and the probes at
    // y 16 run through its middle.
    element.m_PixelInset = Rectf(8, 8, 48, 16);
    element.m_LeftBorder = 2;
    element.SetTexture(&texture);
    scene.Manager().RenderCameras();
    // The border is 2 pixels wide however wide the rectangle: scaled whole it would be 12.
    EXPECT_TRUE(harness.PixelNear(8, 16, kBlue));
    EXPECT_TRUE(harness.PixelNear(9, 16, kBlue));
    EXPECT_TRUE(harness.PixelNear(10, 16, kGreen));
    EXPECT_TRUE(harness.PixelNear(50, 16, kGreen));
}

TEST_F(GUIFrames, LargerZDrawsLastAndIsHit)
{
    Texture2D& green = MakeTexture(2, 2, kTexFormatARGB32, [](int, int) { return ColorRGBAf(0, 1, 0, 1); });
    Texture2D& blue = MakeTexture(2, 2, kTexFormatARGB32, [](int, int) { return ColorRGBAf(0, 0, 1, 1); });
    // Half the viewport round the centre: x and y 16..48. It is added before the element behind
    // it, so drawing in order of creation would leave green at the centre and fail the test.
    GUITexture& front = AddElement<GUITexture>(Vector3f(0.5f, 0.5f, 1), Vector3f(0.5f, 0.5f, 1));
    front.SetTexture(&blue);
    GUITexture& back = AddElement<GUITexture>(Vector3f(0.5f, 0.5f, 0), Vector3f(1, 1, 1));
    back.SetTexture(&green);
    scene.Manager().RenderCameras();
    EXPECT_TRUE(harness.PixelNear(32, 32, kBlue));
    EXPECT_TRUE(harness.PixelNear(4, 4, kGreen));
    GUILayer* layer = camera->GetGameObject().QueryComponent<GUILayer>();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->HitTest(Vector2f(32, 32)), &front);
    EXPECT_EQ(layer->HitTest(Vector2f(4, 4)), &back);
    EXPECT_EQ(layer->HitTest(Vector2f(70, 4)), nullptr); // outside the viewport
    // Hit tests take the left and bottom edges, not the right and top ones.
    EXPECT_TRUE(front.HitTest(Vector2f(16, 16), camera));
    // x 48 is the right edge itself, 16 + 32, and so already outside, while 16 on the left still
    // counts.
    EXPECT_FALSE(front.HitTest(Vector2f(48, 32), camera));
    // Layer 2 ignores hits but still draws.
    back.GetGameObject().SetLayer(2);
    // Only the back element covers (4, 4), so once it is ignored there is nothing left to hit.
    EXPECT_EQ(layer->HitTest(Vector2f(4, 4)), nullptr);
}

class GUITextFrames : public GUIFrames
{
protected:
    void SetUp() override
    {
        // The base comes first: MakeTexture and the material below need the context and globals it
        // sets up.
        GUIFrames::SetUp();
        // A white 8 x 8 glyph for 'a' and 'b', each advancing 8 pixels.
        Texture2D& atlas =
            MakeTexture(8, 8, kTexFormatAlpha8, [](int, int) { return ColorRGBAf(1, 1, 1, 1); });
        font = static_cast<Font*>(Object::Produce(ClassID(Font)));
        objects.push_back(font->GetInstanceID());
        font->SetGridFont(false);
        // Two more than the glyph height of 8, which leaves a gap of 2 rows between lines.
        font->SetLineSpacing(10);
        for (int code : {'a', 'b'})
        {
            CharacterInfo info;
            info.index = code;
            info.uv = Rectf(0, 0, 1, 1);
            // The negative height makes the glyph hang from its line: from y 0 down to -8.
            info.vert = Rectf(0, 0, 8, -8);
            info.width = 8;
            font->GetCharacterRects().push_back(info);
        }
        font->SetTexture(PPtr<Texture>(&atlas));
        material = Zelvo::Material::CreateMaterialFromShaderText(kTextShader, 0);
        objects.push_back(material->GetInstanceID());
        objects.push_back(material->GetShader()->GetInstanceID());
        material->SetColor(FastPropertyName("_Color").index, ColorRGBAf(0, 1, 0, 1));
        material->SetTexture(FastPropertyName("_MainTex").index, atlas.GetInstanceID());
        font->SetMaterial(PPtr<Zelvo::Material>(material));
        // Called once the glyph rectangles, texture and material are all in place.
        font->AwakeAfterLoad(1);
    }
    Font* font = nullptr;
    Zelvo::Material* material = nullptr;
};

TEST_F(GUITextFrames, GlyphsHangFromTheRoundedPositionWithKerning)
{
    font->SetKerningValues({{{'a', 'b'}, -2.0f}});
    // The origin is (0.25 * 64, 0.75 * 64) = (16, 48), and the text hangs down from there.
    GUIText& text = AddElement<GUIText>(Vector3f(0.25f, 0.75f, 0));
    text.SetFont(font);
    text.SetText("ab");
    text.m_PixelOffset = Vector2f(0.4f, 0); // 16.4 rounds to 16
    scene.Manager().RenderCameras();
    // 'a' covers x 16..24, y 40..48; 'b' is kerned 2 to the left: 22..30.
    EXPECT_TRUE(harness.PixelNear(16, 44, kGreen));
    EXPECT_TRUE(harness.PixelNear(15, 44, kRed));
    EXPECT_TRUE(harness.PixelNear(29, 44, kGreen));
    // Without kerning 'b' would cover 24..32 and this pixel would be green.
    EXPECT_TRUE(harness.PixelNear(30, 44, kRed));
    EXPECT_TRUE(harness.PixelNear(20, 49, kRed));
    EXPECT_TRUE(harness.PixelNear(20, 40, kGreen));
    // The rectangle hit tests use is the measured block, where kerning does not count: 16 wide, one line
    // (10) high, below the origin.
    const Rectf rect = text.GetScreenRect(camera);
    // The bottom is 48 - 10 = 38, and the width is the two advances, 8 + 8, without the -2 of the
    // pair.
    EXPECT_EQ(rect, Rectf(16, 38, 16, 10));
}

TEST_F(GUITextFrames, CentredSecondLineAndLowerRightAnchor)
{
    GUIText& text = AddElement<GUIText>(Vector3f(1, 0, 0));
    text.SetFont(font);
    text.SetText("aa\na");
    // Anchor 8 puts the lower right corner of the block at the position, and alignment 1 centres
    // each line within the block.
    text.m_Anchor = 8;
    text.m_Alignment = 1;
    scene.Manager().RenderCameras();
    // Block 16 wide, 20 high, its lower right corner at (64, 0): lines from y 20 and 10; the second line's
    // one glyph is centred: x 52..60.
    EXPECT_TRUE(harness.PixelNear(49, 15, kGreen));
    EXPECT_TRUE(harness.PixelNear(47, 15, kRed));
    // The second line has 16 - 8 = 8 pixels to spare, 4 on each side. Aligned left it would cover
    // 48..56 and turn this pixel green; aligned right, 56..64, it would do so at x 61.
    EXPECT_TRUE(harness.PixelNear(51, 5, kRed));
    EXPECT_TRUE(harness.PixelNear(53, 5, kGreen));
    EXPECT_TRUE(harness.PixelNear(61, 5, kRed));
}

TEST_F(GUITextFrames, TextTooLongForSixteenBitIndicesIsRefused)
{
    GUIText& text = AddElement<GUIText>(Vector3f(0, 0.5f, 0));
    text.SetFont(font);
    // At four corners a glyph this makes 16384 * 4 = 65536 vertices, one more than the largest
    // 16-bit number, 65535.
    text.SetText(std::string(16384, 'a'));
    LogCapture log;
    scene.Manager().RenderCameras();
    EXPECT_TRUE(log.Contains("too long to draw"));
    // The first glyph would cover x 0..8, y 24..32, so red here shows that the text was dropped
    // whole and not cut short.
    EXPECT_TRUE(harness.PixelNear(4, 28, kRed));
}
} // namespace
