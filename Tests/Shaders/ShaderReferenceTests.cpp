/*
 * Checks how a shader that names another one, through Fallback or UsePass, is put together from
 * both. Each test first creates a ShaderTest::Library, which installs itself as the shader finder
 * for its lifetime, so it must exist before the main shader is parsed. Parsing then pulls in the
 * named texts through the library, which parses a text on first use, keeps the result and counts
 * the parses. The tests look at the resulting subshaders and passes, the captured log and those
 * counts, and include names that are not found, cycles and very long chains.
 */
#include "Runtime/Shaders/ShaderErrors.h"
#include "Tests/Shaders/ShaderFixtures.h"
#include "Tests/Shaders/ShaderTestSupport.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

using namespace Tintvault;

TEST(ShaderFallback, AppendsCopiesOfTheFallbackSubShaders)
{
    ShaderTest::Library library;
    // The name is given in lower case here and read back as ONE below, because pass names are
    // stored in upper case.
    library.Add("Base", "Shader \"Base\" { SubShader { Pass { Name \"one\" Cull Front } Pass { } } }");
    auto shader = ShaderTest::Parse("Shader \"Top\" { SubShader { Pass { Blend ConstantColor One } }\n"
                                    " Fallback \"Base\", 1 }");
    // ASSERT leaves the test on a null result, so the lines below can use the pointer.
    ASSERT_NE(shader, nullptr);
    // The ", 1" after the quoted name is accepted by the parser and does not end up in the stored
    // name.
    EXPECT_EQ(shader->GetFallbackName(), "Base");
    // The own subshader cannot run; the fallback's copy can.
    ASSERT_EQ(shader->GetSubShaderCount(), 1);
    SubShader& copy = shader->GetSubShader(0);
    ASSERT_EQ(copy.GetPassCount(), 2);
    // Cull Front is stored as 1, so this pass can only have come from Base; Off is 0 and Back is 2
    // in the tests below.
    EXPECT_EQ(copy.GetPass(0).cullMode, 1);
    EXPECT_EQ(copy.GetPass(0).name, "ONE");
    // A copy, not the fallback's own pass.
    EXPECT_EQ(copy.GetPass(0).refCount, 1);
}

TEST(ShaderFallback, AMissingFallbackIsPrintedAndTheParseSucceeds)
{
    ShaderTest::Library library;
    LogCapture capture;
    auto shader = ShaderTest::Parse("Shader \"Alone\" { SubShader { Pass { } } Fallback \"Nowhere\" }");
    EXPECT_NE(shader, nullptr);
    // The whole log is compared, so one extra message would fail the test.
    EXPECT_EQ(capture.Take(), "Shader 'Alone': fallback shader 'Nowhere' not found\n");
}

TEST(ShaderFallback, ACycleIsStoppedWithAnError)
{
    ShaderTest::Library library;
    library.Add("A", "Shader \"A\" { SubShader { Pass { Cull Front } } Fallback \"B\" }");
    library.Add("B", "Shader \"B\" { SubShader { Pass { Cull Back } } Fallback \"A\" }");
    LogCapture capture;
    // This A is parsed from its own text, not through the library. Its fallback makes the library
    // parse B, whose fallback leads back to the A still being parsed, and the chain ends there.
    auto a = ShaderTest::Parse("Shader \"A\" { SubShader { Pass { Cull Front } } Fallback \"B\" }");
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(
        capture.Contains("Tintvault error: Shader 'B': reference to shader 'A' is circular and is ignored"));
    // B was parsed once and kept its own subshader; A got a copy of it.
    EXPECT_EQ(library.GetParseCount("B"), 1);
    // Zero shows that the library's text for A was not parsed again when B named it.
    EXPECT_EQ(library.GetParseCount("A"), 0);
    ASSERT_EQ(a->GetSubShaderCount(), 2);
    // Index 0 is A's own Cull Front subshader; index 1 is the copy of B's, where Cull Back is 2.
    EXPECT_EQ(a->GetSubShader(1).GetPass(0).cullMode, 2);

    // A shader that falls back on itself.
    LogCapture selfCapture;
    // The library holds no text named Self, yet the message is about a cycle and not about a
    // shader that was not found.
    auto self = ShaderTest::Parse("Shader \"Self\" { SubShader { Pass { } } Fallback \"Self\" }");
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(self->GetSubShaderCount(), 1);
    EXPECT_TRUE(selfCapture.Contains("reference to shader 'Self' is circular"));
}

