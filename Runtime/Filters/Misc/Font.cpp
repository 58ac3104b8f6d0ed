/*
 * Maps character codes to glyph rectangles, advances and kerning for text drawing. Lookups first
 * turn a code into an index through GetCharacterIndex, then either compute a cell of a regular
 * grid or search the character tables, depending on m_GridFont. AwakeAfterLoad derives those
 * tables from the serialized data, so it has to run after loading before lookups reflect that
 * data. The searched tables are kept sorted by key, since they are read by binary search.
 */
#include "Runtime/Filters/Misc/Font.h"

#include "Runtime/Filters/Misc/TextMesh.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <map>

IMPLEMENT_OBJECT_CLASS(Font);
IMPLEMENT_OBJECT_SERIALIZE(Font)

namespace
{
constexpr int kAsciiCount = 256;
constexpr UInt32 kHiddenInInspector = 1;

bool ByIndex(const CharacterInfo& a, int index)
{
    return a.index < index;
}

// A code or stored kerning entry less the stored start offset: both come from data, so the difference is
// taken wide and held at the ends of the int range, past every character.
int OffsetIndex(int code, int offset)
{
    const int64_t index = static_cast<int64_t>(code) - offset;
    return static_cast<int>(std::clamp<int64_t>(index, INT_MIN, INT_MAX));
}
} // namespace

Font::Font(int mode) : NamedObject(mode)
{
    // Sizing the table here keeps direct indexing in FindCharacter within bounds even before
    // CacheCharacterRects has run.
    m_AsciiCharacters.resize(kAsciiCount);
    Reset();
}

void Font::Reset()
{
    Super::Reset();
    m_AsciiStartOffset = 0;
    m_FontCountX = 16;
    m_FontCountY = 16;
    m_Kerning = 1.0f;
    m_LineSpacing = 0.1f;
    m_ConvertCase = 0;
}

template <class TransferFunction>
void Font::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_AsciiStartOffset, "m_AsciiStartOffset");
    transfer.Transfer(m_FontCountX, "m_FontCountX");
    transfer.Transfer(m_FontCountY, "m_FontCountY");
    transfer.Transfer(m_Kerning, "m_Kerning");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_PerCharacterKerning, "m_PerCharacterKerning");
    transfer.Transfer(m_ConvertCase, "m_ConvertCase");
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
    transfer.Transfer(m_CharacterRects, "m_CharacterRects", kHiddenInInspector);
    transfer.Transfer(m_Texture, "m_Texture", kHiddenInInspector);
    // Stored as a map; held as its entries sorted by key, so a file with unsorted or repeated keys still
    // gives a table that binary searches work on.
    std::map<KerningKey, float> kerning;
    if constexpr (!TransferFunction::IsReading())
        kerning.insert(m_KerningValues.begin(), m_KerningValues.end());
    transfer.Transfer(kerning, "m_KerningValues", kHiddenInInspector);
    if constexpr (TransferFunction::IsReading())
        m_KerningValues.assign(kerning.begin(), kerning.end());
    transfer.Transfer(m_GridFont, "m_GridFont", kHiddenInInspector);
    // Version 1 data holds a line spacing one lower, so a stored 0.1 becomes 1.1.
    if (transfer.IsVersion(1))
        m_LineSpacing += 1.0f;
}

void Font::SetKerningValues(KerningValues values)
{
    // Going through a map sorts the entries for FindKerning and drops repeated keys, of which the
    // first is kept.
    std::map<KerningKey, float> sorted(values.begin(), values.end());
    m_KerningValues.assign(sorted.begin(), sorted.end());
}

void Font::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    m_CharacterKerningTable.clear();
    for (const std::pair<int, float>& entry : m_PerCharacterKerning)
    {
        // The table is keyed by index, like the lookups: code 65 with a start offset of 32 is
        // stored under 33. When two entries share an index, the first one stays.
        const int index = OffsetIndex(entry.first, m_AsciiStartOffset);
        auto it = std::lower_bound(m_CharacterKerningTable.begin(), m_CharacterKerningTable.end(), index,
                                   [](const std::pair<int, float>& e, int i) { return e.first < i; });
        if (it == m_CharacterKerningTable.end() || it->first != index)
            m_CharacterKerningTable.insert(it, {index, entry.second});
    }
    CacheCharacterRects();
    if ((mode & 1) == 0)
        RebuildAllTextMeshes();
}

