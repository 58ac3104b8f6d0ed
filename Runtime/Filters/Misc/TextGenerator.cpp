/*
 * Turns UTF-16 text and a font's glyph rectangles into quads, by two separate routes. The first
 * measures every line, places the whole block by its anchor with y pointing up, and then writes
 * vertices and indices into the caller's buffers. The second lays text out once with y pointing
 * down, wraps and aligns each line as it closes, and keeps the vertices, cursor positions and a
 * mesh for drawing and hit testing. Its layouts are owned by one shared list, searched by their
 * inputs; drawing an entry or finding it again renews its frame stamp, and a stale stamp gets it
 * freed. Both routes give each text unit four vertices, so unit i starts at vertex 4 * i.
 */
#include "Runtime/Filters/Misc/TextGenerator.h"
#include "Runtime/BaseClasses/HideFlags.h"

#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/GfxDevice/opengles/GLESVBO.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Utilities/UTF8.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
constexpr uint16_t kSpace = 32;
constexpr uint16_t kTab = 9;
constexpr uint16_t kLineFeed = 10;
// Counts the runs of GUITextMesh::Generate; nothing here resets it, so freeing entries does not
// lower it.
int gLayoutCount = 0;

// Gives 0 without a time manager, so layouts can be stamped before one exists.
int CurrentFrame()
{
    TimeManager* time = GetTimeManager();
    return time != nullptr ? time->GetFrameCount() : 0;
}
} // namespace

void TextMeshGenerator::SetFont(Font* font)
{
    m_Font = PPtr<Font>(font);
}

Font* TextMeshGenerator::GetFont() const
{
    return GetFontOrBuiltin(m_Font);
}

void TextMeshGenerator::SetText(const std::string& utf8, const char* what, const std::string& owner)
{
    ConvertOutsideTextToUTF16(utf8, text, what, owner);
}

// The result lies strictly beyond x when the tab size is positive, so a tab on a stop still moves:
// with size 4, x = 5 gives 8 and x = 8 gives 12. A size of zero or less leaves x alone, which also
// avoids the division by zero.
float TextMeshGenerator::NextTabStop(float x) const
{
    if (tabSize <= 0.0f)
        return x;
    return (std::floor(x / tabSize) + 1.0f) * tabSize;
}

float TextMeshGenerator::MeasureLine(int start, int& nextStart) const
{
    Font* font = GetFont();
    if (font == nullptr)
    {
        // Still moves forward by one unit, so a caller walking the lines comes to an end without a
        // font.
        nextStart = start + 1;
        return 0.0f;
    }
    return MeasureLine(*font, start, nextStart);
}

// Advances are summed without the line feed and scaled by characterSize. With advances of 10 for
// letters and 5 for a space, "a b" measures 25, and so does "a b" followed by spaces.
float TextMeshGenerator::MeasureLine(const Font& font, int start, int& nextStart) const
{
    const int length = static_cast<int>(text.size());
    if (start >= length || text[start] == kLineFeed)
    {
        // An empty line consists of its line feed alone, so the next line starts one unit on.
        nextStart = start + 1;
        return 0.0f;
    }
    float width = 0.0f;
    // The pen runs ahead of the width over whitespace; only a visible character after it counts it in.
    float pen = 0.0f;
    int i = start;
    for (; i < length && text[i] != kLineFeed; ++i)
    {
        const uint16_t c = text[i];
        if (c == kSpace)
            pen += font.GetCharacterAdvance(c) * characterSize;
        else if (c == kTab)
            pen = NextTabStop(pen);
        else
        {
            pen += font.GetCharacterAdvance(c) * characterSize;
            width = pen;
        }
    }
    // Steps over the line feed. On the last line this gives length + 1, so callers must test with
    // start < length and not for equality.
    nextStart = i + 1;
    return width;
}

