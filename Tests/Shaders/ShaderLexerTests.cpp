/*
 * Runs short pieces of shader source through ShaderLexer and compares the tokens that come back by
 * type, value, text and line. Tests that need just a token list go through Lex, which reads the
 * source with a fresh lexer; those about number values, token text or nested inputs drive their
 * own, because the order of PushInput, Next and PopInput matters there. The lexer has modes: a
 * command word decides which words are keywords after it, so many sources begin with one and check
 * what follows.
 */
#include "Runtime/Shaders/ShaderErrors.h"
#include "Runtime/Shaders/Tintvault/ShaderLexer.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace Tintvault;

namespace
{
struct Lexed
{
    int type;
    int value;
    std::string text;
    int line;
};

std::vector<Lexed> Lex(const std::string& source)
{
    ShaderLexer lexer;
    lexer.PushInput(source);
    std::vector<Lexed> tokens;
    // The cap makes a lexer that never reaches kTokEnd fail a count check instead of hanging the
    // test. It also cuts off a source of more than 200 tokens without a message.
    for (int i = 0; i < 200; ++i)
    {
        Token token = lexer.Next();
        if (token.type == kTokEnd)
            break;
        tokens.push_back(Lexed{token.type, token.value, token.text, lexer.GetLine()});
    }
    return tokens;
}

struct TokenCase
{
    const char* name;
    const char* source;
    // The token that follows the first one (the value after a mode switch).
    int type;
    int value;
    const char* text;
};

void PrintTo(const TokenCase& c, std::ostream* os)
{
    *os << c.name;
}

class ModeValue : public testing::TestWithParam<TokenCase>
{
};

TEST_P(ModeValue, ReadsTheWordOfTheMode)
{
    const TokenCase& c = GetParam();
    std::vector<Lexed> tokens = Lex(c.source);
    ASSERT_GE(tokens.size(), 2u);
    EXPECT_EQ(tokens[1].type, c.type);
    // An identifier is compared by its text and other types by their value, so the 0 in the
    // identifier rows and the empty text in the rest are not checked.
    if (c.type == kTokIdentifier)
        EXPECT_EQ(tokens[1].text, c.text);
    else
        EXPECT_EQ(tokens[1].value, c.value);
}

// The longest match wins: Attr15 is channel 28, but Attr16 becomes a name instead of Attr1
// followed by 6. Colour masks are sums of bits, with A as 1 and G as 4, so ga gives 5. The word
// alpha adds 4 to a texture source, so primary alpha is 3 + 4 = 7, but it must be exactly one
// blank away: after two blanks previous stays 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, ModeValue,
    testing::Values(
        TokenCase{"ZTestAlways", "ZTest Always", kTokComparison, 8, ""},
        TokenCase{"ZTestTrueIsLEqual", "ztest true", kTokComparison, 4, ""},
        TokenCase{"ZTestOffIsAName", "ZTest Off", kTokIdentifier, 0, "Off"},
        TokenCase{"AlphaTestAlwaysIsAName", "AlphaTest Always", kTokIdentifier, 0, "Always"},
        TokenCase{"AlphaTestAllways", "AlphaTest Allways", kTokComparison, 8, ""},
        TokenCase{"AlphaTestOff", "AlphaTest Off", kTokFalse, 0, ""},
        TokenCase{"ColorMaskRGB", "ColorMask RGB", kTokColorMaskValue, 14, ""},
        TokenCase{"ColorMaskLowerCase", "ColorMask ga", kTokColorMaskValue, 5, ""},
        TokenCase{"ColorMaskZero", "ColorMask 0", kTokColorMaskValue, 0, ""},
        TokenCase{"ColorMaskOffIsAName", "ColorMask Off", kTokIdentifier, 0, "Off"},
        TokenCase{"ColorMaskLongerNameWins", "ColorMask RGBx", kTokIdentifier, 0, "RGBx"},
        TokenCase{"ZWriteApp", "ZWrite App", kTokDepthWrite, 2, ""},
        TokenCase{"ColorMaterialLongest", "ColorMaterial AmbientAndDiffuse", kTokColorMaterialValue, 5, ""},
        TokenCase{"FogModeExp2", "Fog Exp2", kTokFogMode, 3, ""},
        TokenCase{"TexturePrimaryAlpha", "SetTexture primary alpha", kTokSource, 7, ""},
        TokenCase{"TextureTwoBlanksSplit", "SetTexture previous  alpha", kTokSource, 0, ""},
        TokenCase{"TextureConstantColorIsTheStageWord", "SetTexture ConstantColor", kTokConstantColor, 0, ""},
        TokenCase{"GeneralConstantColorIsAFactor", "Blend ConstantColor", kTokBlendFactor, 11, ""},
        TokenCase{"BindTexCoord7", "Bind TexCoord7", kTokChannel, 12, ""},
        TokenCase{"BindAttr15", "Bind attr15", kTokChannel, 28, ""},
        TokenCase{"BindAttr16IsAName", "Bind Attr16", kTokIdentifier, 0, "Attr16"},
        TokenCase{"SeperateSpelling", "Cull SeperateSpecular", kTokSeparateSpecular, 0, ""},
        TokenCase{"KeywordsIgnoreCase", "Cull fRoNt", kTokCullFace, 1, ""},
        TokenCase{"LongerNameBeatsKeyword", "Pass Passes", kTokIdentifier, 0, "Passes"}));

