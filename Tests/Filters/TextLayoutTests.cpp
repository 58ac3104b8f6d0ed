// Text layout: the mesh builder's anchors, alignment, whitespace, snapping, kerning and tabs; the GUI
// builder's wrapping, alignment rounding, cursor hit tests and its cache's upkeep; the text mesh component.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Misc/TextGenerator.h"
#include "Runtime/Filters/Misc/TextMesh.h"
#include "Runtime/Utilities/UTF8.h"
#include "Tests/Filters/TestFont.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
struct Deleter
{
    // Objects made by Object::Produce are released through DeleteObject, not by the plain delete
    // that unique_ptr would use.
    void operator()(Object* object) const { DeleteObject(object); }
};
template <class T>
using Owned = std::unique_ptr<T, Deleter>;

template <class T>
Owned<T> Make()
{
    // Called on each Make, so whichever test runs first finds the classes registered.
    Object::InitializeAllClasses();
    return Owned<T>(static_cast<T*>(Object::Produce(T::kClassID)));
}

// a, b, c, d: 1 wide; space 1; A, V: 2; w: 3 (wider than the narrow wrap widths below).
Owned<Font> LayoutFont(float lineSpacing = 1.0f)
{
    Owned<Font> font = Make<Font>();
    FillTestFont(*font, {{'a', 1}, {'b', 1}, {'c', 1}, {'d', 1}, {' ', 1}, {'A', 2}, {'V', 2}, {'w', 3}},
                 lineSpacing);
    return font;
}

struct Generated
{
    std::vector<TextVertex> vertices;
    std::vector<uint16_t> indices;
    AABB bounds;
};

Generated Generate(const TextMeshGenerator& generator)
{
    Generated out;
    // Generate writes through raw pointers, so the room is set aside first: 4 vertices and 6
    // indices per byte of text, which is never fewer than its characters. The counts it returns
    // then trim both arrays.
    out.vertices.resize(generator.text.size() * 4);
    out.indices.resize(generator.text.size() * 6);
    int vertexCount = 0, indexCount = 0;
    generator.Generate(out.vertices.data(), out.indices.data(), vertexCount, indexCount, out.bounds);
    out.vertices.resize(vertexCount);
    out.indices.resize(indexCount);
    return out;
}

TextMeshGenerator MakeGenerator(Font& font, const std::string& text)
{
    TextMeshGenerator generator;
    // The generator is handed the address of the font, so the font must outlive it.
    generator.SetFont(&font);
    generator.SetText(text);
    generator.lineSpacing = 1;
    return generator;
}

TEST(TextMeshGenerator, EmptyTextHasNothingAndZeroBounds)
{
    Owned<Font> font = LayoutFont();
    TextMeshGenerator generator = MakeGenerator(*font, "");
    generator.offsetZ = 2;
    const Generated g = Generate(generator);
    EXPECT_TRUE(g.vertices.empty());
    EXPECT_TRUE(g.indices.empty());
    // The depth offset reaches the bounds even when there is no text.
    EXPECT_EQ(g.bounds.GetCenter(), Vector3f(0, 0, 2));
    EXPECT_EQ(g.bounds.GetExtent(), Vector3f(0, 0, 0));
}

