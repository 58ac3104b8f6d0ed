/*
 * Exercises the sheets that hold shader property values by name. The first tests fill a bare
 * PropertySheet by hand; others copy the default sheet of a parsed shader, so that declared names
 * and texture dimensions come into play. ZelvoPropertySheet is the serialized form: Write and Read
 * take it through the binary transfer code, and other calls carry its values to and from a
 * PropertySheet. Tests that look at global values call InitializeTintvaultGlobals first, and what
 * they put in the global sheet is shared state.
 */
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderGlobals.h"
#include "Runtime/Shaders/Tintvault/ParsedShader.h"
#include "Runtime/Shaders/ZelvoPropertySheet.h"
#include "Tests/Shaders/MaterialTestSupport.h"
#include "Tests/Shaders/ShaderTestSupport.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

using namespace Tintvault;
using MaterialTest::Prop;

TEST(PropertySheet, MatrixCarriesItsFourRows)
{
    PropertySheet sheet;
    Matrix4x4f m;
    for (int i = 0; i < 16; ++i)
        m[i] = static_cast<float>(i);
    // One call stores the matrix and also each row as a vector, named after the matrix with a row
    // suffix such as _1. Code that changes one side has to keep the other in mind.
    sheet.SetMatrix(Prop("_Object2World"), m);
    EXPECT_EQ(sheet.GetMatrices().size(), 1u);
    EXPECT_EQ(sheet.GetVectors().size(), 4u);
    // Row 1 holds stored elements 1, 5, 9 and 13.
    EXPECT_EQ(sheet.GetVector(Prop("_Object2World_1")), (ShaderVector{1, 5, 9, 13}));
}

TEST(PropertySheet, VectorComponentAndAbsentValues)
{
    PropertySheet sheet;
    // The vector does not exist yet, so the components that are not set come out as 0.
    sheet.SetVectorComponent(Prop("_Tint"), 2, 5);
    EXPECT_EQ(sheet.GetVector(Prop("_Tint")), (ShaderVector{0, 0, 5, 0}));
    EXPECT_EQ(sheet.GetFloat(Prop("_Missing")), 0.0f);
    EXPECT_EQ(sheet.GetVector(Prop("_Missing")), ShaderVector());
    EXPECT_FALSE(sheet.HasProperty(Prop("_Missing")));
}

TEST(PropertySheet, CopiesHaveTheirOwnTextureEnvironments)
{
    PropertySheet sheet;
    // Setting a scale is enough to create the environment; no texture has to be assigned first.
    sheet.SetTextureScale(Prop("_MainTex"), 2, 3);
    PropertySheet copy(sheet);
    copy.SetTextureScale(Prop("_MainTex"), 4, 4);
    EXPECT_EQ(sheet.FindTexEnv(Prop("_MainTex"))->scale[0], 2.0f);
    EXPECT_EQ(copy.FindTexEnv(Prop("_MainTex"))->scale[0], 4.0f);
    // Each environment has its own identity, so the copy must not take over the uniqueID along
    // with the values.
    EXPECT_NE(sheet.FindTexEnv(Prop("_MainTex"))->uniqueID, copy.FindTexEnv(Prop("_MainTex"))->uniqueID);
}

TEST(PropertySheet, LerpBlendsWhatTheFirstSheetHas)
{
    PropertySheet a, b, out;
    a.SetFloat(Prop("_Shininess"), 1);
    b.SetFloat(Prop("_Shininess"), 3);
    a.SetVectorXYZW(Prop("_Color"), 0, 0, 0, 0);
    b.SetVectorXYZW(Prop("_Color"), 1, 1, 1, 1);
    b.SetFloat(Prop("_OnlyInB"), 7);
    // At 0.25 the float becomes 1 + (3 - 1) * 0.25 = 1.5, and each colour component goes from 0 to
    // 0.25. A name that only the second sheet has is left out of the result.
    out.Lerp(a, b, 0.25f);
    EXPECT_FLOAT_EQ(out.GetFloat(Prop("_Shininess")), 1.5f);
    EXPECT_FLOAT_EQ(out.GetVector(Prop("_Color")).x, 0.25f);
    EXPECT_FALSE(out.HasProperty(Prop("_OnlyInB")));
}

