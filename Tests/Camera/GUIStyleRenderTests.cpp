// GUI styles on a real GL ES context: the state whose background is drawn, content placement and clipping
// through the clip texture, and measuring with a small font.
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Misc/TextGenerator.h"
#include "Runtime/GUI/GUIClip.h"
#include "Runtime/GUI/GUIStyle.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderGlobals.h"
#include "Tests/Camera/CameraTestScene.h"
#include "Tests/Support/GLTestHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
constexpr RGBA8 kRed = {255, 0, 0, 255};
constexpr RGBA8 kGreen = {0, 255, 0, 255};
constexpr RGBA8 kBlue = {0, 0, 255, 255};
constexpr RGBA8 kWhite = {255, 255, 255, 255};

std::vector<uint16_t> Units(const std::string& text)
{
    return std::vector<uint16_t>(text.begin(), text.end());
}

UTF16String View(const std::vector<uint16_t>& units)
{
    UTF16String view;
    view.text = units.data();
    view.length = static_cast<int>(units.size());
    return view;
}

class GUIStyleFrames : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(harness.IsValid());
        InitializeTintvaultGlobals();
        SetNativeScreenSize(64, 64);
        GetScreenManager().SetResolution(64, 64, false);
        ASSERT_EQ(GetScreenManager().GetWidth(), 64);
        harness.Clear(kRed);
        GUI::SetEnabled(true);
        GUI::SetColors(ColorRGBAf(1, 1, 1, 1), ColorRGBAf(1, 1, 1, 1), ColorRGBAf(1, 1, 1, 1));
        // A white 8 x 8 glyph for 'a' and 'b', each advancing 8 pixels; lines 10 apart.
        Texture2D& atlas = MakeTexture(8, 8, kTexFormatAlpha8, ColorRGBAf(1, 1, 1, 1));
        font = static_cast<Font*>(Object::Produce(ClassID(Font)));
        objects.push_back(font->GetInstanceID());
        font->SetGridFont(false);
        font->SetLineSpacing(10);
        for (int code : {'a', 'b'})
        {
            CharacterInfo info;
            info.index = code;
            info.uv = Rectf(0, 0, 1, 1);
            info.vert = Rectf(0, 0, 8, -8);
            info.width = 8;
            font->GetCharacterRects().push_back(info);
        }
        font->SetTexture(PPtr<Texture>(&atlas));
        font->AwakeAfterLoad(1);
        style.font = font->GetInstanceID();
        event.type = kEventRepaint;
        GUIClip::Begin(event, kEventRepaint);
    }

    void TearDown() override
    {
        GUIClip::End(kEventRepaint);
        GUITextMeshCache::Clear();
        CleanupGUIClipResources(); // their device textures belong to this test's context
        for (int id : objects)
            DeleteObject(Object::LookupInstanceID(id));
        GUI::SetEnabled(true);
    }

    Texture2D& MakeTexture(int width, int height, int format, const ColorRGBAf& color)
    {
        Texture2D* texture = static_cast<Texture2D*>(Object::Produce(ClassID(Texture2D)));
        objects.push_back(texture->GetInstanceID());
        texture->InitTexture(width, height, format, 0, 1);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                texture->SetPixel(0, x, y, color);
        texture->SetFilterMode(0);
        texture->Apply();
        return *texture;
    }

    /// GUI y runs down from the top; the frame's rows run up from the bottom.
    ::testing::AssertionResult GUIPixel(int x, int y, RGBA8 expected)
    {
        return harness.PixelNear(x, 63 - y, expected);
    }

    GLTestHarness harness{64, 64};
    CameraTestScene scene; // the engine's classes
    Font* font = nullptr;
    GUIStyle style;
    InputEvent event;
    std::vector<int> objects;
};

