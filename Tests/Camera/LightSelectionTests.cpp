// Which lights an object gets: the scoring, ranking, the cross-fade of the last hardware slot and what is
// folded into the object's ambient term.
#include "Tests/Camera/LightTestScene.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
const LightCandidate* Records(const LightBuffer& blocks, size_t offset)
{
    return blocks.GetBlock(offset).GetRecords();
}

size_t Select(LightTestScene& scene, const LitObject& object, LightBuffer& blocks, int pixelLimit = 0,
              bool pixelLighting = false)
{
    LightBuffer scratch;
    const size_t offset = SelectLights(scene.Settings(), object.node, object.record, pixelLimit,
                                       pixelLighting, blocks, scratch);
    EXPECT_EQ(scratch.GetSize(), 0u) << "scratch is returned to its size on entry";
    return offset;
}
} // namespace

TEST(LightSelection, TenLightsFoldIntoTheDevicesEight)
{
    LightTestScene scene;
    LitObject object;
    // Without attenuation a white point light scores its intensity: 0.5, 1.0, ... 5.0.
    std::vector<Light*> lights;
    for (int k = 1; k <= 10; ++k)
    {
        Light& light =
            scene.AddLight(Light::kLightPoint, Vector3f(static_cast<float>(k), 0, 0), 0.5f * k, 50);
        light.SetAttenuate(false);
        lights.push_back(&light);
    }
    LightBuffer blocks;
    const size_t offset = Select(scene, object, blocks);
    const LightBlock& block = blocks.GetBlock(offset);
    ASSERT_EQ(block.pixelCount, 0);
    ASSERT_EQ(block.vertexCount, 8);
    const LightCandidate* records = Records(blocks, offset);
    for (int j = 0; j < 7; ++j)
    {
        EXPECT_EQ(records[j].light, lights[9 - j]) << j;
        EXPECT_FLOAT_EQ(records[j].weight, 1.0f) << j;
    }
    // Eighth brightest (s = 1.5) cross-fades between the seventh (2.0) and the ninth (1.0).
    const float f = (1.5f - 1.0f) / (2.0f - 1.0f + 0.001f);
    EXPECT_EQ(records[7].light, lights[2]);
    EXPECT_NEAR(records[7].weight, f, 1e-5f);
    // Folded: (1 − f) of the eighth plus the ninth and tenth in full.
    const float folded = (1.0f - f) * 1.5f + 1.0f + 0.5f;
    for (int c = 0; c < 4; ++c)
        EXPECT_NEAR(block.foldedColor[c], folded, 1e-4f) << c;
}

struct RankCase
{
    const char* name;
    int firstMode, secondMode;
    float firstIntensity, secondIntensity;
    int pixelLimit;
    bool pixelLighting;
    int expectedPixel, expectedVertex;
    int expectedFirst; // index (0 or 1) of the light in the block's first record
};

void PrintTo(const RankCase& c, std::ostream* os)
{
    *os << c.name;
}

class LightRanking : public testing::TestWithParam<RankCase>
{
};

TEST_P(LightRanking, RenderModeDecidesOrderAndKind)
{
    const RankCase& c = GetParam();
    LightTestScene scene;
    LitObject object;
    Light& first = scene.AddLight(Light::kLightDirectional, Vector3f::zero, c.firstIntensity);
    first.SetRenderMode(c.firstMode);
    Light& second = scene.AddLight(Light::kLightDirectional, Vector3f::zero, c.secondIntensity);
    second.SetRenderMode(c.secondMode);
    LightBuffer blocks;
    const size_t offset = Select(scene, object, blocks, c.pixelLimit, c.pixelLighting);
    const LightBlock& block = blocks.GetBlock(offset);
    EXPECT_EQ(block.pixelCount, c.expectedPixel);
    EXPECT_EQ(block.vertexCount, c.expectedVertex);
    EXPECT_EQ(Records(blocks, offset)[0].light, c.expectedFirst == 0 ? &first : &second);
}

INSTANTIATE_TEST_SUITE_P(Cases, LightRanking,
                         testing::Values(
                             // The important (mode 1) light goes first though it is dimmer.
                             RankCase{"ImportantBeforeBrighter", 1, 0, 0.2f, 1.0f, 0, false, 0, 2, 0},
                             RankCase{"BrighterFirst", 0, 0, 0.2f, 1.0f, 0, false, 0, 2, 1},
                             // A mode 2 light is never a pixel light, even with pixel slots to spare.
                             RankCase{"NotImportantStaysVertex", 2, 0, 1.0f, 0.2f, 2, true, 1, 1, 1},
                             RankCase{"BothPixelWithSlots", 0, 0, 1.0f, 0.2f, 2, true, 2, 0, 0},
                             // Pixel lighting off turns every pixel record into a vertex one.
                             RankCase{"PixelLightingOff", 0, 0, 1.0f, 0.2f, 2, false, 0, 2, 0}),
                         [](const testing::TestParamInfo<RankCase>& info)
                         { return std::string(info.param.name); });