// Finds the block's size and its top left corner relative to the anchor point. A line feed that
// ends the text opens no further line: "a" plus a line feed counts one line, and a second line
// feed makes it two. Empty text has no lines and zero size.
TextMeshGenerator::Block TextMeshGenerator::Measure(Font& font) const
{
    Block block;
    const int length = static_cast<int>(text.size());
    int lines = 0;
    for (int start = 0; start < length;)
    {
        int next = 0;
        block.lineWidths.push_back(MeasureLine(font, start, next));
        block.widest = std::max(block.widest, block.lineWidths.back());
        start = next;
        ++lines;
    }
    block.lineHeight = lineSpacing * font.GetLineSpacing() * characterSize;
    block.height = block.lineHeight * lines;
    // Anchors 0 to 8 run row by row: anchor % 3 is the column (left, centre, right) and anchor / 3
    // the row (upper, middle, lower). Anchor 5 is therefore right and middle, with x0 = -widest
    // and y0 = height / 2. Other values leave the corner at the origin, as anchor 0 does.
    switch (anchor)
    {
    case 1:
    case 4:
    case 7:
        block.x0 = -block.widest / 2;
        break;
    case 2:
    case 5:
    case 8:
        block.x0 = -block.widest;
        break;
    default:
        break;
    }
    // With y up, y0 is the top edge, so a lower anchor lifts the top by the full height and the
    // block's bottom rests at 0.
    if (anchor >= 3 && anchor <= 5)
        block.y0 = block.height / 2;
    else if (anchor >= 6 && anchor <= 8)
        block.y0 = block.height;
    return block;
}

// Builds the same box as Generate without writing vertices. The box is flat in z and reaches down
// from y0 by the height.
void TextMeshGenerator::GetTextRect(AABB& bounds) const
{
    Font* font = GetFont();
    if (font == nullptr)
    {
        bounds = AABB(Vector3f(0, 0, offsetZ), Vector3f::zero);
        return;
    }
    const Block b = Measure(*font);
    MinMaxAABB box(Vector3f(b.x0, b.y0 - b.height, offsetZ), Vector3f(b.x0 + b.widest, b.y0, offsetZ));
    bounds = MinMaxAABBToAABB(box);
}