TEST_F(GUIStyleFrames, HoverDrawsItsBackgroundOnlyWhenItHasOne)
{
    style.normal.background = MakeTexture(4, 4, kTexFormatARGB32, ColorRGBAf(0, 1, 0, 1)).GetInstanceID();
    style.Draw(Rectf(8, 8, 32, 16), UTF16String(), nullptr, false, false, false, false);
    EXPECT_TRUE(GUIPixel(9, 9, kGreen));
    EXPECT_TRUE(GUIPixel(39, 23, kGreen));
    EXPECT_TRUE(GUIPixel(41, 12, kRed));
    EXPECT_TRUE(GUIPixel(12, 25, kRed));

    // Hovered without a hover background: still normal.
    harness.Clear(kRed);
    style.Draw(Rectf(8, 8, 32, 16), UTF16String(), nullptr, true, false, false, false);
    EXPECT_TRUE(GUIPixel(20, 12, kGreen));

    style.hover.background = MakeTexture(4, 4, kTexFormatARGB32, ColorRGBAf(0, 0, 1, 1)).GetInstanceID();
    style.Draw(Rectf(8, 8, 32, 16), UTF16String(), nullptr, true, false, false, false);
    EXPECT_TRUE(GUIPixel(20, 12, kBlue));
    // Focused without a focused background takes the hover one, mouse or not.
    style.Draw(Rectf(8, 8, 32, 16), UTF16String(), nullptr, false, false, false, true);
    EXPECT_TRUE(GUIPixel(20, 12, kBlue));
    // Disabled GUI: normal, at half alpha over the red frame.
    harness.Clear(kRed);
    GUI::SetEnabled(false);
    style.Draw(Rectf(8, 8, 32, 16), UTF16String(), nullptr, true, false, false, true);
    EXPECT_TRUE(GUIPixel(20, 12, RGBA8{128, 128, 0, 191}));
}

TEST_F(GUIStyleFrames, TextStartsOnePixelLeftOfItsAnchorAndClipsToTheContent)
{
    style.normal.textColor = ColorRGBAf(1, 1, 1, 1);
    style.clipping = 0;
    style.imagePosition = 3;
    const std::vector<uint16_t> text = Units("ab");
    style.Draw(Rectf(10, 20, 8, 10), View(text), nullptr, false, false, false, false);
    // Text only: 'a' covers x 9..16 (one pixel left of 10), 'b' up to 24; y 20..27.
    EXPECT_TRUE(GUIPixel(9, 24, kWhite));
    EXPECT_TRUE(GUIPixel(8, 24, kRed));
    EXPECT_TRUE(GUIPixel(24, 24, kWhite));
    EXPECT_TRUE(GUIPixel(25, 24, kRed));

    // Clipped to the content, x 10..17: the column left of it and the second glyph are gone.
    harness.Clear(kRed);
    style.clipping = 1;
    style.Draw(Rectf(10, 20, 8, 10), View(text), nullptr, false, false, false, false);
    EXPECT_TRUE(GUIPixel(9, 24, kRed));
    EXPECT_TRUE(GUIPixel(10, 24, kWhite));
    EXPECT_TRUE(GUIPixel(17, 24, kWhite));
    EXPECT_TRUE(GUIPixel(21, 24, kRed));
    EXPECT_EQ(GUIClip::GetGUIClipRect(), GUIClip::GetVisibleRect()) << "the clip is restored afterwards";
}

TEST_F(GUIStyleFrames, CentredContentRoundsAndLargerContentMovesAboveTheRect)
{
    style.normal.textColor = ColorRGBAf(1, 1, 1, 1);
    style.clipping = 0;
    style.alignment = 4;
    const std::vector<uint16_t> text = Units("a");
    // Content 8 x 10 in a 21 x 20 rect: x = 10 + 6.5 -> 17 (away from zero), y = 20 + 5 = 25. Beside an
    // (absent) image the text starts right at the anchor.
    style.Draw(Rectf(10, 20, 21, 20), View(text), nullptr, false, false, false, false);
    EXPECT_TRUE(GUIPixel(16, 29, kRed));
    EXPECT_TRUE(GUIPixel(17, 29, kWhite));
    EXPECT_TRUE(GUIPixel(24, 29, kWhite));
    EXPECT_TRUE(GUIPixel(25, 29, kRed));
    EXPECT_TRUE(GUIPixel(20, 24, kRed));
    EXPECT_TRUE(GUIPixel(20, 25, kWhite));

    // Larger than its rect with clipping off: the anchor moves above and left of the content.
    harness.Clear(kRed);
    const std::vector<uint16_t> wide = Units("abab");
    style.Draw(Rectf(20, 20, 16, 4), View(wide), nullptr, false, false, false, false);
    EXPECT_TRUE(GUIPixel(12, 17, kWhite));
    EXPECT_TRUE(GUIPixel(11, 17, kRed));
    EXPECT_TRUE(GUIPixel(20, 16, kRed));
}

