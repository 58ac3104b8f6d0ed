// The stored forms of the light and the render settings: field order with their flags, and render
// settings written by older data under the ambient colour's old name.
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderGlobals.h"
#include "Tests/Camera/LightTestScene.h"

#include <gtest/gtest.h>

namespace
{
// Flattens the direct children of the object's type tree to name:type:flag strings in tree order.
// Nested children are not visited, so a change inside m_Shadows goes unnoticed unless its type
// name changes too.
std::vector<std::string> FieldsOf(Object& object)
{
    TypeTree tree;
    GenerateTypeTree(object, tree);
    std::vector<std::string> fields;
    // The mask keeps the single bit 2048, so the last part reads 0 or 2048 whatever other flags a
    // field carries.
    for (const TypeTree& child : tree.m_Children)
        fields.push_back(child.m_Name + ":" + child.m_Type + ":" + std::to_string(child.m_MetaFlag & 2048));
    return fields;
}
} // namespace

// Vectors compare element by element, so an inserted, renamed or reordered field fails here, as
// does a changed type or a flipped 2048 bit.
TEST(LightSerialize, TypeTreesNameTheFieldsInFileOrder)
{
    LightTestScene scene;
    Light& light = scene.AddLight(Light::kLightPoint, Vector3f::zero);
    EXPECT_EQ(FieldsOf(light),
              (std::vector<std::string>{"m_GameObject:PPtr<GameObject>:0", "m_Enabled:bool:0",
                                        "m_Type:SInt32:2048", "m_Color:ColorRGBA:2048", "m_Attenuate:bool:0",
                                        "m_Intensity:float:0", "m_Range:float:2048", "m_SpotAngle:float:2048",
                                        "m_Shadows:ShadowSettings:0", "m_Cookie:PPtr<Texture>:0",
                                        "m_DrawHalo:bool:2048", "m_Flare:PPtr<Flare>:0",
                                        "m_RenderMode:SInt32:0", "m_CullingMask:BitField:0"}));
    EXPECT_EQ(
        FieldsOf(scene.Settings()),
        (std::vector<std::string>{"m_Fog:bool:2048", "m_FogColor:ColorRGBA:2048", "m_FogDensity:float:2048",
                                  "m_AmbientLight:ColorRGBA:2048", "m_SkyboxMaterial:PPtr<Material>:2048",
                                  "m_HaloStrength:float:0", "m_FlareStrength:float:0",
                                  "m_HaloTexture:PPtr<Texture2D>:0", "m_SpotCookie:PPtr<Texture2D>:0"}));
}

TEST(LightSerialize, OldAmbientNameAndFogModeAfterLoading)
{
    InitializeTintvaultGlobals();
    LightTestScene scene;
    RenderSettings& source = scene.Settings();
    source.SetAmbientLight(ColorRGBAf(0.1f, 0.3f, 0.5f, 1));
    source.SetUseFog(true);
    source.SetFogDensity(1.5f);
    // The bytes keep the current layout; renaming one child in the tree that describes them is
    // enough to make them pass for older data.
    TypeTree tree;
    GenerateTypeTree(source, tree);
    for (TypeTree& child : tree.m_Children)
        if (child.m_Name == "m_AmbientLight")
            child.m_Name = "m_Ambient";
    std::vector<UInt8> bytes;
    WriteObjectToMemory(source, bytes);
    // Fog goes off after the write, so the bytes still hold it on while the published mode drops
    // to 0. The 3 expected at the end must then come from the loading steps.
    source.SetUseFog(false);

    auto* loaded = static_cast<RenderSettings*>(Object::Produce(ClassID(RenderSettings)));
    MemoryCacher cache(bytes, static_cast<int>(bytes.size()));
    SafeBinaryRead reader;
    reader.InitSafeRead(tree, cache, 0, static_cast<int>(bytes.size()), 0);
    loaded->TransferSafeBinaryRead(reader);
    reader.End();
    // Loading is driven by hand: the transfer, then this call to bring the stored density of 1.5
    // down to 1, then the awake step.
    loaded->CheckConsistency();
    loaded->AwakeAfterLoad(1);
    EXPECT_EQ(loaded->GetAmbientLight().g, 0.3f);
    EXPECT_EQ(loaded->GetFogMode(), 3);
    EXPECT_EQ(loaded->GetFogDensity(), 1.0f) << "clamped after loading";
    EXPECT_EQ(Tintvault::GetGlobalPropertySheet(0)->GetFloat(FastPropertyName("_FogMode").index), 3.0f);
    // The scene deletes its own settings object but knows nothing of this second one.
    DeleteObject(loaded);
}