TEST(PropertySheet, BuiltinMatrixStartsAsIdentityWithUnitXRows)
{
    PropertySheet sheet;
    PropertySheet::VectorSlots& slots = sheet.GetBuiltinMatrix(kBuiltinMatrixObject2World);
    const Matrix4x4f* matrix = sheet.FindMatrix(Prop("_Object2World"));
    ASSERT_NE(matrix, nullptr);
    // Elements 0, 5, 10 and 15 are the diagonal, which is what i % 5 == 0 picks.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ((*matrix)[i], i % 5 == 0 ? 1.0f : 0.0f);
    // The row vectors are not taken from the identity matrix: all four start as 1, 0, 0, 0.
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(*slots[static_cast<size_t>(r)], (ShaderVector{1, 0, 0, 0}));
    // The slots point at the sheet's own vectors, so a write through a slot is visible to a lookup
    // by name without another set call.
    slots[kBuiltinObject2World0]->y = 9;
    EXPECT_EQ(sheet.GetVector(Prop("_Object2World_0")).y, 9.0f);
}

TEST(PropertySheet, GlobalSheetHoldsTheEncodeVectors)
{
    InitializeTintvaultGlobals();
    ParsedShader shader;
    // This shader was never given a property, so the value found here comes from the global sheet.
    const ShaderVector decode = shader.FindVector(Prop("_RGBADecodeDot"));
    EXPECT_EQ(decode.y, 1.0f / 255.0f);
    EXPECT_EQ(decode.w, 1.0f / 160581376.0f);
    EXPECT_EQ(shader.FindVector(Prop("_RGBAEncodeBias")), ShaderVector());
}

TEST(PropertySheet, TexturesOfAnotherDimensionAreLoggedAndStillAssigned)
{
    MaterialTest::EnsureClasses();
    auto texture = MaterialTest::Make<Texture2D>();
    texture->InitTexture(4, 4, kTexFormatARGB32, 0, 1);
    auto shader = ShaderTest::Parse(
        "Shader \"S\" { Properties { _Cube (\"c\", Cube) = \"\" {} _Any (\"a\", Any) = \"\" {} }"
        " SubShader { Pass { } } }");
    ASSERT_NE(shader, nullptr);
    // The copy starts from the declared properties, which is how SetTexture can know that _Cube
    // expects a cubemap. A bare PropertySheet has no such declarations.
    std::unique_ptr<PropertySheet> sheet(shader->MakeDefaultSheetCopy());
    {
        LogCapture capture;
        sheet->SetTexture(Prop("_Cube"), texture->GetInstanceID());
        EXPECT_TRUE(capture.Contains(
            "Error assigning 2D texture to cubemap texture property '_Cube': Dimensions must match"));
    }
    // The mismatch is only reported: the assignment goes through all the same.
    EXPECT_EQ(sheet->FindTexEnv(Prop("_Cube"))->textureID, texture->GetInstanceID());
    LogCapture quiet;
    sheet->SetTexture(Prop("_Any"), texture->GetInstanceID());
    EXPECT_EQ(quiet.Take(), "");
    // The environment is one of the texture's users until it goes.
    EXPECT_EQ(texture->GetTexEnvUsers().size(), 2u);
    // Destroying the sheet must take its environments off the texture's user list, or the texture
    // would keep pointers to freed memory.
    sheet.reset();
    EXPECT_TRUE(texture->GetTexEnvUsers().empty());
}

TEST(PropertySheet, MergingDefinitionsKeepsTheFirstAndReportsKindConflicts)
{
    auto make = [](const char* name, int kind)
    {
        auto definition = std::make_unique<PropertyDefinition>();
        definition->name = FastPropertyName(name);
        definition->kind = kind;
        return definition;
    };
    PropertyDefinitionList into, from;
    into.push_back(make("_Gloss", kPropertyFloat));
    into.push_back(make("_Tint", kPropertyVector));
    from.push_back(make("_Gloss", kPropertyRange));
    from.push_back(make("_Tint", kPropertyColor));
    from.push_back(make("_New", kPropertyFloat));
    LogCapture capture;
    // Float against Range is reported as a conflict, while Vector against Color is accepted
    // without a message. Neither replaces the existing entry; only _New is appended, so the list
    // grows from 2 to 3.
    MergePropertyDefinitions(into, from);
    EXPECT_EQ(capture.Take(), "Global type mismatch on _Gloss\n");
    ASSERT_EQ(into.size(), 3u);
    EXPECT_EQ(into[0]->kind, kPropertyFloat);
}

namespace
{
// Serializes a value into a fresh byte vector. The cache writes into bytes, so End is called
// before the vector is returned to the caller.
template <class T>
std::vector<UInt8> Write(T& value)
{
    std::vector<UInt8> bytes;
    MemoryCacher cache(bytes, 0);
    BinaryWrite writer;
    writer.GetCache().InitWrite(cache, 0);
    writer.Transfer(value, "Base");
    writer.GetCache().End();
    return bytes;
}

// Reads a value back from the whole of bytes, the counterpart of Write. The type may differ from
// the one written as long as the serialized layout matches.
template <class T>
void Read(std::vector<UInt8>& bytes, T& value)
{
    MemoryCacher cache(bytes, static_cast<int>(bytes.size()));
    BinaryRead reader(0);
    reader.GetCache().InitRead(cache, 0, static_cast<int>(bytes.size()));
    reader.Transfer(value, "Base");
    reader.GetCache().End();
}
} // namespace