// There is no exponent, so 1e5 splits into the number 1 and the name e5. The dot in a.b is a
// character token because no digit touches it, which brings the count to seven.
TEST(ShaderLexer, NumbersHaveNoExponentAndMayStartWithADot)
{
    std::vector<Lexed> tokens = Lex("1e5 -.5 a.b 2.");
    ASSERT_EQ(tokens.size(), 7u);
    EXPECT_EQ(tokens[0].type, kTokNumber);
    EXPECT_EQ(tokens[1].type, kTokIdentifier);
    EXPECT_EQ(tokens[1].text, "e5");
    EXPECT_EQ(tokens[2].type, kTokNumber);
    EXPECT_EQ(tokens[3].type, kTokIdentifier);
    EXPECT_TRUE(tokens[4].type == kTokChar && tokens[4].value == '.');
    EXPECT_EQ(tokens[5].type, kTokIdentifier);
    EXPECT_EQ(tokens[6].type, kTokNumber);

    ShaderLexer lexer;
    lexer.PushInput("-.5 2.");
    EXPECT_FLOAT_EQ(lexer.Next().number, -0.5f);
    EXPECT_FLOAT_EQ(lexer.Next().number, 2.0f);
}

TEST(ShaderLexer, LineCountingDirectivesAndComments)
{
    // "\r\n" and "\n\r" are one line end each; a string over a line end does not count it.
    std::vector<Lexed> tokens = Lex("a\r\nb\n\rc\rd\n\"x\ny\" e // f\n/* g\n\r\n */ h\n#line 40\ni #pragma");
    ASSERT_EQ(tokens.size(), 9u);
    // The line end inside the quotes is not counted, so the string and e are both on 5. The end of
    // the // comment makes 6, and the three line end characters in the block comment add two,
    // which puts h on 8. The number in #line belongs to the line after it, so i is on 40.
    int expected[] = {1, 2, 3, 4, 5, 5, 8, 40, 40};
    for (size_t i = 0; i < tokens.size(); ++i)
        EXPECT_EQ(tokens[i].line, expected[i]) << i;
    EXPECT_EQ(tokens[4].type, kTokString);
    EXPECT_EQ(tokens[4].text, "x\ny");
    // An unknown directive is no error here: it comes back as a name with its # kept.
    EXPECT_EQ(tokens[8].type, kTokIdentifier);
    EXPECT_EQ(tokens[8].text, "#pragma");
}

