// The inner loops of culling and of the transform hierarchy.
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Intersection.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Plane.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace
{
std::vector<AABB> MakeBoxes(int count)
{
    std::vector<AABB> boxes;
    for (int i = 0; i < count; i++)
        boxes.emplace_back(Vector3f(float(i % 37) - 18.0f, float(i % 11) - 5.0f, -float(i % 53)),
                           Vector3f(0.5f, 1.0f, 0.75f));
    return boxes;
}

void BM_CullBoxesAgainstFrustum(benchmark::State& state)
{
    Matrix4x4f projection, view, worldToClip;
    projection.SetPerspective(60.0f, 1.5f, 0.3f, 100.0f);
    view.SetTR(Vector3f(0, 0, -5), AxisAngleToQuaternion(Vector3f::yAxis, 0.3f));
    MultiplyMatrices4x4(projection, view, worldToClip);
    Plane planes[kPlaneFrustumNum];
    ExtractProjectionPlanes(worldToClip, planes);
    std::vector<AABB> boxes = MakeBoxes(1024);
    for (auto _ : state)
    {
        int visible = 0;
        for (const AABB& box : boxes)
        {
            std::uint32_t word;
            visible += box.IntersectsPlanes(planes, 63, word);
        }
        benchmark::DoNotOptimize(visible);
    }
    state.SetItemsProcessed(state.iterations() * boxes.size());
}
BENCHMARK(BM_CullBoxesAgainstFrustum);

void BM_TransformAABB(benchmark::State& state)
{
    Matrix4x4f m;
    m.SetTRS(Vector3f(1, 2, 3), AxisAngleToQuaternion(Normalize(Vector3f(1, 1, 0)), 0.5f), Vector3f(2, 1, 3));
    const int scaleClass = int(state.range(0));
    std::vector<AABB> boxes = MakeBoxes(1024);
    for (auto _ : state)
    {
        for (const AABB& box : boxes)
        {
            AABB out;
            TransformAABB(box, m, scaleClass, out);
            benchmark::DoNotOptimize(out);
        }
    }
    state.SetItemsProcessed(state.iterations() * boxes.size());
}
BENCHMARK(BM_TransformAABB)->Arg(kNoScaleTransform)->Arg(kNonUniformScaleTransform);

void BM_MultiplyMatrices4x4(benchmark::State& state)
{
    Matrix4x4f a, b, out;
    a.SetTRS(Vector3f(1, 2, 3), AxisAngleToQuaternion(Vector3f::yAxis, 0.5f), Vector3f(2, 2, 2));
    b.SetTR(Vector3f(-1, 0, 4), AxisAngleToQuaternion(Vector3f::xAxis, 0.25f));
    for (auto _ : state)
    {
        MultiplyMatrices4x4(a, b, out);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MultiplyMatrices4x4);

void BM_InvertMatrix4x4(benchmark::State& state)
{
    Matrix4x4f m, out;
    m.SetTRS(Vector3f(1, 2, 3), AxisAngleToQuaternion(Vector3f::yAxis, 0.5f), Vector3f(2, 1, 2));
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(InvertMatrix4x4(m, out));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_InvertMatrix4x4);
} // namespace
