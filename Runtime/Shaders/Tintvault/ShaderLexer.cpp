/*
 * Turns shader text into tokens for a parser, one per call, from a stack of inputs where the
 * innermost text is read first. Each mode has its own keyword table, all built once and shared by
 * every lexer, so the same word can mean different things depending on what came before it. At
 * each position the scanner measures the common rule (name, number, string, property, single
 * character), looks for a keyword there and takes the longer, a tie going to the keyword. A
 * keyword may also change the mode for the next token. An input must be pushed before the first
 * token is asked for, and reaching its end does not pop it: the caller does that.
 */
#include "Runtime/Shaders/Tintvault/ShaderLexer.h"

#include "Runtime/Shaders/ShaderErrors.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <string_view>

namespace Tintvault
{
namespace
{
// What taking a keyword does to the mode in which the next token is scanned.
enum RuleAction
{
    kActionStay,
    kActionSwitch,
    // Remembers the rule's target as the mode to come back to, then waits for the matrix itself in
    // kModeMatrixStart.
    kActionMatrix,
    // Returns to the mode that kActionMatrix remembered, so one block mode serves matrices in both
    // general and texture text.
    kActionToSaved
};

// One keyword of one mode. Scan reads target for kActionSwitch and kActionMatrix only, while
// ScanWithoutCommonRules jumps to it whatever the action is.
struct KeywordRule
{
    std::string word;
    int type;
    int value;
    RuleAction action;
    LexerMode target;
};

using RuleList = std::vector<KeywordRule>;

// A byte belongs to at most one class, and 0 means neither, so "may continue a name" is simply a
// test for nonzero.
enum CharClass : unsigned char
{
    kCharNameStart = 1,
    kCharDigit = 2
};

// Filled at compile time. The underscore and '#' count as letters, which lets "#line" be read as a
// single name; bytes above 127 stay 0 and end a name.
constexpr std::array<unsigned char, 256> MakeCharClasses()
{
    std::array<unsigned char, 256> classes{};
    for (int c = 'a'; c <= 'z'; ++c)
        classes[static_cast<size_t>(c)] = kCharNameStart;
    for (int c = 'A'; c <= 'Z'; ++c)
        classes[static_cast<size_t>(c)] = kCharNameStart;
    classes['_'] = classes['#'] = kCharNameStart;
    for (int c = '0'; c <= '9'; ++c)
        classes[static_cast<size_t>(c)] = kCharDigit;
    return classes;
}

constexpr std::array<unsigned char, 256> kCharClasses = MakeCharClasses();

bool IsNameStart(char c)
{
    // The cast matters: where char is signed, a byte above 127 would otherwise become a negative
    // index.
    return kCharClasses[static_cast<unsigned char>(c)] == kCharNameStart;
}

bool IsNameChar(char c)
{
    return kCharClasses[static_cast<unsigned char>(c)] != 0;
}

bool IsDigit(char c)
{
    return kCharClasses[static_cast<unsigned char>(c)] == kCharDigit;
}

// ASCII only and independent of the locale, so table building and scanning fold a byte the same
// way.
char Lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Compares only the characters that word covers and does not look at what follows them. at must
// not exceed text.size(), because the subtraction is unsigned and would wrap.
bool MatchesIgnoreCase(const std::string& text, size_t at, std::string_view word)
{
    if (text.size() - at < word.size())
        return false;
    for (size_t i = 0; i < word.size(); ++i)
    {
        if (Lower(text[at + i]) != Lower(word[i]))
            return false;
    }
    return true;
}

// FNV-1a over the lower-cased bytes of a name.
const uint32_t kNameHashSeed = 2166136261u;

// One step of the hash. Build and MatchCommonLength must both start from kNameHashSeed and feed
// lower-cased bytes in text order, or a keyword would never be found under its name.
uint32_t HashNameByte(uint32_t hash, char lowered)
{
    return (hash ^ static_cast<unsigned char>(lowered)) * 16777619u;
}

using RulePointers = std::vector<const KeywordRule*>;

/// The longest of rules at `at`; of two rules for the same word the earlier one.
const KeywordRule* LongestOf(const RulePointers& rules, const std::string& text, size_t at, size_t& length)
{
    const KeywordRule* best = nullptr;
    length = 0;
    for (const KeywordRule* rule : rules)
    {
        // The strict comparison keeps the earlier rule on a tie, and a match must be longer than
        // the best so far before its characters are compared at all.
        if (rule->word.size() > length && MatchesIgnoreCase(text, at, rule->word))
        {
            best = rule;
            length = rule->word.size();
        }
    }
    return best;
}

// The keywords of one mode. A keyword that starts like a name can only beat the name rule when it covers
// the whole name, so the scanner, which reads the name anyway, looks such keywords up by a hash of the
// name; the few that go on past the name ("texture alpha") hang off the name they begin with. Keywords
// that start otherwise ("2D", "}") are only a handful per mode and are tried one by one.
class KeywordTable
{
public:
    // Keeps pointers into rules, so that list must not grow, move or be destroyed while the table
    // is in use.
    void Build(const RuleList& rules)
    {
        // The rules that share one leading name while the table is built. With "Texture" and
        // "texture alpha", exact is the first and longer holds the second.
        struct Name
        {
            std::string lowered;
            const KeywordRule* exact = nullptr;
            RulePointers longer;
        };
        std::vector<Name> names;
        for (const KeywordRule& rule : rules)
        {
            m_All.push_back(&rule);
            if (!IsNameStart(rule.word[0]))
            {
                m_Other.push_back(&rule);
                m_OtherStarts[static_cast<unsigned char>(Lower(rule.word[0]))] = true;
                continue;
            }
            // Length of the name the keyword begins with: 7 for "texture alpha", where the space
            // ends it, and the whole word for "Exp2", since digits continue a name.
            size_t run = 1;
            while (run < rule.word.size() && IsNameChar(rule.word[run]))
                run++;
            std::string lowered;
            for (size_t i = 0; i < run; ++i)
                lowered += Lower(rule.word[i]);
            auto name = std::find_if(names.begin(), names.end(),
                                     [&](const Name& known) { return known.lowered == lowered; });
            if (name == names.end())
                name = names.insert(names.end(), Name{lowered, nullptr, {}});
            // Earlier rules win ties: a word two rules share keeps the first one.
            if (run < rule.word.size())
                name->longer.push_back(&rule);
            else if (name->exact == nullptr)
                name->exact = &rule;
        }

        // A power of two, at least twice the number of names. That lets m_Mask replace a modulo
        // and leaves at least half the slots empty, which is what ends an unsuccessful probe; with
        // no names there are still two empty slots.
        size_t slotCount = 2;
        while (slotCount < names.size() * 2)
            slotCount *= 2;
        m_Slots.assign(slotCount, Slot{});
        m_Mask = static_cast<uint32_t>(slotCount - 1);
        for (Name& name : names)
        {
            // Longest first, so that the first match in FindForName is also the longest. The
            // stable sort keeps rule order among words of equal length.
            std::stable_sort(name.longer.begin(), name.longer.end(),
                             [](const KeywordRule* a, const KeywordRule* b)
                             { return a->word.size() > b->word.size(); });
            uint32_t hash = kNameHashSeed;
            for (char c : name.lowered)
                hash = HashNameByte(hash, c);
            uint32_t index = Spread(hash) & m_Mask;
            // Linear probing: a taken slot passes the name on to the next one, wrapping at the
            // end. FindForName has to walk the same path.
            while (m_Slots[index].length != 0)
                index = (index + 1) & m_Mask;
            Slot& slot = m_Slots[index];
            slot.hash = hash;
            slot.length = static_cast<uint32_t>(name.lowered.size());
            // An offset rather than a pointer, because m_Chars may reallocate as later names are
            // appended.
            slot.offset = static_cast<uint32_t>(m_Chars.size());
            slot.exact = name.exact;
            slot.firstLonger = static_cast<uint32_t>(m_Longer.size());
            slot.longerCount = static_cast<uint32_t>(name.longer.size());
            m_Chars += name.lowered;
            m_Longer.insert(m_Longer.end(), name.longer.begin(), name.longer.end());
        }
    }