// Walks the text once with a pen that starts at the block's corner. The counts are outputs, set to
// zero first, so they are valid when there is no font.
void TextMeshGenerator::Generate(TextVertex* vertices, uint16_t* indices, int& vertexCount, int& indexCount,
                                 AABB& bounds) const
{
    vertexCount = 0;
    indexCount = 0;
    Font* font = GetFont();
    if (font == nullptr)
    {
        bounds = AABB(Vector3f(0, 0, offsetZ), Vector3f::zero);
        return;
    }
    const Block b = Measure(*font);
    bounds = MinMaxAABBToAABB(
        MinMaxAABB(Vector3f(b.x0, b.y0 - b.height, offsetZ), Vector3f(b.x0 + b.widest, b.y0, offsetZ)));
    // Snapping rounds positions to whole units and applies to fonts that are not grid fonts; a
    // grid font keeps its fractions even with pixelCorrect set.
    const bool snap = pixelCorrect && !font->IsGridFont();
    auto snapped = [snap](float v) { return snap ? RoundHalfAwayFromZero(v) : v; };
    // Whitespace gets four vertices at one point and no indices. It draws nothing, yet keeps the
    // vertices of later units at 4 * i.
    auto writeEmpty = [&](int i, float x, float y)
    {
        for (int k = 0; k < 4; ++k)
            vertices[4 * i + k] = {snapped(x), snapped(y), offsetZ, 0.0f, 0.0f};
    };

    float x = b.x0;
    float y = b.y0;
    bool newLine = true;
    size_t line = 0;
    const int length = static_cast<int>(text.size());
    for (int i = 0; i < length; ++i)
    {
        // The alignment shift is applied once per line, while x still stands at the block's left
        // edge. For a widest line of 100 and a line of 60, centring adds 20 and right alignment
        // adds 40.
        if (newLine)
        {
            // The widths measured for the block, in line order.
            const float width = line < b.lineWidths.size() ? b.lineWidths[line] : 0.0f;
            ++line;
            if (alignment == 1)
                x += (b.widest - width) / 2;
            else if (alignment == 2)
                x += b.widest - width;
            newLine = false;
        }
        const uint16_t c = text[i];
        if (c == kSpace)
        {
            writeEmpty(i, x, y);
            x += font->GetCharacterAdvance(c) * characterSize;
        }
        else if (c == kTab)
        {
            // Stops are counted from the block's left edge, so the anchor does not move them in
            // relation to the text.
            x = b.x0 + NextTabStop(x - b.x0);
            writeEmpty(i, x, y);
        }
        else if (c == kLineFeed)
        {
            // Down is negative here. The line feed's empty quad goes to the start of the next
            // line, not to the end of the one it closes.
            y -= b.lineHeight;
            writeEmpty(i, b.x0, y);
            newLine = true;
            x = b.x0;
        }
        else
        {
            Rectf vert, uv;
            font->GetCharacterRenderInfo(c, vert, uv);
            vert.x *= characterSize;
            vert.y *= characterSize;
            vert.width *= characterSize;
            vert.height *= characterSize;
            float kerning = 0.0f;
            // The pair's extra advance must move the pen before the quad is placed, since it sets
            // the gap in front of this glyph.
            if (i > 0 && font->FindKerning(text[i - 1], c, kerning))
                x += kerning * characterSize;
            const int base = 4 * i;
            // Corners go round from the vert.y edge to the edge at vert.y + vert.height. The first
            // edge takes the upper texture edge, uv.y + uv.height, because glyph heights are
            // normally negative and vert.y is then the top.
            vertices[base + 0] = {snapped(x + vert.x), snapped(y + vert.y), offsetZ, uv.x, uv.y + uv.height};
            vertices[base + 1] = {snapped(x + vert.x + vert.width), snapped(y + vert.y), offsetZ,
                                  uv.x + uv.width, uv.y + uv.height};
            vertices[base + 2] = {snapped(x + vert.x + vert.width), snapped(y + vert.y + vert.height),
                                  offsetZ, uv.x + uv.width, uv.y};
            vertices[base + 3] = {snapped(x + vert.x), snapped(y + vert.y + vert.height), offsetZ, uv.x,
                                  uv.y};
            const uint16_t quad[6] = {1, 2, 0, 2, 3, 0};
            // The 16-bit cast holds for unit indices up to 16383, whose last vertex is 4 * 16383 +
            // 3 = 65535; beyond that, indices would wrap round to earlier vertices.
            for (int k = 0; k < 6; ++k)
                indices[indexCount++] = static_cast<uint16_t>(base + quad[k]);
            x += font->GetCharacterAdvance(c) * characterSize;
            // When snapping, the pen itself is rounded after each glyph, so an advance of 7.4
            // starting from 0 gives pens at 7 and 14, not 7.4 and 14.8.
            x = snapped(x);
        }
        vertexCount += 4;
    }
}

GUITextMesh::GUITextMesh(const std::vector<uint16_t>& text, Font* font, int alignment, float wrapWidth,
                         float tabSize)
    : m_WrapWidth(wrapWidth), m_Alignment(alignment), m_TabSize(tabSize), m_Font(font), m_Text(text)
{
    Generate();
}

// The mesh made by Generate belongs to this layout and goes with it; there is none if it could not
// be produced.
GUITextMesh::~GUITextMesh()
{
    if (Mesh* mesh = m_Mesh)
        DeleteObject(mesh);
}

Font* GUITextMesh::GetFont() const
{
    return GetFontOrBuiltin(m_Font);
}

Mesh* GUITextMesh::GetMesh() const
{
    return m_Mesh;
}

void GUITextMesh::Touch()
{
    lastUsedFrame = CurrentFrame();
}