TEST_F(GUIStyleFrames, MeasuringUsesTheFontPaddingAndFixedSizes)
{
    style.padding.left = 2;
    style.padding.right = 3;
    style.padding.top = 4;
    style.padding.bottom = 1;
    EXPECT_EQ(style.CalcSize(UTF16String(), nullptr), Vector2f(5, 15)) << "empty: one line high";
    const std::vector<uint16_t> ab = Units("ab");
    EXPECT_EQ(style.CalcSize(View(ab), nullptr), Vector2f(21, 15));
    style.fixedWidth = 50;
    EXPECT_EQ(style.CalcSize(View(ab), nullptr), Vector2f(50, 15));
    EXPECT_EQ(style.CalcMinMaxWidth(View(ab), nullptr), std::make_pair(50.0f, 50.0f));
    style.fixedWidth = 0;

    // 25 glyphs of 8: 200 wide; wrapping lets it shrink to 32.
    const std::vector<uint16_t> line = Units(std::string(25, 'a'));
    EXPECT_EQ(style.CalcMinMaxWidth(View(line), nullptr), std::make_pair(205.0f, 205.0f));
    style.wordWrap = true;
    EXPECT_EQ(style.CalcMinMaxWidth(View(line), nullptr), std::make_pair(37.0f, 205.0f));
    EXPECT_EQ(style.GetLineHeight(), 10.0f);
    EXPECT_EQ(style.CalcHeight(View(ab), nullptr, 100), 15.0f);

    Texture2D& image = MakeTexture(80, 40, kTexFormatARGB32, ColorRGBAf(0, 0, 1, 1));
    style.wordWrap = false;
    EXPECT_EQ(style.CalcSize(View(ab), &image), Vector2f(16 + 80 + 5, 40 + 5));
    style.imagePosition = 1;
    EXPECT_EQ(style.CalcSize(View(ab), &image), Vector2f(80 + 5, 50 + 5));
}

TEST_F(GUIStyleFrames, ImageLeftOfTextScalesToFitTheContent)
{
    // Content 64 x 30 with 16-pixel text: the 80 x 40 image scales by min(48/80, 30/40) = 0.6 to 48 x 24.
    Texture2D& image = MakeTexture(80, 40, kTexFormatARGB32, ColorRGBAf(0, 0, 1, 1));
    style.normal.textColor = ColorRGBAf(1, 1, 1, 1);
    style.clipping = 0;
    const std::vector<uint16_t> ab = Units("ab");
    style.Draw(Rectf(0, 0, 64, 30), View(ab), &image, false, false, false, false);
    EXPECT_TRUE(GUIPixel(0, 0, kBlue));
    EXPECT_TRUE(GUIPixel(47, 23, kBlue));
    EXPECT_TRUE(GUIPixel(48, 23, kRed));
    EXPECT_TRUE(GUIPixel(20, 24, kRed));
    // The text starts exactly at the image's right edge, centred on the image's height: y 7..14.
    EXPECT_TRUE(GUIPixel(48, 7, kWhite));
    EXPECT_TRUE(GUIPixel(63, 14, kWhite));
    EXPECT_TRUE(GUIPixel(55, 6, kRed));
    EXPECT_TRUE(GUIPixel(55, 15, kRed));
}

TEST_F(GUIStyleFrames, LabelDrawnEveryFrameKeepsOneLayoutAndGoesWhenNoLongerDrawn)
{
    auto* time = static_cast<TimeManager*>(Object::Produce(ClassID(TimeManager)));
    time->Reset();
    time->ResetTime();
    time->SetCaptureFramerate(30);
    GetManagerTable().m_Managers[kTimeManagerSlot] = time;
    // Past the first frames, where a fresh entry (last used 0) would survive the upkeep anyway.
    for (int frame = 0; frame < 10; ++frame)
        time->Update();

    style.normal.textColor = ColorRGBAf(1, 1, 1, 1);
    style.clipping = 0;
    style.imagePosition = 3;
    const std::vector<uint16_t> text = Units("ab");
    const int before = GUITextMeshCache::GetLayoutCount();
    // The player loop's order: the upkeep, then the GUI repaint that draws the label.
    for (int frame = 0; frame < 20; ++frame)
    {
        time->Update();
        GUITextMeshCache::ExpireUnused();
        harness.Clear(kRed);
        style.Draw(Rectf(10, 20, 8, 10), View(text), nullptr, false, false, false, false);
        ASSERT_TRUE(GUIPixel(9, 24, kWhite)) << "frame " << frame;
    }
    EXPECT_EQ(GUITextMeshCache::GetLayoutCount() - before, 1);
    EXPECT_EQ(GUITextMeshCache::GetEntryCount(), 1);

    // Not drawn any more: six upkeeps later the layout is gone.
    for (int frame = 0; frame < 6; ++frame)
    {
        time->Update();
        GUITextMeshCache::ExpireUnused();
    }
    EXPECT_EQ(GUITextMeshCache::GetEntryCount(), 0);

    GetManagerTable().m_Managers[kTimeManagerSlot] = nullptr;
    DeleteObject(time);
}
} // namespace