TEST(UsePass, ResolvesToReferencesOfTheNamedPasses)
{
    ShaderTest::Library library;
    // Two passes share the name Base, and the third has another name and must be left out.
    library.Add("Lib", "Shader \"Lib\" { SubShader { Pass { Name \"Base\" Cull Front }\n"
                       " Pass { Name \"Base\" Tags { LightMode = Pixel } } Pass { Name \"other\" } } }");
    auto shader = ShaderTest::Parse(
        "Shader \"User\" { SubShader { Pass { } UsePass \"Lib/BASE\" Pass { Cull Off } } }");
    ASSERT_NE(shader, nullptr);
    SubShader& sub = shader->GetSubShader(0);
    // One UsePass became two references.
    ASSERT_EQ(sub.GetPassCount(), 4);
    // The cast to a reference type throws std::bad_cast if the pass is an ordinary one, which
    // makes the test fail.
    auto& reference = dynamic_cast<UsePass::PassReference&>(sub.GetPass(1));
    EXPECT_EQ(reference.name, "BASE");
    EXPECT_EQ(reference.GetTarget().cullMode, 1);
    // The reference points at Lib's own pass instead of copying it, so the pass has two holders. A
    // fallback copy has a count of 1.
    EXPECT_EQ(reference.GetTarget().refCount, 2);
    // The order of the text is kept: the plain pass is 0, the two references are 1 and 2, and the
    // Cull Off pass moves to 3.
    EXPECT_EQ(sub.GetPass(3).cullMode, 0);
    // The light mode and the pixel-lit flag are read after this call; keep that order.
    shader->ChooseSubShader();
    // Tags are the target's.
    EXPECT_EQ(sub.GetPass(2).GetLightModeIndex(), kLightModePixel);
    EXPECT_TRUE(shader->GetHasPixelLitPass());
}

TEST(UsePass, AnUnresolvedUsePassMakesItsSubShaderUnsupported)
{
    ShaderTest::Library library;
    library.Add("Lib", "Shader \"Lib\" { SubShader { Pass { Name \"Base\" } } }");
    // Each case puts one bad reference into the first subshader, while the second can run. An
    // empty message means that the log is not checked for that case.
    struct Case
    {
        const char* reference;
        // "Lib/Base" fails although Lib declares Base: the stored name is BASE, and the reference
        // is matched in the case it is written in. "/BASE" has a slash but no shader name before
        // it.
        const char* message;
    } cases[] = {{"Lib/Base", ""},
                 {"Missing/BASE", ""},
                 {"NoSlash", "UsePass: unable to separate shader/passname part in 'NoSlash'"},
                 {"/BASE", "UsePass: unable to separate shader/passname part in '/BASE'"}};
    for (const Case& c : cases)
    {
        LogCapture capture;
        auto shader = ShaderTest::Parse(std::string("Shader \"U\" { SubShader { UsePass \"") + c.reference +
                                        "\" } SubShader { Pass { Cull Front } } }");
        ASSERT_NE(shader, nullptr) << c.reference;
        // With the first subshader dropped, the Cull Front one moves to index 0.
        ASSERT_EQ(shader->GetSubShaderCount(), 1) << c.reference;
        EXPECT_EQ(shader->GetSubShader(0).GetPass(0).cullMode, 1);
        std::string log = capture.Take();
        if (*c.message != '\0')
        {
            EXPECT_NE(log.find(c.message), std::string::npos) << log;
        }
    }
}

TEST(UsePass, ACycleIsStoppedWithAnError)
{
    ShaderTest::Library library;
    library.Add("Ping", "Shader \"Ping\" { SubShader { Pass { Name \"P\" } UsePass \"Pong/Q\" } }");
    library.Add("Pong", "Shader \"Pong\" { SubShader { Pass { Name \"Q\" } UsePass \"Ping/P\" } }");
    LogCapture capture;
    // The second subshader refers to nothing, so Ping still has one that can run after the UsePass
    // fails.
    auto ping = ShaderTest::Parse("Shader \"Ping\" { SubShader { Pass { Name \"P\" } UsePass \"Pong/Q\" }\n"
                                  " SubShader { Pass { } } }");
    ASSERT_NE(ping, nullptr);
    EXPECT_TRUE(capture.Contains("reference to shader 'Ping' is circular"));
    // Pong's UsePass stayed unresolved, so Pong has no subshader left and cannot be found.
    EXPECT_EQ(ping->GetSubShaderCount(), 1);
    // The library counts a parse before it starts, so a failed attempt would be included.
    EXPECT_EQ(library.GetParseCount("Pong"), 1);
}

// Each fallback is parsed while the shader before it is still being parsed, so the nesting grows
// with the chain. All names differ, so the check for cycles cannot end it and a depth limit has
// to.
TEST(UsePass, ALongChainOfReferencesIsCut)
{
    ShaderTest::Library library;
    // Every shader falls back on the next one, far deeper than any real chain.
    for (int i = 0; i < 200; ++i)
        library.Add("S" + std::to_string(i), "Shader \"S" + std::to_string(i) +
                                                 "\" { SubShader { Pass { } } Fallback \"S" +
                                                 std::to_string(i + 1) + "\" }");
    LogCapture capture;
    auto shader = ShaderTest::Parse("Shader \"Start\" { SubShader { Pass { } } Fallback \"S0\" }");
    ASSERT_NE(shader, nullptr);
    EXPECT_TRUE(capture.Contains("references to other shaders are nested too deeply"));
    // The test does not fix the limit itself; it just needs the chain to stop before its last
    // shader.
    EXPECT_LT(library.GetParseCount("S199"), 1);
}