    /// The longest keyword at `at` that is the name found there (nameLength characters, hash of them
    /// lower-cased) or goes on past it; null when there is none.
    const KeywordRule* FindForName(const std::string& text, size_t at, size_t nameLength, uint32_t hash,
                                   size_t& length) const
    {
        length = 0;
        // Has no end condition of its own; it relies on Build having left empty slots.
        for (uint32_t index = Spread(hash) & m_Mask;; index = (index + 1) & m_Mask)
        {
            const Slot& slot = m_Slots[index];
            if (slot.length == 0)
                return nullptr;
            // The hash and length tests come first because they are cheap, and the length test
            // also keeps SameLowered inside the name. The characters must still be compared, since
            // two names can share a hash.
            if (slot.hash != hash || slot.length != nameLength || !SameLowered(text, at, slot))
                continue;
            // The longer keywords go first: at "texture alpha" this returns the 13-character rule,
            // and only when it does not match is the plain "Texture" with length 7 considered.
            for (uint32_t i = 0; i < slot.longerCount; ++i)
            {
                const KeywordRule* rule = m_Longer[slot.firstLonger + i];
                if (MatchesIgnoreCase(text, at, rule->word))
                {
                    length = rule->word.size();
                    return rule;
                }
            }
            // A name can be stored only because longer keywords begin with it; then exact is null
            // and length stays 0, which the caller reads as no keyword.
            if (slot.exact != nullptr)
                length = nameLength;
            return slot.exact;
        }
    }

    /// The longest keyword at `at` that does not start like a name.
    const KeywordRule* FindOther(const std::string& text, size_t at, size_t& length) const
    {
        // Rejects most positions with one array read. at must be a valid index into text.
        if (!m_OtherStarts[static_cast<unsigned char>(Lower(text[at]))])
        {
            length = 0;
            return nullptr;
        }
        return LongestOf(m_Other, text, at, length);
    }

