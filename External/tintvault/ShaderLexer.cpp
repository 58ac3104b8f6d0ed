/*
 * Splits shader source text into tokens, with a set of keywords that changes as the text is read.
 * Keyword lists, one per mode, are built once and compiled into tries; a matched keyword can
 * switch the mode, which decides how the following text is understood. Next picks one of two
 * scanners: the usual one weighs the longest keyword against general forms such as numbers, names
 * and strings, the other looks for keywords alone. Inputs are stacked, so an included text starts
 * with its own line count and mode, and popping it restores those of the text around it.
 */
#include "External/tintvault/ShaderLexer.h"

#include "Runtime/Shaders/ShaderErrors.h"
#include "Runtime/Utilities/LogAssert.h"

#include <array>
#include <climits>
#include <cstdlib>

namespace Tintvault
{
namespace
{
// What a matched keyword does to the mode. Most keep it or switch to the rule's target;
// kActionMatrix remembers the target for later and enters the matrix start mode, and
// kActionToSaved returns to the remembered one.
enum RuleAction
{
    kActionStay,
    kActionSwitch,
    kActionMatrix,
    kActionToSaved
};

// One keyword and the token it produces. For kActionMatrix the target is not the next mode but the
// one to come back to once the matrix has been read.
struct KeywordRule
{
    std::string word;
    int type;
    int value;
    RuleAction action;
    LexerMode target;
};

using RuleList = std::vector<KeywordRule>;

// Folds ASCII letters only and ignores the locale, so matching gives the same result on every
// machine.
char Lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The keywords of one mode over lower-cased bytes, so that the longest keyword at a position is found in
// one walk along the text instead of one comparison per keyword.
class KeywordTrie
{
public:
    // The trie keeps pointers to the rules it is given, so the list must outlive it and must not
    // grow or move afterwards.
    void Build(const RuleList& rules)
    {
        std::vector<BuildNode> nodes(1);
        for (const KeywordRule& rule : rules)
        {
            // Nodes are addressed by index and not by reference, because adding a node may move
            // the whole vector.
            size_t node = 0;
            for (char c : rule.word)
            {
                const unsigned char key = static_cast<unsigned char>(Lower(c));
                int next = -1;
                for (const Edge& edge : nodes[node].edges)
                {
                    if (edge.c == key)
                        next = edge.node;
                }
                if (next < 0)
                {
                    // The new node's index is taken before it is appended, so the edge already
                    // names the place the node will get. Flattening keeps the order, so these
                    // indices stay valid in m_Nodes.
                    next = static_cast<int>(nodes.size());
                    nodes[node].edges.push_back(Edge{key, next});
                    nodes.emplace_back();
                }
                node = static_cast<size_t>(next);
            }
            // Earlier rules win ties: a word two rules share keeps the first one.
            if (nodes[node].rule == nullptr)
                nodes[node].rule = &rule;
        }
        // Flattened, so that a walk touches two small arrays and no per-node allocation.
        m_RootChildren.fill(-1);
        m_Nodes.clear();
        m_Edges.clear();
        for (const BuildNode& node : nodes)
        {
            // Each node's edges lie side by side in m_Edges; the current size is where this node's
            // run begins, so it must be read before the edges are inserted.
            m_Nodes.push_back(
                Node{static_cast<int>(m_Edges.size()), static_cast<int>(node.edges.size()), node.rule});
            m_Edges.insert(m_Edges.end(), node.edges.begin(), node.edges.end());
        }
        for (const Edge& edge : nodes[0].edges)
            m_RootChildren[edge.c] = edge.node;
    }

    // Returns the rule of the longest keyword that starts at the position, or null with length 0.
    // It does not check that the word ends there: "Passes" still yields "Pass" with length 4, and
    // the scanner decides whether a longer name wins.
    const KeywordRule* Longest(const std::string& text, size_t at, size_t& length) const
    {
        const KeywordRule* best = nullptr;
        length = 0;
        if (at >= text.size())
            return nullptr;
        // Most tokens end at the first byte, so the root answers by table.
        int node = m_RootChildren[static_cast<unsigned char>(Lower(text[at]))];
        // At the top of each round i is one past the last byte matched, so i - at is the length so
        // far. On "Exp2" in fog mode the walk records "Exp" with 3, goes on and replaces it with
        // "Exp2" and 4. The rule is checked before the end of the text, so a keyword in the last
        // bytes is still found.
        for (size_t i = at + 1; node >= 0; ++i)
        {
            const Node& here = m_Nodes[static_cast<size_t>(node)];
            if (here.rule != nullptr)
            {
                best = here.rule;
                length = i - at;
            }
            if (i >= text.size())
                break;
            const unsigned char c = static_cast<unsigned char>(Lower(text[i]));
            const Edge* edge = m_Edges.data() + here.firstEdge;
            const Edge* end = edge + here.edgeCount;
            while (edge != end && edge->c != c)
                ++edge;
            node = edge != end ? edge->node : -1;
        }
        // If the walk ran past the best match and then failed, the shorter match recorded on the
        // way is still the answer.
        return best;
    }

private:
    struct Edge
    {
        unsigned char c;
        int node;
    };
    struct BuildNode
    {
        std::vector<Edge> edges;
        const KeywordRule* rule = nullptr;
    };
    struct Node
    {
        int firstEdge;
        int edgeCount;
        const KeywordRule* rule;
    };