// Splits the rectangles into a directly indexed table for 0 to 255 and a sorted one for higher
// indices. Both hold copies, so changes to m_CharacterRects show only after another call.
void Font::CacheCharacterRects()
{
    m_AsciiCharacters.assign(kAsciiCount, CharacterInfo());
    // An index of -1 marks a slot that no rectangle has filled.
    for (CharacterInfo& unused : m_AsciiCharacters)
        unused.index = -1;
    m_ExtendedCharacters.clear();
    for (size_t p = 0; p < m_CharacterRects.size(); ++p)
    {
        CharacterInfo& info = m_CharacterRects[p];
        // An entry without an index takes its position in the list, so the third becomes 2. The
        // reference writes this into m_CharacterRects itself.
        if (info.index == -1)
            info.index = static_cast<int>(p);
        if (info.index > 255)
        {
            auto it = std::lower_bound(m_ExtendedCharacters.begin(), m_ExtendedCharacters.end(), info.index,
                                       &ByIndex);
            // Above 255 the first of two equal indices wins, whereas in the direct table below the
            // last one does. Negative indices other than -1 land in neither.
            if (it == m_ExtendedCharacters.end() || it->index != info.index)
                m_ExtendedCharacters.insert(it, info);
        }
        else if (info.index >= 0)
            m_AsciiCharacters[info.index] = info;
    }
}

int Font::GetCharacterIndex(int code) const
{
    if (m_ConvertCase == 1 || m_ConvertCase == 2)
    {
        // Case conversion works on the low byte, read as signed, and changes only ASCII letters:
        // with mode 1, 'b' (98) becomes 'B' (66). The start offset is taken off afterwards.
        code = static_cast<signed char>(code & 0xFF);
        if (m_ConvertCase == 1 && code >= 'a' && code <= 'z')
            code -= 'a' - 'A';
        else if (m_ConvertCase == 2 && code >= 'A' && code <= 'Z')
            code += 'a' - 'A';
    }
    return OffsetIndex(code, m_AsciiStartOffset);
}

// Any index from 0 to 255 yields a non-null slot, filled or not, so callers there must look at its
// contents. The pointer refers into the tables and lasts only until they are rebuilt.
const CharacterInfo* Font::FindCharacter(int index) const
{
    if (index < 0)
        return nullptr;
    if (index < kAsciiCount)
        return &m_AsciiCharacters[index];
    auto it = std::lower_bound(m_ExtendedCharacters.begin(), m_ExtendedCharacters.end(), index, &ByIndex);
    return it != m_ExtendedCharacters.end() && it->index == index ? &*it : nullptr;
}

void Font::GetCharacterRenderInfo(int code, Rectf& vert, Rectf& uv) const
{
    const int index = GetCharacterIndex(code);
    if (m_GridFont)
    {
        // A grid without cells has no glyphs rather than dividing by zero.
        if (m_FontCountX <= 0 || m_FontCountY <= 0)
        {
            vert = uv = Rectf();
            return;
        }
        vert = Rectf(0.0f, 0.0f, 1.0f, -1.0f);
        // In a 16 by 16 grid, index 33 falls in column 1 and row 2, giving left 0.0625, right
        // 0.125, top 0.875 and bottom 0.8125. Rows count down from the top of the texture, hence
        // the subtraction from 1.
        const SInt16 column = static_cast<SInt16>(index % m_FontCountX);
        const SInt16 row = static_cast<SInt16>(index / m_FontCountX);
        const float left = static_cast<float>(column) / m_FontCountX;
        const float right = static_cast<float>(column + 1) / m_FontCountX;
        const float top = 1.0f - static_cast<float>(row) / m_FontCountY;
        const float bottom = 1.0f - static_cast<float>(row + 1) / m_FontCountY;
        uv = Rectf(left, bottom, right - left, top - bottom);
        return;
    }
    if (const CharacterInfo* info = FindCharacter(index))
    {
        vert = info->vert;
        uv = info->uv;
        return;
    }
    vert = uv = Rectf();
}

