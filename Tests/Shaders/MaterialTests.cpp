/*
 * Exercises shader assets, materials and property blocks without drawing to a screen. Shader texts
 * are parsed when they are set, and the tests then look at the chosen subshader, the log, the
 * fallback taken or the values a material reports. Several tests change state that the whole
 * process shares: the global level-of-detail limit, the ScriptMapper slot of the manager table and
 * the script pass hook. Each of these is put back before the test ends, since later tests would
 * otherwise see it. Shaders and materials are held by Owned, while the tables and globals hold
 * plain pointers to them.
 */
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Serialize/GenerateIDFunctor.h"
#include "Runtime/Serialize/TransferFunctions/PPtrRemapTransfer.h"
#include "Runtime/Shaders/Pass.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderGlobals.h"
#include "Runtime/Shaders/SubShader.h"
#include "Runtime/Shaders/Tintvault/ParsedShader.h"
#include "Tests/Shaders/MaterialTestSupport.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace MaterialTest;
using Zelvo::Material;

namespace
{
// Ordered from the highest level of detail to the lowest. Only the first subshader has a queue
// tag, so the queue also tells which one is active.
const char* const kLodShader = "Shader \"Test/Lod\" {\n"
                               "  SubShader { LOD 300 Tags { \"Queue\"=\"Transparent+5\" } Pass { } }\n"
                               "  SubShader { LOD 200 Pass { } }\n"
                               "  SubShader { LOD 100 Pass { } }\n}";

// The declared defaults matter to the tests: a white _Color and a _Shininess of 0.5 are what a
// material shows until a value is set.
const char* const kColorShader =
    "Shader \"Test/Color\" {\n"
    "  Properties { _Color (\"c\", Color) = (1,1,1,1) _Shininess (\"s\", Float) = 0.5 }\n"
    "  SubShader { Pass { Color [_Color] } }\n}";

// Counts the places where needle starts. The search moves on by one character, so overlapping
// matches count too: "aa" is found twice in "aaa".
size_t CountOf(const std::string& text, const std::string& needle)
{
    size_t count = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
        ++count;
    return count;
}
} // namespace

TEST(ShaderAsset, LevelOfDetailChoosesTheFirstSubshaderThatFits)
{
    Owned<Shader> shader = MakeShader(kLodShader);
    Tintvault::ParsedShader& parsed = *shader->GetParsedShader();
    ASSERT_EQ(parsed.GetSubShaderCount(), 3);
    // A limit of 250 passes over LOD 300 and takes 200 at index 1; 150 takes 100 at index 2. No
    // subshader fits 50, and the last one is used instead of none.
    struct Case
    {
        int maximum;
        int expected;
    } cases[] = {{INT_MAX, 0}, {250, 1}, {150, 2}, {50, 2}};
    for (const Case& c : cases)
    {
        Shader::SetGlobalMaximumLOD(c.maximum);
        EXPECT_EQ(parsed.GetActiveSubShaderIndex(), c.expected) << c.maximum;
    }
    // The shader's own maximum wins over the global one.
    parsed.SetMaximumLOD(300);
    // The global limit is still 50 from the last case, which by itself would choose index 2.
    EXPECT_EQ(parsed.GetActiveSubShaderIndex(), 0);
    // Transparent stands for 3000, and the tag of the first subshader adds 5.
    EXPECT_EQ(parsed.GetQueue(), 3005);
    // The limit applies to every shader in the process, so it is lifted again for the tests that
    // follow.
    Shader::SetGlobalMaximumLOD(INT_MAX);
}