void GUITextMesh::Render(const VertexChannelBindings& channels)
{
    // Done before the early returns, so a layout with nothing to draw, such as one of spaces, is
    // also kept while it is in use.
    Touch();
    const int vertexCount = static_cast<int>(std::min(m_Vertices.size(), m_UVs.size()));
    const int indexCount = static_cast<int>(m_Indices.size());
    if (indexCount == 0 || gGfxDevice == nullptr)
        return;
    DynamicVBO& vbo = gGfxDevice->GetDynamicVBO();
    void* vertexData = nullptr;
    uint16_t* indexData = nullptr;
    constexpr int kTextChannels = (1 << kChannelVertex) | (1 << kChannelTexCoord0);
    // The order is fixed: get a chunk, fill both arrays, release it with the counts written, then
    // draw. If no chunk is available, the text is not drawn this time.
    if (!vbo.GetChunk(kTextChannels, vertexCount, indexCount, DynamicVBO::kIndexedTriangles, &vertexData,
                      &indexData))
        return;
    TextVertex* out = static_cast<TextVertex*>(vertexData);
    for (int i = 0; i < vertexCount; ++i)
        out[i] = TextVertex{m_Vertices[i].x, m_Vertices[i].y, m_Vertices[i].z, m_UVs[i].x, m_UVs[i].y};
    std::copy(m_Indices.begin(), m_Indices.end(), indexData);
    vbo.ReleaseChunk(vertexCount, indexCount);
    vbo.DrawChunk(channels);
}

// Fonts are compared by instance ID, with 0 for null, so the caller must resolve the fallback font
// first, as GUITextMeshCache::Get does. Widths must be exactly equal. The sizes are compared
// before the units because std::equal reads as many units from m_Text as text has.
bool GUITextMesh::Matches(const std::vector<uint16_t>& text, Font* font, int alignment, float wrapWidth,
                          float tabSize) const
{
    if (m_Font.GetInstanceID() != (font != nullptr ? font->GetInstanceID() : 0))
        return false;
    if (alignment != 9 && alignment != m_Alignment)
        return false;
    if (wrapWidth != m_WrapWidth || tabSize != m_TabSize || text.size() != m_Text.size())
        return false;
    return std::equal(text.begin(), text.end(), m_Text.begin());
}

// Both ends are included, and last < first moves nothing. Cursor positions move along with the
// vertices, otherwise hit testing would drift from the drawn text.
void GUITextMesh::OffsetCharacters(int first, int last, float dx, float dy)
{
    for (int i = first; i <= last; ++i)
    {
        for (int k = 0; k < 4; ++k)
        {
            m_Vertices[4 * i + k].x += dx;
            m_Vertices[4 * i + k].y += dy;
        }
        m_CursorPositions[i].x += dx;
        m_CursorPositions[i].y += dy;
    }
}

// Lines are laid out from x = 0 and then shifted so that 0 becomes their centre or right edge. The
// half width is rounded to stay on whole pixels: a width of 51 shifts by -26.
void GUITextMesh::AlignLine(float width, int first, int last)
{
    const int column = m_Alignment % 3;
    if (column == 1)
        OffsetCharacters(first, last, RoundHalfAwayFromZero(-width / 2), 0.0f);
    else if (column == 2)
        OffsetCharacters(first, last, -width, 0.0f);
}