TEST(TextMeshGenerator, MiddleCentreAnchorHangsLinesFromTheBlockTop)
{
    Owned<Font> font = LayoutFont();
    TextMeshGenerator generator = MakeGenerator(*font, "ab\ncd");
    generator.anchor = 4;
    const Generated g = Generate(generator);
    // All 5 characters get 4 vertices, but only the 4 visible ones get 6 indices: 20 and 24.
    ASSERT_EQ(g.vertices.size(), 20u);
    ASSERT_EQ(g.indices.size(), 24u);
    // Two lines of height 1: y0 = 1; widest 2: x0 = -1.
    EXPECT_FLOAT_EQ(g.vertices[0].x, -1);
    EXPECT_FLOAT_EQ(g.vertices[0].y, 1);
    EXPECT_FLOAT_EQ(g.vertices[2].y, 0);
    EXPECT_FLOAT_EQ(g.vertices[12].y, 0); // 'c' hangs from the second line
    EXPECT_FLOAT_EQ(g.vertices[14].y, -1);
    // Vertices 8..11 belong to the line feed and no index names them.
    for (uint16_t index : g.indices)
        EXPECT_TRUE(index < 8 || index >= 12);
    EXPECT_EQ(g.bounds.GetCenter(), Vector3f(0, 0, 0));
    EXPECT_EQ(g.bounds.GetExtent(), Vector3f(1, 1, 0));
}

TEST(TextMeshGenerator, RightAlignmentIgnoresTrailingSpaces)
{
    Owned<Font> font = LayoutFont();
    // Line widths 3 ("abc") and 5 ("aabbb"); trailing spaces after "abc" do not count.
    TextMeshGenerator generator = MakeGenerator(*font, "abc  \naabbb");
    generator.alignment = 2;
    const Generated g = Generate(generator);
    // The first line starts at 5 - 3 = 2. The second begins at character 6, after "abc", two
    // spaces and the line feed. The bounds stay 5 wide although the spaces run on to 7.
    EXPECT_FLOAT_EQ(g.vertices[0].x, 2);
    EXPECT_FLOAT_EQ(g.vertices[4 * 6].x, 0);
    EXPECT_FLOAT_EQ(g.bounds.GetExtent().x, 2.5f);
    // The trailing spaces still get their vertices.
    EXPECT_FLOAT_EQ(g.vertices[4 * 3].x, 5);
}

TEST(TextMeshGenerator, KerningMovesTheSecondCharacterOnly)
{
    Owned<Font> font = LayoutFont();
    // The reversed pair has a huge value, so looking the pair up in the wrong order would show at
    // once. Kerning is scaled by characterSize like the advance: -0.5 becomes -0.05.
    font->SetKerningValues({{{'A', 'V'}, -0.5f}, {{'V', 'A'}, -9.0f}});
    TextMeshGenerator generator = MakeGenerator(*font, "AV");
    generator.characterSize = 0.1f;
    const Generated g = Generate(generator);
    EXPECT_FLOAT_EQ(g.vertices[0].x, 0);     // never kerned: the first character
    EXPECT_FLOAT_EQ(g.vertices[4].x, 0.15f); // 0.2 - 0.05
}

TEST(TextMeshGenerator, SnappingRoundsEveryVertex)
{
    Owned<Font> font = Make<Font>();
    FillTestFont(*font, {{'a', 1.4f}});
    TextMeshGenerator generator = MakeGenerator(*font, "aaa");
    generator.pixelCorrect = true;
    const Generated g = Generate(generator);
    // Pen 0 -> round(1.4) = 1 -> round(2.4) = 2; quads 1.4 wide snapped.
    EXPECT_FLOAT_EQ(g.vertices[4].x, 1);
    EXPECT_FLOAT_EQ(g.vertices[5].x, 2); // 2.4
    EXPECT_FLOAT_EQ(g.vertices[8].x, 2);
    EXPECT_FLOAT_EQ(g.vertices[9].x, 3); // 3.4
}

TEST(TextMeshGenerator, TabsJumpToTheNextStop)
{
    Owned<Font> font = LayoutFont();
    TextMeshGenerator generator = MakeGenerator(*font, "a\tb\t\tc");
    generator.tabSize = 4;
    const Generated g = Generate(generator);
    // Stops lie every 4 units, being 4 spaces of width 1. 'a' ends at 1, so 'b' goes to 4. After
    // 'b' the first tab reaches 8 and the second, already on a stop, moves on to 12.
    EXPECT_FLOAT_EQ(g.vertices[8].x, 4);
    EXPECT_FLOAT_EQ(g.vertices[20].x, 12);
}