TEST(ShaderAsset, AnUnusableTextFallsBackToDefault)
{
    // The two texts fail at different stages: the first does not parse, while the second parses
    // but has no subshader that can run. Both must end at the same default.
    struct Case
    {
        const char* text;
        const char* message;
    } cases[] = {
        {"Shader \"Broken\" { SubShader { Pass { ZTest Sideways } } }", "Tintvault error: "},
        {"Shader \"Programs\" { SubShader { Pass { Program \"\" { } } } }",
         "Tintvault error: Shader 'Programs': no subshaders can run on this graphics card"},
    };
    for (const Case& c : cases)
    {
        LogCapture capture;
        Owned<Shader> shader = MakeShader(c.text);
        EXPECT_TRUE(capture.Contains(c.message)) << c.text;
        EXPECT_FALSE(shader->IsSupported());
        EXPECT_EQ(shader->GetParsedShader(), Shader::GetDefaultParsedShader());
        // The default has two passes, so pass 1 can be set through the failed shader and pass 2 is
        // out of range.
        EXPECT_TRUE(Shader::SetPass(shader.get(), 0, 1));
        EXPECT_FALSE(Shader::SetPass(shader.get(), 0, 2));
    }
}

// A shader whose text is damaged is parsed again when it is read again or when every shader is: its faults
// are told the first time only, and a new text's faults are told again.
TEST(ShaderAsset, TheFaultsOfATextAreToldOnceHoweverOftenItIsParsed)
{
    const auto countOf = [](const std::string& text, const std::string& part)
    {
        int count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++count;
        return count;
    };
    // The opening quote of the name has a bit flipped (0x22 to 0x02): the error names no shader.
    const std::string damaged = "Shader \x02"
                                "Broken\" { SubShader { Pass { } } }";
    LogCapture capture;
    // This is the first parse and the one that logs. The three calls after it each ask for the
    // same text to be parsed again, so a count above 1 means a repeat was reported.
    Owned<Shader> shader = MakeShader(damaged);
    shader->AwakeAfterLoad(0);
    Shader::ClearAll();
    shader->SetScript(damaged);
    EXPECT_FALSE(shader->IsSupported());
    std::string text = capture.Take();
    EXPECT_EQ(countOf(text, "Tintvault error: Syntax error in : "), 1) << text;

    LogCapture again;
    // A different faulty text comes in between. Its own error must be logged, while the return to
    // the damaged text, already reported above, must stay silent.
    shader->SetScript("Shader \"Broken\" { SubShader { Pass { ZTest Sideways } } }");
    shader->SetScript(damaged);
    text = again.Take();
    EXPECT_EQ(countOf(text, "Tintvault error: Syntax error in Broken: Sideways at line 1"), 1) << text;
    EXPECT_EQ(countOf(text, "Tintvault error: Syntax error in : "), 0) << text;
}

TEST(ShaderAsset, FallbackAndUsePassFindShadersThroughTheScriptMapper)
{
    EnsureClasses();
    Owned<ScriptMapper> mapper = Make<ScriptMapper>();
    // The table holds a plain pointer and does not keep the mapper alive, so the slot is cleared
    // at the end of the test, before mapper is destroyed.
    GetManagerTable().m_Managers[kScriptMapperSlot] = mapper.get();
    Owned<Shader> base =
        MakeShader("Shader \"Specular\" { SubShader { Pass { Name \"Base\" Cull Front } } }");
    // The name has to be registered before the texts below are parsed, because Fallback and
    // UsePass look it up there.
    mapper->GetShaders().Add(base.get(), "Specular");

    // A legacy name stands for the new one; without the leading blank it is no name at all.
    EXPECT_EQ(mapper->FindShader(" Glossy"), base.get());
    EXPECT_EQ(mapper->FindShader("Glossy"), nullptr);

    Owned<Shader> user =
        MakeShader("Shader \"User\" { SubShader { Pass { Program \"\" { } } } Fallback \"Specular\" }");
    EXPECT_TRUE(user->IsSupported());
    // Cull Front gives 1. The first pass of the default shader would give 2, so this tells the
    // named fallback from the default one.
    EXPECT_EQ(user->GetParsedShader()->GetSubShader(0).GetPass(0).cullMode, 1);

    // The pass is named "Base" in its own text, so the reference finds it in spite of the
    // different case.
    Owned<Shader> reference = MakeShader("Shader \"Reference\" { SubShader { UsePass \"Specular/BASE\" } }");
    EXPECT_TRUE(reference->IsSupported());

    // Two shaders that name each other as fallback: reparsing both stops at the cycle.
    Owned<Shader> loopA = Make<Shader>();
    // Both shaders are registered while still without text, so that each name can be found when
    // the other's text is parsed.
    Owned<Shader> loopB = Make<Shader>();
    mapper->GetShaders().Add(loopA.get(), "LoopA");
    mapper->GetShaders().Add(loopB.get(), "LoopB");
    loopB->SetScript("Shader \"LoopB\" { SubShader { Pass { } } Fallback \"LoopA\" }");
    loopA->SetScript("Shader \"LoopA\" { SubShader { Pass { } } Fallback \"LoopB\" }");
    // Starts after the texts are set, so the message about the cycle has to come from ClearAll.
    LogCapture capture;
    Shader::ClearAll();
    EXPECT_TRUE(capture.Contains("circular"));
    // The cycle costs only the fallback: LoopA has a subshader of its own that can run.
    EXPECT_TRUE(loopA->IsSupported());
    GetManagerTable().m_Managers[kScriptMapperSlot] = nullptr;
}