// The first number is far beyond the range of int and is held at INT_MAX. The line end between a
// and b must leave it there, as adding one would overflow. The second directive follows b, so a
// directive need not start its line.
TEST(ShaderLexer, LineDirectiveSaturatesAtTheLargestLine)
{
    std::vector<Lexed> tokens = Lex("#line 99999999999999999999\na\nb #line\nc");
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_EQ(tokens[0].line, INT_MAX);
    EXPECT_EQ(tokens[1].line, INT_MAX);
    // A directive without digits sets line 0.
    EXPECT_EQ(tokens[2].line, 0);
}

TEST(ShaderLexer, BlockCommentsCountTheirLineEnds)
{
    // A lone carriage return does not swallow the character after it, so "\r*/" still closes.
    std::vector<Lexed> tokens = Lex("/* a\r*/ b /* \r\n\n\r\r ** x **/ c");
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_EQ(tokens[0].line, 2);
    EXPECT_EQ(tokens[0].text, "b");
    EXPECT_EQ(tokens[1].line, 6);
}

TEST(ShaderLexer, UnclosedBlockCommentIsReportedAndEndsTheInput)
{
    LogCapture capture;
    // The error flag is shared beyond one lexer, so a value left by an earlier test would make the
    // check below meaningless.
    ClearErrorsOccurred();
    std::vector<Lexed> tokens = Lex("Pass\n/* never closed\n Cull Off");
    EXPECT_EQ(tokens.size(), 1u);
    EXPECT_TRUE(GetErrorsOccurred());
    EXPECT_TRUE(capture.Contains(
        "Tintvault error: Syntax error in : Block comment not closed (EOF in comment) at line 3"));
}

TEST(ShaderLexer, StrayCharactersAfterZWriteAreSkippedSilently)
{
    LogCapture capture;
    std::vector<Lexed> tokens = Lex("ZWrite \t@\n Off Cull");
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_EQ(tokens[1].type, kTokDepthWrite);
    EXPECT_EQ(tokens[1].value, 0);
    // The line end among the skipped characters still counts.
    EXPECT_EQ(tokens[1].line, 2);
    EXPECT_EQ(capture.Take(), "");
}

TEST(ShaderLexer, TexturePropertyWithoutOptionsStaysInTextureMode)
{
    std::vector<Lexed> tokens = Lex("_MainTex (\"Base\", 2D) = \"white\" _Color (\"Main\", Color) } Color");
    ASSERT_EQ(tokens.size(), 16u);
    EXPECT_EQ(tokens[4].type, kTokDimension);
    EXPECT_EQ(tokens[4].value, 2);
    // Still in the texture mode: Color is a plain name, until the closing brace.
    EXPECT_EQ(tokens[12].type, kTokIdentifier);
    EXPECT_EQ(tokens[12].text, "Color");
    EXPECT_EQ(tokens[15].type, kTokColor);
}

// Matrix switches to a mode of its own and then has to restore the one before it. After [_M],
// combine and texture are still keywords, so the texture mode came back. The second Matrix stands
// outside a texture block, so after its brace Texture is a plain name.
TEST(ShaderLexer, MatrixReturnsToTheModeItCameFrom)
{
    std::vector<Lexed> tokens = Lex("SetTexture [_A] { Matrix [_M] combine texture } "
                                    "Matrix { Scale (1,2,3) } Texture");
    std::vector<int> types;
    for (const Lexed& t : tokens)
        types.push_back(t.type);
    std::vector<int> expected = {kTokSetTexture, kTokProperty, kTokChar,   kTokMatrix, kTokProperty,
                                 kTokCombine,    kTokSource,   kTokChar,   kTokMatrix, kTokChar,
                                 kTokScale,      kTokChar,     kTokNumber, kTokChar,   kTokNumber,
                                 kTokChar,       kTokNumber,   kTokChar,   kTokChar,   kTokIdentifier};
    EXPECT_EQ(types, expected);
    EXPECT_EQ(tokens[1].text, "_A");
}