// The cache owns the returned mesh, so the pointer holds only until its entry is expired or the
// cache is cleared.
GUITextMesh* Layout(Font& font, const std::string& text, int alignment, float wrap)
{
    std::vector<uint16_t> units;
    ConvertUTF8ToUTF16Vector(text, units);
    return GUITextMeshCache::Get(units, &font, alignment, wrap, 0);
}

class GUITextLayout : public testing::Test
{
protected:
    // The cache is static and outlives a test; left filled, its entries would upset the entry
    // counts of a later one.
    void TearDown() override { GUITextMeshCache::Clear(); }
};

TEST_F(GUITextLayout, EmptyTextIsOneLineHigh)
{
    Owned<Font> font = LayoutFont(10);
    const Rectf& extents = Layout(*font, "", 0, 0)->GetExtents();
    EXPECT_EQ(extents, Rectf(0, 0, 0, 10));
}

TEST_F(GUITextLayout, WrapsAfterTheLastSpace)
{
    Owned<Font> font = LayoutFont(10);
    // "aaaa" is 4 wide, "aaaa b" 6: a wrap width of 5 breaks after the space.
    GUITextMesh* mesh = Layout(*font, "aaaa bbbb", 0, 5);
    EXPECT_EQ(mesh->GetExtents().height, 20);
    const std::vector<Vector2f>& cursor = mesh->GetCursorPositions();
    EXPECT_EQ(cursor[5], Vector2f(0, 10)); // 'b' starts the second line
    EXPECT_FLOAT_EQ(mesh->GetVertices()[4 * 5].x, 0);
    // Here y grows downwards, so the second line is at +10, while the lines of TextMeshGenerator
    // go towards negative y.
    EXPECT_FLOAT_EQ(mesh->GetVertices()[4 * 5].y, 10);
    // A wrap width of 0 means no wrapping.
    EXPECT_EQ(Layout(*font, "a b", 0, 0)->GetExtents().height, 10);
}

TEST_F(GUITextLayout, OverwideFirstCharacterLeavesAnEmptyLine)
{
    Owned<Font> font = LayoutFont(10);
    GUITextMesh* mesh = Layout(*font, "w", 0, 2);
    // 'w' is 3 wide and the limit is 2, so the break comes before it although the line is still
    // empty. It is then placed on the second line, making two lines of 10.
    EXPECT_EQ(mesh->GetExtents().height, 20);
    EXPECT_EQ(mesh->GetCursorPositions()[0], Vector2f(0, 10));
}

TEST_F(GUITextLayout, CentreRoundsHalvesAwayFromZero)
{
    Owned<Font> font = LayoutFont(10);
    GUITextMesh* centred = Layout(*font, "aaaab", 1, 0);
    // The text is 5 wide, so centring moves it by half of that, and right alignment below by all
    // of it.
    EXPECT_FLOAT_EQ(centred->GetCursorPositions()[0].x, -3); // round(-2.5)
    EXPECT_FLOAT_EQ(centred->GetExtents().x, -3);
    GUITextMesh* right = Layout(*font, "aaaab", 2, 0);
    EXPECT_FLOAT_EQ(right->GetCursorPositions()[0].x, -5);
}

TEST_F(GUITextLayout, CursorHitTestsAndClamping)
{
    Owned<Font> font = LayoutFont(10);
    GUITextMesh* mesh = Layout(*font, "ab\ncd", 0, 0);
    const Rectf rect(100, 50, 200, 100);
    // Line 2 starts at index 3.
    EXPECT_EQ(mesh->GetCursorIndexAtPosition(rect, Vector2f(50, 65)), 3);
    EXPECT_EQ(mesh->GetCursorIndexAtPosition(rect, Vector2f(90, 52)), 0);
    EXPECT_EQ(mesh->GetCursorIndexAtPosition(rect, Vector2f(500, 52)), 2);
    // Below the last line the answer is the end of the text, 5, although an x one unit in would
    // fit index 4.
    EXPECT_EQ(mesh->GetCursorIndexAtPosition(rect, Vector2f(101, 300)), 5);
    EXPECT_EQ(mesh->GetCursorPosition(rect, -1), Vector2f(100, 50));
    // Index 99 clamps to the end of the text: 2 units into the second line, so (102, 60).
    EXPECT_EQ(mesh->GetCursorPosition(rect, 99), Vector2f(102, 60));
}