TEST(ShaderAsset, CollectedReferencesHoldTheScriptsItUsesAndItsFallback)
{
    EnsureClasses();
    Owned<ScriptMapper> mapper = Make<ScriptMapper>();
    GetManagerTable().m_Managers[kScriptMapperSlot] = mapper.get();
    Owned<Shader> base = MakeShader("Shader \"Plain\" { SubShader { Pass { } } }");
    mapper->GetShaders().Add(base.get(), "Plain");
    Owned<Shader> user = MakeShader("Shader \"User\" { SubShader { Pass { } } Fallback \"Plain\" }");
    Owned<TextAsset> script = Make<TextAsset>();
    // The link runs through the name: the script is registered as "Ripples", and the next line
    // records that user includes "Ripples".
    mapper->GetTextScripts().Add(script.get(), "Ripples");
    mapper->GetShaderIncludes().Add(user.get(), "Ripples");

    // Collects the ID of every reference the transfer visits. Returning the same ID leaves the
    // references of the shader as they were.
    struct Recorder : GenerateIDFunctor
    {
        SInt32 GenerateInstanceID(SInt32 instanceID, UInt32) override
        {
            ids.insert(instanceID);
            return instanceID;
        }
        std::set<SInt32> ids;
    } recorder;
    PPtrRemapTransfer transfer(0);
    transfer.SetGenerateIDFunctor(&recorder);
    user->TransferRemapPPtr(transfer);
    EXPECT_EQ(recorder.ids.count(script->GetInstanceID()), 1u);
    EXPECT_EQ(recorder.ids.count(base->GetInstanceID()), 1u);
    // Cleared before the locals go out of scope, so the table never points at a destroyed mapper.
    GetManagerTable().m_Managers[kScriptMapperSlot] = nullptr;
}

TEST(ShaderAsset, StaticPropertiesReachEveryUserMaterial)
{
    Owned<Shader> shader = MakeShader("Shader \"Static\" { Properties { _Glow (\"g\", Static Float) = 2 "
                                      "_Rim (\"r\", Static Color) = (0,0,1,1) } SubShader { Pass { } } }");
    Owned<Material> material(Material::CreateMaterial(*shader, 0));
    EXPECT_EQ(material->GetFloat(Prop("_Glow")), 2.0f);

    // Set on the shader after the material was made: the material must show 5 without being
    // touched itself.
    shader->SetStaticFloat(Prop("_Glow"), 5);
    EXPECT_EQ(material->GetFloat(Prop("_Glow")), 5.0f);
    // The getter reads the text's value, not the one just set.
    EXPECT_EQ(shader->GetStaticFloat(Prop("_Glow")), 2.0f);
    // Setting a colour the shader does not declare static changes nothing.
    shader->SetStaticColor(Prop("_NotStatic"), ColorRGBAf(1, 0, 0, 1));
    EXPECT_FALSE(material->HasProperty(Prop("_NotStatic")));
}