// Places units left to right with y growing downwards. Words are placed on the current line first
// and moved down if they turn out not to fit, so wrapping needs no measuring pass.
void GUITextMesh::Generate()
{
    ++gLayoutCount;
    Font* font = GetFont();
    const int n = static_cast<int>(m_Text.size());
    // One extra unit is allotted for the line feed added at the end of the text.
    m_Vertices.assign(4 * n + 4, Vector3f::zero);
    std::vector<Vector2f>& uvs = m_UVs;
    uvs.assign(4 * n + 4, Vector2f());
    std::vector<UInt16>& indices = m_Indices;
    indices.clear();
    indices.reserve(6 * n);
    m_CursorPositions.assign(n + 1, Vector2f());
    const float h = font != nullptr ? RoundHalfAwayFromZero(font->GetLineSpacing()) : 0.0f;
    const bool wrap = m_WrapWidth > 0.0f;

    // lineWidth ends at the last visible character or tab stop, and pending holds the spaces after
    // it. runStart is where the latest run of spaces began, breakX where the current word begins,
    // and wordWidth the word's width so far.
    float x = 0, y = 0, lineWidth = 0, widest = 0, pending = 0, wordWidth = 0, runStart = 0, breakX = 0;
    // lastBreak is the index of the current word's first unit; lineStart is that of the line's
    // first unit.
    int lineStart = 0, lastBreak = 0;
    auto emptyQuad = [&](int i, float px, float py)
    {
        for (int k = 0; k < 4; ++k)
            m_Vertices[4 * i + k] = Vector3f(px, py, 0.0f);
    };
    for (int i = 0; i <= n; ++i)
    {
        // The added line feed at n closes the last line through the normal path and gives the
        // cursor a place after the last unit. Empty text thus still has one line of height h.
        const uint16_t c = i < n ? m_Text[i] : kLineFeed;
        m_CursorPositions[i] = Vector2f(x, y);
        if (c == kSpace)
        {
            emptyQuad(i, x, y);
            wordWidth = 0;
            lastBreak = i + 1;
            // The first space of a run records the end of the text before it; later spaces find
            // pending already above zero and leave it.
            if (pending == 0)
                runStart = x;
            const float advance = font != nullptr ? font->GetCharacterAdvance(c) : 0.0f;
            x += advance;
            pending += advance;
            breakX = x;
        }
        else if (c == kTab)
        {
            if (pending == 0)
                runStart = x;
            const float stop = m_TabSize > 0 ? (std::floor(x / m_TabSize) + 1) * m_TabSize : x;
            // A stop past the wrap width puts the tab at the first stop of a new line. With tab
            // size 40, width 70 and x = 50, the stop at 80 does not fit, so the pen goes to 40 one
            // line down.
            if (wrap && stop > m_WrapWidth)
            {
                y += h;
                AlignLine(lineWidth, lineStart, i - 1);
                widest = std::max(widest, lineWidth);
                x = m_TabSize;
                lineWidth = m_TabSize;
                lineStart = i + 1;
                emptyQuad(i, m_TabSize, y);
            }
            else
            {
                x = stop;
                lineWidth = stop;
                emptyQuad(i, x, y);
            }
            pending = 0;
            wordWidth = 0;
            breakX = x;
            lastBreak = i + 1;
        }
        else if (c == kLineFeed)
        {
            emptyQuad(i, x, y);
            y += h;
            // Includes the line feed itself, so the cursor at the end of the line shifts with it.
            // Trailing spaces are not in lineWidth and do not affect the alignment.
            AlignLine(lineWidth, lineStart, i);
            widest = std::max(widest, lineWidth);
            pending = 0;
            x = 0;
            lineWidth = 0;
            lineStart = lastBreak = i + 1;
        }
        else if (font != nullptr)
        {
            Rectf vert, uv;
            font->GetCharacterRenderInfo(c, vert, uv);
            const float a = RoundHalfAwayFromZero(font->GetCharacterAdvance(c));
            vert = Rectf(RoundHalfAwayFromZero(vert.x), RoundHalfAwayFromZero(vert.y),
                         RoundHalfAwayFromZero(vert.width), RoundHalfAwayFromZero(vert.height));
            float kerning = 0.0f;
            if (i > 0 && font->FindKerning(m_Text[i - 1], c, kerning))
                x += kerning;
            const int k = 4 * i;
            // Glyph rectangles have y up and this layout has y down, hence the subtraction.
            m_Vertices[k + 0] = Vector3f(x + vert.x, y - vert.y, 0);
            m_Vertices[k + 1] = Vector3f(x + vert.x + vert.width, y - vert.y, 0);
            m_Vertices[k + 2] = Vector3f(x + vert.x + vert.width, y - (vert.y + vert.height), 0);
            m_Vertices[k + 3] = Vector3f(x + vert.x, y - (vert.y + vert.height), 0);
            uvs[k + 0] = Vector2f(uv.x, uv.y + uv.height);
            uvs[k + 1] = Vector2f(uv.x + uv.width, uv.y + uv.height);
            uvs[k + 2] = Vector2f(uv.x + uv.width, uv.y);
            uvs[k + 3] = Vector2f(uv.x, uv.y);
            const int quad[6] = {1, 2, 0, 2, 3, 0};
            for (int q : quad)
                indices.push_back(static_cast<UInt16>(k + q));
            // Tested after the quad is written, so the current character moves with its word. With
            // width 50 and every advance 10, the "e" of "abc def" would end at 60: the first line
            // closes at width 30, "d" and "e" move left by 40 and down by h, and the pen continues
            // from 10.
            if (wrap && x + a > m_WrapWidth)
            {
                // The line holds no break, being one word wider than the wrap width, so it is cut
                // just before this character.
                if (lineStart == lastBreak)
                {
                    lastBreak = i;
                    wordWidth = 0;
                    breakX = runStart = x;
                }
                y += h;
                // The closed line must be aligned by its own range before lineStart changes.
                // runStart leaves out the spaces before the moved word.
                AlignLine(runStart, lineStart, lastBreak - 1);
                OffsetCharacters(lastBreak, i, -breakX, h);
                x -= breakX;
                widest = std::max(widest, lineWidth);
                lineWidth = wordWidth;
                lineStart = lastBreak;
                pending = 0;
                breakX = 0;
            }
            x += a;
            lineWidth += pending + a;
            wordWidth += a;
            pending = 0;
        }
    }
    const int column = m_Alignment % 3;
    const float roundedWidest = RoundHalfAwayFromZero(widest);
    // The lines were shifted around x = 0, so the rectangle starts at 0, at minus half the width
    // or at minus the width, to match the column. Its height is the number of lines times h.
    m_Extents = Rectf(column == 0   ? 0.0f
                      : column == 1 ? -RoundHalfAwayFromZero(widest / 2)
                                    : -roundedWidest,
                      0.0f, roundedWidest, y);

    Mesh* mesh = m_Mesh;
    if (mesh == nullptr)
    {
        mesh = static_cast<Mesh*>(Object::Produce(ClassID(Mesh)));
        // The vertex, index and cursor arrays are already filled here, so Render and the cursor
        // methods work without a mesh.
        if (mesh == nullptr)
            return;
        mesh->SetHideFlags(kHideFlagsHideAndDontSave);
        m_Mesh = PPtr<Mesh>(mesh);
    }
    else
        mesh->Clear();
    // Passes 4 * n vertices, leaving out the quad of the added line feed.
    mesh->SetVertices(m_Vertices.data(), 4 * n);
    mesh->SetUV(uvs.data(), 4 * n);
    mesh->SetSubMeshCount(1);
    mesh->SetIndices16(indices.data(), static_cast<int>(indices.size()), 0, false);
    mesh->SetChannelsDirty(true, true);
}