// In a grid font the advance is m_Kerning, scaled by the character's own factor if it has one.
// Otherwise it is the glyph's width times m_Kerning, and 0 for a character that is not found.
float Font::GetCharacterAdvance(int code) const
{
    const int index = GetCharacterIndex(code);
    if (m_GridFont)
    {
        auto it = std::lower_bound(m_CharacterKerningTable.begin(), m_CharacterKerningTable.end(), index,
                                   [](const std::pair<int, float>& e, int i) { return e.first < i; });
        if (it != m_CharacterKerningTable.end() && it->first == index)
            return m_Kerning * it->second;
        return m_Kerning;
    }
    const CharacterInfo* info = FindCharacter(index);
    return info != nullptr ? info->width * m_Kerning : 0.0f;
}

bool Font::HasCharacter(int code) const
{
    const int index = GetCharacterIndex(code);
    // The product is taken in 64 bits so that large serialized cell counts do not overflow.
    if (m_GridFont)
        return index < static_cast<int64_t>(m_FontCountX) * m_FontCountY;
    // Above 255 being in the table is enough. Lower slots always exist, so there a nonzero width
    // tells a real character from an empty slot.
    if (index > 255)
        return FindCharacter(index) != nullptr;
    const CharacterInfo* info = FindCharacter(index);
    return info != nullptr && info->width != 0.0f;
}

float Font::GetTabSpaceWidth() const
{
    // Code 9 is the tab and 32 the space: a grid font uses the tab's own advance, other fonts that
    // of a space.
    return GetCharacterAdvance(m_GridFont ? 9 : 32);
}

float Font::GetPixelScale() const
{
    Texture* texture = m_Texture;
    if (texture == nullptr)
    {
        // Without a texture of its own the font falls back to its default material's main texture.
        // The cast gives null if the ID names some other kind of object.
        if (Zelvo::Material* material = m_DefaultMaterial)
        {
            static FastPropertyName mainTex("_MainTex");
            texture = dynamic_cast<Texture*>(Object::LookupInstanceID(material->GetTexture(mainTex.index)));
        }
    }
    if (texture == nullptr)
    {
        ZELVO_LOG("Unable to find texture for font", kLogError, GetInstanceID());
        return 1.0f;
    }
    if (!m_GridFont || m_FontCountX <= 0)
        return 1.0f;
    // A texture 256 pixels wide with 16 columns has 16-pixel cells and gives a scale of 0.0625.
    const int cellWidth = texture->GetDataWidth() / m_FontCountX;
    // A texture narrower than one pixel per column draws a cell one pixel wide.
    return cellWidth > 0 ? 1.0f / static_cast<float>(cellWidth) : 1.0f;
}

bool Font::FindKerning(UInt16 previous, UInt16 next, float& value) const
{
    if (m_KerningValues.empty())
        return false;
    // The pair is ordered, so the kerning of A before V is separate from V before A. When no entry
    // matches, value is left as it was.
    const KerningKey key(previous, next);
    auto it = std::lower_bound(m_KerningValues.begin(), m_KerningValues.end(), key,
                               [](const std::pair<KerningKey, float>& e, const KerningKey& k)
                               { return e.first < k; });
    if (it == m_KerningValues.end() || it->first != key)
        return false;
    value = it->second;
    return true;
}

Font* GetBuiltinFont()
{
    static PPtr<Font> font;
    // The cached reference is resolved on each call, so the resource is requested again if it no
    // longer leads to a font.
    if (Font* found = font)
        return found;
    Font* loaded = GetBuiltinResource<Font>("Arial Rounded Bold.ttf", 15);
    font = PPtr<Font>(loaded);
    return loaded;
}

Font* GetFontOrBuiltin(const PPtr<Font>& font)
{
    if (Font* found = font)
        return found;
    return GetBuiltinFont();
}