// A pass script that asks for every shader to be parsed again from one of its methods, while its shader is
// drawing: the request is refused with a line once for each pass, naming the method and the script, and no
// shader is parsed again (a parse asks each script pass whether it can run). Another pass's method run from
// inside the first is refused in its own name, and the first pass's request after it in the first pass's.
// Once the methods have returned, the request parses every shader again, whose new passes say it once more.
TEST(ShaderAsset, AReparseAskedForInsideAScriptPassMethodIsRefusedOnceForEachPass)
{
    struct Calls
    {
        std::vector<std::string> methods;
        bool reparse = false;
        Shader* inner = nullptr;
    };
    // The hook below captures nothing, so it reaches its records through a static. The reset on
    // the next line matters when the test runs more than once in a process.
    static Calls calls;
    calls = Calls();
    // Looks the pass up on each call, since a reparse gives the shader new passes and a kept
    // reference would go stale. The cast throws if the pass is not a script pass.
    const auto scriptPass = [](Shader& shader) -> Tintvault::ScriptPass&
    { return dynamic_cast<Tintvault::ScriptPass&>(shader.GetParsedShader()->GetSubShader(0).GetPass(0)); };
    Tintvault::SetScriptPassMethodFunction(
        [](Tintvault::ScriptPass& pass, const char* method, bool defaultResult, bool) -> bool
        {
            // Only this test's passes: a reparse reaches every shader the process holds.
            if (pass.scriptName != "Outer" && pass.scriptName != "Inner")
                return defaultResult;
            // Recorded before anything nested runs, so the list shows the outer method ahead of
            // the one started inside it.
            calls.methods.push_back(pass.scriptName + "." + method);
            // Limited to OnApply: the nested call comes back into this hook as OnBecameVisible,
            // which must not start another one.
            if (calls.inner != nullptr && std::string(method) == "OnApply")
            {
                Tintvault::ParsedShader& nested = *calls.inner->GetParsedShader();
                dynamic_cast<Tintvault::ScriptPass&>(nested.GetSubShader(0).GetPass(0)).BecameVisible();
            }
            // Not from a parse's own question, which a refused request would only repeat.
            if (calls.reparse && std::string(method) != "OnIsSupported")
                Shader::ClearAll();
            return defaultResult;
        });
    // Removes the hook however the test ends, including an early return from a failed ASSERT.
    struct Unhook
    {
        ~Unhook() { Tintvault::SetScriptPassMethodFunction(nullptr); }
    } unhook;
    Owned<Shader> outer =
        MakeShader("Shader \"Outer\" { SubShader { ScriptPass { ScriptName \"Outer\" } } }");
    Owned<Shader> inner =
        MakeShader("Shader \"Inner\" { SubShader { ScriptPass { ScriptName \"Inner\" } } }");
    ASSERT_TRUE(outer->IsSupported());
    ASSERT_TRUE(inner->IsSupported());
    // Making the shaders already asked each pass whether it can run; those entries are dropped so
    // that the list holds only what the applies cause.
    calls.methods.clear();
    calls.reparse = true;
    calls.inner = inner.get();

    const std::string refused = "Shader.ClearAll is ignored in ";
    const std::string because = ": shaders are not parsed again while one of their passes is applied";
    LogCapture capture;
    // Applied twice to show that the second round is refused without a new line in the log.
    for (int apply = 0; apply < 2; ++apply)
    {
        scriptPass(*outer).ApplyPass();
        Tintvault::gPendingPassCleanup = nullptr;
    }
    std::string log = capture.Take();
    // The list has no OnIsSupported entry, which shows that none of the requests led to a parse.
    EXPECT_EQ(calls.methods, (std::vector<std::string>{"Outer.OnApply", "Inner.OnBecameVisible",
                                                       "Outer.OnApply", "Inner.OnBecameVisible"}));
    EXPECT_EQ(CountOf(log, refused + "OnBecameVisible of the script pass 'Inner'" + because), 1u) << log;
    EXPECT_EQ(CountOf(log, refused + "OnApply of the script pass 'Outer'" + because), 1u) << log;
    // Two applies with two requests each make four refusals, but only the first for each pass is
    // logged.
    EXPECT_EQ(CountOf(log, refused), 2u) << log;

    // Asked for outside the methods, the parse happens: each new pass is asked whether it can run.
    calls.inner = nullptr;
    calls.reparse = false;
    calls.methods.clear();
    Shader::ClearAll();
    // The order in which ClearAll visits the shaders is not part of what is tested.
    std::sort(calls.methods.begin(), calls.methods.end());
    EXPECT_EQ(calls.methods, (std::vector<std::string>{"Inner.OnIsSupported", "Outer.OnIsSupported"}));
    // Only the request is switched back on. With inner still null no nested method runs, so the
    // one line expected is the outer pass's, logged again because the pass is new.
    calls.reparse = true;
    LogCapture again;
    scriptPass(*outer).ApplyPass();
    Tintvault::gPendingPassCleanup = nullptr;
    log = again.Take();
    EXPECT_EQ(CountOf(log, refused + "OnApply of the script pass 'Outer'" + because), 1u) << log;
}

