/*
 * Parses shader source with ShaderTest::Parse and checks the shader, subshader and pass objects
 * that result. Two tables cover single commands: PassCommand wraps each row with InPass and lets
 * the row's own function inspect the one pass, and CombineForm compares the encoded words of a
 * texture stage. The tests after them parse whole shaders to check properties, inheritance between
 * scopes, the other pass kinds, the choice of a subshader by level of detail and the dropping of
 * unsupported ones. Property names are compared as indices, which Prop looks up.
 */
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderErrors.h"
#include "Runtime/Shaders/ShaderGlobals.h"
#include "Tests/Shaders/ShaderTestSupport.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Tintvault;

namespace
{
// Gives the index that the parser stores in place of a property name. The comparisons work because
// the same name leads to the same index here and in the parser; -1 stands for no property.
int Prop(const char* name)
{
    return FastPropertyName(name).index;
}

std::string InPass(const std::string& commands)
{
    return "Shader \"T\" { SubShader { Pass { " + commands + " } } }";
}

struct PassCase
{
    const char* name;
    const char* commands;
    // Each row looks at different fields, so it brings its own check. An ASSERT inside one leaves
    // just that function, which is enough because nothing runs after it.
    std::function<void(const Pass&)> check;
};

void PrintTo(const PassCase& c, std::ostream* os)
{
    *os << c.name;
}

class PassCommand : public testing::TestWithParam<PassCase>
{
};

TEST_P(PassCommand, SetsThePassState)
{
    const PassCase& c = GetParam();
    // Set up before parsing, so that a null shader can be reported together with the messages that
    // explain it.
    LogCapture capture;
    auto shader = ShaderTest::Parse(InPass(c.commands));
    ASSERT_NE(shader, nullptr) << capture.Take();
    ASSERT_EQ(shader->GetSubShader(0).GetPassCount(), 1);
    c.check(shader->GetSubShader(0).GetPass(0));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PassCommand,
    testing::Values(
        PassCase{"EmptyPassHasTheDefaults", "",
                 [](const Pass& p)
                 {
                     // These numbers are the ones the keywords give: 4 is what ZTest True means, 2
                     // is ZWrite App, the cull mode 2 is Back, and blend 1 and 0 are One and Zero.
                     // A mask of 15 has all four channels on.
                     EXPECT_EQ(p.depthFunc, 4);
                     EXPECT_EQ(p.depthWrite, 2);
                     EXPECT_EQ(p.cullMode, 2);
                     EXPECT_EQ(p.blendSrc, 1);
                     EXPECT_EQ(p.blendDst, 0);
                     EXPECT_EQ(p.colorMask, 15);
                     EXPECT_EQ(p.alphaFunc, 0);
                     EXPECT_EQ(p.fogMode, 0);
                     EXPECT_FALSE(p.lighting);
                     EXPECT_EQ(p.color, VectorOrProperty(0, 0, 0, 1));
                     EXPECT_TRUE(p.name.empty());
                 }},
        PassCase{"Blend", "Blend SrcAlpha OneMinusSrcAlpha",
                 [](const Pass& p)
                 {
                     EXPECT_EQ(p.blendSrc, 5);
                     EXPECT_EQ(p.blendDst, 10);
                 }},
        PassCase{"BlendOff", "Blend DstColor Zero Blend Off",
                 [](const Pass& p)
                 {
                     // Commands apply in order, so Blend Off has to undo the factors set just
                     // before it. It does so by going back to One Zero, the same pair as in an
                     // empty pass.
                     EXPECT_EQ(p.blendSrc, 1);
                     EXPECT_EQ(p.blendDst, 0);
                 }},
        PassCase{"CullFront", "Cull Front", [](const Pass& p) { EXPECT_EQ(p.cullMode, 1); }},
        PassCase{"CullOffWithFalse", "Cull False", [](const Pass& p) { EXPECT_EQ(p.cullMode, 0); }},
        PassCase{"ZTestAndZWrite", "ZTest Greater ZWrite Off",
                 [](const Pass& p)
                 {
                     EXPECT_EQ(p.depthFunc, 5);
                     EXPECT_EQ(p.depthWrite, 0);
                 }},
        PassCase{"FogBlock", "Fog { Mode Linear Range 1, [_End] Density 0.5 Color (1,0,0,1) }",
                 [](const Pass& p)
                 {
                     EXPECT_EQ(p.fogMode, 1);
                     EXPECT_EQ(p.fogStart, ValueOrProperty(1.0f));
                     // One Range may mix a plain number and a property, because each end is a
                     // ValueOrProperty of its own.
                     EXPECT_EQ(p.fogEnd, ValueOrProperty::Property(Prop("_End")));
                     EXPECT_EQ(p.fogDensity, ValueOrProperty(0.5f));
                     EXPECT_EQ(p.fogColor, VectorOrProperty(1, 0, 0, 1));
                 }},
        PassCase{"FogModeFromAValue", "Fog { Mode 2 }",
                 [](const Pass& p)
                 {
                     // The mode was given as a value and not as a word, so fogMode is -1 and the 2
                     // is kept in fogModeValue.
                     EXPECT_EQ(p.fogMode, -1);
                     EXPECT_EQ(p.fogModeValue, ValueOrProperty(2.0f));
                 }},
        PassCase{"AlphaTest", "AlphaTest GEqual [_Cutoff]",
                 [](const Pass& p)
                 {
                     EXPECT_EQ(p.alphaFunc, 7);
                     EXPECT_EQ(p.alphaRef, ValueOrProperty::Property(Prop("_Cutoff")));
                 }},
        PassCase{"AlphaTestOff", "AlphaTest Less 0.5 AlphaTest Off",
                 [](const Pass& p) { EXPECT_EQ(p.alphaFunc, 0); }},
        PassCase{"ColorMask", "ColorMask A", [](const Pass& p) { EXPECT_EQ(p.colorMask, 1); }},
        PassCase{"ColorOfThreeGetsAlphaOne", "Color (1,0,0)",
                 [](const Pass& p) { EXPECT_EQ(p.color, VectorOrProperty(1, 0, 0, 1)); }},
        PassCase{"ColorFromProperty", "Color [_Color]",
                 [](const Pass& p) { EXPECT_EQ(p.color.vectorProperty, Prop("_Color")); }},
        PassCase{"ColorPerComponentProperty", "BlendColor ([_R], 0, 0, 1)",
                 [](const Pass& p)
                 {
                     // With -1 here the colour is not taken from one property as a whole; each
                     // component stands for itself, and x alone names a property.
                     EXPECT_EQ(p.blendColor.vectorProperty, -1);
                     EXPECT_EQ(p.blendColor.x, ValueOrProperty::Property(Prop("_R")));
                 }},
        PassCase{"OffsetAndShadeModel", "Offset -1, [_Units] ShadeModel Flat",
                 [](const Pass& p)
                 {
                     EXPECT_EQ(p.offsetFactor, ValueOrProperty(-1.0f));
                     EXPECT_EQ(p.offsetUnits, ValueOrProperty::Property(Prop("_Units")));
                     EXPECT_EQ(p.shadeModel, 1);
                 }},
        PassCase{"Switches",
                 "Lighting On SeparateSpecular True AlphaToMask On ColorMaterial AmbientAndDiffuse",
                 [](const Pass& p)
                 {
                     EXPECT_TRUE(p.lighting);
                     EXPECT_TRUE(p.separateSpecular);
                     EXPECT_TRUE(p.alphaToMask);
                     EXPECT_EQ(p.colorMaterial, 5);
                 }},
        PassCase{"MaterialBlock", "Material { Diffuse [_Color] Ambient (1,1,1,1) Shininess [_Shininess] }",
                 [](const Pass& p)
                 {
                     EXPECT_EQ(p.diffuse.vectorProperty, Prop("_Color"));
                     EXPECT_EQ(p.ambient, VectorOrProperty(1, 1, 1, 1));
                     EXPECT_EQ(p.shininess, ValueOrProperty::Property(Prop("_Shininess")));
                 }},
        PassCase{"NameIsUpperCased", "Name \"base\" LOD 200 TexCount 4",
                 [](const Pass& p)
                 {
                     EXPECT_EQ(p.name, "BASE");
                     // TexCount 4 after the LOD just has to be accepted; no field is checked for
                     // it.
                     EXPECT_EQ(p.lod, 200);
                 }},
        PassCase{"TagsLastValueInABlockWins",
                 "Tags { LightMode = Pixel \"lightmode\" = \"Vertex\" Queue = Geometry }",
                 [](const Pass& p)
                 {
                     // Three entries leave two tags, because LightMode and "lightmode" are the
                     // same key: case is ignored, and quotes make no difference. The later value
                     // replaces the earlier one within a block, and the lookup ignores case as
                     // well.
                     EXPECT_EQ(p.GetTags().size(), 2u);
                     EXPECT_EQ(p.GetTags().at("LIGHTMODE"), "Vertex");
                 }},
        PassCase{"StageItems",
                 "SetTexture [_MainTex] { ConstantColor (1,1,1,0.5) Matrix [_Rot] } SetTexture [_B]",
                 [](const Pass& p)
                 {
                     ASSERT_EQ(p.stages.size(), 2u);
                     EXPECT_TRUE(p.stages[0].hasConstantColor);
                     EXPECT_EQ(p.stages[0].constantColor, VectorOrProperty(1, 1, 1, 0.5f));
                     EXPECT_EQ(p.stages[0].matrixProperty, Prop("_Rot"));
                     // The stage has no combine command, so these are the default words. They read
                     // as "texture, texture": source 1 alone for colour, and 1 + 4 = 5, its alpha,
                     // for the alpha word.
                     EXPECT_EQ(p.stages[0].colorCombiner, 0x01010000u);
                     EXPECT_EQ(p.stages[0].alphaCombiner, 0x01050004u);
                     EXPECT_EQ(p.stages[1].textureProperty, Prop("_B"));
                     EXPECT_FALSE(p.stages[1].hasConstantColor);
                 }}));

// One combine text and the two words it must give. Sources are previous 0, texture 1, constant 2
// and primary 3; alpha adds 4 and "one -" adds 8, so "one - texture alpha" is 8 + 4 + 1 = 0x0D.
// Without a comma both words are equal; after a comma a plain source gets its alpha added, so
// texture becomes 5. With three sources the operation byte also holds the middle one: in "texture
// * constant + previous" it is 0xA0 + 2 = 0xA2.
struct CombineCase
{
    const char* combine;
    uint32_t color;
    uint32_t alpha;
};

void PrintTo(const CombineCase& c, std::ostream* os)
{
    *os << c.combine;
}

class CombineForm : public testing::TestWithParam<CombineCase>
{
};

TEST_P(CombineForm, EncodesTheCombinerWords)
{
    const CombineCase& c = GetParam();
    auto shader = ShaderTest::Parse(InPass(std::string("SetTexture [_T] { combine ") + c.combine + " }"));
    ASSERT_NE(shader, nullptr);
    // Uses at() so that a missing stage throws and fails the row, where [] would read out of
    // range.
    const TextureStage& stage = shader->GetSubShader(0).GetPass(0).stages.at(0);
    EXPECT_EQ(stage.colorCombiner, c.color);
    EXPECT_EQ(stage.alphaCombiner, c.alpha);
}

// Words: scale in bits 24..31, first argument 16..23, operation 8..15, second argument 0..7.
INSTANTIATE_TEST_SUITE_P(
    Cases, CombineForm,
    testing::Values(CombineCase{"texture * primary Double", 0x02010103, 0x02010103},
                    CombineCase{"texture * primary, texture", 0x01010103, 0x01050004},
                    CombineCase{"previous lerp(texture) constant", 0x01008102, 0x01008102},
                    CombineCase{"one - texture", 0x01090000, 0x01090000},
                    CombineCase{"one - texture alpha * primary", 0x010D0103, 0x010D0103},
                    CombineCase{"texture + previous", 0x01010200, 0x01010200},
                    CombineCase{"texture +- previous Quad", 0x04010300, 0x04010300},
                    CombineCase{"texture - previous", 0x01010400, 0x01010400},
                    CombineCase{"texture dot3 primary", 0x01010603, 0x01010603},
                    CombineCase{"texture dot3rgba primary", 0x01010703, 0x01010703},
                    CombineCase{"texture * constant + previous", 0x0101A200, 0x0101A200},
                    CombineCase{"texture * constant +- previous", 0x0101C200, 0x0101C200},
                    CombineCase{"texture * constant - previous Double", 0x0201E200, 0x0201E200},
                    CombineCase{"previous, one - constant alpha", 0x01000000, 0x010E0004}));

TEST(ShaderParser, PropertiesOfEveryKindKeepTheirDefaults)
{
    auto shader =
        ShaderTest::Parse("Shader \"Props\" { Properties {\n"
                          "  _C (\"Colour\", Color) = (1,0.5,0,1)\n"
                          "  _V (\"Vec\", Vector) = (1,2,3,4)\n"
                          "  _FV (\"Float vector\", Float) = (1,2,3)\n"
                          "  _F (\"Float\", Float) = 0.5\n"
                          "  _S (\"Static\", Static Float) = -2\n"
                          "  _R (\"Range\", Range(0.01, 1)) = 0.078\n"
                          "  _T (\"Tex\", 2D) = \"white\" {}\n"
                          "  _Cube (\"Cube\", Cube) = \"black\" { TexGen CubeReflect Rect LightmapMode\n"
                          "      Matrix { Scale (2,3,4) Translate (5,6,7) } }\n"
                          "  _P (\"Matrix property\", Any) = \"\" { Matrix [_TexMatrix] }\n"
                          "  _Last (\"No options\", 2D) = \"gray\"\n"
                          "} SubShader { Pass { } } }");
    ASSERT_NE(shader, nullptr);
    const PropertyDefinitionList& list = *shader->GetPropertyDefinitions();
    // Ten properties are declared, but _S is Static and goes to a list of its own, which is
    // checked at the end.
    ASSERT_EQ(list.size(), 9u);
    auto expectValues = [](const PropertyDefinition& d, int kind, std::initializer_list<float> values)
    {
        EXPECT_EQ(d.kind, kind) << d.name.GetName();
        int i = 0;
        for (float v : values)
            EXPECT_FLOAT_EQ(d.value[i++], v) << d.name.GetName();
    };
    EXPECT_STREQ(list[0]->name.GetName(), "_C");
    EXPECT_EQ(list[0]->description, "Colour");
    expectValues(*list[0], kPropertyColor, {1, 0.5f, 0, 1});
    expectValues(*list[1], kPropertyVector, {1, 2, 3, 4});
    // The kind follows the default and not the declared type: three numbers in brackets make a
    // Float a vector, and the missing fourth component becomes 1.
    expectValues(*list[2], kPropertyVector, {1, 2, 3, 1});
    expectValues(*list[3], kPropertyFloat, {0.5f});
    // A range keeps its default first and then its two limits, so the order differs from that in
    // the source.
    expectValues(*list[4], kPropertyRange, {0.078f, 0.01f, 1});

    const TexturePropertyOptions& plain = *list[5]->texture;
    EXPECT_EQ(list[5]->kind, kPropertyTexture);
    EXPECT_EQ(plain.defaultTexture, Prop("white"));
    EXPECT_EQ(plain.dimension, 2);
    EXPECT_FALSE(plain.hasMatrix);
    EXPECT_TRUE(plain.matrix.IsIdentity());

    const TexturePropertyOptions& cube = *list[6]->texture;
    // The property is declared as Cube, 4, but the word Rect among its options sets the dimension
    // in use to 5. Both are kept.
    EXPECT_EQ(cube.declaredDimension, 4);
    EXPECT_EQ(cube.dimension, 5);
    EXPECT_EQ(cube.texGen, 4);
    EXPECT_TRUE(cube.lightmapMode);
    EXPECT_TRUE(cube.hasMatrix);
    EXPECT_EQ(cube.matrixProperty, -1);
    // Get takes the row and then the column, with the scale on the diagonal and the translation in
    // the last column. The 5 is not multiplied by the scale of 2, so the matrix scales first and
    // moves afterwards, although Scale is written first.
    EXPECT_EQ(cube.matrix.Get(0, 0), 2);
    EXPECT_EQ(cube.matrix.Get(1, 1), 3);
    EXPECT_EQ(cube.matrix.Get(2, 2), 4);
    EXPECT_EQ(cube.matrix.Get(0, 3), 5);
    EXPECT_EQ(cube.matrix.Get(2, 3), 7);

    const TexturePropertyOptions& byProperty = *list[7]->texture;
    EXPECT_EQ(byProperty.dimension, 6);
    EXPECT_EQ(byProperty.matrixProperty, Prop("_TexMatrix"));
    EXPECT_TRUE(byProperty.hasMatrix);
    EXPECT_EQ(list[8]->texture->defaultTexture, Prop("gray"));

    const PropertyDefinitionList& statics = *shader->GetStaticPropertyDefinitions();
    ASSERT_EQ(statics.size(), 1u);
    expectValues(*statics[0], kPropertyFloat, {-2});
}

TEST(ShaderParser, ScopesInheritEverythingButTheName)
{
    auto shader =
        ShaderTest::Parse("Shader \"S\" { Category { Cull Off Fog { Mode Exp Density 0.3 } Name \"cat\"\n"
                          "  Tags { \"Queue\" = \"Transparent\" }\n"
                          "  SubShader { Pass { Fog { Color (1,1,1,1) } Tags { \"QUEUE\" = \"Overlay\" } }\n"
                          "              Pass { Cull Back } } } }");
    ASSERT_NE(shader, nullptr);
    SubShader& sub = shader->GetSubShader(0);
    // The category's name is not handed down, while its cull mode, fog and tags reach the passes
    // below.
    EXPECT_TRUE(sub.name.empty());
    const Pass& first = sub.GetPass(0);
    EXPECT_EQ(first.cullMode, 0);
    // A fog block that only gives the colour keeps the enclosing mode and density.
    EXPECT_EQ(first.fogMode, 2);
    EXPECT_EQ(first.fogDensity, ValueOrProperty(0.3f));
    EXPECT_EQ(first.fogColor, VectorOrProperty(1, 1, 1, 1));
    // An inherited tag cannot be changed by a nested block.
    EXPECT_EQ(first.GetTags().at("queue"), "Transparent");
    // Cull Back replaces the inherited Cull Off in this pass; the fog mode, which it does not
    // mention, stays Exp.
    EXPECT_EQ(sub.GetPass(1).cullMode, 2);
    EXPECT_EQ(sub.GetPass(1).fogMode, 2);
}

TEST(ShaderParser, OtherPassKindsTakeTheirOptions)
{
    auto shader =
        ShaderTest::Parse("Shader \"K\" { SubShader {\n"
                          "  GrabPass { TextureSize 128 BorderScale [_B] Name \"grab\" Tags { a = b } }\n"
                          "  GrabPass { TextureScale 0.25 TextureName \"_Mine\" }\n"
                          "  OffScreenPass { Name \"off\" TextureSize 64 ClearColor (1,0,0,1) ClearDepth\n"
                          "                  Cull Front SetTexture [_A] }\n"
                          "  ScriptPass { ScriptName \"Glow\" Lighting On }\n"
                          "} }");
    ASSERT_NE(shader, nullptr);
    SubShader& sub = shader->GetSubShader(0);
    ASSERT_EQ(sub.GetPassCount(), 4);
    // A cast to a reference throws when the pass is of another kind, so a wrong type fails the
    // test instead of giving a null pointer.
    auto& grab = dynamic_cast<GrabPass&>(sub.GetPass(0));
    EXPECT_EQ(grab.textureSize, 128);
    EXPECT_EQ(grab.borderScale, ValueOrProperty::Property(Prop("_B")));
    EXPECT_EQ(grab.name, "GRAB");
    EXPECT_EQ(grab.GetTags().at("a"), "b");
    EXPECT_EQ(grab.textureName, Prop("_GrabTexture"));
    // A slot is not the index of the pass: the off-screen pass below is the third in the subshader
    // but has slot 1.
    EXPECT_EQ(grab.slot, 0);
    auto& scaled = dynamic_cast<GrabPass&>(sub.GetPass(1));
    EXPECT_EQ(scaled.textureSize, 0);
    EXPECT_FLOAT_EQ(scaled.textureScale, 0.25f);
    EXPECT_EQ(scaled.textureName, Prop("_Mine"));
    auto& off = dynamic_cast<OffScreenPass&>(sub.GetPass(2));
    EXPECT_EQ(off.name, "OFF");
    EXPECT_EQ(off.slot, 1);
    EXPECT_EQ(off.textureSize, 64);
    EXPECT_TRUE(off.clearColorEnabled);
    EXPECT_TRUE(off.clearDepthEnabled);
    EXPECT_EQ(off.clearColor, VectorOrProperty(1, 0, 0, 1));
    EXPECT_EQ(off.cullMode, 1);
    EXPECT_EQ(off.stages.size(), 1u);
    auto& script = dynamic_cast<ScriptPass&>(sub.GetPass(3));
    EXPECT_EQ(script.scriptName, "Glow");
    EXPECT_TRUE(script.lighting);
    EXPECT_TRUE(shader->GetNeedsScreenCopy());

    // Clones keep the state but start their own options from the defaults.
    std::unique_ptr<Pass, void (*)(Pass*)> clone(scaled.Clone(), [](Pass* p) { p->Release(); });
    auto& clonedGrab = dynamic_cast<GrabPass&>(*clone);
    // The source of the clone has a scale of 0.25 and the name _Mine. Neither is carried over: the
    // scale is back at 0.5 and the name at _GrabTexture.
    EXPECT_FLOAT_EQ(clonedGrab.textureScale, 0.5f);
    EXPECT_EQ(clonedGrab.textureName, Prop("_GrabTexture"));
}

TEST(ShaderParser, SubShadersAreChosenByLevelOfDetail)
{
    auto shader =
        ShaderTest::Parse("Shader \"L\" { SubShader { LOD 300 Pass {} } SubShader { LOD 200 Tags {\n"
                          " \"Queue\" = \"Transparent+5\" \"IgnoreProjector\" = \"TRUE\" } Pass {} }\n"
                          " SubShader { LOD 100 Tags { Queue = Later } Pass {} } }");
    ASSERT_NE(shader, nullptr);
    shader->ChooseSubShader();
    EXPECT_EQ(shader->GetActiveSubShaderIndex(), 0);
    EXPECT_EQ(shader->GetQueue(), 2000);
    // SetMaximumLOD makes the choice again at once, with no further call of ChooseSubShader. With
    // 250 the subshader of LOD 300 is too high, so the next one, with 200, is taken. Its queue
    // Transparent+5 is 3000 + 5 = 3005.
    shader->SetMaximumLOD(250);
    EXPECT_EQ(shader->GetActiveSubShaderIndex(), 1);
    EXPECT_EQ(shader->GetQueue(), 3005);
    EXPECT_TRUE(shader->GetIgnoreProjector());
    LogCapture capture;
    shader->SetMaximumLOD(150);
    EXPECT_EQ(shader->GetActiveSubShaderIndex(), 2);
    // Later is not a known queue name, so the queue falls back to 2000, the value a subshader
    // without tags has, and a message is logged.
    EXPECT_EQ(shader->GetQueue(), 2000);
    EXPECT_FALSE(shader->GetIgnoreProjector());
    EXPECT_TRUE(capture.Contains("Undefined Queue: 'Later'"));
    // Nothing fits: the last one.
    shader->SetMaximumLOD(50);
    EXPECT_EQ(shader->GetActiveSubShaderIndex(), 2);
    // GetTag with firstOnly asks subshader 0 only, whichever is active.
    EXPECT_EQ(shader->GetTag("Queue", true, "none"), "none");
    // Without firstOnly the search goes through the subshaders from the start and takes the first
    // that has the tag. Subshader 2 is active and has Queue = Later, yet the answer comes from
    // subshader 1.
    EXPECT_EQ(shader->GetTag("Queue", false, "none"), "Transparent+5");
}

TEST(ShaderParser, ActiveSubShaderPassesFlagPixelLightingAndScripts)
{
    auto shader = ShaderTest::Parse("Shader \"P\" { SubShader { Pass { Tags { LightMode = pixel } }\n"
                                    " ScriptPass { ScriptName \"S\" } } }");
    ASSERT_NE(shader, nullptr);
    // The two flags describe the active subshader, so one has to be chosen before they are read.
    shader->ChooseSubShader();
    EXPECT_TRUE(shader->GetHasPixelLitPass());
    EXPECT_TRUE(shader->GetNeedsVisibilityCallbacks());
    EXPECT_EQ(shader->GetSubShader(0).GetPass(0).GetLightModeIndex(), kLightModePixel);
}

TEST(ShaderParser, ShadowPassesMayBeUnsupportedWithoutDroppingTheirSubShader)
{
    auto shader =
        ShaderTest::Parse("Shader \"Sh\" { SubShader { Pass { }\n"
                          " Pass { Tags { LightMode = ShadowCaster } Blend SrcAlpha OneMinusConstantColor }"
                          " } }");
    ASSERT_NE(shader, nullptr);
    // The constant colour factor makes the shadow caster pass unsupported here, but just that pass
    // is removed. In the next test the same sort of failure in an ordinary pass costs the whole
    // subshader.
    EXPECT_EQ(shader->GetSubShader(0).GetPassCount(), 1);
}

TEST(ShaderParser, UnsupportedSubShadersAreDroppedInFavourOfLaterOnes)
{
    auto shader = ShaderTest::Parse(
        "Shader \"D\" { SubShader { Pass { Blend ConstantAlpha One } }\n"
        " SubShader { Pass { SetTexture [_X] { combine texture } } Pass { Cull Front } } }");
    ASSERT_NE(shader, nullptr);
    // The first subshader is gone and the later ones move up, so index 0 now means the second one
    // in the source. Its two passes tell it apart from the dropped one, which had a single pass.
    ASSERT_EQ(shader->GetSubShaderCount(), 1);
    EXPECT_EQ(shader->GetSubShader(0).GetPassCount(), 2);
}
} // namespace