TEST(LightSelection, CullingMaskExcludesTheObjectsLayer)
{
    LightTestScene scene;
    LitObject object;
    object.renderer.layerMask = 1u << 3;
    scene.AddLight(Light::kLightDirectional, Vector3f::zero).SetCullingMask(BitField(~(1u << 3)));
    Light& other = scene.AddLight(Light::kLightDirectional, Vector3f::zero);
    other.SetCullingMask(BitField(1u << 3));
    LightBuffer blocks;
    const size_t offset = Select(scene, object, blocks);
    ASSERT_EQ(blocks.GetBlock(offset).vertexCount, 1);
    EXPECT_EQ(Records(blocks, offset)[0].light, &other);
}

TEST(LightSelection, PointLightsMustReachTheObjectsBounds)
{
    LightTestScene scene;
    LitObject object(Vector3f::zero, Vector3f(1, 1, 1));
    // Boxes overlap (|1.9| < 1 + 1.5 on each axis) but the sphere misses the corner: 3 · 0.9² > 1.5².
    scene.AddLight(Light::kLightPoint, Vector3f(1.9f, 1.9f, 1.9f), 1.0f, 1.5f);
    // A light without reach never lights anything, even from inside the object.
    scene.AddLight(Light::kLightPoint, Vector3f::zero, 1.0f, 0.0f);
    // A thin box turned 45° about z: the light lies on its long axis, which the box unturned would miss
    // (1.5 above its centre line, its half height 0.1).
    LitObject turned(Vector3f(10, 0, 0), Vector3f(3, 0.1f, 0.1f),
                     AxisAngleToQuaternion(Vector3f(0, 0, 1), 0.7853982f));
    Light& beside = scene.AddLight(Light::kLightPoint, Vector3f(11.5f, 1.5f, 0), 1.0f, 0.5f);
    LightBuffer blocks;
    EXPECT_EQ(blocks.GetBlock(Select(scene, object, blocks)).vertexCount, 0);
    const size_t offset = Select(scene, turned, blocks);
    ASSERT_EQ(blocks.GetBlock(offset).vertexCount, 1);
    EXPECT_EQ(Records(blocks, offset)[0].light, &beside);
}

TEST(LightSelection, RangeChangeWaitsForTheNextMove)
{
    LightTestScene scene;
    LitObject object(Vector3f(20, 0, 0));
    Light& light = scene.AddLight(Light::kLightPoint, Vector3f::zero, 1.0f, 5.0f);
    LightBuffer blocks;
    light.SetRange(30.0f);
    EXPECT_EQ(blocks.GetBlock(Select(scene, object, blocks)).vertexCount, 0) << "old bounds still filed";
    LightTestScene::TransformOf(light).SetPosition(Vector3f(0.1f, 0, 0));
    EXPECT_EQ(blocks.GetBlock(Select(scene, object, blocks)).vertexCount, 1);
}

TEST(LightSelection, SpotScoresTwiceAnEquallyBrightPoint)
{
    LightTestScene scene;
    LitObject object;
    Light& point = scene.AddLight(Light::kLightPoint, Vector3f(0, 0, 5), 1.0f, 20.0f);
    // Local +z points at the object.
    Light& spot = scene.AddLight(Light::kLightSpot, Vector3f(0, 0, -5), 1.0f, 20.0f);
    LightBuffer blocks;
    const size_t offset = Select(scene, object, blocks);
    ASSERT_EQ(blocks.GetBlock(offset).vertexCount, 2);
    const LightCandidate* records = Records(blocks, offset);
    EXPECT_EQ(records[0].light, &spot);
    EXPECT_EQ(records[1].light, &point);
    EXPECT_NEAR(records[0].score, 2.0f * records[1].score, 1e-4f);
    // Turned away, the spot's cone misses the object.
    LightTestScene::TransformOf(spot).SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 3.1415927f));
    EXPECT_EQ(blocks.GetBlock(Select(scene, object, blocks)).vertexCount, 1);
}

TEST(LightSelection, NoLightGivesAnEmptyBlock)
{
    LightTestScene scene;
    LitObject object;
    LightBuffer blocks;
    // Blocks of several objects share one buffer, each at its own offset.
    const size_t first = Select(scene, object, blocks);
    scene.AddLight(Light::kLightDirectional, Vector3f::zero);
    const size_t second = Select(scene, object, blocks);
    const LightBlock& empty = blocks.GetBlock(first);
    EXPECT_EQ(empty.pixelCount, 0);
    EXPECT_EQ(empty.vertexCount, 0);
    for (float c : empty.foldedColor)
        EXPECT_EQ(c, 0.0f);
    EXPECT_EQ(blocks.GetBlock(second).vertexCount, 1);
}