TEST(Material, SavedValuesSurviveRebuildsAndRunTimeOnesDoNot)
{
    Owned<Shader> shader = MakeShader(kColorShader);
    Owned<Material> material(Material::CreateMaterial(*shader, 0));
    material->SetFloat(Prop("_Shininess"), 0.75f);
    material->SetFloat(Prop("_Undeclared"), 3);
    material->SetMatrix(Prop("_Matrix"), Matrix4x4f());
    // The rebuild keeps the declared _Shininess at 0.75 instead of going back to the 0.5 of the
    // text. The undeclared float then reads as 0, and the matrix is gone.
    material->BuildProperties();
    EXPECT_EQ(material->GetFloat(Prop("_Shininess")), 0.75f);
    EXPECT_EQ(material->GetFloat(Prop("_Undeclared")), 0.0f);
    EXPECT_FALSE(material->HasProperty(Prop("_Matrix")));
}

TEST(Material, ChangingTheShaderKeepsSharedValuesAndAScriptQueue)
{
    Owned<Shader> first = MakeShader(kColorShader);
    Owned<Shader> transparent =
        MakeShader("Shader \"Test/Other\" { Properties { _Color (\"c\", Color) = (0,0,0,1) } "
                   "SubShader { Tags { \"Queue\"=\"Transparent\" } Pass { } } }");
    Owned<Material> scripted(Material::CreateMaterial(*first, 0));
    Owned<Material> plain(Material::CreateMaterial(*first, 0));
    // Red differs from the black that the second shader declares, so a red component of 1 after
    // the switch can only be the kept value.
    scripted->SetColor(Prop("_Color"), ColorRGBAf(1, 0, 0, 1));
    scripted->SetCustomRenderQueue(2500);
    scripted->SetShader(transparent.get());
    plain->SetShader(transparent.get());
    EXPECT_EQ(scripted->GetColor(Prop("_Color")).r, 1.0f);
    EXPECT_EQ(scripted->GetRenderQueue(), 2500);
    // Without a queue of its own the material follows the Transparent tag of the new shader.
    EXPECT_EQ(plain->GetRenderQueue(), 3000);
}

TEST(Material, DrawsWithTheShaderItNamesNowAndTheDefaultOnceThatIsGone)
{
    Owned<Shader> first = MakeShader(kColorShader);
    Owned<Shader> second = MakeShader(kLodShader);
    Owned<Material> material(Material::CreateMaterial(*first, 0));
    ASSERT_TRUE(material->SetPass(0));
    // SetPass records the shader it really used, so the global shows what is drawn with and not
    // merely what the material refers to.
    EXPECT_EQ(gCurrentShader.shader, first.get());

    material->SetShader(second.get());
    ASSERT_TRUE(material->SetPass(0));
    EXPECT_EQ(gCurrentShader.shader, second.get());
    EXPECT_EQ(material->GetShader(), second.get());

    // The shader is destroyed while the material still names it: the material draws with the default.
    second.reset();
    EXPECT_EQ(material->GetShader(), Shader::GetDefault());
    EXPECT_TRUE(material->SetPass(0));
    EXPECT_EQ(gCurrentShader.shader, Shader::GetDefault());
}

