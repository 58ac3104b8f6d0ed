/*
 * Tests the objects a parsed shader is made of, mostly by building them directly: state scopes,
 * channel bindings, passes, texture environments, queue names and shader globals. Tables of cases
 * pair an input with its expected result, and LogCapture collects the messages that bad input
 * produces. Device capabilities, combiner functions and the base shader state belong to the whole
 * process, so the tests that change them set them again before they end. A change to such a test
 * must keep that last step, or later tests see different settings.
 */
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Pass.h"
#include "Runtime/Shaders/ShaderDevice.h"
#include "Runtime/Shaders/ShaderGlobals.h"
#include "Runtime/Shaders/ShaderState.h"
#include "Runtime/Shaders/TexEnv.h"
#include "Runtime/Shaders/Tintvault/ParsedShader.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>

using namespace Tintvault;

namespace
{
// Passes are reference counted, so the smart pointer gives back its reference with Release and
// does not call delete. The combiner test below depends on this destroying the pass.
struct PassDeleter
{
    void operator()(Pass* pass) const { pass->Release(); }
};
using PassPtr = std::unique_ptr<Pass, PassDeleter>;
} // namespace

TEST(ShaderState, SupportDependsOnProgramsAndBlendFactors)
{
    // A constant colour or constant alpha factor makes a state unsupported on either side: the
    // first row has it as destination, the second as source.
    struct Case
    {
        int src, dst;
        bool supported;
    } cases[] = {{kBlendSrcAlpha, kBlendOneMinusConstantColor, false},
                 {kBlendConstantAlpha, kBlendOne, false},
                 {kBlendDstColor, kBlendZero, true},
                 {kBlendSrcColor, kBlendOne, true},
                 {kBlendOne, kBlendZero, true}};
    for (const Case& c : cases)
    {
        ShaderState state;
        state.blendSrc = c.src;
        state.blendDst = c.dst;
        EXPECT_EQ(state.IsSupported(), c.supported) << c.src << " " << c.dst;
    }
    // Colour-as-own-factor blending only where the device has it.
    GetShaderDeviceCaps().hasColorAsOwnFactorBlend = false;
    // The destination colour is its own blend factor here. In the table above, kBlendDstColor is
    // the source factor and passes.
    ShaderState ownFactor;
    ownFactor.blendDst = kBlendOneMinusDstColor;
    EXPECT_FALSE(ownFactor.IsSupported());
    // EXPECT does not leave the test on failure, so this line is reached and the shared
    // capabilities are set again.
    GetShaderDeviceCaps().hasColorAsOwnFactorBlend = true;

    ShaderState withPrograms;
    withPrograms.hasPrograms = true;
    // The flag is copied into the nested scope, so a scope inside one with programs is unsupported
    // as well.
    ShaderState inner(withPrograms);
    EXPECT_FALSE(inner.IsSupported());
}

TEST(ShaderState, ChildScopesCopyAllButTheName)
{
    ShaderState parent;
    parent.SetName("outer");
    parent.cullMode = 0;
    parent.tags["Queue"] = "Overlay";
    parent.channels.Bind(kChannelVertex, kTargetPosition);
    ShaderState child(parent);
    EXPECT_EQ(parent.name, "OUTER");
    // The name belongs to one scope; a copied name would give nested scopes the name of their
    // parent.
    EXPECT_TRUE(child.name.empty());
    EXPECT_EQ(child.cullMode, 0);
    // Tag keys ignore case: the tag is set as Queue, looked up as QUEUE here and as rendertype
    // further down.
    EXPECT_EQ(child.tags.at("QUEUE"), "Overlay");
    EXPECT_TRUE(child.channels.IsBound(kTargetPosition));
    // Inherited tags win over the scope's own.
    child.AddTags({{"queue", "Geometry"}, {"RenderType", "Opaque"}});
    // "queue" is the same key as the parent's "Queue", so Geometry is dropped. RenderType was not
    // there before and is added.
    EXPECT_EQ(child.tags.at("Queue"), "Overlay");
    EXPECT_EQ(child.tags.at("rendertype"), "Opaque");
}