TEST_F(GUITextLayout, CacheFindsEntriesAndDropsIdleOnes)
{
    Owned<Font> font = LayoutFont(10);
    GUITextMesh* first = Layout(*font, "ab", 4, 0);
    EXPECT_EQ(Layout(*font, "ab", 9, 0), first); // 9 matches any alignment
    EXPECT_NE(Layout(*font, "ab", 0, 0), first);
    GUITextMesh* any = Layout(*font, "cd", 9, 0);
    EXPECT_EQ(any->GetExtents().x, 0); // a new entry made with 9 is left aligned
    // "ab" with 4, "ab" with 0 and "cd" with 9; the lookup of "ab" with 9 added nothing.
    EXPECT_EQ(GUITextMeshCache::GetEntryCount(), 3);

    first->lastUsedFrame = 100;
    // Of the pointers above, only first may be used after this call.
    GUITextMeshCache::ExpireUnused(101);
    // The two entries never used since creation (frame 0) went at the first upkeep past frame 5.
    EXPECT_EQ(GUITextMeshCache::GetEntryCount(), 1);
    // Last used at frame 100, the entry survives through frame 105, 5 frames idle, and goes at
    // 106.
    for (int frame = 102; frame <= 105; ++frame)
        GUITextMeshCache::ExpireUnused(frame);
    EXPECT_EQ(GUITextMeshCache::GetEntryCount(), 1);
    GUITextMeshCache::ExpireUnused(106);
    EXPECT_EQ(GUITextMeshCache::GetEntryCount(), 0);
}

TEST(TextMesh, BuildsItsMeshWithTheTenthScaleOfListedFonts)
{
    Owned<Font> font = Make<Font>();
    FillTestFont(*font, {{'a', 10}, {' ', 5}});
    Owned<TextMesh> text = Make<TextMesh>();
    text->SetFont(font.get());
    text->SetText("a");
    Mesh* mesh = text->GetMesh();
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->GetVertexCount(), 4);
    EXPECT_FLOAT_EQ(mesh->GetVertices()[1].x - mesh->GetVertices()[0].x, 1.0f);
    EXPECT_EQ(mesh->GetIndexCount(), 6);
    // Tab stops every 4 spaces of 5 units at a tenth: 2 units.
    text->SetText("\ta");
    // Vertex 4 is the first of 'a', as the tab has vertices 0 to 3. The mesh is not fetched again,
    // so the test relies on SetText rebuilding the same Mesh.
    EXPECT_FLOAT_EQ(mesh->GetVertices()[4].x, 2.0f);
}

TEST(TextMesh, RefusesTextLongerThanAMeshHolds)
{
    Owned<Font> font = Make<Font>();
    FillTestFont(*font, {{'a', 10}});
    Owned<TextMesh> text = Make<TextMesh>();
    text->SetFont(font.get());
    LogCapture log;
    // At 4 vertices per character, 16250 characters give exactly 65000; one more is refused and
    // leaves the mesh empty. The shorter text afterwards shows that a refusal does not block later
    // ones.
    text->SetText(std::string(16251, 'a'));
    EXPECT_TRUE(log.Contains("too long for a text mesh"));
    EXPECT_EQ(text->GetMesh()->GetVertexCount(), 0);
    text->SetText(std::string(16250, 'a'));
    EXPECT_EQ(text->GetMesh()->GetVertexCount(), 65000);
}
} // namespace