Vector2f GUITextMesh::GetAlignedOrigin(const Rectf& rect) const
{
    const int column = m_Alignment % 3;
    const int row = m_Alignment / 3;
    float x = column == 0 ? rect.x : column == 1 ? rect.x + rect.width / 2 : rect.x + rect.width;
    float y = row == 0   ? rect.y
              : row == 1 ? (rect.y + (rect.y + rect.height) - m_Extents.height) / 2
                         : rect.y + rect.height - m_Extents.height;
    Vector2f origin(RoundHalfAwayFromZero(x), RoundHalfAwayFromZero(y));
    if (Font* font = GetFont())
    {
        // Added after rounding, so the font's offset is applied exactly as set.
        origin.x += font->GetHackedOffset().x;
        origin.y += font->GetHackedOffset().y;
    }
    return origin;
}

// Binary search over the n + 1 cursor positions, which relies on their reading order: down the
// lines, and left to right within a line. A line covers y from its cursors' y up to, but not
// including, y + h.
int GUITextMesh::GetCursorIndexAtPosition(const Rectf& rect, Vector2f point) const
{
    const Vector2f origin = GetAlignedOrigin(rect);
    const Vector2f p(point.x - origin.x, point.y - origin.y);
    Font* font = GetFont();
    const float h = font != nullptr ? RoundHalfAwayFromZero(font->GetLineSpacing()) : 0.0f;
    const int n = static_cast<int>(m_Text.size());
    int lo = 0, hi = n;
    while (lo <= hi)
    {
        const int mid = (lo + hi) / 2;
        const Vector2f& c = m_CursorPositions[mid];
        if (p.y - h >= c.y)
            lo = mid + 1;
        else if (p.y < c.y)
            hi = mid - 1;
        else
        {
            // A cursor owns the span between the midpoints to its neighbours. With cursors at 0,
            // 10 and 20, x = 14 gives the middle one and x = 16 the last. A neighbour on another
            // line counts as very far off, so a point beside a line gets that line's first or last
            // cursor.
            const Vector2f& after = m_CursorPositions[mid < n ? mid + 1 : mid];
            const float nextX = after.y == c.y ? after.x : 10000.0f;
            if (p.x > (nextX + c.x) / 2)
            {
                lo = mid + 1;
                continue;
            }
            const Vector2f& before = m_CursorPositions[mid > 0 ? mid - 1 : 0];
            const float previousX = before.y == c.y ? before.x : -10000.0f;
            if (p.x >= (previousX + c.x) / 2)
                return mid;
            hi = mid - 1;
        }
    }
    // Reached when no cursor matched: a point above the text ends with hi at -1 and gives 0, one
    // below it gives n.
    return hi < 0 ? 0 : hi;
}