    /// The longest keyword at `at`, whatever follows it (for the modes without the common rules).
    const KeywordRule* FindAny(const std::string& text, size_t at, size_t& length) const
    {
        return LongestOf(m_All, text, at, length);
    }

private:
    // One leading name: its lower-cased characters are a range of m_Chars, its longer keywords a
    // range of m_Longer.
    struct Slot
    {
        uint32_t hash = 0;
        /// 0 for an empty slot.
        uint32_t length = 0;
        uint32_t offset = 0;
        uint32_t firstLonger = 0;
        uint32_t longerCount = 0;
        const KeywordRule* exact = nullptr;
    };

    // Folds the high bits into the low ones, because the mask keeps only the low bits. Storing and
    // finding must both go through it.
    static uint32_t Spread(uint32_t hash) { return hash ^ (hash >> 15); }

    // Only the text is lower-cased here, as m_Chars already is. The caller has checked that
    // slot.length characters of a name stand at that position.
    bool SameLowered(const std::string& text, size_t at, const Slot& slot) const
    {
        const char* word = m_Chars.data() + slot.offset;
        for (uint32_t i = 0; i < slot.length; ++i)
        {
            if (Lower(text[at + i]) != word[i])
                return false;
        }
        return true;
    }

    std::vector<Slot> m_Slots;
    // Slot count minus one; valid as a mask only while that count is a power of two.
    uint32_t m_Mask = 0;
    std::string m_Chars;
    RulePointers m_Longer;
    RulePointers m_Other;
    /// The lower-cased first characters of m_Other.
    std::array<bool, 256> m_OtherStarts{};
    RulePointers m_All;
};

// The word is copied into the rule, so a temporary string may be passed. Without an action the
// rule leaves the mode alone and target has no effect in Scan.
void Add(RuleList& rules, const char* word, int type, int value = 0, RuleAction action = kActionStay,
         LexerMode target = kModeGeneral)
{
    rules.push_back(KeywordRule{word, type, value, action, target});
}

// The values run from 1 for "Never" to 7 for "GEqual" by position in the array, and the word
// passed in gets 8. Each of them ends the mode, since one comparison is all that is expected.
void AddComparisons(RuleList& rules, const char* always)
{
    const char* names[] = {"Never", "Less", "Equal", "LEqual", "Greater", "NotEqual", "GEqual"};
    for (int i = 0; i < 7; ++i)
        Add(rules, names[i], kTokComparison, i + 1, kActionSwitch, kModeGeneral);
    Add(rules, always, kTokComparison, 8, kActionSwitch, kModeGeneral);
}

// The keywords of ordinary shader text. Most leave the mode alone; those at the end of the list
// introduce a value with its own vocabulary and switch to the mode that knows it.
RuleList MakeGeneralRules()
{
    RuleList r;
    const struct
    {
        const char* word;
        int type;
    } plain[] = {{"Shader", kTokShader},
                 {"Properties", kTokProperties},
                 {"SubShader", kTokSubShader},
                 {"Category", kTokCategory},
                 {"Fallback", kTokFallback},
                 {"Pass", kTokPass},
                 {"GrabPass", kTokGrabPass},
                 {"OffScreenPass", kTokOffScreenPass},
                 {"ScriptPass", kTokScriptPass},
                 {"UsePass", kTokUsePass},
                 {"Program", kTokProgram},
                 {"SubProgram", kTokSubProgram},
                 {"Local", kTokLocal},
                 {"Keywords", kTokKeywords},
                 {"Tags", kTokTags},
                 {"Name", kTokName},
                 {"LOD", kTokLOD},
                 {"TexCount", kTokTexCount},
                 {"ScriptName", kTokScriptName},
                 {"TextureSize", kTokTextureSize},
                 {"TextureScale", kTokTextureScale},
                 {"BorderScale", kTokBorderScale},
                 {"TextureName", kTokTextureName},
                 {"ClearColor", kTokClearColor},
                 {"ClearDepth", kTokClearDepth},
                 {"Float", kTokFloat},
                 {"Range", kTokRange},
                 {"Vector", kTokVector},
                 {"Static", kTokStatic},
                 {"Color", kTokColor},
                 {"Lighting", kTokLighting},
                 {"SeparateSpecular", kTokSeparateSpecular},
                 {"SeperateSpecular", kTokSeparateSpecular},
                 {"ShadeModel", kTokShadeModel},
                 {"Flat", kTokFlat},
                 {"Smooth", kTokSmooth},
                 {"Offset", kTokOffset},
                 {"Material", kTokMaterial},
                 {"Ambient", kTokAmbient},
                 {"Diffuse", kTokDiffuse},
                 {"Specular", kTokSpecular},
                 {"Emission", kTokEmission},
                 {"Shininess", kTokShininess},
                 {"BlendColor", kTokBlendColor},
                 {"AlphaToMask", kTokAlphaToMask},
                 {"Cull", kTokCull},
                 {"Blend", kTokBlend},
                 {"BindChannels", kTokBindChannels},
                 {"On", kTokTrue},
                 {"True", kTokTrue},
                 {"Off", kTokFalse},
                 {"False", kTokFalse}};
    for (const auto& entry : plain)
        Add(r, entry.word, entry.type);
    Add(r, "Front", kTokCullFace, 1);
    Add(r, "Back", kTokCullFace, 2);
    const char* factors[] = {"Zero",
                             "One",
                             "DstColor",
                             "SrcColor",
                             "OneMinusDstColor",
                             "SrcAlpha",
                             "OneMinusSrcColor",
                             "DstAlpha",
                             "OneMinusDstAlpha",
                             "SrcAlphaSaturate",
                             "OneMinusSrcAlpha",
                             "ConstantColor",
                             "OneMinusConstantColor",
                             "ConstantAlpha",
                             "OneMinusConstantAlpha",
                             "AppSrcAdd",
                             "AppDstAdd"};
    // The value is the position in the list, so "Zero" is 0, "SrcAlpha" 5 and "AppDstAdd" 16;
    // moving an entry changes what the parser receives.
    for (int i = 0; i < 17; ++i)
        Add(r, factors[i], kTokBlendFactor, i);
    Add(r, "Bind", kTokBind, 0, kActionSwitch, kModeBind);
    Add(r, "ZWrite", kTokZWrite, 0, kActionSwitch, kModeZWrite);
    Add(r, "ZTest", kTokZTest, 0, kActionSwitch, kModeZTest);
    Add(r, "AlphaTest", kTokAlphaTest, 0, kActionSwitch, kModeAlphaTest);
    Add(r, "ColorMask", kTokColorMask, 0, kActionSwitch, kModeColorMask);
    Add(r, "ColorMaterial", kTokColorMaterial, 0, kActionSwitch, kModeColorMaterial);
    Add(r, "Fog", kTokFog, 0, kActionSwitch, kModeFog);
    Add(r, "Matrix", kTokMatrix, 0, kActionMatrix, kModeGeneral);
    Add(r, "SetTexture", kTokSetTexture, 0, kActionSwitch, kModeTexture);
    return r;
}

// The action differs by caller: from general text a dimension switches to texture mode, while
// inside texture mode it stays there.
void AddDimensions(RuleList& rules, RuleAction action)
{
    Add(rules, "2D", kTokDimension, 2, action, kModeTexture);
    Add(rules, "3D", kTokDimension, 3, action, kModeTexture);
    Add(rules, "Cube", kTokDimension, 4, action, kModeTexture);
    Add(rules, "Rect", kTokDimension, 5, action, kModeTexture);
    Add(rules, "Any", kTokDimension, 6, action, kModeTexture);
}

void Append(RuleList& rules, const RuleList& more)
{
    rules.insert(rules.end(), more.begin(), more.end());
}

// All keyword lists with the tables built over them. The tables hold addresses of rules inside
// modes, so the two must stay together and modes must not change after construction.
struct RuleTables
{
    RuleList modes[kModeCount];
    KeywordTable tables[kModeCount];

