#pragma once
// The scanner of shader text: longest match with modes. After some keywords a small, different set of
// words is recognised (comparisons after ZTest, colour letters after ColorMask, combiner words inside a
// SetTexture block, ...); most modes fall back to the general mode after one value. Keywords ignore case.
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace Tintvault
{
enum TokenType
{
    kTokEnd = 0,
    kTokChar,
    kTokIdentifier,
    kTokString,
    kTokNumber,
    kTokProperty,

    kTokShader,
    kTokProperties,
    kTokSubShader,
    kTokCategory,
    kTokFallback,
    kTokPass,
    kTokGrabPass,
    kTokOffScreenPass,
    kTokScriptPass,
    kTokUsePass,
    kTokProgram,
    kTokSubProgram,
    kTokLocal,
    kTokKeywords,
    kTokTags,
    kTokName,
    kTokLOD,
    kTokTexCount,
    kTokScriptName,
    kTokTextureSize,
    kTokTextureScale,
    kTokBorderScale,
    kTokTextureName,
    kTokClearColor,
    kTokClearDepth,

    kTokFloat,
    kTokRange,
    kTokVector,
    kTokStatic,
    kTokColor,

    kTokLighting,
    kTokSeparateSpecular,
    kTokShadeModel,
    kTokFlat,
    kTokSmooth,
    kTokOffset,
    kTokMaterial,
    kTokAmbient,
    kTokDiffuse,
    kTokSpecular,
    kTokEmission,
    kTokShininess,
    kTokBlendColor,
    kTokAlphaToMask,
    kTokCull,
    kTokBlend,
    kTokBindChannels,

    kTokTrue,
    kTokFalse,
    kTokCullFace,
    kTokBlendFactor,

    kTokBind,
    kTokZWrite,
    kTokZTest,
    kTokAlphaTest,
    kTokColorMask,
    kTokColorMaterial,
    kTokFog,
    kTokMatrix,
    kTokSetTexture,
    kTokDimension,

    kTokComparison,
    kTokColorMaskValue,
    kTokDepthWrite,
    kTokColorMaterialValue,

    kTokMode,
    kTokDensity,
    kTokFogMode,

    kTokCombine,
    kTokConstantColor,
    kTokOneMinus,
    kTokQuad,
    kTokDouble,
    kTokLerp,
    kTokDot3,
    kTokDot3RGBA,
    kTokLightmapMode,
    kTokSource,

    kTokTexGen,
    kTokTexGenMode,
    kTokScale,
    kTokTranslate,
    kTokChannel,
};

enum LexerMode
{
    kModeGeneral,
    kModeZTest,
    kModeAlphaTest,
    kModeColorMask,
    kModeZWrite,
    kModeColorMaterial,
    kModeFog,
    kModeTexture,
    kModeTexGen,
    kModeMatrixStart,
    kModeMatrixBlock,
    kModeBind,
    kModeCount
};

struct Token
{
    int type = kTokEnd;
    /// Character tokens: the character. Enumerated words: their code.
    int value = 0;
    float number = 0.0f;
    /// Identifiers, strings (without quotes) and property references (without brackets).
    std::string text;

    bool IsChar(char c) const { return type == kTokChar && value == static_cast<unsigned char>(c); }
};

class ShaderLexer
{
public:
    /// Input levels nest at most this deep.
    static const int kMaxInputDepth = 20;

    /// messageName names the shader in error reports; it may change while scanning.
    explicit ShaderLexer(const std::string* messageName = nullptr);

    /// Starts scanning a copy of text at line 1 in the general mode; false beyond the depth limit.
    bool PushInput(const std::string& text);
    /// Returns to the level below with its line and mode.
    void PopInput();

    Token Next();
    /// The same, into a token whose storage is reused.
    void Next(Token& token);
    int GetLine() const { return m_Line; }
    LexerMode GetMode() const { return m_Mode; }
    /// The text of the last token (for syntax errors).
    const std::string& GetTokenText() const;

private:
    struct Tables;
    struct InputLevel
    {
        std::string text;
        size_t position = 0;
        int savedLine = 1;
        LexerMode savedMode = kModeGeneral;
    };

    bool Scan(Token& token);
    bool ScanWithoutCommonRules(Token& token);
    void SkipBlockComment();
    void ReadLineDirective();
    /// A #line directive can set the counter to the largest int; it stays there.
    void CountLine()
    {
        if (m_Line < INT_MAX)
            m_Line++;
    }

    const Tables& m_Tables;
    const std::string* m_MessageName;
    std::vector<InputLevel> m_Levels;
    LexerMode m_Mode = kModeGeneral;
    LexerMode m_SavedMatrixMode = kModeGeneral;
    int m_Line = 1;
    // The last token's text is only copied out of the input when someone asks for it.
    size_t m_TokenStart = 0;
    size_t m_TokenLength = 0;
    mutable std::string m_TokenText;
    mutable bool m_TokenTextPending = false;
    bool m_AtEnd = false;
};
} // namespace Tintvault