TEST(ShaderLexer, TexGenWordsExistOnlyAfterTexGenInATextureBlock)
{
    std::vector<Lexed> tokens = Lex("TexGen CubeNormal SetTexture TexGen CubeNormal Combine");
    ASSERT_EQ(tokens.size(), 6u);
    EXPECT_EQ(tokens[0].type, kTokIdentifier);
    EXPECT_EQ(tokens[1].type, kTokIdentifier);
    EXPECT_EQ(tokens[3].type, kTokTexGen);
    EXPECT_EQ(tokens[4].type, kTokTexGenMode);
    EXPECT_EQ(tokens[4].value, 5);
    // Back in the texture mode after the texgen word.
    EXPECT_EQ(tokens[5].type, kTokCombine);
}

TEST(ShaderLexer, EveryWordOfTheFullestVocabulariesIsFound)
{
    // The Bind mode holds the most words (its own and the general ones); the blend factors share long
    // common beginnings. Mixed case, as keywords ignore it.
    for (int i = 0; i < 16; ++i)
    {
        std::vector<Lexed> tokens = Lex("Bind aTTr" + std::to_string(i));
        ASSERT_EQ(tokens.size(), 2u) << i;
        EXPECT_EQ(tokens[1].type, kTokChannel) << i;
        EXPECT_EQ(tokens[1].value, 13 + i) << i;
    }
    for (int i = 0; i < 8; ++i)
    {
        std::vector<Lexed> tokens = Lex("Bind TEXCOORD" + std::to_string(i));
        ASSERT_EQ(tokens.size(), 2u) << i;
        EXPECT_EQ(tokens[1].value, 5 + i) << i;
    }
    // The position in this array is the expected value: SrcAlpha is 5 and AppDstAdd is 16. A new
    // factor must go where its number puts it, and the loop bound of 17 must grow with the array.
    const char* factors[] = {"zero",
                             "ONE",
                             "DstColor",
                             "SrcColor",
                             "OneMinusDstColor",
                             "SrcAlpha",
                             "OneMinusSrcColor",
                             "DstAlpha",
                             "OneMinusDstAlpha",
                             "SrcAlphaSaturate",
                             "oneminussrcalpha",
                             "ConstantColor",
                             "OneMinusConstantColor",
                             "ConstantAlpha",
                             "OneMinusConstantAlpha",
                             "AppSrcAdd",
                             "AppDstAdd"};
    for (int i = 0; i < 17; ++i)
    {
        std::vector<Lexed> tokens = Lex(std::string("Blend ") + factors[i]);
        ASSERT_EQ(tokens.size(), 2u) << factors[i];
        EXPECT_EQ(tokens[1].type, kTokBlendFactor) << factors[i];
        EXPECT_EQ(tokens[1].value, i) << factors[i];
    }
}

TEST(ShaderLexer, KeywordsReachingPastANameOrStartingOtherwise)
{
    struct Case
    {
        const char* source;
        std::vector<int> types;
        std::vector<int> values;
    };
    // In the second row the keyword takes "texture alpha" and leaves s as a name. 2Dx is dimension
    // 2 and then x, while 2.5D is the number 2.5 and then D. A character token carries the
    // character itself as its value.
    const Case cases[] = {
        // A source word with its one blank and "alpha", in any case, even with more name after it.
        {"SetTexture TEXTURE ALPHA", {kTokSetTexture, kTokSource}, {0, 5}},
        {"SetTexture texture alphas", {kTokSetTexture, kTokSource, kTokIdentifier}, {0, 5, 0}},
        {"SetTexture texture\talpha", {kTokSetTexture, kTokSource, kTokIdentifier}, {0, 1, 0}},
        {"SetTexture textures alpha", {kTokSetTexture, kTokIdentifier, kTokIdentifier}, {0, 0, 0}},
        // Words starting with a digit or a brace beat the number and character rules.
        {"2Dx 3D 2.5D",
         {kTokDimension, kTokIdentifier, kTokDimension, kTokNumber, kTokIdentifier},
         {2, 0, 3, 0, 0}},
        {"Fog Linear } Linear", {kTokFog, kTokFogMode, kTokChar, kTokIdentifier}, {0, 1, '}', 0}},
    };
    for (const Case& c : cases)
    {
        std::vector<Lexed> tokens = Lex(c.source);
        std::vector<int> types;
        std::vector<int> values;
        for (const Lexed& t : tokens)
        {
            types.push_back(t.type);
            values.push_back(t.value);
        }
        EXPECT_EQ(types, c.types) << c.source;
        EXPECT_EQ(values, c.values) << c.source;
    }
}

