// The font tool: the built-in font of the demo's resources, rasterised from an installed font file, and the
// refusals of font text the tool cannot use.
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/DataBuilder/BuiltFiles.h"

#include <gtest/gtest.h>

#ifdef ZELVO_DEMO_DATA_FOLDER
namespace
{
TEST(BuiltinFont, GlyphsKerningAndAtlasComeFromTheFontFile)
{
    Object::InitializeAllClasses();
    BuiltFiles files;
    ASSERT_TRUE(files.Open(std::string(ZELVO_DEMO_DATA_FOLDER) + "/zelvo default resources",
                           "Library/zelvo default resources"));
    files.ReadAll();
    Font* font = files.Get<Font>(0, 10102);
    Texture2D* atlas = files.Get<Texture2D>(0, 10103);
    ASSERT_NE(font, nullptr);
    ASSERT_NE(atlas, nullptr);
    // Read without waking: the glyph tables are built on waking.
    font->AwakeAfterLoad(1);
    EXPECT_EQ(font->GetName(), "Arial Rounded Bold.ttf");
    EXPECT_FALSE(font->IsGridFont());
    EXPECT_EQ(atlas->GetTextureFormat(), kTexFormatAlpha8);
    EXPECT_EQ(atlas->GetDataWidth(), 256);
    EXPECT_EQ(static_cast<Texture*>(font->GetTexture()), atlas);
    EXPECT_NE(static_cast<Zelvo::Material*>(font->GetMaterial()), nullptr);
    // 16 pixels: a line is taller than the size, "W" wider than "i", a space has an advance but no glyph
    // area.
    EXPECT_GE(font->GetLineSpacing(), 16.0f);
    EXPECT_GT(font->GetCharacterAdvance('W'), font->GetCharacterAdvance('i'));
    EXPECT_GT(font->GetCharacterAdvance(' '), 0.0f);
    EXPECT_TRUE(font->HasCharacter('A'));
    EXPECT_FALSE(font->HasCharacter(0x263A));
    Rectf vert, uv;
    font->GetCharacterRenderInfo('A', vert, uv);
    // The glyph hangs below the pen at the line's top, and its texels are in the atlas.
    EXPECT_LE(vert.y, 0.0f);
    EXPECT_LT(vert.height, 0.0f);
    ASSERT_GT(uv.width, 0.0f);
    const int x = static_cast<int>((uv.x + uv.width / 2) * atlas->GetDataWidth());
    const int y = static_cast<int>((uv.y + uv.height / 2) * atlas->GetDataHeight());
    float coverage = 0;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            coverage += atlas->GetPixel(0, x + dx, y + dy).a;
    EXPECT_GT(coverage, 1.0f);
}
} // namespace
#endif
