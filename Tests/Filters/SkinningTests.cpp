// CPU skinning: the kernels against the portable loop for every layout they take, with and without bounds;
// what the loop itself does to positions, normals and tangents; bone-index checks.
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/Skinning.h"
#include "Runtime/Math/MathUtility.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace
{
/// Interleaved vertices of one layout with their influences and bones.
struct SkinFixture
{
    int stride = 0;
    bool normals = false;
    bool tangents = false;
    // Counts the four-byte words that sit between the normal and the tangent and are copied
    // unskinned; a UV pair is 2.
    int words = 0;
    int vertexCount = 0;
    int bonesPerVertex = 0;
    std::vector<UInt8> source;
    std::vector<SInt32> oneBone;
    std::vector<BoneInfluence2> twoBones;
    std::vector<BoneInfluence> fourBones;
    std::vector<Matrix4x4f> bones, bindPoses;

    SkinFixture(int bonesPerVertex_, bool normals_, int words_, bool tangents_, int boneCount = 5,
                int count = 37)
        : normals(normals_), tangents(tangents_), words(words_), vertexCount(count),
          bonesPerVertex(bonesPerVertex_)
    {
        // The seed is fixed by the bone count and the words, so a repeated run builds the same
        // data and a failure can be reproduced.
        std::mt19937 random(1234u + static_cast<unsigned>(bonesPerVertex * 7 + words));
        std::uniform_real_distribution<float> value(-2.0f, 2.0f);
        // Position, optional normal, copied words, optional tangent. With normals, 2 words and
        // tangents this is 12 + 12 + 8 + 16 = 48 bytes. It stays a multiple of 4, which the fill
        // loop below needs so as not to write past the end.
        stride = 12 + (normals ? 12 : 0) + words * 4 + (tangents ? 16 : 0);
        source.resize(static_cast<size_t>(stride * count));
        for (size_t i = 0; i < source.size(); i += 4)
        {
            const float f = value(random);
            std::memcpy(&source[i], &f, 4);
        }
        for (int b = 0; b < boneCount; ++b)
        {
            Matrix4x4f m;
            // The scale differs per axis and per bone, from (1, 1, 0.5) for bone 0 to (2, 1, 2.5)
            // for bone 4, so mixing up axes or bones changes the result.
            m.SetTRS(Vector3f(value(random), value(random), value(random)),
                     NormalizeSafeQuaternion(
                         Quaternionf(value(random), value(random), value(random), value(random))),
                     Vector3f(1.0f + 0.25f * b, 1.0f, 0.5f + 0.5f * b));
            bones.push_back(m);
            Matrix4x4f pose;
            pose.SetTranslate(Vector3f(value(random), 0.0f, value(random)));
            bindPoses.push_back(pose);
        }
        std::uniform_int_distribution<int> bone(0, boneCount - 1);
        std::uniform_real_distribution<float> weight(0.0f, 1.0f);
        // Runs to count inclusive, so each influence array holds one entry more than there are
        // vertices (38 for 37), and a read one entry ahead stays inside the array.
        for (int v = 0; v <= count; ++v)
        {
            BoneInfluence four;
            float sum = 0;
            for (int k = 0; k < 4; ++k)
            {
                four.boneIndex[k] = bone(random);
                four.weight[k] = weight(random);
                sum += four.weight[k];
            }
            // Brings the four weights to a sum of 1, up to rounding.
            for (float& w : four.weight)
                w /= sum;
            fourBones.push_back(four);
            // The first weight is kept and the second bone takes the rest, for example 0.3 and
            // 0.7, so two-bone weights also sum to 1.
            twoBones.push_back(
                {{four.weight[0], 1.0f - four.weight[0]}, {four.boneIndex[0], four.boneIndex[1]}});
            oneBone.push_back(four.boneIndex[0]);
        }
    }

    // The element type behind the pointer depends on bonesPerVertex, and it must be passed on
    // together with that count. Every count other than 1 and 2 gets the four-bone array.
    const void* Influences() const
    {
        if (bonesPerVertex == 1)
            return oneBone.data();
        if (bonesPerVertex == 2)
            return twoBones.data();
        return fourBones.data();
    }

    // The job only borrows: it points into this fixture and into destination, so both must outlive
    // it and neither may be resized before it has run.
    SkinJob Job(std::vector<UInt8>& destination, AABB* bounds) const
    {
        // Bytes that a path fails to write keep a known value. As a float the pattern is about
        // -4.3e8, so a float skipped by just one path fails the comparison.
        destination.assign(source.size(), 0xCD);
        SkinJob job;
        job.worldToLocal.SetTranslate(Vector3f(0.5f, -1.0f, 2.0f));
        job.boneMatrices = bones.data();
        job.bindPoses = bindPoses.data();
        job.bonesPerVertex = bonesPerVertex;
        job.influences = Influences();
        job.boneCount = static_cast<int>(bones.size());
        job.source = source.data();
        job.destination = destination.data();
        job.sourceStride = job.destinationStride = stride;
        // Set even for layouts without normals, where byte 12 already holds the copied words;
        // skinNormals says whether the offset counts.
        job.normalOffset = 12;
        job.tangentOffset = 12 + (normals ? 12 : 0) + words * 4;
        job.skinNormals = normals;
        job.skinTangents = tangents;
        job.copyOffset = normals ? 24 : 12;
        job.copySize = words * 4;
        job.bounds = bounds;
        job.vertexCount = vertexCount;
        return job;
    }
};

struct LayoutCase
{
    const char* name;
    int bones;
    bool normals;
    int words;
    bool tangents;
};

// The names become part of the test names, so they must be unique and free of spaces. Tangents
// come only with normals and two words, and the last row is the one with an odd word count.
const LayoutCase kLayouts[] = {
    {"OneBoneNormalUV", 1, true, 2, false},        {"TwoBonesNormalUV", 2, true, 2, false},
    {"FourBonesNormalUV", 4, true, 2, false},      {"TwoBonesNormal4Words", 2, true, 4, false},
    {"FourBonesNormal4Words", 4, true, 4, false},  {"TwoBonesUV", 2, false, 2, false},
    {"TwoBones4Words", 2, false, 4, false},        {"OneBoneNormal4Words", 1, true, 4, false},
    {"FourBonesUV", 4, false, 2, false},           {"OneBoneNormalUVTangent", 1, true, 2, true},
    {"TwoBonesNormalUVTangent", 2, true, 2, true}, {"FourBonesNormalUVTangent", 4, true, 2, true},
    {"FourBonesNormal3Words", 4, true, 3, false},
};

class SkinLayouts : public testing::TestWithParam<LayoutCase>
{
};

std::vector<float> AsFloats(const std::vector<UInt8>& bytes)
{
    std::vector<float> out(bytes.size() / 4);
    // Copying avoids reading bytes through a float pointer. The size must be a multiple of 4, or
    // the last bytes would be dropped.
    std::memcpy(out.data(), bytes.data(), out.size() * 4);
    return out;
}

TEST_P(SkinLayouts, FastestPathEqualsThePortableLoop)
{
    const LayoutCase& c = GetParam();
    const SkinFixture fixture(c.bones, c.normals, c.words, c.tangents);
    std::vector<UInt8> portable, fastest;
    AABB portableBounds, fastestBounds;
    DeformSkinnedMesh(fixture.Job(portable, &portableBounds), SkinPath::kPortable);
    DeformSkinnedMesh(fixture.Job(fastest, &fastestBounds), SkinPath::kFastest);
    const std::vector<float> a = AsFloats(portable), b = AsFloats(fastest);
    // The tolerance grows with the value: 1e-5 near zero, 1e-4 at 9. The assert stops at the first
    // difference instead of logging every float of a broken path.
    for (size_t i = 0; i < a.size(); ++i)
        ASSERT_NEAR(a[i], b[i], 1e-5f * (1.0f + std::fabs(a[i]))) << "float " << i;
    // The copied words arrive bit for bit.
    for (int v = 0; v < fixture.vertexCount; ++v)
    {
        const size_t at = static_cast<size_t>(v * fixture.stride + (c.normals ? 24 : 12));
        EXPECT_EQ(std::memcmp(&fastest[at], &fixture.source[at], static_cast<size_t>(c.words) * 4), 0);
    }
    // Without bounds the vertices are the same.
    std::vector<UInt8> noBounds;
    DeformSkinnedMesh(fixture.Job(noBounds, nullptr), SkinPath::kFastest);
    // Exact equality, with no tolerance: asking for bounds must not change a single bit of the
    // output.
    EXPECT_EQ(noBounds, fastest);
    // The bounds enclose every deformed position and touch the extreme ones.
    for (const AABB& bounds : {portableBounds, fastestBounds})
    {
        // Starting from the infinities lets the first vertex set both corners. The box is measured
        // on the fastest output but also checked against the portable bounds, hence the wider 1e-4
        // tolerance below.
        Vector3f lo = Vector3f::infinityVec, hi = -Vector3f::infinityVec;
        for (int v = 0; v < fixture.vertexCount; ++v)
        {
            Vector3f p;
            std::memcpy(&p, &fastest[static_cast<size_t>(v * fixture.stride)], 12);
            lo = Min(lo, p);
            hi = Max(hi, p);
        }
        for (int axis = 0; axis < 3; ++axis)
        {
            EXPECT_NEAR(bounds.GetMin()[axis], lo[axis], 1e-4f);
            EXPECT_NEAR(bounds.GetMax()[axis], hi[axis], 1e-4f);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SkinLayouts, testing::ValuesIn(kLayouts),
                         [](const testing::TestParamInfo<LayoutCase>& info)
                         { return std::string(info.param.name); });

/// One vertex: position, normal, UV0, tangent (48 bytes).
struct OneVertex
{
    // The field order fixes the offsets 12, 24 and 32 that OneVertexJob writes as plain numbers;
    // change both together.
    float position[3];
    float normal[3];
    float uv[2];
    float tangent[4];
};

SkinJob OneVertexJob(const OneVertex& in, OneVertex& out, const Matrix4x4f& bone, int bonesPerVertex,
                     const void* influences)
{
    SkinJob job;
    // Static because the returned job keeps its address. The bone, the vertices and the influences
    // are the caller's and must outlive the job too.
    static const Matrix4x4f identity;
    job.boneMatrices = &bone;
    job.bindPoses = &identity;
    job.bonesPerVertex = bonesPerVertex;
    job.influences = influences;
    job.boneCount = 1;
    job.source = &in;
    job.destination = &out;
    job.sourceStride = job.destinationStride = sizeof(OneVertex);
    job.normalOffset = 12;
    job.tangentOffset = 32;
    job.skinNormals = job.skinTangents = true;
    job.copyOffset = 24;
    job.copySize = 8;
    job.vertexCount = 1;
    return job;
}

TEST(Skinning, OneBoneMovesRigidlyAndNormalsKeepTheBonesScale)
{
    const OneVertex in{{1, 0, 0}, {0, 1, 0}, {0.25f, 0.75f}, {1, 0, 0, -1}};
    OneVertex out{};
    // A quarter turn about z, doubled, moved by (0, 0, 3).
    Matrix4x4f bone;
    // Position (1, 0, 0) is scaled to (2, 0, 0), turned to (0, 2, 0) and moved to (0, 2, 3). The
    // normal (0, 1, 0) becomes (-2, 0, 0), since directions take the scale but not the move.
    bone.SetTRS(Vector3f(0, 0, 3), AxisAngleToQuaternion(Vector3f(0, 0, 1), kPI / 2), Vector3f(2, 2, 2));
    const SInt32 index[2] = {0, 0};
    DeformSkinnedMesh(OneVertexJob(in, out, bone, 1, index));
    EXPECT_NEAR(out.position[0], 0.0f, 1e-5f);
    EXPECT_NEAR(out.position[1], 2.0f, 1e-5f);
    EXPECT_NEAR(out.position[2], 3.0f, 1e-5f);
    // Not renormalised: twice as long, turned to -x.
    EXPECT_NEAR(out.normal[0], -2.0f, 1e-5f);
    EXPECT_NEAR(out.normal[1], 0.0f, 1e-5f);
    EXPECT_NEAR(out.tangent[1], 2.0f, 1e-5f);
    EXPECT_EQ(out.tangent[3], -1.0f) << "the handedness is copied";
    EXPECT_EQ(out.uv[0], 0.25f);
    EXPECT_EQ(out.uv[1], 0.75f);
}

TEST(Skinning, WeightsBelowOneNotRenormalisedAndOddBoneCountsWriteNothing)
{
    const OneVertex in{{2, 4, 6}, {0, 0, 1}, {0, 0}, {1, 0, 0, 1}};
    OneVertex out{};
    const Matrix4x4f bone;
    BoneInfluence four[2];
    // The other weights are left at their defaults, and the expected result needs those to be
    // zero: half of (2, 4, 6) is (1, 2, 3).
    four[0].weight[0] = 0.5f;
    DeformSkinnedMesh(OneVertexJob(in, out, bone, 4, four));
    EXPECT_FLOAT_EQ(out.position[0], 1.0f) << "pulled halfway to the origin";
    EXPECT_FLOAT_EQ(out.position[2], 3.0f);

    OneVertex untouched;
    std::memset(&untouched, 0x5A, sizeof(untouched));
    OneVertex written = untouched;
    AABB bounds(Vector3f(7, 7, 7), Vector3f(1, 1, 1));
    // Three bones per vertex matches none of the influence formats, so both the patterned vertex
    // and the preset bounds must come back unchanged.
    SkinJob job = OneVertexJob(in, written, bone, 3, four);
    job.bounds = &bounds;
    DeformSkinnedMesh(job);
    EXPECT_EQ(std::memcmp(&written, &untouched, sizeof(OneVertex)), 0);
    EXPECT_EQ(bounds.GetCenter(), Vector3f(7, 7, 7)) << "no routine ran";
}

TEST(Skinning, HeapSkinMatricesGiveTheStackResults)
{
    // 31 bones (1984 bytes) stay on the stack, 32 go to the heap; bone 31 is never referenced.
    const SkinFixture small(4, true, 2, false, 31, 64);
    // A copy, not a second fixture built with 32 bones: another bone count would shift the random
    // draws and change the influences.
    SkinFixture large = small;
    large.bones.push_back(Matrix4x4f());
    large.bindPoses.push_back(Matrix4x4f());
    std::vector<UInt8> a, b;
    DeformSkinnedMesh(small.Job(a, nullptr));
    DeformSkinnedMesh(large.Job(b, nullptr));
    EXPECT_EQ(a, b);
}

TEST(Skinning, BadBoneIndicesAreFound)
{
    BoneInfluence four[3];
    four[1].boneIndex[3] = 5;
    // The answer is the number of the vertex, not of the slot. With 5 bones the valid indices are
    // 0 to 4, so the 5 in the last slot of vertex 1 is bad; with 6 bones it is valid.
    EXPECT_EQ(FindBadBoneIndex(four, 4, 3, 5), 1);
    EXPECT_EQ(FindBadBoneIndex(four, 4, 3, 6), -1);
    EXPECT_EQ(FindBadBoneIndex(four, 4, 1, 5), -1) << "only the counted vertices";
    // The -1 belongs to a weight of 0 and is still reported, so a zero weight does not excuse a
    // bad index.
    const BoneInfluence2 two[2] = {{{1, 0}, {0, 0}}, {{1, 0}, {0, -1}}};
    EXPECT_EQ(FindBadBoneIndex(two, 2, 2, 1), 1);
    const SInt32 one[3] = {0, 2, 3};
    EXPECT_EQ(FindBadBoneIndex(one, 1, 3, 3), 2);
    EXPECT_EQ(FindBadBoneIndex(one, 1, 3, 4), -1);
}
} // namespace