TEST(ChannelBindings, InvalidBindsChangeNothingAndUnbindKeepsTheSources)
{
    VertexChannelBindings bindings;
    LogCapture capture;
    bindings.Bind(kChannelTangent, kTargetColor);
    EXPECT_TRUE(capture.Contains("Tintvault error: Invalid channel binding (TANGENT to 2)"));
    // A refused binding must leave both masks alone, or later code would ask for a channel that no
    // target uses.
    EXPECT_EQ(bindings.targetsMask, 0u);
    EXPECT_EQ(bindings.sourcesMask, 0u);

    // Tangent is refused for the colour target above but accepted for target 6.
    bindings.Bind(kChannelTangent, 6);
    bindings.Bind(kChannelColor, kTargetAttribute0 + 2);
    bindings.Bind(kChannelNone, kTargetAttribute0);
    // Bit 6 is the first binding, bit 15 is kTargetAttribute0 + 2 and bit 13 is kTargetAttribute0
    // itself. Binding kChannelNone marks its target but adds no source, so the source mask has two
    // bits for three targets.
    EXPECT_EQ(bindings.targetsMask, (1u << 6) | (1u << 15) | (1u << 13));
    EXPECT_EQ(bindings.sourcesMask, (1u << kChannelTangent) | (1u << kChannelColor));
    // Unbinding clears the target's bit and sets its slot to -1, but leaves the source bit. The
    // source mask may therefore name channels that no target reads any more.
    bindings.Unbind(6);
    EXPECT_FALSE(bindings.IsBound(6));
    EXPECT_EQ(bindings.slots[6], -1);
    EXPECT_NE(bindings.sourcesMask & (1u << kChannelTangent), 0u);

    VertexChannelBindings merged;
    merged.Merge(bindings);
    EXPECT_EQ(merged.targetsMask, bindings.targetsMask);
    // Slot 15 is kTargetAttribute0 + 2, so merging carries over the slot contents as well as the
    // masks.
    EXPECT_EQ(merged.slots[15], kChannelColor);

    // Channel names are matched without regard to case, and an unknown name gives -1.
    EXPECT_EQ(ChannelSourceFromName("texcoord1"), kChannelTexCoord1);
    EXPECT_EQ(ChannelSourceFromName("uv"), -1);
    // Targets beyond the record are refused, never written.
    bindings.Bind(kChannelTexCoord0, 40);
    bindings.Unbind(40);
}

TEST(Pass, LightModeWordComesFromTheTags)
{
    // A null field leaves the tag unset, which is not the same as an empty tag: without
    // LightTexCount the mask is 7, with an empty one it is 0.
    struct Case
    {
        const char* lightMode;
        const char* texCount;
        const char* options;
        int index;
        // Each digit n in the tag sets bit n: "02" gives 1 + 4 = 5. In "1x" the digit still
        // counts, giving 2, and the x is reported.
        int countMask;
        bool softVegetation;
        const char* message;
    } cases[] = {{nullptr, nullptr, nullptr, kLightModeVertexOrNone, 7, false, ""},
                 {"pixel", "02", nullptr, kLightModePixel, 5, false, ""},
                 {"ShadowCollector", "", "Foo SoftVegetation", kLightModeShadowCollector, 0, true, ""},
                 {"Pixels", nullptr, nullptr, kLightModeVertexOnly, 7, false, "Invalid lightMode: Pixels"},
                 {"Vertex", "1x", nullptr, kLightModeVertex, 2, false,
                  "Invalid character in LightTexCount - must be 0, 1, or 2"}};
    for (const Case& c : cases)
    {
        // The braces matter: with round ones this line would declare a function instead of a pass.
        Pass pass{ShaderState()};
        if (c.lightMode)
            pass.tags["LightMode"] = c.lightMode;
        if (c.texCount)
            pass.tags["LightTexCount"] = c.texCount;
        if (c.options)
            pass.tags["RequireOptions"] = c.options;
        LogCapture capture;
        // Reads the tags set above and stores the answers that the getters below return, so the
        // tags must be in place first.
        pass.PrepareLightMode();
        std::string log = capture.Take();
        // An unknown mode such as Pixels falls back to kLightModeVertexOnly, while a missing tag
        // gives kLightModeVertexOrNone.
        EXPECT_EQ(pass.GetLightModeIndex(), c.index);
        EXPECT_EQ(pass.GetLightTexCountMask(), c.countMask);
        // The option is found as one word of a list, here after the unknown word Foo, which draws
        // no message.
        EXPECT_EQ(pass.RequiresSoftVegetation(), c.softVegetation);
        if (*c.message != '\0')
        {
            EXPECT_NE(log.find(c.message), std::string::npos) << log;
        }
        else
        {
            // Valid tags must produce no output at all.
            EXPECT_EQ(log, "");
        }
    }
}