TEST(Material, InstancesAreMadeOncePerOwnerAndCounted)
{
    Owned<Shader> shader = MakeShader(kColorShader);
    Owned<Material> shared(Material::CreateMaterial(*shader, 0));
    shared->SetName("Shared");
    Owned<Material> ownerA = Make<Material>();
    Owned<Material> ownerB = Make<Material>();
    // Taken after the owners are made, so that only the instances below change the count.
    const int before = Material::GetInstanceCount();

    Owned<Material> instance(Material::InstantiateForOwner(shared.get(), ownerA.get()));
    EXPECT_EQ(instance->GetName(), "Shared (Instance)");
    // The same owner gets the same object back. The result is not wrapped in Owned, because two
    // owners of one pointer would delete it twice.
    EXPECT_EQ(Material::InstantiateForOwner(instance.get(), ownerA.get()), instance.get());
    // Another owner gets a copy even of an instance, and the suffix is added to a name that
    // already has it.
    Owned<Material> second(Material::InstantiateForOwner(instance.get(), ownerB.get()));
    EXPECT_EQ(second->GetName(), "Shared (Instance) (Instance)");
    EXPECT_EQ(Material::GetInstanceCount(), before + 2);

    // Changing the instance leaves the shared material alone.
    instance->SetColor(Prop("_Color"), ColorRGBAf(0, 1, 0, 1));
    EXPECT_EQ(shared->GetColor(Prop("_Color")).g, 1.0f);
    // This is the telling check: the shared colour is white and the instance's is green, so the
    // two differ in red but not in green.
    EXPECT_EQ(shared->GetColor(Prop("_Color")).r, 1.0f);
    instance.reset();
    second.reset();
    EXPECT_EQ(Material::GetInstanceCount(), before);
}

TEST(Material, WithoutShaderDrawsTheDefaultPassesAndForgetsItselfWhenDestroyed)
{
    Owned<Material> material = Make<Material>();
    // The two passes are those of the default shader.
    EXPECT_EQ(material->GetPassCount(), 2);
    EXPECT_TRUE(material->SetPass(1));
    EXPECT_EQ(Zelvo::gCurrentMaterial.material, material.get());
    // The global is a plain pointer, so destroying the material has to clear it or it would
    // dangle.
    material.reset();
    EXPECT_EQ(Zelvo::gCurrentMaterial.material, nullptr);
}

TEST(MaterialPropertyBlock, AppliesInOrderAndLogsOnceWhenFull)
{
    Owned<Shader> shader = MakeShader(kColorShader);
    Owned<Material> material(Material::CreateMaterial(*shader, 0));
    MaterialPropertyBlock block;
    const float color[4] = {0, 0, 1, 1};
    EXPECT_TRUE(block.AddFloat(Prop("_Shininess"), 0.1f));
    EXPECT_TRUE(block.AddVector(Prop("_Color"), color));
    // Nothing reaches the material until this call; the adds only fill the block.
    block.ApplyTo(*material);
    EXPECT_FLOAT_EQ(material->GetFloat(Prop("_Shininess")), 0.1f);
    EXPECT_EQ(material->GetColor(Prop("_Color")).b, 1.0f);

    // Two matrices (72 bytes each) fill the block; a third does not fit.
    block.Clear();
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    EXPECT_TRUE(block.AddMatrix(Prop("_M"), identity));
    EXPECT_TRUE(block.AddMatrix(Prop("_M"), identity));
    LogCapture capture;
    EXPECT_FALSE(block.AddMatrix(Prop("_M"), identity));
    // With 144 bytes in use even a single float is refused. This second refusal is there to show
    // that the message is not repeated.
    EXPECT_FALSE(block.AddFloat(Prop("_F"), 1));
    const std::string log = capture.Take();
    EXPECT_NE(log.find("MaterialPropertyBlock is full"), std::string::npos);
    // The first and the last match are at the same place, so the line occurs exactly once. The
    // check above rules out that both are npos.
    EXPECT_EQ(log.find("MaterialPropertyBlock is full"), log.rfind("MaterialPropertyBlock is full"));
    // Two matrices of 72 bytes make 144: the refused adds have left nothing behind.
    EXPECT_EQ(block.used, 144);
}
