// Font lookups: character indices with offsets and case conversion, listed and grid glyphs, advances,
// duplicates, the pixel scale and the stored form.
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Filters/TestFont.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>

namespace
{
// Builds fonts in memory, queries them and compares the answers with numbers worked out by hand.
// Owned pairs each produced object with a deleter that hands it to DeleteObject, so a test that
// stops at a failed assertion still releases it. The usual order is Make, then the setters and
// record lists, then AwakeAfterLoad(1), then the lookups. Glyph gives each record a recognisable
// width, so the width or advance that comes back tells which record a lookup chose.
struct Deleter
{
    void operator()(Object* object) const { DeleteObject(object); }
};
template <class T>
using Owned = std::unique_ptr<T, Deleter>;

template <class T>
Owned<T> Make()
{
    // Classes are registered before Produce is asked for one by its ID, and each call does this so
    // that no test depends on another having run first.
    Object::InitializeAllClasses();
    return Owned<T>(static_cast<T*>(Object::Produce(T::kClassID)));
}

// The one width goes into the drawn rectangle, the advance and, divided by 100, the texture x. A
// width of 5 gives a rectangle 5 wide, an advance of 5 and a uv.x of 0.05.
CharacterInfo Glyph(int index, float width)
{
    CharacterInfo info;
    info.index = index;
    info.vert = Rectf(0, 0, width, -1);
    info.uv = Rectf(width / 100, 0, 0.1f, 0.1f);
    info.width = width;
    return info;
}

TEST(Font, ResetGivesTheDefaultNumbers)
{
    Owned<Font> font = Make<Font>();
    EXPECT_TRUE(font->IsGridFont());
    EXPECT_FLOAT_EQ(font->GetLineSpacing(), 0.1f);
    // 16 x 16 cells, kerning 1: every character of the grid advances one cell.
    EXPECT_FLOAT_EQ(font->GetCharacterAdvance('A'), 1.0f);
    // The 16 x 16 cells hold indices 0 to 255, so these two codes stand on either side of the end.
    EXPECT_TRUE(font->HasCharacter(255));
    EXPECT_FALSE(font->HasCharacter(256));
}

TEST(Font, StartOffsetShiftsTheIndex)
{
    Owned<Font> font = Make<Font>();
    font->SetGridFont(false);
    font->SetAsciiStartOffset(32);
    // The record holds the index after the offset is taken off, not the character code: 'A' is 65,
    // and 65 - 32 = 33.
    font->GetCharacterRects() = {Glyph(33, 7)};
    font->AwakeAfterLoad(1);
    Rectf vert, uv;
    font->GetCharacterRenderInfo('A', vert, uv);
    EXPECT_FLOAT_EQ(vert.width, 7);
    EXPECT_FLOAT_EQ(font->GetCharacterAdvance('A'), 7);
    // Code 31 is index -1: nothing.
    font->GetCharacterRenderInfo(31, vert, uv);
    // Both rectangles still hold the glyph of 'A' from the call before, so a lookup that finds
    // nothing must overwrite them with empty ones.
    EXPECT_EQ(vert, Rectf());
    EXPECT_EQ(uv, Rectf());
    EXPECT_FALSE(font->HasCharacter(31));
    EXPECT_FLOAT_EQ(font->GetCharacterAdvance(31), 0);
}

struct ConvertCaseCase
{
    // The rows show 0 leaving the code as it is, 1 choosing the upper-case glyph and 2 the
    // lower-case one.
    int convertCase;
    // May exceed 255. With conversion 0, 0x141 is looked up as 321, which has no record here.
    int code;
    float expectedWidth; // of the glyph drawn: 'A' is 5 wide, 'a' 3, none 0
};

class FontConvertCase : public testing::TestWithParam<ConvertCaseCase>
{
};

TEST_P(FontConvertCase, PicksTheGlyph)
{
    const ConvertCaseCase& c = GetParam();
    Owned<Font> font = Make<Font>();
    font->SetGridFont(false);
    font->SetConvertCase(c.convertCase);
    font->GetCharacterRects() = {Glyph('A', 5), Glyph('a', 3)};
    font->AwakeAfterLoad(1);
    Rectf vert, uv;
    font->GetCharacterRenderInfo(c.code, vert, uv);
    EXPECT_FLOAT_EQ(vert.width, c.expectedWidth);
}

INSTANTIATE_TEST_SUITE_P(Cases, FontConvertCase,
                         testing::Values(ConvertCaseCase{0, 'a', 3}, ConvertCaseCase{1, 'a', 5},
                                         ConvertCaseCase{1, 'A', 5}, ConvertCaseCase{2, 'A', 3},
                                         // 0xE9's low byte read as signed is negative: no glyph.
                                         ConvertCaseCase{1, 0xE9, 0},
                                         // 0x141 reduces to 0x41.
                                         ConvertCaseCase{1, 0x141, 5}, ConvertCaseCase{0, 0x141, 0}));

TEST(Font, ListedGlyphsResolveIndicesAndDuplicates)
{
    Owned<Font> font = Make<Font>();
    font->SetGridFont(false);
    // A record with index -1 takes its position in the list, so the first two become 0 and 1. The
    // two pairs of equal indices differ in width to show which record of each pair is used.
    font->GetCharacterRects() = {Glyph(-1, 1),  Glyph(-1, 2), Glyph(300, 4),
                                 Glyph(300, 6), Glyph(65, 8), Glyph(65, 9)};
    font->AwakeAfterLoad(1);
    EXPECT_EQ(font->GetCharacterRects()[0].index, 0);
    EXPECT_EQ(font->GetCharacterRects()[1].index, 1);
    // Above 255 the first record wins, below it the last.
    EXPECT_FLOAT_EQ(font->GetCharacterAdvance(300), 4);
    EXPECT_FLOAT_EQ(font->GetCharacterAdvance(65), 9);
    EXPECT_TRUE(font->HasCharacter(300));
    EXPECT_FALSE(font->HasCharacter(301));
    EXPECT_FLOAT_EQ(font->GetTabSpaceWidth(), 0); // no space glyph
}

TEST(Font, GridCellsAndPerCharacterKerning)
{
    Owned<Font> font = Make<Font>();
    font->SetKerning(2);
    // The factor multiplies the font's kerning: 2 x 0.5 = 1 for index 17. Had the second entry
    // been taken, the advance would be 6.
    font->GetPerCharacterKerning() = {{17, 0.5f}, {17, 3.0f}};
    font->AwakeAfterLoad(1);
    Rectf vert, uv;
    font->GetCharacterRenderInfo(17, vert, uv);
    EXPECT_EQ(vert, Rectf(0, 0, 1, -1));
    // Index 17 is column 1 of row 1 in a 16-wide grid. Rows run down from the top of the texture
    // while y is the lower edge of the cell, hence 1 - 2/16.
    EXPECT_FLOAT_EQ(uv.x, 1.0f / 16);
    EXPECT_FLOAT_EQ(uv.y, 1.0f - 2.0f / 16);
    EXPECT_FLOAT_EQ(uv.width, 1.0f / 16);
    EXPECT_FLOAT_EQ(uv.height, 1.0f / 16);
    // The first factor for an index wins.
    EXPECT_FLOAT_EQ(font->GetCharacterAdvance(17), 1.0f);
    // No entry names 18, so it advances by the plain kerning.
    EXPECT_FLOAT_EQ(font->GetCharacterAdvance(18), 2.0f);
}

// Start offsets, kerning entries and cell counts of a damaged file at the ends of the int range: every index
// lies past the characters instead of wrapping round onto one.
TEST(Font, IndicesFromDamagedNumbersStayPastEveryCharacter)
{
    Owned<Font> listed = Make<Font>();
    listed->SetGridFont(false);
    // 65 - INT_MIN is 2147483713, more than an int holds, so the index has to be worked out in a
    // wider type.
    listed->SetAsciiStartOffset(INT_MIN);
    listed->GetCharacterRects() = {Glyph(65, 7)};
    listed->GetPerCharacterKerning() = {{INT_MAX, 0.5f}};
    listed->AwakeAfterLoad(1);
    EXPECT_FALSE(listed->HasCharacter('A'));
    EXPECT_FLOAT_EQ(listed->GetCharacterAdvance('A'), 0);

    Owned<Font> grid = Make<Font>();
    grid->SetAsciiStartOffset(-2);
    grid->GetPerCharacterKerning() = {{INT_MAX, 0.5f}};
    // The product 65536 x 65536 is 0 in 32 bits, which would leave the grid without cells. With
    // the offset of -2, code INT_MAX - 1 becomes index 2^31, still below 2^32.
    grid->SetGridCells(65536, 65536);
    grid->AwakeAfterLoad(1);
    // 2^32 cells hold every index an int can name.
    EXPECT_TRUE(grid->HasCharacter(INT_MAX - 1));
    EXPECT_FLOAT_EQ(grid->GetCharacterAdvance('A'), 1.0f);
}

TEST(Font, GridWithoutCellsHasNoGlyphs)
{
    Owned<Font> font = Make<Font>();
    font->SetGridCells(0, 0);
    font->AwakeAfterLoad(1);
    // The rectangles start out non-empty so that the checks below prove the lookup wrote to them.
    Rectf vert(1, 1, 1, 1), uv(1, 1, 1, 1);
    font->GetCharacterRenderInfo('A', vert, uv);
    EXPECT_EQ(vert, Rectf());
    EXPECT_EQ(uv, Rectf());
    EXPECT_FALSE(font->HasCharacter('A'));
}

TEST(Font, PixelScaleOfGridAndListedFonts)
{
    Owned<Font> font = Make<Font>();
    {
        LogCapture log;
        // With no texture to measure, the scale falls back to 1 and a message is logged.
        EXPECT_FLOAT_EQ(font->GetPixelScale(), 1.0f);
        EXPECT_TRUE(log.Contains("Unable to find texture for font"));
    }
    Owned<Texture2D> texture = Make<Texture2D>();
    ASSERT_TRUE(texture->InitTexture(256, 64, kTexFormatAlpha8, 0, 1));
    font->SetTexture(PPtr<Texture>(texture.get()));
    // 256 pixels over 16 columns: a cell is 16 pixels wide.
    EXPECT_FLOAT_EQ(font->GetPixelScale(), 1.0f / 16);
    // The change shows at once, without another AwakeAfterLoad, and a listed font keeps scale 1
    // even though the texture is still set.
    font->SetGridFont(false);
    EXPECT_FLOAT_EQ(font->GetPixelScale(), 1.0f);
}

TEST(Font, StoredFormKeepsGlyphsAndSortsKerning)
{
    Owned<Font> font = Make<Font>();
    font->SetGridFont(false);
    font->SetLineSpacing(12);
    font->GetCharacterRects() = {Glyph('A', 5), Glyph(400, 6)};
    // The pairs are given in descending order, so lookups that rely on sorted pairs need them put
    // in order first. The order within a pair matters too: 'A' before 'V' and 'V' before 'A' carry
    // different values.
    font->SetKerningValues({{{'V', 'A'}, -1.0f}, {{'A', 'V'}, -0.5f}});
    font->AwakeAfterLoad(1);
    Owned<Font> copy = Make<Font>();
    CopyObjectThroughSerialization(*font, *copy);
    // The copy is woken in its own right, as the source was, before its glyphs are asked for.
    copy->AwakeAfterLoad(1);
    EXPECT_FALSE(copy->IsGridFont());
    EXPECT_FLOAT_EQ(copy->GetLineSpacing(), 12);
    EXPECT_FLOAT_EQ(copy->GetCharacterAdvance(400), 6);
    float kerning = 0;
    ASSERT_TRUE(copy->FindKerning('A', 'V', kerning));
    EXPECT_FLOAT_EQ(kerning, -0.5f);
    ASSERT_TRUE(copy->FindKerning('V', 'A', kerning));
    EXPECT_FLOAT_EQ(kerning, -1.0f);
    // A pair that was not stored is reported through the return value.
    EXPECT_FALSE(copy->FindKerning('A', 'A', kerning));
}
} // namespace
