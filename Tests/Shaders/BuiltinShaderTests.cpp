/*
 * Parses the built-in shader texts and checks the resulting state pass by pass: culling, depth,
 * blending, fog, lighting, texture combiners and vertex channels. The tests share no state; each
 * parses its own shaders, then walks from shader to subshader to pass. Null shaders, and in some
 * tests pass or stage counts, are checked with ASSERT because the lines after them dereference or
 * index the result. Expected property references are compared by index, obtained through the same
 * name lookup.
 */
#include "Runtime/Shaders/FastPropertyName.h"
#include "Tests/Shaders/ShaderFixtures.h"
#include "Tests/Shaders/ShaderTestSupport.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

using namespace Tintvault;

namespace
{
// Gives the index that stands for a property name, so a test can compare it with the index a
// parsed pass stores.
int Prop(const char* name)
{
    return FastPropertyName(name).index;
}

// Checks a colour written as numbers. A vectorProperty of -1 means that no single property
// supplies the whole vector, so the four components are what counts.
void ExpectColor(const VectorOrProperty& v, float x, float y, float z, float w)
{
    EXPECT_EQ(v.vectorProperty, -1);
    EXPECT_EQ(v.x, ValueOrProperty(x));
    EXPECT_EQ(v.y, ValueOrProperty(y));
    EXPECT_EQ(v.z, ValueOrProperty(z));
    EXPECT_EQ(v.w, ValueOrProperty(w));
}
} // namespace

TEST(BuiltinShaders, EveryBuiltinTextParsesWithoutALogLine)
{
    for (const char* text : ShaderFixtures::kAll)
    {
        // Made anew for each text and before the parse, so that a logged line is blamed on the
        // text that caused it.
        LogCapture capture;
        auto shader = ShaderTest::Parse(text);
        ASSERT_NE(shader, nullptr) << text;
        EXPECT_EQ(capture.Take(), "") << text;
        EXPECT_GE(shader->GetSubShaderCount(), 1);
    }
}

TEST(BuiltinShaders, GrabCopyAndBlitCopyReplaceWithTheTexture)
{
    // The texture is listed apart from the shader's name because the two agree only in the first
    // case.
    struct Case
    {
        const char* text;
        const char* name;
        const char* texture;
    } cases[] = {{ShaderFixtures::kGrabCopy, "_GrabTexture", "_GrabTexture"},
                 {ShaderFixtures::kBlitCopy, "Hidden/BlitCopy", "_CopyTex"}};
    for (const Case& c : cases)
    {
        auto shader = ShaderTest::Parse(c.text);
        ASSERT_NE(shader, nullptr);
        EXPECT_EQ(shader->GetName(), c.name);
        ASSERT_EQ(shader->GetSubShaderCount(), 1);
        SubShader& sub = shader->GetSubShader(0);
        ASSERT_EQ(sub.GetPassCount(), 1);
        Pass& pass = sub.GetPass(0);
        EXPECT_EQ(pass.depthWrite, 0);
        // 0 is the state of Cull Off, so the quad is drawn whichever way it faces.
        EXPECT_EQ(pass.cullMode, 0);
        EXPECT_EQ(pass.depthFunc, 8);
        // Must hold before stages[0] is read below.
        ASSERT_EQ(pass.stages.size(), 1u);
        EXPECT_EQ(pass.stages[0].textureProperty, Prop(c.texture));
        // "combine texture" sets both words to texture, scale 1.
        EXPECT_EQ(pass.stages[0].colorCombiner, 0x01010000u);
        EXPECT_EQ(pass.stages[0].alphaCombiner, 0x01010000u);
        // Vertex and the stage's texture coordinate.
        EXPECT_EQ(sub.GetChannels().sourcesMask, (1u << kChannelVertex) | (1u << kChannelTexCoord0));
    }
}

TEST(BuiltinShaders, ClearWorkaroundsDifferOnlyInDepthWrite)
{
    auto withDepth = ShaderTest::Parse(ShaderFixtures::kClearColorDepth);
    auto colorOnly = ShaderTest::Parse(ShaderFixtures::kClearColorOnly);
    ASSERT_NE(withDepth, nullptr);
    ASSERT_NE(colorOnly, nullptr);
    Pass& a = withDepth->GetSubShader(0).GetPass(0);
    Pass& b = colorOnly->GetSubShader(0).GetPass(0);
    EXPECT_EQ(a.depthWrite, 1);
    EXPECT_EQ(b.depthWrite, 0);
    // Everything but depthWrite has to match, so one loop checks both passes against the same
    // values.
    for (Pass* pass : {&a, &b})
    {
        EXPECT_EQ(pass->cullMode, 0);
        EXPECT_EQ(pass->depthFunc, 8);
        EXPECT_EQ(pass->fogMode, 0);
        EXPECT_TRUE(pass->stages.empty());
    }
}

