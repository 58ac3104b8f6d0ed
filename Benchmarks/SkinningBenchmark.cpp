// CPU skinning of 10,000 vertices (position, normal, UV0) over 30 bones with 1, 2 and 4 bones per vertex:
// the SSE kernels beside the portable loop on the same job in the same run (the counter "ratio" is the
// portable loop's time over the kernels').

#include "Benchmarks/BenchmarkSupport.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/Skinning.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

namespace
{
// Measures DeformSkinnedMesh on one set of random vertices, bones and influences. SkinData builds
// the buffers once, and its Job method describes them through pointers, so the data has to outlive
// the job. The benchmark times the portable path before its loop, then runs the fastest path
// inside it on the same job; both write to the same destination buffer.
constexpr int kVertices = 10000;
constexpr int kBones = 30;
// Bytes per vertex: 12 for the position, 12 for the normal at offset 12 and 8 for the UV at offset
// 24. The offsets set in Job must change along with it.
constexpr int kStride = 32;

struct SkinData
{
    std::vector<UInt8> source, destination;
    std::vector<SInt32> one;
    std::vector<BoneInfluence2> two;
    std::vector<BoneInfluence> four;
    std::vector<Matrix4x4f> bones, poses;

    SkinData()
    {
        // The fixed seed repeats the same sequence on every run. All the data draws from this one
        // generator, so an extra draw shifts every value after it.
        std::mt19937 random(7);
        std::uniform_real_distribution<float> value(-1.0f, 1.0f);
        std::uniform_int_distribution<int> bone(0, kBones - 1);
        source.resize(kVertices * kStride);
        destination.resize(source.size());
        for (size_t i = 0; i < source.size(); i += 4)
        {
            const float f = value(random);
            std::memcpy(&source[i], &f, 4);
        }
        // Runs one step past the last vertex, so each influence list holds 10,001 entries while
        // the job asks for 10,000 vertices.
        for (int v = 0; v <= kVertices; ++v)
        {
            BoneInfluence b;
            for (int k = 0; k < 4; ++k)
            {
                b.boneIndex[k] = bone(random);
                // The weights add up to 1 in both weighted lists: 4 x 0.25 here, 2 x 0.5 below.
                // The shorter lists reuse the first bones drawn for this entry.
                b.weight[k] = 0.25f;
            }
            four.push_back(b);
            two.push_back({{0.5f, 0.5f}, {b.boneIndex[0], b.boneIndex[1]}});
            one.push_back(b.boneIndex[0]);
        }
        for (int b = 0; b < kBones; ++b)
        {
            Matrix4x4f m;
            m.SetTRS(Vector3f(value(random), value(random), value(random)),
                     NormalizeSafeQuaternion(Quaternionf(value(random), value(random), value(random), 1.0f)),
                     Vector3f(1, 1, 1));
            bones.push_back(m);
            poses.push_back(Matrix4x4f());
        }
    }

    SkinJob Job(int bonesPerVertex)
    {
        SkinJob job;
        job.boneMatrices = bones.data();
        job.bindPoses = poses.data();
        job.bonesPerVertex = bonesPerVertex;
        // The pointer loses its type here, so it must agree with bonesPerVertex: 1 means plain
        // indices, 2 means BoneInfluence2, and any other value gets the four-bone list.
        job.influences = bonesPerVertex == 1   ? static_cast<const void*>(one.data())
                         : bonesPerVertex == 2 ? static_cast<const void*>(two.data())
                                               : static_cast<const void*>(four.data());
        job.boneCount = kBones;
        job.source = source.data();
        job.destination = destination.data();
        job.sourceStride = job.destinationStride = kStride;
        job.normalOffset = 12;
        job.skinNormals = true;
        job.copyOffset = 24;
        job.copySize = 8;
        job.vertexCount = kVertices;
        return job;
    }
};

void BM_SkinKernelsBesidePortableLoop(benchmark::State& state)
{
    SkinData data;
    const SkinJob job = data.Job(static_cast<int>(state.range(0)));
    const double portable =
        BenchmarkSupport::FastestSeconds([&] { DeformSkinnedMesh(job, SkinPath::kPortable); });
    for (auto _ : state)
    {
        DeformSkinnedMesh(job, SkinPath::kFastest);
        benchmark::DoNotOptimize(data.destination.data());
        benchmark::ClobberMemory();
    }
    state.counters["ratio"] = BenchmarkSupport::Ratio(portable);
    state.counters["kernels"] = HasSkinningKernels() ? 1 : 0;
}
BENCHMARK(BM_SkinKernelsBesidePortableLoop)->Arg(1)->Arg(2)->Arg(4);
} // namespace
