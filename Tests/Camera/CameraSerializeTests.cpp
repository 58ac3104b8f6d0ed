// The camera's stored form: field names and order, a round trip, data of the old layout, and the old clear
// flags.
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Camera/CameraTestScene.h"

#include <gtest/gtest.h>

namespace
{
// The camera as data of the old layout stored it: its frustum in a Viewport record.
struct OldCamera
{
    PPtr<Object> gameObject;
    UInt8 enabled = 1;
    // The colour bit of the old masks. It has to come out as kSolidColor once the camera has been
    // loaded and awakened.
    unsigned int clearFlags = 16384;
    // Stored ahead of the background colour, whereas the present layout has the colour first.
    // Reading therefore depends on matching fields by name, not by position.
    Rectf rect{0, 0, 0.5f, 1};
    ColorRGBAf background{1, 0, 0, 1};
    Viewport viewport;
    float depth = 3;
    // The root type has to carry the real class's name, since this struct stands for a stored
    // camera.
    static const char* GetTypeString() { return "Camera"; }
    // Used both for the type tree and for the bytes, which keeps the two in step. The order of the
    // calls is the order in the data, and the alignment pads the single enabled byte before the
    // flags.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(gameObject, "m_GameObject");
        transfer.Transfer(enabled, "m_Enabled");
        transfer.Align();
        transfer.Transfer(clearFlags, "m_ClearFlags");
        transfer.Transfer(rect, "m_NormalizedViewPortRect");
        transfer.Transfer(background, "m_BackGroundColor");
        transfer.Transfer(viewport, "m_Viewport");
        transfer.Transfer(depth, "m_Depth");
    }
};

// The camera is on no game object and the scene doesn't track it, so the caller has to delete it.
// The scene is static, made on the first call and shared by the later ones.
Camera* NewCamera()
{
    static CameraTestScene scene; // engine set-up and a render manager for the cameras' lifetime
    return static_cast<Camera*>(Object::Produce(ClassID(Camera)));
}
} // namespace

// Pins the names, types and order of the stored fields, because existing data depends on them. A
// deliberate change of layout has to change this list too.
TEST(CameraSerialize, TypeTreeNamesTheFieldsInFileOrder)
{
    Camera* camera = NewCamera();
    TypeTree tree;
    GenerateTypeTree(*camera, tree);
    EXPECT_EQ(tree.m_Type, "Camera");
    EXPECT_EQ(tree.m_Version, 2);
    std::vector<std::string> fields;
    // Folds each field into one string, such as "m_Enabled:bool:0", so that a mismatch prints
    // readably. The mask picks out a single flag bit, which prints as 0 or 2048.
    for (const TypeTree& child : tree.m_Children)
        fields.push_back(child.m_Name + ":" + child.m_Type + ":" + std::to_string(child.m_MetaFlag & 2048));
    EXPECT_EQ(fields, (std::vector<std::string>{
                          "m_GameObject:PPtr<GameObject>:0", "m_Enabled:bool:0", "m_ClearFlags:UInt32:2048",
                          "m_BackGroundColor:ColorRGBA:2048", "m_NormalizedViewPortRect:Rectf:0",
                          "near clip plane:float:0", "far clip plane:float:0", "field of view:float:2048",
                          "orthographic:bool:0", "orthographic size:float:0", "m_Depth:float:0",
                          "m_CullingMask:BitField:0", "m_TargetTexture:PPtr<RenderTexture>:0"}));
    DeleteObject(camera);
}

// The values differ from one another, so two fields swapped between writing and reading would
// show. Exact comparison is right here: the floats are stored as they are, with no conversion.
TEST(CameraSerialize, RoundTripKeepsEveryField)
{
    Camera* source = NewCamera();
    source->SetClearFlags(kDepthOnly);
    source->SetBackgroundColor(ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f));
    source->SetNormalizedViewportRect(Rectf(0.1f, 0.2f, 0.3f, 0.4f));
    source->SetNear(2);
    source->SetFar(20);
    source->SetFov(45);
    source->SetOrthographic(true);
    source->SetOrthographicSize(7);
    source->SetDepth(-2);
    source->SetCullingMask(BitField(0x55));
    std::vector<UInt8> bytes;
    WriteObjectToMemory(*source, bytes);

    Camera* copy = NewCamera();
    // Reads into a second, freshly produced camera, so a value can arrive only by way of the
    // bytes.
    ReadObjectFromMemory(*copy, bytes);
    EXPECT_EQ(copy->GetClearFlags(), kDepthOnly);
    EXPECT_EQ(copy->GetBackgroundColor(), ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(copy->GetNormalizedViewportRect(), source->GetNormalizedViewportRect());
    EXPECT_EQ(copy->GetNear(), 2);
    EXPECT_EQ(copy->GetFar(), 20);
    EXPECT_EQ(copy->GetFov(), 45);
    EXPECT_TRUE(copy->GetOrthographic());
    EXPECT_EQ(copy->GetOrthographicSize(), 7);
    EXPECT_EQ(copy->GetDepth(), -2);
    EXPECT_EQ(copy->GetCullingMask().m_Bits, 0x55u);
    DeleteObject(source);
    DeleteObject(copy);
}

