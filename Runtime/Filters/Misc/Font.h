#pragma once
// Font: a bitmap font whose glyphs are rectangles of one texture. A grid font cuts its texture into equal
// cells, one character per cell in code order; any other font lists its glyphs one by one. The text
// builders (TextGenerator.h) ask it for glyph rectangles, advances and line height.

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Serialize/SerializationTypes.h"

#include <utility>
#include <vector>

class Texture;
namespace Zelvo
{
class Material;
}

/// One glyph: its texture rectangle (0..1, y up), its quad relative to the pen (font units, the height
/// normally negative) and its advance.
struct CharacterInfo
{
    int index = -1;
    Rectf uv;
    Rectf vert;
    float width = 0.0f;

    static const char* GetTypeString() { return "CharacterInfo"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(index, "index");
        transfer.Transfer(uv, "uv");
        transfer.Transfer(vert, "vert");
        if (transfer.IsCurrentVersion())
            transfer.Transfer(width, "width");
        else
            width = vert.width;
    }
};

class Font : public NamedObject
{
    DECLARE_OBJECT_CLASS(Font, NamedObject)
    DECLARE_OBJECT_SERIALIZE(Font)
public:
    using KerningKey = std::pair<UInt16, UInt16>;
    using KerningValues = std::vector<std::pair<KerningKey, float>>;

    explicit Font(int mode);

    void AwakeAfterLoad(int mode) override;
    void Reset() override;

    int GetCharacterIndex(int code) const;
    void GetCharacterRenderInfo(int code, Rectf& vert, Rectf& uv) const;
    float GetCharacterAdvance(int code) const;
    bool HasCharacter(int code) const;
    float GetTabSpaceWidth() const;
    float GetPixelScale() const;
    /// Rebuilds the per-index lookup tables from the listed glyphs.
    void CacheCharacterRects();
    /// The extra advance of the pair (previous, next), or false when the pair has none.
    bool FindKerning(UInt16 previous, UInt16 next, float& value) const;

    float GetLineSpacing() const { return m_LineSpacing; }
    void SetLineSpacing(float spacing) { m_LineSpacing = spacing; }
    bool IsGridFont() const { return m_GridFont; }
    void SetGridFont(bool grid) { m_GridFont = grid; }
    PPtr<Texture> GetTexture() const { return m_Texture; }
    void SetTexture(PPtr<Texture> texture) { m_Texture = texture; }
    PPtr<Zelvo::Material> GetMaterial() const { return m_DefaultMaterial; }
    void SetMaterial(PPtr<Zelvo::Material> material) { m_DefaultMaterial = material; }
    const KerningValues& GetKerningValues() const { return m_KerningValues; }
    Vector2f GetHackedOffset() const { return m_HackedOffset; }
    void SetHackedOffset(const Vector2f& offset) { m_HackedOffset = offset; }

    // What the font tool and tests fill in before AwakeAfterLoad.
    std::vector<CharacterInfo>& GetCharacterRects() { return m_CharacterRects; }
    void SetKerningValues(KerningValues values);
    void SetGridCells(int countX, int countY)
    {
        m_FontCountX = countX;
        m_FontCountY = countY;
    }
    void SetAsciiStartOffset(int offset) { m_AsciiStartOffset = offset; }
    void SetKerning(float kerning) { m_Kerning = kerning; }
    void SetConvertCase(int convertCase) { m_ConvertCase = convertCase; }
    std::vector<std::pair<int, float>>& GetPerCharacterKerning() { return m_PerCharacterKerning; }

private:
    const CharacterInfo* FindCharacter(int index) const;

    int m_AsciiStartOffset;
    int m_FontCountX;
    int m_FontCountY;
    float m_Kerning;
    float m_LineSpacing;
    std::vector<std::pair<int, float>> m_PerCharacterKerning;
    int m_ConvertCase;
    PPtr<Zelvo::Material> m_DefaultMaterial;
    std::vector<CharacterInfo> m_CharacterRects;
    PPtr<Texture> m_Texture;
    KerningValues m_KerningValues;
    bool m_GridFont = true;

    std::vector<CharacterInfo> m_AsciiCharacters;
    std::vector<CharacterInfo> m_ExtendedCharacters;
    std::vector<std::pair<int, float>> m_CharacterKerningTable;
    Vector2f m_HackedOffset{0.0f, 0.0f};
};

/// The built-in font ("Arial Rounded Bold.ttf" among the built-in resources), looked up on first need and
/// kept; null (and tried again at the next call) while it cannot be loaded.
Font* GetBuiltinFont();
/// The referenced font when it resolves, else the built-in font (the fallback of every text component).
Font* GetFontOrBuiltin(const PPtr<Font>& font);