TEST(Pass, DefaultChannelsFollowLightingColourMaterialAndStages)
{
    ShaderState scope;
    scope.lighting = true;
    scope.colorMaterial = 2;
    PassPtr pass(new Pass(scope));
    pass->stages.resize(2);
    VertexChannelBindings collected;
    bool screenCopy = false;
    // The pass has no explicit bindings, so this call gives it default ones and then adds them to
    // the caller's collection. GetChannels shows the pass's own set afterwards.
    pass->CollectChannels(collected, screenCopy);
    EXPECT_FALSE(screenCopy);
    const VertexChannelBindings& own = pass->GetChannels();
    EXPECT_EQ(own.slots[kTargetPosition], kChannelVertex);
    EXPECT_EQ(own.slots[kTargetNormal], kChannelNormal);
    EXPECT_EQ(own.slots[kTargetColor], kChannelColor);
    EXPECT_EQ(own.slots[kTargetTexCoord0], kChannelTexCoord0);
    // Both stages read the first texture coordinate set, each through its own target.
    EXPECT_EQ(own.slots[kTargetTexCoord0 + 1], kChannelTexCoord0);
    // Five targets are bound but they use four sources: vertex, normal, colour and the first
    // texture coordinate.
    EXPECT_EQ(collected.sourcesMask, 0b1111u);

    // Explicit bindings drop the generic texture coordinate.
    PassPtr bound(new Pass(ShaderState()));
    bound->channels.Bind(kChannelVertex, kTargetPosition);
    bound->channels.Bind(kChannelTexCoord1, kTargetTexCoordGeneric);
    VertexChannelBindings collectedBound;
    bound->CollectChannels(collectedBound, screenCopy);
    EXPECT_FALSE(collectedBound.IsBound(kTargetTexCoordGeneric));
    EXPECT_TRUE(collectedBound.IsBound(kTargetPosition));
}