TEST(ZelvoPropertySheet, RoundTripKeepsTheFirstOfARepeatedKey)
{
    ZelvoPropertySheet saved;
    saved.m_Floats[FastPropertyName("_Shininess")] = 0.25f;
    saved.m_Colors[FastPropertyName("_Color")] = ColorRGBAf(1, 0, 0, 1);
    ZelvoTexEnv env;
    env.m_Scale = Vector2f(2, 3);
    saved.m_TexEnvs[FastPropertyName("_MainTex")] = env;
    std::vector<UInt8> bytes = Write(saved);

    ZelvoPropertySheet read;
    Read(bytes, read);
    EXPECT_EQ(read.m_Floats[FastPropertyName("_Shininess")], 0.25f);
    EXPECT_EQ(read.m_Colors[FastPropertyName("_Color")].r, 1.0f);
    EXPECT_EQ(read.m_TexEnvs[FastPropertyName("_MainTex")].m_Scale.y, 3.0f);

    // Two float entries of one name: the first read stays.
    std::map<FastPropertyName, float> twice;
    // A map cannot hold a key twice, so the repeated key is written as a vector of pairs, which
    // has the same layout as a map in the file.
    std::vector<std::pair<FastPropertyName, float>> pairs = {{FastPropertyName("_A"), 1.0f},
                                                             {FastPropertyName("_A"), 2.0f}};
    std::vector<UInt8> pairBytes = Write(pairs);
    Read(pairBytes, twice);
    EXPECT_EQ(twice[FastPropertyName("_A")], 1.0f);
}

TEST(ZelvoPropertySheet, CarriesDeclaredValuesOnlyAndNeverOverwritesWhenAdding)
{
    auto shader = ShaderTest::Parse(
        "Shader \"S\" { Properties { _Color (\"c\", Color) = (0,1,0,1) } SubShader { Pass { } } }");
    ASSERT_NE(shader, nullptr);
    PropertySheet& defaults = *shader->GetDefaultSheet();
    ZelvoPropertySheet saved;
    saved.m_Colors[FastPropertyName("_Color")] = ColorRGBAf(1, 0, 0, 1);
    saved.m_Floats[FastPropertyName("_Undeclared")] = 3;
    std::unique_ptr<PropertySheet> sheet(shader->MakeDefaultSheetCopy());
    // Only names that the target sheet already declares are taken over: _Color goes from green to
    // red, and _Undeclared is skipped.
    saved.AssignDeclaredValues(*sheet);
    EXPECT_EQ(sheet->GetVector(Prop("_Color")), (ShaderVector{1, 0, 0, 1}));
    EXPECT_FALSE(sheet->HasProperty(Prop("_Undeclared")));

    saved.AddMissingFromSheet(defaults);
    // The default green has a red component of 0, so 1 shows that the saved colour survived.
    EXPECT_EQ(saved.m_Colors[FastPropertyName("_Color")].r, 1.0f);

    PropertySheet scaled;
    scaled.SetTextureScale(Prop("_MainTex"), 2, 3);
    scaled.SetTextureOffset(Prop("_MainTex"), 0.5f, 0);
    // The saved sheet has no _MainTex yet, so scale and offset are both added.
    saved.AddMissingFromSheet(scaled);
    EXPECT_EQ(saved.m_TexEnvs[FastPropertyName("_MainTex")].m_Scale, Vector2f(2, 3));
    EXPECT_EQ(saved.m_TexEnvs[FastPropertyName("_MainTex")].m_Offset, Vector2f(0.5f, 0));
}

TEST(GlobalPropertySheet, TexturesThatNameThemselvesGlobalLandInIt)
{
    InitializeTintvaultGlobals();
    GlobalTexturePropertyFunction setGlobal = GetGlobalTexturePropertyFunction();
    ASSERT_NE(setGlobal, nullptr);
    auto texture = MaterialTest::Make<Texture2D>();
    TexEnv* env = setGlobal(Prop("_GlobalTestTex"), texture.get());
    ASSERT_NE(env, nullptr);
    const TexEnv* found = GetGlobalPropertySheet(0)->FindTexEnv(Prop("_GlobalTestTex"));
    // The setter returns the environment stored in the global sheet, not a copy of it.
    EXPECT_EQ(found, env);
    EXPECT_EQ(found->textureID, texture->GetInstanceID());
}