// 16777217 is 2^24 + 1, a tie between two floats, and goes to the even one, 16777216. Going
// through double first would break the sixth text: its last digit is lost there, which leaves an
// exact tie that rounds to 1 instead of to the next float. The 1 with 40 zeros overflows to
// infinity, and the 1 after 50 zeros ends as 0.
TEST(ShaderLexer, NumbersConvertExactlyAsTheCLibraryDoes)
{
    // Halfway cases, a value just past one, the largest float and beyond it, and one below the smallest.
    const std::string texts[] = {"0.078125",
                                 "16777217",
                                 "16777219",
                                 "-0",
                                 "1.000000059604644775390625",
                                 "1.00000005960464477539062500000000001",
                                 "340282346638528859811704183484516925440",
                                 "1" + std::string(40, '0'),
                                 "0." + std::string(50, '0') + "1",
                                 "-." + std::string(30, '3')};
    for (const std::string& text : texts)
    {
        ShaderLexer lexer;
        lexer.PushInput(text);
        Token token = lexer.Next();
        ASSERT_EQ(token.type, kTokNumber) << text;
        const float expected = std::strtof(text.c_str(), nullptr);
        // The bits are compared because == would accept 0 in place of -0.
        EXPECT_EQ(std::memcmp(&token.number, &expected, sizeof(float)), 0) << text;
    }
}

TEST(ShaderLexer, TokenTextOutlivesItsInputLevel)
{
    ShaderLexer lexer;
    lexer.PushInput("Outer");
    lexer.Next();
    lexer.PushInput("inner");
    EXPECT_EQ(lexer.GetTokenText(), "Outer");
    lexer.Next();
    lexer.PopInput();
    EXPECT_EQ(lexer.GetTokenText(), "inner");
    // Outer was used up before the push, so the restored level is already at its end. The end
    // token is what clears the text, not PopInput.
    EXPECT_EQ(lexer.Next().type, kTokEnd);
    EXPECT_EQ(lexer.GetTokenText(), "");
}

TEST(ShaderLexer, InputLevelsNestTwentyDeepAndRestoreLineAndMode)
{
    ShaderLexer lexer;
    ASSERT_TRUE(lexer.PushInput("ZTest\n\n"));
    lexer.Next();
    // This call finds no token but passes both line ends, which takes the line from 1 to 3. No
    // value followed ZTest, so its mode is still on for the check at the end.
    lexer.Next();
    EXPECT_EQ(lexer.GetLine(), 3);
    // Starts at 1 because the ZTest input already fills a level; nineteen more make 20.
    for (int i = 1; i < ShaderLexer::kMaxInputDepth; ++i)
        ASSERT_TRUE(lexer.PushInput("x"));
    LogCapture capture;
    EXPECT_FALSE(lexer.PushInput("too deep"));
    EXPECT_EQ(capture.Take(), "Unable to open new include file... Maximum include depth level is 20\n");
    for (int i = 1; i < ShaderLexer::kMaxInputDepth; ++i)
        lexer.PopInput();
    EXPECT_EQ(lexer.GetLine(), 3);
    EXPECT_EQ(lexer.GetMode(), kModeZTest);
}
} // namespace