TEST(Pass, DeviceCombinerBuilderDecidesSupport)
{
    // The counters are static because the lambdas below become plain function pointers and so
    // cannot capture locals. Statics keep their values when the test is repeated in one process,
    // hence the reset that follows.
    static int created;
    static bool lastPrimary;
    static int deleted;
    created = 0;
    lastPrimary = false;
    deleted = 0;
    const CreateTextureCombinersFunc previousCreate = GetCreateTextureCombiners();
    const DeleteTextureCombinersFunc previousDelete = GetDeleteTextureCombiners();
    SetTextureCombinerFunctions(
        [](int count, const TextureStage*, bool primary) -> CombinerSet*
        {
            // Counted before the decision, so refused requests are included.
            created++;
            lastPrimary = primary;
            // Null tells the pass that its stages cannot be built. The other value just has to be
            // non-null; the delete function below does not look at it.
            return count > 2 ? nullptr : reinterpret_cast<CombinerSet*>(0x10);
        },
        [](CombinerSet*) { deleted++; });
    {
        // The passes live in an inner block so that they are destroyed while the counting delete
        // function is still installed.
        PassPtr plain(new Pass(ShaderState()));
        plain->stages.resize(2);
        EXPECT_TRUE(plain->IsSupported());
        EXPECT_FALSE(lastPrimary);
        PassPtr lit(new Pass(ShaderState()));
        lit->lighting = true;
        lit->stages.resize(3);
        EXPECT_FALSE(lit->IsSupported());
        // The primary colour flag follows lighting: false for the plain pass, true for the lit
        // one.
        EXPECT_TRUE(lastPrimary);
    }
    // Restoring earlier would pass the made-up set to the previous delete function.
    SetTextureCombinerFunctions(previousCreate, previousDelete);
    EXPECT_EQ(created, 2);
    // The built set dies with its pass.
    EXPECT_EQ(deleted, 1);
}

TEST(TexEnv, ScaleAndOffsetSnapToIdentity)
{
    TexEnv env;
    // Construction alone leaves the counter at 2, the starting point for the total below.
    EXPECT_EQ(env.changeCount, 2);
    env.SetScale(1.0000005f, 1.0f);
    // A value very close to 1 is stored as exactly 1, and an offset very close to 0 as exactly 0.
    // This keeps the identity flag true despite rounding.
    EXPECT_EQ(env.scale[0], 1.0f);
    EXPECT_TRUE(env.isIdentity);
    env.SetOffset(0.0000001f, 0.0f);
    EXPECT_EQ(env.offset[0], 0.0f);
    EXPECT_TRUE(env.isIdentity);
    env.SetScale(2.0f, 1.0f);
    EXPECT_FALSE(env.isIdentity);
    EXPECT_EQ(env.matrix.Get(0, 0), 2.0f);
    // Three setter calls take the counter from 2 to 5, so calls that snap to the old value count
    // too.
    EXPECT_EQ(env.changeCount, 5);

    TexEnv copy(env);
    EXPECT_NE(copy.uniqueID, env.uniqueID);
    // A copy is a separate object with its own ID and a fresh counter, but it keeps the scale.
    EXPECT_EQ(copy.changeCount, 0);
    EXPECT_EQ(copy.scale[0], 2.0f);
}

TEST(TexEnv, RotationRebuildsTheMatrix)
{
    TexEnv env;
    env.SetOffset(0.5f, 0.0f);
    env.SetRotation(90.0f);
    // Rows: (c*sx, s*sy, 0, c*ox + s*oy) and (-s*sx, c*sy, 0, -s*ox + c*oy) with c = 0, s = 1.
    const float tolerance = 1e-6f;
    // The cosine of 90 degrees does not come out as exactly 0 in floating point, hence the
    // tolerance.
    EXPECT_NEAR(env.matrix.Get(0, 0), 0.0f, tolerance);
    EXPECT_NEAR(env.matrix.Get(0, 1), 1.0f, tolerance);
    EXPECT_NEAR(env.matrix.Get(0, 3), 0.0f, tolerance);
    EXPECT_NEAR(env.matrix.Get(1, 0), -1.0f, tolerance);
    EXPECT_NEAR(env.matrix.Get(1, 1), 0.0f, tolerance);
    // With offset (0.5, 0) this is -1 * 0.5 + 0 * 0 = -0.5, while the first row gives 0 * 0.5 + 1
    // * 0 = 0.
    EXPECT_NEAR(env.matrix.Get(1, 3), -0.5f, tolerance);
    env.ResetMatrix();
    EXPECT_TRUE(env.matrix.IsIdentity());
    EXPECT_TRUE(env.isIdentity);

    TexturePropertyOptions options;
    options.hasMatrix = true;
    options.texGen = kTexGenEyeLinear;
    options.declaredDimension = options.dimension = kTexDimCube;
    TexEnv fromOptions(options);
    // hasMatrix alone is enough to clear the identity flag; no scale, offset or rotation is set.
    EXPECT_FALSE(fromOptions.isIdentity);
    EXPECT_EQ(fromOptions.texGen, kTexGenEyeLinear);
    EXPECT_EQ(fromOptions.dimension, kTexDimCube);
}