    RuleTables()
    {
        // Kept as a separate list because the texgen, matrix block and bind modes below take
        // copies of it, dimensions included.
        RuleList general = MakeGeneralRules();
        AddDimensions(general, kActionSwitch);
        modes[kModeGeneral] = general;

        AddComparisons(modes[kModeZTest], "Always");
        Add(modes[kModeZTest], "False", kTokComparison, 0, kActionSwitch, kModeGeneral);
        // The same value as "LEqual", so "ZTest True" and "ZTest LEqual" give equal tokens, just
        // as "False" gives a 0 that none of the comparison names use.
        Add(modes[kModeZTest], "True", kTokComparison, 4, kActionSwitch, kModeGeneral);

        AddComparisons(modes[kModeAlphaTest], "Allways");
        Add(modes[kModeAlphaTest], "Off", kTokFalse, 0, kActionSwitch, kModeGeneral);

        RuleList& zwrite = modes[kModeZWrite];
        Add(zwrite, "Off", kTokDepthWrite, 0, kActionSwitch, kModeGeneral);
        Add(zwrite, "On", kTokDepthWrite, 1, kActionSwitch, kModeGeneral);
        Add(zwrite, "App", kTokDepthWrite, 2, kActionSwitch, kModeGeneral);

        RuleList& material = modes[kModeColorMaterial];
        Add(material, "Ambient", kTokColorMaterialValue, 1, kActionSwitch, kModeGeneral);
        Add(material, "Diffuse", kTokColorMaterialValue, 2, kActionSwitch, kModeGeneral);
        Add(material, "Specular", kTokColorMaterialValue, 3, kActionSwitch, kModeGeneral);
        Add(material, "Emission", kTokColorMaterialValue, 4, kActionSwitch, kModeGeneral);
        Add(material, "AmbientAndDiffuse", kTokColorMaterialValue, 5, kActionSwitch, kModeGeneral);

        RuleList& fog = modes[kModeFog];
        // Fog keywords stay in this mode because several of them can follow each other in one
        // block; only the closing brace returns to general text.
        Add(fog, "Color", kTokColor);
        Add(fog, "Mode", kTokMode);
        Add(fog, "Density", kTokDensity);
        Add(fog, "Range", kTokRange);
        Add(fog, "Off", kTokFogMode, 0);
        Add(fog, "Linear", kTokFogMode, 1);
        Add(fog, "Exp", kTokFogMode, 2);
        Add(fog, "Exp2", kTokFogMode, 3);
        Add(fog, "}", kTokChar, '}', kActionSwitch, kModeGeneral);

        RuleList& texture = modes[kModeTexture];
        Add(texture, "Bind", kTokBind);
        Add(texture, "SetTexture", kTokSetTexture);
        Add(texture, "Combine", kTokCombine);
        Add(texture, "ConstantColor", kTokConstantColor);
        Add(texture, "One", kTokOneMinus);
        Add(texture, "Quad", kTokQuad);
        Add(texture, "Double", kTokDouble);
        Add(texture, "Lerp", kTokLerp);
        Add(texture, "Dot3", kTokDot3);
        Add(texture, "Dot3RGBA", kTokDot3RGBA);
        Add(texture, "LightmapMode", kTokLightmapMode);
        const char* sources[] = {"Previous",       "Texture",       "Constant",       "Primary",
                                 "previous alpha", "texture alpha", "constant alpha", "primary alpha"};
        // Values 0 to 3 are the plain sources and 4 to 7 the same ones with alpha, so "texture" is
        // 1 and "texture alpha" is 5. The space is part of the keyword and must be matched
        // exactly.
        for (int i = 0; i < 8; ++i)
            Add(texture, sources[i], kTokSource, i);
        AddDimensions(texture, kActionStay);
        // Texture mode is the target here, so the text after the matrix is read with texture
        // keywords again and not with general ones.
        Add(texture, "Matrix", kTokMatrix, 0, kActionMatrix, kModeTexture);
        Add(texture, "TexGen", kTokTexGen, 0, kActionSwitch, kModeTexGen);
        Add(texture, "}", kTokChar, '}', kActionSwitch, kModeGeneral);

        RuleList& texGen = modes[kModeTexGen];
        const char* texGens[] = {"SphereMap", "ObjectLinear", "EyeLinear", "CubeReflect", "CubeNormal"};
        for (int i = 0; i < 5; ++i)
            Add(texGen, texGens[i], kTokTexGenMode, i + 1, kActionSwitch, kModeTexture);
        // The general keywords remain known here. They come after the mode's own, which therefore
        // win should a word ever be in both.
        Append(texGen, general);

        // The only keyword between "Matrix" and its value: a brace opens a block, while a
        // bracketed property is handled in Scan.
        Add(modes[kModeMatrixStart], "{", kTokChar, '{', kActionSwitch, kModeMatrixBlock);

        RuleList& block = modes[kModeMatrixBlock];
        Add(block, "Scale", kTokScale);
        Add(block, "Translate", kTokTranslate);
        // Ends the block by way of the saved mode, since the matrix may belong to general or to
        // texture text.
        Add(block, "}", kTokChar, '}', kActionToSaved);
        Append(block, general);

        RuleList& bind = modes[kModeBind];
        Add(bind, "Vertex", kTokChannel, 1, kActionSwitch, kModeGeneral);
        Add(bind, "Color", kTokChannel, 2, kActionSwitch, kModeGeneral);
        Add(bind, "Color0", kTokChannel, 2, kActionSwitch, kModeGeneral);
        Add(bind, "Normal", kTokChannel, 3, kActionSwitch, kModeGeneral);
        Add(bind, "TexCoord", kTokChannel, 4, kActionSwitch, kModeGeneral);
        // Numbered channels follow the plain ones without a gap: TexCoord0 to TexCoord7 are 5 to
        // 12, then Attr0 to Attr15 are 13 to 28.
        for (int i = 0; i < 8; ++i)
            Add(bind, ("TexCoord" + std::to_string(i)).c_str(), kTokChannel, 5 + i, kActionSwitch,
                kModeGeneral);
        for (int i = 0; i < 16; ++i)
            Add(bind, ("Attr" + std::to_string(i)).c_str(), kTokChannel, 13 + i, kActionSwitch, kModeGeneral);
        for (const KeywordRule& rule : general)
        {
            // "Color" is left out because in this mode it names the channel with value 2.
            if (rule.type != kTokColor)
                bind.push_back(rule);
        }
        // The lists are final now, so the tables can point into them.
        for (int mode = 0; mode < kModeCount; ++mode)
            tables[mode].Build(modes[mode]);
    }
};

// Bits are combined by the caller: "RGB" gives 8 | 4 | 2 = 14. The character '0' adds no bit but
// still belongs to a mask, so it must differ from -1, which ends the run.
int ColorMaskBit(char c)
{
    switch (Lower(c))
    {
    case 'a':
        return 1;
    case 'b':
        return 2;
    case 'g':
        return 4;
    case 'r':
        return 8;
    case '0':
        return 0;
    default:
        return -1;
    }
}

/// The float of a number token ("-", digits, ".", digits; no exponent), correctly rounded as strtof does.
float ParseNumber(const char* text, size_t length)
{
    float value = 0.0f;
    const std::from_chars_result parsed = std::from_chars(text, text + length, value);
    // The whole token has to be consumed, not just a valid beginning of it. strtof below needs a
    // terminated string, hence the copy on that path only.
    if (parsed.ec == std::errc() && parsed.ptr == text + length)
        return value;
    // Out of the float range: strtof's overflow and underflow results.
    return std::strtof(std::string(text, length).c_str(), nullptr);
}

enum CommonKind
{
    kCommonProperty,
    kCommonNumber,
    kCommonLineDirective,
    kCommonIdentifier,
    kCommonString,
    kCommonChar
};

/// The length and kind of the common rule that matches at `at`; for a name also the hash its keyword lookup
/// needs.
size_t MatchCommonLength(const std::string& text, size_t at, int& kind, uint32_t& nameHash)
{
    // The terminating NUL of the string is no name character, digit, quote or bracket, so every run
    // below stops at the end of the text without a bounds check.
    const char* chars = text.c_str();
    // A character that no rule accepts ends up as kCommonChar with length 1, so the result is at
    // least 1 and the scanner moves forward.
    char c = chars[at];

    if (IsNameStart(c))
    {
        uint32_t hash = HashNameByte(kNameHashSeed, Lower(c));
        size_t end = at + 1;
        while (IsNameChar(chars[end]))
            hash = HashNameByte(hash, Lower(chars[end++]));
        nameHash = hash;
        // The directive rule comes first, so it wins over an identifier of the same length.
        kind = (c == '#' && end - at == 5 && MatchesIgnoreCase(text, at, "#line")) ? kCommonLineDirective
                                                                                   : kCommonIdentifier;
        return end - at;
    }

    // Needs a name directly between the brackets, so "[_Color]" is one token. With a space inside
    // or no closing bracket, '[' falls through and becomes a single character.
    if (c == '[' && IsNameStart(chars[at + 1]))
    {
        size_t end = at + 2;
        while (IsNameChar(chars[end]))
            end++;
        if (chars[end] == ']')
        {
            kind = kCommonProperty;
            return end + 1 - at;
        }
    }

    // A minus joins the digits right after it, so "3-1" reads as 3 and then -1. A minus followed
    // by anything else becomes a character token.
    size_t numberStart = (c == '-') ? at + 1 : at;
    if (IsDigit(chars[numberStart]))
    {
        size_t end = numberStart;
        while (IsDigit(chars[end]))
            end++;
        // Digits after the point are optional: "1." is a number of length 2. The form without
        // leading digits, such as ".5" or "-.5", is taken further down.
        if (chars[end] == '.')
        {
            end++;
            while (IsDigit(chars[end]))
                end++;
        }
        kind = kCommonNumber;
        return end - at;
    }
    if (chars[numberStart] == '.' && IsDigit(chars[numberStart + 1]))
    {
        size_t end = numberStart + 1;
        while (IsDigit(chars[end]))
            end++;
        kind = kCommonNumber;
        return end - at;
    }

    if (c == '"')
    {
        // Runs to the next quote; a backslash escapes nothing. With no closing quote in the rest
        // of the text, the opening one is returned as a plain character.
        size_t close = text.find('"', at + 1);
        if (close != std::string::npos)
        {
            kind = kCommonString;
            return close + 1 - at;
        }
    }
    kind = kCommonChar;
    return 1;
}
} // namespace

// Gives the tables a type that belongs to the class, so that a lexer can hold a reference to them
// while their definition stays local here.
struct ShaderLexer::Tables : RuleTables
{
};

// The first lexer builds the tables and later ones share them; initialisation of a local static is
// thread-safe. messageName may be null, and since only the pointer is kept, the string must
// outlive the lexer.
ShaderLexer::ShaderLexer(const std::string* messageName)
    : m_Tables(
          []() -> const Tables&
          {
              static const Tables tables;
              return tables;
          }()),
      m_MessageName(messageName)
{
}

bool ShaderLexer::PushInput(const std::string& text)
{
    if (static_cast<int>(m_Levels.size()) >= kMaxInputDepth)
    {
        ConsolePrintf("Unable to open new include file... Maximum include depth level is %d\n",
                      kMaxInputDepth);
        return false;
    }
    // The last token's text lives in the level it came from.
    GetTokenText();
    InputLevel level;
    level.text = text;
    level.savedLine = m_Line;
    level.savedMode = m_Mode;
    m_Levels.push_back(std::move(level));
    m_Line = 1;
    m_Mode = kModeGeneral;
    m_AtEnd = false;
    return true;
}

// Drops the innermost input and resumes the outer one where it stopped. Does nothing when there is
// none.
void ShaderLexer::PopInput()
{
    if (m_Levels.empty())
        return;
    // Must come before pop_back: a pending token text is read from the level about to be
    // destroyed.
    GetTokenText();
    m_Line = m_Levels.back().savedLine;
    m_Mode = m_Levels.back().savedMode;
    m_Levels.pop_back();
    // An unclosed comment ends only the input it is in, so the outer one can be scanned further.
    m_AtEnd = false;
}

// Copies the token's characters on the first request only; Scan merely records where they are.
// PushInput and PopInput call it before the top level changes, because the recorded range refers
// to that level.
const std::string& ShaderLexer::GetTokenText() const
{
    if (m_TokenTextPending)
    {
        m_TokenText.assign(m_Levels.back().text, m_TokenStart, m_TokenLength);
        m_TokenTextPending = false;
    }
    return m_TokenText;
}

Token ShaderLexer::Next()
{
    Token token;
    Next(token);
    return token;
}

// At the end of an input, or with none pushed, the result is kTokEnd, and further calls repeat it
// until an input is pushed or popped.
void ShaderLexer::Next(Token& token)
{
    // Everything is reset first because the scanners fill only the fields that the token's type
    // uses.
    token.type = kTokEnd;
    token.value = 0;
    token.number = 0.0f;
    token.text.clear();
    m_TokenText.clear();
    m_TokenTextPending = false;
    if (m_Levels.empty() || m_AtEnd)
        return;
    // These two modes look for nothing but their own keywords, so names, numbers and comments are
    // not recognised in them.
    bool produced =
        (m_Mode == kModeZWrite || m_Mode == kModeColorMaterial) ? ScanWithoutCommonRules(token) : Scan(token);
    if (produced)
    {
        m_TokenTextPending = true;
    }
    else
    {
        token.type = kTokEnd;
        token.value = 0;
        token.number = 0.0f;
        token.text.clear();
    }
}

void ShaderLexer::SkipBlockComment()
{
    InputLevel& level = m_Levels.back();
    const std::string& text = level.text;
    for (;;)
    {
        if (level.position >= text.size())
        {
            std::string name = m_MessageName != nullptr ? *m_MessageName : std::string();
            ReportError(Format("Syntax error in %s: %s at line %i", name.c_str(),
                               "Block comment not closed (EOF in comment)", m_Line),
                        m_Line);
            m_AtEnd = true;
            return;
        }
        char c = text[level.position++];
        if (c == '*')
        {
            while (level.position < text.size() && text[level.position] == '*')
                level.position++;
            if (level.position < text.size() && text[level.position] == '/')
            {
                level.position++;
                return;
            }
        }
        else if (c == '\n')
        {
            CountLine();
        }
        else if (c == '\r')
        {
            CountLine();
            // The partner of a line end is taken with it; anything else stays for the next round.
            if (level.position < text.size() &&
                (text[level.position] == '\r' || text[level.position] == '\n'))
            {
                if (text[level.position] == '\r')
                    CountLine();
                level.position++;
            }
        }
    }
}

void ShaderLexer::ReadLineDirective()
{
    InputLevel& level = m_Levels.back();
    const std::string& text = level.text;
    // Steps over "#line", which the caller has already matched at this position.
    level.position += 5;
    while (level.position < text.size() && (text[level.position] == ' ' || text[level.position] == '\t'))
        level.position++;
    long long value = 0;
    int digits = 0;
    while (digits < 255 && level.position < text.size() && IsDigit(text[level.position]))
    {
        // Stops growing once INT_MAX is reached; below that, one more digit still fits in long
        // long. For 99999999999 the value halts at 9999999999 and becomes INT_MAX below, while the
        // remaining digits are still consumed.
        if (value < INT_MAX)
            value = value * 10 + (text[level.position] - '0');
        level.position++;
        digits++;
    }
    m_Line = value > INT_MAX ? INT_MAX : static_cast<int>(value);
    if (level.position < text.size())
        level.position++;
}

bool ShaderLexer::Scan(Token& token)
{
    InputLevel& level = m_Levels.back();
    const std::string& text = level.text;
    // Reading one past a character of the text finds at worst the terminating NUL.
    const char* chars = text.c_str();
    const size_t size = text.size();
    // Fetched once per call, which is enough because the mode changes only right before a token is
    // returned.
    const KeywordTable& keywords = m_Tables.tables[m_Mode];
    size_t at = level.position;
    for (;;)
    {
        if (at >= size)
        {
            level.position = at;
            return false;
        }
        char c = chars[at];
        if (c == ' ' || c == '\t')
        {
            at++;
            continue;
        }
        if (c == '\r' || c == '\n')
        {
            char partner = c == '\r' ? '\n' : '\r';
            // Either order of the pair counts as one line end, while two equal characters count as
            // two.
            at += chars[at + 1] == partner ? 2 : 1;
            CountLine();
            continue;
        }
        if (c == '/' && chars[at + 1] == '/')
        {
            // Stops in front of the line end so that the branch above counts it.
            while (at < size && chars[at] != '\r' && chars[at] != '\n')
                at++;
            continue;
        }
        if (c == '/' && chars[at + 1] == '*')
        {
            // SkipBlockComment works on level.position, not on the local at, so the position is
            // handed over before the call and read back after it.
            level.position = at + 2;
            SkipBlockComment();
            if (m_AtEnd)
                return false;
            at = level.position;
            continue;
        }

        int kind = kCommonChar;
        uint32_t nameHash = 0;
        size_t commonLength = MatchCommonLength(text, at, kind, nameHash);

        // Equal lengths go to the keyword, so a keyword shorter than the name there never wins.
        size_t keywordLength = 0;
        // For "Colorful" the lookup uses all 8 characters, finds nothing and leaves an identifier.
        // At "2D" the common rule sees only the number 2, so the keyword wins with 2 characters to
        // 1.
        const KeywordRule* keyword =
            (kind == kCommonIdentifier || kind == kCommonLineDirective)
                ? keywords.FindForName(text, at, commonLength, nameHash, keywordLength)
                : keywords.FindOther(text, at, keywordLength);
        // Cannot start at 0, because 0 is a real mask, the one "ColorMask 0" gives.
        int maskValue = -1;
        if (m_Mode == kModeColorMask)
        {
            // Masks are read here because any run of the letters is allowed. "RGB" ties with the
            // identifier and wins as 14; in "Red" the run is 1 character against 3, so the
            // identifier is kept.
            size_t end = at;
            int mask = 0;
            while (end < size && ColorMaskBit(chars[end]) >= 0)
                mask |= ColorMaskBit(chars[end++]);
            if (end > at && end - at > keywordLength)
            {
                keyword = nullptr;
                keywordLength = end - at;
                maskValue = mask;
            }
        }

        if (keywordLength > 0 && keywordLength >= commonLength)
        {
            level.position = at + keywordLength;
            m_TokenStart = at;
            m_TokenLength = keywordLength;
            // Comes before any use of keyword, which is null when a mask was found. The mask
            // completes the statement, so general mode follows.
            if (maskValue >= 0)
            {
                token.type = kTokColorMaskValue;
                token.value = maskValue;
                m_Mode = kModeGeneral;
                return true;
            }
            token.type = keyword->type;
            token.value = keyword->value;
            switch (keyword->action)
            {
            case kActionStay:
                break;
            case kActionSwitch:
                m_Mode = keyword->target;
                break;
            case kActionMatrix:
                m_SavedMatrixMode = keyword->target;
                m_Mode = kModeMatrixStart;
                break;
            case kActionToSaved:
                m_Mode = m_SavedMatrixMode;
                break;
            }
            return true;
        }

        if (kind == kCommonLineDirective)
        {
            // Takes no token: the directive only moves the position and the line, and scanning
            // goes on behind it.
            level.position = at;
            ReadLineDirective();
            at = level.position;
            continue;
        }
        level.position = at + commonLength;
        m_TokenStart = at;
        m_TokenLength = commonLength;
        switch (kind)
        {
        case kCommonProperty:
            token.type = kTokProperty;
            token.text.assign(chars + at + 1, commonLength - 2);
            // A property stands in for the whole block, so no closing brace will follow to restore
            // the mode.
            if (m_Mode == kModeMatrixStart)
                m_Mode = m_SavedMatrixMode;
            break;
        case kCommonNumber:
            token.type = kTokNumber;
            token.number = ParseNumber(chars + at, commonLength);
            break;
        case kCommonIdentifier:
            token.type = kTokIdentifier;
            token.text.assign(chars + at, commonLength);
            break;
        case kCommonString:
            token.type = kTokString;
            token.text.assign(chars + at + 1, commonLength - 2);
            break;
        default:
            token.type = kTokChar;
            // Keeps bytes above 127 positive, in the same form as the brace keywords, whose value
            // is also the character code.
            token.value = static_cast<unsigned char>(c);
            break;
        }
        return true;
    }
}

// Looks for a keyword at every position in turn. In colour material mode the longest match
// matters: "AmbientAndDiffuse" must give 5 and not the 1 of "Ambient", which it begins with.
bool ShaderLexer::ScanWithoutCommonRules(Token& token)
{
    InputLevel& level = m_Levels.back();
    const std::string& text = level.text;
    const KeywordTable& keywords = m_Tables.tables[m_Mode];
    for (;;)
    {
        size_t at = level.position;
        if (at >= text.size())
            return false;
        size_t length = 0;
        if (const KeywordRule* keyword = keywords.FindAny(text, at, length))
        {
            level.position += length;
            m_TokenStart = at;
            m_TokenLength = length;
            token.type = keyword->type;
            token.value = keyword->value;
            // Set without checking the action, which holds because every rule of the two modes
            // scanned here switches to general mode.
            m_Mode = keyword->target;
            return true;
        }
        // Anything else is skipped without a trace; line ends still count, so that later errors report
        // the right line.
        char c = text[at];
        level.position++;
        if (c == '\r' || c == '\n')
        {
            // Pairs line ends as Scan does, so both scanners count the lines of a text alike.
            char partner = c == '\r' ? '\n' : '\r';
            if (level.position < text.size() && text[level.position] == partner)
                level.position++;
            CountLine();
        }
    }
}
} // namespace Tintvault
