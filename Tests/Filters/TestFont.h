#pragma once
// A small font for layout tests: glyphs of chosen advances whose quads are as wide as their advance and one
// unit tall, hanging below the pen.
#include "Runtime/Filters/Misc/Font.h"

#include <initializer_list>
#include <utility>

struct TestGlyph
{
    int code;
    float advance;
};

inline void FillTestFont(Font& font, std::initializer_list<TestGlyph> glyphs, float lineSpacing = 1.0f)
{
    font.SetGridFont(false);
    font.SetLineSpacing(lineSpacing);
    for (const TestGlyph& g : glyphs)
    {
        CharacterInfo info;
        info.index = g.code;
        info.uv = Rectf(0.0f, 0.0f, 0.5f, 0.5f);
        info.vert = Rectf(0.0f, 0.0f, g.advance, -1.0f);
        info.width = g.advance;
        font.GetCharacterRects().push_back(info);
    }
    font.AwakeAfterLoad(1);
}
