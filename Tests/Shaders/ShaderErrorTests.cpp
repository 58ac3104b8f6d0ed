/*
 * Feeds the shader parser texts it must refuse or tolerate, and checks both the result and what is
 * logged. A table of malformed texts drives one parameterized test; the tests after it cover
 * nesting depth, the error list, re-entrant parsing, stray characters and GPU programs. LogCapture
 * collects the messages, also to keep expected errors out of the test output. The error list and
 * the program cache are shared by the whole process, so tests filter the list for their own
 * entries and clear the cache where a program text must count as new.
 */
#include "Runtime/Shaders/ShaderErrors.h"
#include "Runtime/Shaders/ShaderGlobals.h"
#include "Runtime/Shaders/Tintvault/ShaderProgram.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tests/Shaders/ShaderTestSupport.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

using namespace Tintvault;

namespace
{
const char* const kErrorPrefix = "Tintvault error: ";

struct ErrorCase
{
    const char* name;
    const char* text;
    const char* message;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name on failure instead
// of the raw bytes of the struct.
void PrintTo(const ErrorCase& c, std::ostream* os)
{
    *os << c.name;
}

class MalformedText : public testing::TestWithParam<ErrorCase>
{
};

TEST_P(MalformedText, FailsWithTheErrorAndItsLine)
{
    const ErrorCase& c = GetParam();
    // The run classifies (and reports) each program text once: every case starts with none known.
    GetGpuProgramCache().Clear();
    LogCapture capture;
    EXPECT_EQ(ShaderTest::Parse(c.text), nullptr);
    std::string log = capture.Take();
    // A search, not a comparison, because the logged message goes on with the source file and line
    // after the expected text.
    EXPECT_NE(log.find(std::string(kErrorPrefix) + c.message), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedText,
    testing::Values(
        ErrorCase{"UnknownCommand", "Shader \"Bad\" {\n SubShader {\n  Pass { Wobble On }\n }\n}",
                  "Syntax error in Bad: Wobble at line 3"},
        ErrorCase{"ErrorBeforeTheName", "Shader {", "Syntax error in : { at line 1"},
        ErrorCase{"MissingClosingBrace", "Shader \"Open\" { SubShader { Pass { } }\n",
                  "Syntax error in Open:  at line 2"},
        ErrorCase{"SubShaderWithoutPass", "Shader \"E\" { SubShader { Cull Off } }",
                  "Syntax error in E: } at line 1"},
        ErrorCase{"AlphaTestAlwaysIsNotAComparison",
                  "Shader \"A\" { SubShader { Pass { AlphaTest Always 0 } } }",
                  "Syntax error in A: Always at line 1"},
        ErrorCase{"ColorMaskOffDoesNotExist", "Shader \"M\" { SubShader { Pass { ColorMask Off } } }",
                  "Syntax error in M: Off at line 1"},
        ErrorCase{"TextAfterTheShader", "Shader \"X\" { SubShader { Pass { } } } Pass",
                  "Syntax error in X: Pass at line 1"},
        ErrorCase{"DirectiveMovesTheLine",
                  "Shader \"D\" {\n#line 70\n SubShader { Pass { Cull Sideways } } }",
                  "Syntax error in D: Sideways at line 70"},
        ErrorCase{"UnclosedComment", "Shader \"C\" { /* SubShader { Pass { } } }",
                  "Syntax error in C: Block comment not closed (EOF in comment) at line 1"},
        ErrorCase{"ColourAfterATextureWithoutOptions",
                  "Shader \"P\" { Properties { _T (\"t\", 2D) = \"white\" _C (\"c\", Color) = (1,1,1,1) }"
                  " SubShader { Pass { } } }",
                  "Syntax error in P: Color at line 1"},
        ErrorCase{"InvalidChannelBinding",
                  "Shader \"B\" { SubShader { BindChannels { Bind \"tangent\", color } Pass { } } }",
                  "Invalid channel binding (TANGENT to 2)"},
        ErrorCase{"UnknownChannelSource",
                  "Shader \"B\" { SubShader { BindChannels { Bind \"uv9\", normal } Pass { } } }",
                  "Invalid channel binding (<none> to 3)"},
        ErrorCase{"ScriptPassWithoutScriptName", "Shader \"S\" { SubShader { ScriptPass { Cull Off } } }",
                  "Syntax error in S: No ScriptName given in ScriptPass at line 1"},
        ErrorCase{"OnlyUnsupportedSubShaders",
                  "Shader \"U\" { SubShader { Pass { Blend ConstantColor Zero } } }",
                  "Shader 'U': no subshaders can run on this graphics card"},
        ErrorCase{"ProgramMakesItsScopeUnsupported",
                  "Shader \"G\" { SubShader { Pass { Program \"\" { SubProgram \"opengl\" { \"!!ARBvp1.0 x\" "
                  "} } } } }",
                  "Shader 'G': no subshaders can run on this graphics card"},
        ErrorCase{"UnrecognisedProgramText",
                  "Shader \"R\" { SubShader { Pass { Program \"\" { \"hello world!\" } } } }",
                  "Unrecognized program string: hello worl ..."}));

TEST(ShaderErrors, DeepNestingIsRefusedNotOverflowed)
{
    // Wraps one SubShader in the given number of Category blocks, with Cull Off in the innermost
    // one.
    auto nested = [](int depth)
    {
        std::string text = "Shader \"Deep\" { ";
        for (int i = 0; i < depth; ++i)
            text += "Category { ";
        text += "Cull Off SubShader { Pass { } } ";
        for (int i = 0; i < depth; ++i)
            text += "} ";
        return text + "}";
    };
    auto fine = ShaderTest::Parse(nested(1000));
    ASSERT_NE(fine, nullptr);
    // The pass sets no culling itself; 0 is the Cull Off inherited from the innermost Category.
    EXPECT_EQ(fine->GetSubShader(0).GetPass(0).cullMode, 0);
    LogCapture capture;
    // Too much nesting ends as an ordinary syntax error at a Category token, so callers see the
    // usual null result instead of an exhausted stack.
    EXPECT_EQ(ShaderTest::Parse(nested(100000)), nullptr);
    EXPECT_TRUE(capture.Contains("Tintvault error: Syntax error in Deep: Category at line 1"));
}

TEST(ShaderErrors, EveryReportIsLoggedButKeptOnce)
{
    LogCapture capture;
    ReportError("Twice the same", 12);
    ReportError("Twice the same", 12);
    std::string log = capture.Take();
    // The logged 33 goes with the file name in the message; the 12 passed in shows up in the
    // record checked below.
    size_t first = log.find(
        "Tintvault error: Twice the same (Filename: External/tintvault/Library/TintvaultErrors Line: 33)");
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(log.find("Tintvault error: Twice the same", first + 1), std::string::npos);
    int records = 0;
    // The list can hold errors from other tests, so only records with this message and line are
    // counted.
    for (const ShaderError& error : GetErrors())
        records += error.message == "Twice the same" && error.line == 12;
    EXPECT_EQ(records, 1);
    EXPECT_TRUE(GetErrorsOccurred());
}

// ConstantColor blending is not supported here, so no sub-shader is left. Without Fallback Off the
// same situation logs that no subshaders can run, as the OnlyUnsupportedSubShaders case shows.
TEST(ShaderErrors, FallbackOffWithNothingSupportedFailsQuietly)
{
    LogCapture capture;
    EXPECT_EQ(
        ShaderTest::Parse("Shader \"Q\" { SubShader { Pass { Blend ConstantColor Zero } } Fallback Off }"),
        nullptr);
    EXPECT_EQ(capture.Take(), "");
}

TEST(ShaderErrors, AParseStartedWhileParsingIsRefused)
{
    // A log hook runs while the first parse reports its invalid binding.
    static Tintvault::ParsedShader* nested = reinterpret_cast<Tintvault::ParsedShader*>(1);
    SetLogPreprocessCallback(
        [](std::string&, int, std::string&, int*, int, int)
        {
            // The hook sees log messages at other times too; only one logged during a parse may
            // start the inner parse.
            if (IsParsingShader())
                nested = ParseShader("Shader \"Inner\" { SubShader { Pass { } } }");
        });
    LogCapture capture;
    auto outer = ShaderTest::Parse(
        "Shader \"Outer\" { SubShader { BindChannels { Bind \"color\", normal } Pass { } } }");
    // Removed before the checks, so that no later log message reaches the hook.
    SetLogPreprocessCallback(nullptr);
    EXPECT_EQ(outer, nullptr);
    EXPECT_EQ(nested, nullptr);
    bool refused = false;
    for (const ShaderError& error : GetErrors())
        refused |= error.message == "Already parsing (parser is not re-entrant)" && error.line == -1;
    EXPECT_TRUE(refused);
}

TEST(ShaderErrors, StrayCharactersAreNeverEchoed)
{
    LogCapture capture;
    auto shader =
        ShaderTest::Parse("Shader \"Z\" { SubShader { Pass { ZWrite ~~ Off ColorMaterial !? Emission } } }");
    ASSERT_NE(shader, nullptr);
    // The stray characters are skipped and the command still gets its argument: Emission gives 4.
    EXPECT_EQ(shader->GetSubShader(0).GetPass(0).colorMaterial, 4);
    EXPECT_EQ(capture.Take(), "");
}

TEST(ShaderErrors, AProgramTextIsClassifiedOnce)
{
    GetGpuProgramCache().Clear();
    // Taken after Clear, so the check at the end depends only on the programs these two parses
    // create.
    int created = GetGpuProgramCache().GetCreatedCount();
    LogCapture capture;
    const char* text =
        "Shader \"Twice\" { SubShader { Pass { Program \"\" { \"??unknown program\" } } } Fallback Off }";
    EXPECT_EQ(ShaderTest::Parse(text), nullptr);
    // The second parse finds the text in the cache, failed classification included, so it neither
    // creates a program nor reports again.
    EXPECT_EQ(ShaderTest::Parse(text), nullptr);
    std::string log = capture.Take();
    // The first 10 characters end with the space after "unknown", hence the two spaces before the
    // dots.
    size_t first = log.find("Unrecognized program string: ??unknown  ...");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(log.find("Unrecognized program string", first + 1), std::string::npos);
    EXPECT_EQ(GetGpuProgramCache().GetCreatedCount(), created + 1);
}

TEST(ShaderErrors, AProgramAloneNeverChangesTheBaseState)
{
    LogCapture capture;
    EXPECT_EQ(ShaderTest::Parse("Program \"\" { }"), nullptr);
    // The base state is shared between parses, so a program outside any shader must leave no mark
    // on it. The parse that follows shows that the parser recovers.
    EXPECT_FALSE(GetBaseShaderState().hasPrograms);
    EXPECT_NE(ShaderTest::Parse("Shader \"After\" { SubShader { Pass { } } }"), nullptr);
}

TEST(ShaderPrograms, BindingsAreReadAndFilteredByPlatform)
{
    // Renderer kind 3 skips no sub-program; kind 2 skips both named platforms.
    EXPECT_FALSE(SkipSubProgramForRenderer("opengl", 3));
    // Kind 0 skips d3d9 but keeps opengl, and kind 1 skips opengl.
    EXPECT_TRUE(SkipSubProgramForRenderer("d3d9", 0));
    EXPECT_FALSE(SkipSubProgramForRenderer("opengl", 0));
    EXPECT_TRUE(SkipSubProgramForRenderer("opengl", 1));
    EXPECT_TRUE(SkipSubProgramForRenderer("xd3d9", 2));

    ShaderProgramObject object;
    object.AddLocalParameter(0, VectorOrProperty(), "_MainTex_ST");
    object.AddLocalParameter(1, VectorOrProperty(), "_ST");
    object.AddLocalParameter(2, VectorOrProperty(1, 2, 3, 4), "");
    // The _ST suffix is cut off to find the texture whose scale and offset feed the parameter.
    // With "_ST" alone no texture name remains, and an empty name has no suffix, so both give -1.
    EXPECT_EQ(object.localParameters[0].scaleOffsetTexture, FastPropertyName("_MainTex").index);
    EXPECT_EQ(object.localParameters[1].scaleOffsetTexture, -1);
    EXPECT_EQ(object.localParameters[2].scaleOffsetTexture, -1);

    LogCapture capture;
    auto shader = ShaderTest::Parse("Shader \"Prog\" { SubShader { Pass { Program \"\" { SubProgram \"d3d9\" "
                                    "{ \"vs_1_1 x\" Bind \"vertex\", vertex\n"
                                    " Local 0, [_MainTex_ST] Matrix 0, [_Object2World] SetTexture [_MainTex] "
                                    "{2D} Keywords { \"SPOT\" } } } } }\n"
                                    " SubShader { Pass { } } }");
    ASSERT_NE(shader, nullptr) << capture.Take();
    // Two sub-shaders are written but one remains, while the program set read from the first is
    // still kept.
    ASSERT_EQ(shader->GetSubShaderCount(), 1);
    ASSERT_EQ(shader->GetProgramSets().size(), 1u);
    EXPECT_EQ(capture.Take(), "");
}
} // namespace