    std::vector<Node> m_Nodes;
    std::vector<Edge> m_Edges;
    // Indexed by the lower-cased first byte, -1 where no keyword starts. It has no initial value,
    // so Build must run before Longest.
    std::array<int, 256> m_RootChildren;
};

// With the defaults a keyword carries value 0 and leaves the mode alone; the target then has no
// effect in the usual scanner.
void Add(RuleList& rules, const char* word, int type, int value = 0, RuleAction action = kActionStay,
         LexerMode target = kModeGeneral)
{
    rules.push_back(KeywordRule{word, type, value, action, target});
}

// Values follow the order of the array, from 1 for "Never" to 7 for "GEqual", so reordering the
// names changes the tokens. The caller supplies the word for 8. One comparison is expected, so a
// match goes back to general mode.
void AddComparisons(RuleList& rules, const char* always)
{
    const char* names[] = {"Never", "Less", "Equal", "LEqual", "Greater", "NotEqual", "GEqual"};
    for (int i = 0; i < 7; ++i)
        Add(rules, names[i], kTokComparison, i + 1, kActionSwitch, kModeGeneral);
    Add(rules, always, kTokComparison, 8, kActionSwitch, kModeGeneral);
}

// This list is also copied into the rules of other modes. A keyword that stays then stays in that
// mode, while one that switches leaves it for its fixed target.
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
    // These words differ only in their token type. Where two words share a type, such as "On" and
    // "True", the parser cannot tell them apart by type or value.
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
    // The value is the index in the array, so the order is part of the result: "Zero" is 0,
    // "SrcAlpha" is 5 and "AppDstAdd" is 16.
    for (int i = 0; i < 17; ++i)
        Add(r, factors[i], kTokBlendFactor, i);
    // Each of these words changes how the next words are read: "Off" is a plain false in general
    // mode but a depth write value after "ZWrite".
    Add(r, "Bind", kTokBind, 0, kActionSwitch, kModeBind);
    Add(r, "ZWrite", kTokZWrite, 0, kActionSwitch, kModeZWrite);
    Add(r, "ZTest", kTokZTest, 0, kActionSwitch, kModeZTest);
    Add(r, "AlphaTest", kTokAlphaTest, 0, kActionSwitch, kModeAlphaTest);
    Add(r, "ColorMask", kTokColorMask, 0, kActionSwitch, kModeColorMask);
    Add(r, "ColorMaterial", kTokColorMaterial, 0, kActionSwitch, kModeColorMaterial);
    Add(r, "Fog", kTokFog, 0, kActionSwitch, kModeFog);
    // Saves general mode as the place to return to; the texture rules have their own "Matrix"
    // entry that returns to texture mode.
    Add(r, "Matrix", kTokMatrix, 0, kActionMatrix, kModeGeneral);
    Add(r, "SetTexture", kTokSetTexture, 0, kActionSwitch, kModeTexture);
    return r;
}

// In general mode these words enter texture mode, in texture mode they stay there. "2D" and "3D"
// begin with a digit, yet win over the number rule because the keyword is two bytes long and the
// number one.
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

// The lists and the tries that point into them live in one object. A copy would still point into
// the original's lists, so the object is shared by reference.
struct RuleTables
{
    // The list for kModeColorMask stays empty: its values are letter combinations, which Scan
    // works out itself.
    RuleList modes[kModeCount];
    KeywordTrie tries[kModeCount];