// Writes an old-layout record together with the type tree describing it, then has the camera read
// it through that tree. The frustum values must come out of the nested record and land in the
// camera's own fields.
TEST(CameraSerialize, OldDataCarriesTheViewportRecordOver)
{
    OldCamera old;
    old.viewport.nearClip = 0.5f;
    old.viewport.farClip = 50;
    old.viewport.fov = 30;
    old.viewport.isOrthographic = true;
    // The orthographic size is absent from this old record: the camera keeps its default.
    TypeTree tree;
    // Renaming the field in the tree makes it unknown to the camera while the bytes stay where
    // they are, so the fields after it are still found at their offsets. The name is spelled as
    // the record stores it.
    GenerateTypeTreeOfValue(old, tree);
    for (auto it = tree.m_Children.begin(); it != tree.m_Children.end(); ++it)
        if (it->m_Name == "m_Viewport")
            for (auto field = it->m_Children.begin(); field != it->m_Children.end(); ++field)
                if (field->m_Name == "orthgraphic size")
                    field->m_Name = "dropped";
    std::vector<UInt8> bytes;
    {
        // The inner block finishes the writing before the size of the bytes is taken as the end of
        // the data to read.
        MemoryCacher cache(bytes, 0);
        BinaryWrite writer;
        writer.GetCache().InitWrite(cache, 0);
        writer.Transfer(old, "Base");
        writer.GetCache().End();
    }
    Camera* camera = NewCamera();
    MemoryCacher cache(bytes, static_cast<int>(bytes.size()));
    SafeBinaryRead reader;
    reader.InitSafeRead(tree, cache, 0, static_cast<int>(bytes.size()), 0);
    camera->TransferSafeBinaryRead(reader);
    reader.End();
    // Reading alone leaves the clear flags as stored; this step turns 16384 into kSolidColor.
    camera->AwakeAfterLoad(1);

    EXPECT_EQ(camera->GetNear(), 0.5f);
    EXPECT_EQ(camera->GetFar(), 50);
    EXPECT_EQ(camera->GetFov(), 30);
    EXPECT_TRUE(camera->GetOrthographic());
    // The default, since the reader found no field of the expected name. The 3 in the next check
    // shows that the fields after the record are still read correctly.
    EXPECT_EQ(camera->GetOrthographicSize(), 100);
    EXPECT_EQ(camera->GetDepth(), 3);
    EXPECT_EQ(camera->GetNormalizedViewportRect(), Rectf(0, 0, 0.5f, 1));
    EXPECT_EQ(camera->GetBackgroundColor(), ColorRGBAf(1, 0, 0, 1));
    EXPECT_EQ(camera->GetClearFlags(), kSolidColor);
    DeleteObject(camera);
}

// A clear flags value as found in stored data and the value the camera should hold once awake.
struct LegacyClearCase
{
    unsigned int stored;
    int loaded;
};

class CameraLegacyClearFlags : public testing::TestWithParam<LegacyClearCase>
{
};

// SetClearFlags takes the old value unconverted, and the conversion happens in AwakeAfterLoad.
// 16640 is 16384 + 256, both bits, and becomes the solid colour, as does 16384 alone. 7 is neither
// a known mask nor a modern value and falls back to the sky box, while 3 and 4 pass through
// unchanged.
TEST_P(CameraLegacyClearFlags, LoadAsTheirModernValue)
{
    Camera* camera = NewCamera();
    camera->SetClearFlags(static_cast<int>(GetParam().stored));
    camera->AwakeAfterLoad(1);
    EXPECT_EQ(camera->GetClearFlags(), GetParam().loaded);
    DeleteObject(camera);
}

// Old bit masks: depth 256, colour 16384; values 1 to 4 are already modern.
INSTANTIATE_TEST_SUITE_P(Cases, CameraLegacyClearFlags,
                         testing::Values(LegacyClearCase{16640, kSolidColor},
                                         LegacyClearCase{16384, kSolidColor},
                                         LegacyClearCase{256, kDepthOnly}, LegacyClearCase{0, kDontClear},
                                         LegacyClearCase{7, kSkybox}, LegacyClearCase{3, kDepthOnly},
                                         LegacyClearCase{4, kDontClear}));