TEST(TexEnv, StageSupportFollowsTheDeviceTextureKinds)
{
    TextureStage stage;
    // For this light texture property the 2D kind is the one accepted, and that one also depends
    // on hasLightTextures.
    stage.textureProperty = FastPropertyName("_LightTexture0").index;
    EXPECT_FALSE(IsStageSupported(stage, kTexDimCube));
    EXPECT_FALSE(IsStageSupported(stage, kTexDim3D));
    EXPECT_FALSE(IsStageSupported(stage, kTexDimRect));
    EXPECT_TRUE(IsStageSupported(stage, kTexDim2D));
    GetShaderDeviceCaps().hasLightTextures = false;
    EXPECT_FALSE(IsStageSupported(stage, kTexDim2D));
    GetShaderDeviceCaps().hasLightTextures = true;
}

TEST(ParseQueueName, NamesWithOffsets)
{
    // The offset may have a sign, follow a space or stand directly after the name. Digits are read
    // up to the first other character, so "Geometry1x" is 2000 + 1, while "GeometryX" has no
    // digits and fails. An offset too large for an int ends at INT_MAX.
    struct Case
    {
        const char* value;
        bool ok;
        int queue;
    } cases[] = {{"Geometry+1", true, 2001},    {"transparent-100", true, 2900},
                 {"Overlay", true, 4000},       {"Geometry1x", true, 2001},
                 {"Transparent+5", true, 3005}, {"Background-1000", true, 0},
                 {"Queue", false, 0},           {"GeometryX", false, 0},
                 {"Overlay 7", true, 4007},     {"Overlay+99999999999999", true, INT_MAX}};
    for (const Case& c : cases)
    {
        int queue = 0;
        EXPECT_EQ(ParseQueueName(c.value, queue), c.ok) << c.value;
        // The queue value is not checked when the name is refused.
        if (c.ok)
        {
            EXPECT_EQ(queue, c.queue) << c.value;
        }
    }
}

TEST(ShaderGlobals, InitializationSetsTheDefaultsOnce)
{
    InitializeTintvaultGlobals();
    EXPECT_EQ(GetGlobalMaximumLOD(), INT_MAX);
    EXPECT_EQ(GetGlobalLightmap(), nullptr);
    EXPECT_EQ(GetGlobalLightmapScaleOffset().scaleX, 1.0f);

    // The base the process's shader assets parse from comes back at the end.
    const ShaderState before(GetBaseShaderState());
    ShaderState custom;
    custom.cullMode = 0;
    custom.channels.Bind(kChannelVertex, kTargetPosition);
    SetBaseShaderState(&custom);
    EXPECT_EQ(GetBaseShaderState().cullMode, 0);
    // The cull mode is taken over from the custom state, but its channel bindings are not.
    EXPECT_EQ(GetBaseShaderState().channels.targetsMask, 0u);
    // Null puts the default base state back, where culling is 2.
    SetBaseShaderState(nullptr);
    EXPECT_EQ(GetBaseShaderState().cullMode, 2);
    SetBaseShaderState(&before);

    int ran = 0;
    // The function refers to a local variable, so it must run and be dropped before the test ends.
    // The first run clears it, which is why the second adds nothing.
    gPendingPassCleanup = [&ran] { ran++; };
    RunPendingPassCleanup();
    RunPendingPassCleanup();
    EXPECT_EQ(ran, 1);
}