    RuleTables()
    {
        RuleList general = MakeGeneralRules();
        AddDimensions(general, kActionSwitch);
        modes[kModeGeneral] = general;

        AddComparisons(modes[kModeZTest], "Always");
        // The truth words map onto the same scale as the comparisons: "True" has the value 4, the
        // same as "LEqual".
        Add(modes[kModeZTest], "False", kTokComparison, 0, kActionSwitch, kModeGeneral);
        Add(modes[kModeZTest], "True", kTokComparison, 4, kActionSwitch, kModeGeneral);

        AddComparisons(modes[kModeAlphaTest], "Allways");
        Add(modes[kModeAlphaTest], "Off", kTokFalse, 0, kActionSwitch, kModeGeneral);

        // This mode and the colour material mode are read by ScanWithoutCommonRules, which takes
        // the target without looking at the action. Each rule added here therefore needs a target
        // that makes sense as the next mode.
        RuleList& zwrite = modes[kModeZWrite];
        Add(zwrite, "Off", kTokDepthWrite, 0, kActionSwitch, kModeGeneral);
        Add(zwrite, "On", kTokDepthWrite, 1, kActionSwitch, kModeGeneral);
        Add(zwrite, "App", kTokDepthWrite, 2, kActionSwitch, kModeGeneral);

        RuleList& material = modes[kModeColorMaterial];
        Add(material, "Ambient", kTokColorMaterialValue, 1, kActionSwitch, kModeGeneral);
        Add(material, "Diffuse", kTokColorMaterialValue, 2, kActionSwitch, kModeGeneral);
        Add(material, "Specular", kTokColorMaterialValue, 3, kActionSwitch, kModeGeneral);
        Add(material, "Emission", kTokColorMaterialValue, 4, kActionSwitch, kModeGeneral);
        // "Ambient" is a prefix of this word; the longest match keeps the two apart.
        Add(material, "AmbientAndDiffuse", kTokColorMaterialValue, 5, kActionSwitch, kModeGeneral);

        // Fog settings form a block, so its words stay in the mode and just the closing brace
        // returns to general mode.
        RuleList& fog = modes[kModeFog];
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
        // The same word is a blend factor in general mode; here it has a token type of its own.
        Add(texture, "One", kTokOneMinus);
        Add(texture, "Quad", kTokQuad);
        Add(texture, "Double", kTokDouble);
        Add(texture, "Lerp", kTokLerp);
        Add(texture, "Dot3", kTokDot3);
        Add(texture, "Dot3RGBA", kTokDot3RGBA);
        Add(texture, "LightmapMode", kTokLightmapMode);
        // Four of these keywords contain a space. The trie walks across it, so "previous alpha"
        // becomes one token of value 4, longer than the name "previous" alone. The match needs
        // exactly one space: with two, only "previous" is taken.
        const char* sources[] = {"Previous",       "Texture",       "Constant",       "Primary",
                                 "previous alpha", "texture alpha", "constant alpha", "primary alpha"};
        for (int i = 0; i < 8; ++i)
            Add(texture, sources[i], kTokSource, i);
        AddDimensions(texture, kActionStay);
        Add(texture, "Matrix", kTokMatrix, 0, kActionMatrix, kModeTexture);
        Add(texture, "TexGen", kTokTexGen, 0, kActionSwitch, kModeTexGen);
        Add(texture, "}", kTokChar, '}', kActionSwitch, kModeGeneral);

        RuleList& texGen = modes[kModeTexGen];
        // Values run from 1 to 5 in array order. One word is enough, so each match returns to
        // texture mode.
        const char* texGens[] = {"SphereMap", "ObjectLinear", "EyeLinear", "CubeReflect", "CubeNormal"};
        for (int i = 0; i < 5; ++i)
            Add(texGen, texGens[i], kTokTexGenMode, i + 1, kActionSwitch, kModeTexture);
        // The general rules come after the mode's own, so on a shared word the mode's own meaning
        // would win.
        Append(texGen, general);

        // After "Matrix" comes either a block, opened by this brace, or a property in brackets,
        // which Scan handles by going straight back to the saved mode.
        Add(modes[kModeMatrixStart], "{", kTokChar, '{', kActionSwitch, kModeMatrixBlock);

        RuleList& block = modes[kModeMatrixBlock];
        Add(block, "Scale", kTokScale);
        Add(block, "Translate", kTokTranslate);
        // A matrix can be opened from general or from texture mode, so its closing brace returns
        // to whichever was saved and not to a fixed mode.
        Add(block, "}", kTokChar, '}', kActionToSaved);
        Append(block, general);

        RuleList& bind = modes[kModeBind];
        Add(bind, "Vertex", kTokChannel, 1, kActionSwitch, kModeGeneral);
        Add(bind, "Color", kTokChannel, 2, kActionSwitch, kModeGeneral);
        Add(bind, "Color0", kTokChannel, 2, kActionSwitch, kModeGeneral);
        Add(bind, "Normal", kTokChannel, 3, kActionSwitch, kModeGeneral);
        Add(bind, "TexCoord", kTokChannel, 4, kActionSwitch, kModeGeneral);
        // "TexCoord" alone is 4 and the numbered ones run from 5 to 12, so the attributes can
        // start at 13 and end at 28. "Attr12" is not cut short at "Attr1", because the longest
        // match wins, and gives 25. The temporary string may go at once since the rule keeps its
        // own copy.
        for (int i = 0; i < 8; ++i)
            Add(bind, ("TexCoord" + std::to_string(i)).c_str(), kTokChannel, 5 + i, kActionSwitch,
                kModeGeneral);
        for (int i = 0; i < 16; ++i)
            Add(bind, ("Attr" + std::to_string(i)).c_str(), kTokChannel, 13 + i, kActionSwitch, kModeGeneral);
        // After "Bind" the word "Color" names a channel, so the general colour keyword is left out
        // of the copy.
        for (const KeywordRule& rule : general)
        {
            if (rule.type != kTokColor)
                bind.push_back(rule);
        }
        // The lists are final now, so the tries can point into them.
        for (int mode = 0; mode < kModeCount; ++mode)
            tries[mode].Build(modes[mode]);
    }
};

const RuleTables& GetRules()
{
    // Built on the first call and kept for the life of the program; all lexers read the same
    // tables.
    static const RuleTables tables;
    return tables;
}

// Takes an int so that the -1 used for a position past the end can be passed in and fails the test
// like other non-letters.
bool IsLetter(int c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(int c)
{
    return c >= '0' && c <= '9';
}

// The number sign counts as the start of a name, which lets "#line" be read as one word before it
// is recognised as a directive.
bool IsNameStart(int c)
{
    return IsLetter(c) || c == '_' || c == '#';
}

bool IsNameChar(int c)
{
    return IsNameStart(c) || IsDigit(c);
}

bool MatchesIgnoreCase(const std::string& text, size_t at, const std::string& word)
{
    // The sizes are unsigned, so the position must not lie beyond the end of the text or the
    // difference would wrap around.
    if (text.size() - at < word.size())
        return false;
    for (size_t i = 0; i < word.size(); ++i)
    {
        if (Lower(text[at + i]) != Lower(word[i]))
            return false;
    }
    return true;
}

// Returns the bit of one channel letter, or -1 for a byte that cannot be part of a mask. '0' is
// valid but adds no bit, so "RGB" gives 8 + 4 + 2 = 14 and "0" gives an empty mask.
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

enum CommonKind
{
    kCommonProperty,
    kCommonNumber,
    kCommonLineDirective,
    kCommonIdentifier,
    kCommonString,
    kCommonChar
};
} // namespace

bool ShaderLexer::PushInput(const std::string& text)
{
    if (static_cast<int>(m_Levels.size()) >= kMaxInputDepth)
    {
        ConsolePrintf("Unable to open new include file... Maximum include depth level is %d\n",
                      kMaxInputDepth);
        return false;
    }
    InputLevel level;
    level.text = text;
    // The line and mode saved here belong to the outer text, not to the new one, which is why
    // PopInput reads them from the level it is about to remove.
    level.savedLine = m_Line;
    level.savedMode = m_Mode;
    m_Levels.push_back(std::move(level));
    m_Line = 1;
    m_Mode = kModeGeneral;
    m_AtEnd = false;
    return true;
}

// The saved values must be read before the level is destroyed. Clearing m_AtEnd lets the outer
// text go on even if the inner one ended in an unclosed comment.
void ShaderLexer::PopInput()
{
    if (m_Levels.empty())
        return;
    m_Line = m_Levels.back().savedLine;
    m_Mode = m_Levels.back().savedMode;
    m_Levels.pop_back();
    m_AtEnd = false;
}

// At the end of the current text it returns a default token with empty token text, and does so
// again on each further call. It does not go back to the outer text by itself; the caller does
// that with PopInput.
Token ShaderLexer::Next()
{
    Token token;
    m_TokenText.clear();
    if (m_Levels.empty() || m_AtEnd)
        return token;
    bool produced =
        (m_Mode == kModeZWrite || m_Mode == kModeColorMaterial) ? ScanWithoutCommonRules(token) : Scan(token);
    if (!produced)
    {
        // The scanners return false only when the text has run out, and the token is reset so that
        // nothing half filled reaches the caller.
        token = Token();
        m_TokenText.clear();
    }
    return token;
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
            // Stops this text for good: Next returns empty tokens until an input is pushed or
            // popped. The reported line is the one where the text ended, not where the comment
            // began.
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

// Applies "#line" without producing a token. The caller has recognised the word but not moved past
// it, so the five bytes are skipped here.
void ShaderLexer::ReadLineDirective()
{
    InputLevel& level = m_Levels.back();
    const std::string& text = level.text;
    level.position += 5;
    while (level.position < text.size() && (text[level.position] == ' ' || text[level.position] == '\t'))
        level.position++;
    long long value = 0;
    int digits = 0;
    while (digits < 255 && level.position < text.size() && IsDigit(text[level.position]))
    {
        // Growth stops once the value reaches INT_MAX. The last step is then at most about ten
        // times that, which fits a long long, and the result is clamped below. Later digits are
        // still consumed.
        if (value < INT_MAX)
            value = value * 10 + (text[level.position] - '0');
        level.position++;
        digits++;
    }
    m_Line = value > INT_MAX ? INT_MAX : static_cast<int>(value);
    if (level.position < text.size())
        level.position++;
}

// Measures the general form at a position without moving, and reports which one it is. The
// position must lie inside the text. The result is at least 1, so the scanner always advances,
// even on a byte it does not know.
size_t ShaderLexer::MatchCommonLength(size_t at, int& kind) const
{
    const std::string& text = m_Levels.back().text;
    size_t size = text.size();
    auto charAt = [&](size_t i) -> int { return i < size ? static_cast<unsigned char>(text[i]) : -1; };
    int c = charAt(at);

    // A property needs both brackets and a name with nothing else between them: "[_Tex]" has
    // length 6, while "[3]" falls through and yields the bracket as a single character.
    if (c == '[' && IsNameStart(charAt(at + 1)))
    {
        size_t end = at + 2;
        while (IsNameChar(charAt(end)))
            end++;
        if (charAt(end) == ']')
        {
            kind = kCommonProperty;
            return end + 1 - at;
        }
    }

    // A minus belongs to the number when a digit, or a point and a digit, follows; otherwise it
    // ends up as a single character. "-1.5" has length 4, "3." has 2 and "-.5" has 3. There is no
    // exponent: "1e5" is the number 1 and then the name "e5".
    size_t numberStart = (c == '-') ? at + 1 : at;
    if (IsDigit(charAt(numberStart)))
    {
        size_t end = numberStart;
        while (IsDigit(charAt(end)))
            end++;
        if (charAt(end) == '.')
        {
            end++;
            while (IsDigit(charAt(end)))
                end++;
        }
        kind = kCommonNumber;
        return end - at;
    }
    if (charAt(numberStart) == '.' && IsDigit(charAt(numberStart + 1)))
    {
        size_t end = numberStart + 1;
        while (IsDigit(charAt(end)))
            end++;
        kind = kCommonNumber;
        return end - at;
    }

    if (IsNameStart(c))
    {
        size_t end = at + 1;
        while (IsNameChar(charAt(end)))
            end++;
        // The directive rule comes first, so it wins over an identifier of the same length.
        kind = (end - at == 5 && MatchesIgnoreCase(text, at, "#line")) ? kCommonLineDirective
                                                                       : kCommonIdentifier;
        return end - at;
    }

    if (c == '"')
    {
        // A string runs to the next quote, with no escape for a quote inside it. Without a closing
        // quote, the opening one becomes a single character.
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

// Skips blanks, line ends and comments, then produces one token. Returns false at the end of the
// text or after an unclosed comment.
bool ShaderLexer::Scan(Token& token)
{
    InputLevel& level = m_Levels.back();
    const std::string& text = level.text;
    // Looked up once per call, which is enough because a mode change is always followed by a
    // return.
    const KeywordTrie& keywords = GetRules().tries[m_Mode];
    for (;;)
    {
        size_t at = level.position;
        if (at >= text.size())
            return false;
        char c = text[at];
        if (c == ' ' || c == '\t')
        {
            level.position++;
            continue;
        }
        if (c == '\r' || c == '\n')
        {
            // The two bytes of a paired line end count as one line, in either order.
            char partner = c == '\r' ? '\n' : '\r';
            level.position += (at + 1 < text.size() && text[at + 1] == partner) ? 2 : 1;
            CountLine();
            continue;
        }
        if (c == '/' && at + 1 < text.size() && text[at + 1] == '/')
        {
            // Stops in front of the line end, so that the next round counts it.
            while (level.position < text.size() && text[level.position] != '\r' &&
                   text[level.position] != '\n')
                level.position++;
            continue;
        }
        if (c == '/' && at + 1 < text.size() && text[at + 1] == '*')
        {
            level.position += 2;
            SkipBlockComment();
            if (m_AtEnd)
                return false;
            continue;
        }

        size_t keywordLength = 0;
        const KeywordRule* keyword = keywords.Longest(text, at, keywordLength);
        int maskValue = -1;
        if (m_Mode == kModeColorMask)
        {
            size_t end = at;
            int mask = 0;
            while (end < text.size() && ColorMaskBit(text[end]) >= 0)
                mask |= ColorMaskBit(text[end++]);
            // A mask must cover the whole word to win below. "RGB" ties with the name of the same
            // length and is taken; in "RGBX" the mask has 3 bytes and the name 4, so the name wins
            // and the mode stays.
            if (end > at && end - at > keywordLength)
            {
                keyword = nullptr;
                keywordLength = end - at;
                maskValue = mask;
            }
        }

        int kind = kCommonChar;
        size_t commonLength = MatchCommonLength(at, kind);

        // The longer match wins and a tie goes to the keyword: "Pass" is a keyword, "Passes" a
        // name. The length test also covers the case of no keyword at all.
        if (keywordLength > 0 && keywordLength >= commonLength)
        {
            level.position += keywordLength;
            m_TokenText.assign(text, at, keywordLength);
            // Must come before the rule is used, since a mask has no rule and the keyword pointer
            // is null here.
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
            // Called before the position is advanced, because the directive reader moves past the
            // word itself.
            ReadLineDirective();
            continue;
        }
        level.position += commonLength;
        m_TokenText.assign(text, at, commonLength);
        switch (kind)
        {
        case kCommonProperty:
            token.type = kTokProperty;
            // The token holds the bare name, while m_TokenText keeps the brackets. Strings below
            // lose their quotes in the same way.
            token.text.assign(text, at + 1, commonLength - 2);
            // The property stands in place of a matrix block, so the matrix ends here and no
            // closing brace will restore the mode.
            if (m_Mode == kModeMatrixStart)
                m_Mode = m_SavedMatrixMode;
            break;
        case kCommonNumber:
            token.type = kTokNumber;
            // Converts the cut-out text and not the input itself, so strtof cannot read on into an
            // exponent the lexer did not accept.
            token.number = std::strtof(m_TokenText.c_str(), nullptr);
            break;
        case kCommonIdentifier:
            token.type = kTokIdentifier;
            token.text = m_TokenText;
            break;
        case kCommonString:
            token.type = kTokString;
            token.text.assign(text, at + 1, commonLength - 2);
            break;
        default:
            token.type = kTokChar;
            // Going through unsigned char keeps bytes above 127 positive.
            token.value = static_cast<unsigned char>(c);
            break;
        }
        return true;
    }
}

// Looks for the next keyword of the mode and passes over everything before it, so names and
// numbers yield no tokens here. If the text ends first it returns false and the mode stays as it
// was.
bool ShaderLexer::ScanWithoutCommonRules(Token& token)
{
    InputLevel& level = m_Levels.back();
    const std::string& text = level.text;
    const KeywordTrie& keywords = GetRules().tries[m_Mode];
    for (;;)
    {
        size_t at = level.position;
        if (at >= text.size())
            return false;
        size_t length = 0;
        // No name competes with the keyword here, so it matches at the start of a longer word too:
        // after "ZWrite", "Once" gives "On" and leaves "ce" for general mode.
        if (const KeywordRule* keyword = keywords.Longest(text, at, length))
        {
            level.position += length;
            m_TokenText.assign(text, at, length);
            token.type = keyword->type;
            token.value = keyword->value;
            m_Mode = keyword->target;
            return true;
        }
        // Anything else is skipped without a trace; line ends still count, so that later errors report
        // the right line.
        char c = text[at];
        level.position++;
        if (c == '\r' || c == '\n')
        {
            char partner = c == '\r' ? '\n' : '\r';
            if (level.position < text.size() && text[level.position] == partner)
                level.position++;
            CountLine();
        }
    }
}
} // namespace Tintvault