// The index is clamped to 0..n, where n is the place after the last unit.
Vector2f GUITextMesh::GetCursorPosition(const Rectf& rect, int index) const
{
    const int n = static_cast<int>(m_Text.size());
    const Vector2f& position = m_CursorPositions[std::clamp(index, 0, n)];
    const Vector2f origin = GetAlignedOrigin(rect);
    return Vector2f(position.x + origin.x, position.y + origin.y);
}

namespace
{
// Held through unique_ptr, so the pointers handed out by Get stay valid when the vector grows or
// other entries are erased.
std::vector<std::unique_ptr<GUITextMesh>>& Entries()
{
    static std::vector<std::unique_ptr<GUITextMesh>> entries;
    return entries;
}
} // namespace

// The result stays owned by the cache and must not be kept past the expiry or clearing that frees
// it. The null font is resolved first, so that null and the built-in font share entries.
GUITextMesh* GUITextMeshCache::Get(const std::vector<uint16_t>& text, Font* font, int alignment,
                                   float wrapWidth, float tabSize)
{
    if (font == nullptr)
        font = GetBuiltinFont();
    for (const std::unique_ptr<GUITextMesh>& entry : Entries())
    {
        if (entry->Matches(text, font, alignment, wrapWidth, tabSize))
        {
            entry->Touch();
            return entry.get();
        }
    }
    // A new entry needs a real alignment, since 9 / 3 would give row 3 and place the text at the
    // bottom; it is stored as 0, upper left.
    Entries().push_back(
        std::make_unique<GUITextMesh>(text, font, alignment == 9 ? 0 : alignment, wrapWidth, tabSize));
    return Entries().back().get();
}

void GUITextMeshCache::ExpireUnused()
{
    ExpireUnused(CurrentFrame());
}

void GUITextMeshCache::ExpireUnused(int frameCount)
{
    std::vector<std::unique_ptr<GUITextMesh>>& entries = Entries();
    // Runs from the back, so erasing an entry does not shift those still to be visited.
    for (size_t i = entries.size(); i-- > 0;)
    {
        // An entry last used in frame 10 is kept in frame 15 and freed in frame 16.
        if (frameCount - entries[i]->lastUsedFrame > 5)
            entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void GUITextMeshCache::Clear()
{
    std::vector<std::unique_ptr<GUITextMesh>>& entries = Entries();
    while (!entries.empty())
        entries.pop_back();
}

int GUITextMeshCache::GetLayoutCount()
{
    return gLayoutCount;
}

int GUITextMeshCache::GetEntryCount()
{
    return static_cast<int>(Entries().size());
}
