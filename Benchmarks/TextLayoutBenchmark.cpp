// Laying out 1,000 characters (20 lines, centred, anchored in the middle) and writing their quads with the
// text mesh builder, beside a plain loop that writes the same quads from a table of glyph rectangles. The
// counter "ratio" is the baseline's time over the builder's (1 is parity, smaller is slower).

#include "Benchmarks/BenchmarkSupport.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Misc/TextGenerator.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
// Compares TextMeshGenerator with a bare quad writer on the same text and glyph metrics. MakeFont
// builds a synthetic font in code and MakeText a fixed string; the benchmark hands both to the
// generator and copies the font's glyphs into a table for PlainQuads. The plain loop is timed
// first, then Generate runs in the measured loop and overwrites the same vertex and index buffers.
constexpr int kCharacters = 1000;
constexpr int kLineLength = 50;

Font* MakeFont()
{
    // The classes have to be registered before Produce can create an object by its class ID.
    Object::InitializeAllClasses();
    Font* font = static_cast<Font*>(Object::Produce(ClassID(Font)));
    font->SetGridFont(false);
    font->SetLineSpacing(16);
    for (int code = 32; code < 127; ++code)
    {
        CharacterInfo info;
        info.index = code;
        // Widths run from 6 to 10. For 'a' (97) the width is 6 + 2 = 8 and the advance 9, which
        // leaves a gap of one unit between glyphs.
        const float width = static_cast<float>(6 + code % 5);
        // The atlas is a grid of 16 columns and 8 rows, and code / 16 is a whole-number division
        // that picks the row. Code 97 falls in column 1, row 6, at (0.0625, 0.75).
        info.uv = Rectf((code % 16) / 16.0f, (code / 16) / 8.0f, 1 / 16.0f, 1 / 8.0f);
        info.vert = Rectf(0, -2, width, -12);
        info.width = width + 1;
        font->GetCharacterRects().push_back(info);
    }
    font->AwakeAfterLoad(1);
    return font;
}

std::string MakeText()
{
    std::string text;
    // Every fiftieth character is a line break, the last one included, which leaves 980 letters
    // and 20 breaks. The step of 7 shares no factor with 26, so the letters go through the whole
    // alphabet before repeating.
    for (int i = 0; i < kCharacters; ++i)
        text += (i + 1) % kLineLength == 0 ? '\n' : static_cast<char>('a' + (i * 7) % 26);
    return text;
}

/// The same quads from precomputed rectangles and advances, line by line without measuring.
void PlainQuads(const std::vector<uint16_t>& text, const std::vector<CharacterInfo>& glyphs,
                TextVertex* vertices, uint16_t* indices)
{
    float x = 0, y = 0;
    int indexCount = 0;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const uint16_t c = text[i];
        TextVertex* v = vertices + 4 * i;
        if (c == '\n')
        {
            y -= 16;
            x = 0;
            // A line break still fills its four vertices, all at one point, so character i stays
            // at vertex 4 * i. It writes no indices.
            for (int k = 0; k < 4; ++k)
                v[k] = {x, y, 0, 0, 0};
            continue;
        }
        const CharacterInfo& g = glyphs[c];
        // The glyph's height is negative, so the first two corners are the upper ones: 'a' at the
        // origin spans y from -2 down to -14.
        v[0] = {x + g.vert.x, y + g.vert.y, 0, g.uv.x, g.uv.y + g.uv.height};
        v[1] = {x + g.vert.x + g.vert.width, y + g.vert.y, 0, g.uv.x + g.uv.width, g.uv.y + g.uv.height};
        v[2] = {x + g.vert.x + g.vert.width, y + g.vert.y + g.vert.height, 0, g.uv.x + g.uv.width, g.uv.y};
        v[3] = {x + g.vert.x, y + g.vert.y + g.vert.height, 0, g.uv.x, g.uv.y};
        // Indices are 16 bits wide, which is enough for 16,384 characters; the last one here
        // starts at vertex 3996.
        const uint16_t base = static_cast<uint16_t>(4 * i);
        const uint16_t quad[6] = {1, 2, 0, 2, 3, 0};
        for (uint16_t q : quad)
            indices[indexCount++] = static_cast<uint16_t>(base + q);
        x += g.width;
    }
}

void BM_LayoutAndMesh1000Characters(benchmark::State& state)
{
    Font* font = MakeFont();
    TextMeshGenerator generator;
    generator.SetFont(font);
    generator.SetText(MakeText());
    generator.lineSpacing = 1;
    generator.anchor = 4;
    generator.alignment = 1;
    std::vector<TextVertex> vertices(4 * generator.text.size());
    std::vector<uint16_t> indices(6 * generator.text.size());

    // Indexed directly by character code, so it needs 128 slots to cover codes up to 126; codes
    // without a glyph keep a default entry.
    std::vector<CharacterInfo> glyphs(128);
    for (const CharacterInfo& info : font->GetCharacterRects())
        glyphs[info.index] = info;
    const double baseline = BenchmarkSupport::FastestSeconds(
        [&]
        {
            PlainQuads(generator.text, glyphs, vertices.data(), indices.data());
            benchmark::DoNotOptimize(vertices.data());
            benchmark::ClobberMemory();
        },
        200);

    for (auto _ : state)
    {
        int vertexCount = 0, indexCount = 0;
        AABB bounds;
        generator.Generate(vertices.data(), indices.data(), vertexCount, indexCount, bounds);
        benchmark::DoNotOptimize(vertices.data());
        benchmark::ClobberMemory();
    }
    state.counters["ratio"] = BenchmarkSupport::Ratio(baseline);
    state.counters["characters"] = static_cast<double>(generator.text.size());
    DeleteObject(font);
}
BENCHMARK(BM_LayoutAndMesh1000Characters);
} // namespace
