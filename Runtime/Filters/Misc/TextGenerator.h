#pragma once
// The two text builders. TextMeshGenerator lays text out in font units scaled by a character size, placed
// by one of nine anchors, for text meshes and GUI texts, writing quads into buffers its caller provides.
// GUITextMesh lays text out in whole pixels with word wrap for GUI styles; its layouts live in
// GUITextMeshCache, found again by their inputs and freed once idle for more than 5 frames.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"

#include <cstdint>
#include <string>
#include <vector>

class Font;
class Mesh;

/// Half away from zero, as all text and GUI pixel placement rounds.
inline float RoundHalfAwayFromZero(float x)
{
    return x > 0.0f ? static_cast<float>(static_cast<int>(x + 0.5f))
                    : static_cast<float>(static_cast<int>(x - 0.5f));
}

/// One output vertex of TextMeshGenerator.
struct TextVertex
{
    float x, y, z;
    float u, v;
};
static_assert(sizeof(TextVertex) == 20);

/// Units of 16-bit-indexed text: every unit takes four vertices.
constexpr int kMaxIndexableTextUnits = 16383;

struct TextMeshGenerator
{
    float offsetZ = 0.0f;
    int16_t alignment = 0;
    int16_t anchor = 0;
    float characterSize = 1.0f;
    float lineSpacing = 0.0f;
    float tabSize = 0.0f;
    bool pixelCorrect = false;
    std::vector<uint16_t> text;

    void SetFont(Font* font);
    /// The font, else the built-in font (null when neither exists).
    Font* GetFont() const;
    /// The text of a GUI text or text mesh, which comes from its data file: damaged parts read as U+FFFD and
    /// are said once for the owner (ConvertOutsideTextToUTF16).
    void SetText(const std::string& utf8, const char* what = "The text of the text mesh",
                 const std::string& owner = std::string());

    float NextTabStop(float x) const;
    /// Width of the line starting at start, and where the next line starts.
    float MeasureLine(int start, int& nextStart) const;
    /// Writes 4 vertices per unit and 6 indices per visible character; the buffers must hold that many.
    void Generate(TextVertex* vertices, uint16_t* indices, int& vertexCount, int& indexCount,
                  AABB& bounds) const;
    void GetTextRect(AABB& bounds) const;

private:
    struct Block
    {
        float x0 = 0, y0 = 0, widest = 0, lineHeight = 0, height = 0;
        std::vector<float> lineWidths;
    };
    Block Measure(Font& font) const;
    float MeasureLine(const Font& font, int start, int& nextStart) const;

    PPtr<Font> m_Font;
};

struct VertexChannelBindings;

class GUITextMesh
{
public:
    GUITextMesh(const std::vector<uint16_t>& text, Font* font, int alignment, float wrapWidth, float tabSize);
    ~GUITextMesh();
    GUITextMesh(const GUITextMesh&) = delete;
    GUITextMesh& operator=(const GUITextMesh&) = delete;

    Vector2f GetAlignedOrigin(const Rectf& rect) const;
    int GetCursorIndexAtPosition(const Rectf& rect, Vector2f point) const;
    Vector2f GetCursorPosition(const Rectf& rect, int index) const;
    /// The entry's font, else the built-in font (also once the entry's font is gone).
    Font* GetFont() const;
    Mesh* GetMesh() const;
    void Touch();
    /// Draws the layout with the current matrices and the pass set last (whose vertex inputs `channels`
    /// maps) through the device's dynamic buffer, and marks it used this frame, so that a label drawn
    /// every frame keeps its layout.
    void Render(const VertexChannelBindings& channels);

    const Rectf& GetExtents() const { return m_Extents; }
    const std::vector<Vector2f>& GetCursorPositions() const { return m_CursorPositions; }
    const std::vector<Vector3f>& GetVertices() const { return m_Vertices; }
    const std::vector<Vector2f>& GetUVs() const { return m_UVs; }
    /// Six per visible character, into GetVertices.
    const std::vector<uint16_t>& GetIndices() const { return m_Indices; }

    bool Matches(const std::vector<uint16_t>& text, Font* font, int alignment, float wrapWidth,
                 float tabSize) const;
    int lastUsedFrame = 0;

private:
    void Generate();
    void AlignLine(float width, int first, int last);
    void OffsetCharacters(int first, int last, float dx, float dy);

    float m_WrapWidth;
    int m_Alignment;
    float m_TabSize;
    PPtr<Font> m_Font;
    Rectf m_Extents;
    std::vector<uint16_t> m_Text;
    PPtr<Mesh> m_Mesh;
    std::vector<Vector2f> m_CursorPositions;
    std::vector<Vector3f> m_Vertices;
    std::vector<Vector2f> m_UVs;
    std::vector<uint16_t> m_Indices;
};

namespace GUITextMeshCache
{
/// Never null. Alignment 9 matches an entry of any alignment.
GUITextMesh* Get(const std::vector<uint16_t>& text, Font* font, int alignment, float wrapWidth,
                 float tabSize);
/// Frees the entries unused for more than 5 frames; the player loop calls it once per frame.
void ExpireUnused();
void ExpireUnused(int frameCount);
/// Frees every entry (after a scene load).
void Clear();
int GetEntryCount();
/// Layouts made since start (each miss of Get makes one).
int GetLayoutCount();
} // namespace GUITextMeshCache