TEST(BuiltinShaders, DefaultHasTwoLitPassesWithTheSecondRed)
{
    auto shader = ShaderTest::Parse(ShaderFixtures::kDefault);
    ASSERT_NE(shader, nullptr);
    SubShader& sub = shader->GetSubShader(0);
    ASSERT_EQ(sub.GetPassCount(), 2);
    Pass& first = sub.GetPass(0);
    Pass& second = sub.GetPass(1);
    EXPECT_TRUE(first.lighting);
    ExpectColor(first.ambient, .5f, .5f, .5f, 1);
    ExpectColor(first.diffuse, .5f, .5f, .5f, 1);
    // Three components get w = 1.
    ExpectColor(first.specular, .1f, .1f, .1f, 1);
    // The two passes cull opposite sides: 2 drops back faces, as the default state does, and 1 is
    // what Cull Front gives. The red of the second pass therefore shows on back faces only.
    EXPECT_EQ(first.cullMode, 2);
    EXPECT_EQ(first.depthWrite, 2);
    // The second pass's own Material block changes only the diffuse colour.
    ExpectColor(second.diffuse, .5f, 0, 0, 1);
    ExpectColor(second.ambient, .5f, .5f, .5f, 1);
    EXPECT_EQ(second.cullMode, 1);
    EXPECT_EQ(second.depthWrite, 1);
    // Lighting needs normals.
    EXPECT_EQ(sub.GetChannels().sourcesMask, (1u << kChannelVertex) | (1u << kChannelNormal));
}

TEST(BuiltinShaders, BaseStateTakesFogFromProperties)
{
    auto shader = ShaderTest::Parse(ShaderFixtures::kBaseState);
    ASSERT_NE(shader, nullptr);
    Pass& pass = shader->GetSubShader(0).GetPass(0);
    // A mode of -1 marks that the mode is not fixed in the text; fogModeValue then names the
    // property that supplies it.
    EXPECT_EQ(pass.fogMode, -1);
    EXPECT_EQ(pass.fogModeValue, ValueOrProperty::Property(Prop("_FogMode")));
    EXPECT_EQ(pass.fogStart, ValueOrProperty::Property(Prop("_FogStart")));
    EXPECT_EQ(pass.fogEnd, ValueOrProperty::Property(Prop("_FogEnd")));
    EXPECT_EQ(pass.fogDensity, ValueOrProperty::Property(Prop("_FogDensity")));
    // A colour taken from a property is held as one index for the whole vector, not as four
    // component references.
    EXPECT_EQ(pass.fogColor.vectorProperty, Prop("_FogColor"));
    EXPECT_EQ(pass.cullMode, 2);
    EXPECT_EQ(pass.depthFunc, 4);
    EXPECT_FALSE(pass.lighting);
}

TEST(BuiltinShaders, FlareAndHaloBlendWithExplicitChannels)
{
    auto flare = ShaderTest::Parse(ShaderFixtures::kFlare);
    auto halo = ShaderTest::Parse(ShaderFixtures::kHalo);
    ASSERT_NE(flare, nullptr);
    ASSERT_NE(halo, nullptr);
    EXPECT_EQ(flare->GetTag("RenderType", true, ""), "Overlay");
    // The lower-case spelling still finds the tag, so tag names are matched without regard to
    // case.
    EXPECT_EQ(halo->GetTag("rendertype", false, ""), "Overlay");

    Pass& f = flare->GetSubShader(0).GetPass(0);
    EXPECT_EQ(f.blendSrc, kBlendOne);
    EXPECT_EQ(f.blendDst, kBlendOne);
    EXPECT_EQ(f.colorMask, 14);
    EXPECT_EQ(f.fogMode, 0);
    EXPECT_EQ(f.depthWrite, 0);
    EXPECT_EQ(f.depthFunc, 8);
    EXPECT_EQ(f.cullMode, 0);
    EXPECT_EQ(f.stages[0].colorCombiner, 0x01000101u);
    EXPECT_EQ(f.stages[0].alphaCombiner, 0x01000101u);

    Pass& h = halo->GetSubShader(0).GetPass(0);
    // The source is scaled by what the frame has left: 0.5 over 0.5 gives 0.5 * 0.5 + 0.5 = 0.75,
    // where the flare's One One would give 1.
    EXPECT_EQ(h.blendSrc, kBlendOneMinusDstColor);
    EXPECT_EQ(h.blendDst, kBlendOne);
    EXPECT_EQ(h.alphaFunc, 5);
    EXPECT_EQ(h.alphaRef, ValueOrProperty(0.0f));
    ExpectColor(h.fogColor, 0, 0, 0, 0);
    EXPECT_EQ(h.fogMode, 0);
    EXPECT_EQ(h.stages[0].textureProperty, Prop("_HaloFalloff"));
    // primary * texture alpha, then texture alpha with both alpha bits forced.
    EXPECT_EQ(h.stages[0].colorCombiner, 0x01030105u);
    EXPECT_EQ(h.stages[0].alphaCombiner, 0x01050004u);

    for (Pass* pass : {&f, &h})
    {
        // Slots map each target to the source that feeds it, and the mask has one bit for each
        // source in use: three sources, three bits.
        const VertexChannelBindings& bound = pass->GetChannels();
        EXPECT_EQ(bound.slots[kTargetPosition], kChannelVertex);
        EXPECT_EQ(bound.slots[kTargetColor], kChannelColor);
        EXPECT_EQ(bound.slots[kTargetTexCoord0], kChannelTexCoord0);
        EXPECT_EQ(bound.sourcesMask, 0b1101u);
    }
}
