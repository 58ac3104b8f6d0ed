// The inner loops of culling and of the transform hierarchy, each beside a plain loop doing the same job in
// the same run ("ratio": the plain loop's time over the engine's).
#include "Benchmarks/BenchmarkSupport.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Intersection.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Plane.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace
{
/// Centre and extents against every plane: outside when the box lies wholly behind one.
bool PlainIntersectsPlanes(const AABB& box, const Plane* planes, int count)
{
    const Vector3f& c = box.m_Center;
    const Vector3f& e = box.m_Extent;
    for (int i = 0; i < count; ++i)
    {
        const Plane& p = planes[i];
        const float distance = p.a * c.x + p.b * c.y + p.c * c.z + p.d;
        const float radius = std::fabs(p.a) * e.x + std::fabs(p.b) * e.y + std::fabs(p.c) * e.z;
        // The radius is how far the box reaches along the plane's normal. For the plane z = 0
        // facing +z, a box centred at z = -2 with extent 1 gives -2 + 1 = -1 and is rejected; a
        // sum of exactly 0, a box just touching, still passes. Both terms scale with the normal,
        // so the planes need not be normalised. A box outside near a corner of the frustum can
        // pass too, as no single plane rejects it.
        if (distance + radius < 0.0f)
            return false;
    }
    return true;
}

/// The centre through the matrix, the extents through its absolute 3x3.
void PlainTransformAABB(const AABB& box, const Matrix4x4f& m, AABB& out)
{
    const Vector3f& c = box.m_Center;
    const Vector3f& e = box.m_Extent;
    // Results gather in local arrays because c and e refer into box: out may then be the same
    // object as box.
    float center[3], extent[3];
    for (int row = 0; row < 3; ++row)
    {
        center[row] = m.Get(row, 0) * c.x + m.Get(row, 1) * c.y + m.Get(row, 2) * c.z + m.Get(row, 3);
        // The absolute values keep a negative matrix entry from shrinking the box. A quarter turn
        // about z takes the extents (0.5, 1, 0.75) to (1, 0.5, 0.75). The translation moves the
        // centre only and so has no part here.
        extent[row] =
            std::fabs(m.Get(row, 0)) * e.x + std::fabs(m.Get(row, 1)) * e.y + std::fabs(m.Get(row, 2)) * e.z;
    }
    out = AABB(Vector3f(center[0], center[1], center[2]), Vector3f(extent[0], extent[1], extent[2]));
}

/// The textbook triple loop over column-major storage.
void PlainMultiply(const float* a, const float* b, float* out)
{
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a[row + k * 4] * b[k + column * 4];
            // Column-major, so row 1 of column 2 is element 1 + 2 * 4 = 9. The result is written
            // while a and b are still being read, so out must not overlap either of them.
            out[row + column * 4] = sum;
        }
}

/// Gauss-Jordan elimination with partial pivoting; false for a singular matrix.
bool PlainInvert(const float* in, float* out)
{
    // The left four columns start as the input and the right four as the identity. The row
    // operations that turn the left half into the identity turn the right half into the inverse.
    float m[4][8];
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
        {
            m[row][column] = in[row + column * 4];
            m[row][column + 4] = row == column ? 1.0f : 0.0f;
        }
    for (int pivot = 0; pivot < 4; ++pivot)
    {
        int best = pivot;
        for (int row = pivot + 1; row < 4; ++row)
            if (std::fabs(m[row][pivot]) > std::fabs(m[best][pivot]))
                best = row;
        // Even the largest candidate in the column is zero, so no row can serve as pivot. Only an
        // exact zero counts: a nearly singular matrix goes on with a very large scale. out has not
        // been written at this point.
        if (m[best][pivot] == 0.0f)
            return false;
        std::swap(m[pivot], m[best]);
        // Taken before the loop, which overwrites m[pivot][pivot] with 1 on the way.
        const float scale = 1.0f / m[pivot][pivot];
        for (int column = 0; column < 8; ++column)
            m[pivot][column] *= scale;
        // Clears the pivot column in the rows above as well as below, so no back substitution is
        // needed afterwards.
        for (int row = 0; row < 4; ++row)
        {
            if (row == pivot)
                continue;
            // Saved first, because the loop turns m[row][pivot] itself into zero while later
            // columns still need the old value.
            const float factor = m[row][pivot];
            for (int column = 0; column < 8; ++column)
                m[row][column] -= factor * m[pivot][column];
        }
    }
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            out[row + column * 4] = m[row][column + 4];
    return true;
}

// Spreads the centres over x from -18 to 18, y from -5 to 5 and z from 0 down to -52 without
// random numbers, so each run sees the same boxes. Box 40 lands at (3 - 18, 7 - 5, -40) = (-15, 2,
// -40).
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
    // The planes come from the combined matrix, so they are in world space and the boxes can be
    // tested without being transformed first.
    MultiplyMatrices4x4(projection, view, worldToClip);
    Plane planes[kPlaneFrustumNum];
    ExtractProjectionPlanes(worldToClip, planes);
    std::vector<AABB> boxes = MakeBoxes(1024);
    const double baseline = BenchmarkSupport::FastestSeconds(
        [&]
        {
            int visible = 0;
            for (const AABB& box : boxes)
                visible += PlainIntersectsPlanes(box, planes, kPlaneFrustumNum);
            // Using the count keeps the compiler from dropping the tests whose only effect is that
            // number.
            benchmark::DoNotOptimize(visible);
        });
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
    // One iteration handles all 1,024 boxes, and so does one baseline run: the ratio compares
    // whole passes, while the item rate is per box.
    state.SetItemsProcessed(state.iterations() * boxes.size());
    state.counters["ratio"] = BenchmarkSupport::Ratio(baseline);
}
BENCHMARK(BM_CullBoxesAgainstFrustum);

void BM_TransformAABB(benchmark::State& state)
{
    Matrix4x4f m;
    m.SetTRS(Vector3f(1, 2, 3), AxisAngleToQuaternion(Normalize(Vector3f(1, 1, 0)), 0.5f), Vector3f(2, 1, 3));
    // The registered arguments vary only the class handed to TransformAABB; matrix, boxes and the
    // plain loop's work are the same in both runs.
    const int scaleClass = int(state.range(0));
    std::vector<AABB> boxes = MakeBoxes(1024);
    const double baseline = BenchmarkSupport::FastestSeconds(
        [&]
        {
            for (const AABB& box : boxes)
            {
                AABB out;
                PlainTransformAABB(box, m, out);
                benchmark::DoNotOptimize(out);
            }
        });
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
    state.counters["ratio"] = BenchmarkSupport::Ratio(baseline);
}
BENCHMARK(BM_TransformAABB)->Arg(kNoScaleTransform)->Arg(kNonUniformScaleTransform);

void BM_MultiplyMatrices4x4(benchmark::State& state)
{
    Matrix4x4f a, b, out;
    a.SetTRS(Vector3f(1, 2, 3), AxisAngleToQuaternion(Vector3f::yAxis, 0.5f), Vector3f(2, 2, 2));
    b.SetTR(Vector3f(-1, 0, 4), AxisAngleToQuaternion(Vector3f::xAxis, 0.25f));
    // One product is a few nanoseconds: the baseline times a thousand, as the counter divides by one.
    const double baseline = BenchmarkSupport::FastestSeconds(
                                [&]
                                {
                                    for (int i = 0; i < 1000; ++i)
                                    {
                                        PlainMultiply(a.GetPtr(), b.GetPtr(), out.GetPtr());
                                        benchmark::DoNotOptimize(out);
                                        // The inputs are the same on each pass, so without these
                                        // barriers the compiler could compute the product once and
                                        // drop the repeats.
                                        benchmark::ClobberMemory();
                                    }
                                }) /
                            1000.0;
    for (auto _ : state)
    {
        MultiplyMatrices4x4(a, b, out);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    state.counters["ratio"] = BenchmarkSupport::Ratio(baseline);
}
BENCHMARK(BM_MultiplyMatrices4x4);

void BM_InvertMatrix4x4(benchmark::State& state)
{
    Matrix4x4f m, out;
    // No scale factor is zero, so the matrix can be inverted and PlainInvert runs through all four
    // pivots instead of leaving early.
    m.SetTRS(Vector3f(1, 2, 3), AxisAngleToQuaternion(Vector3f::yAxis, 0.5f), Vector3f(2, 1, 2));
    const double baseline = BenchmarkSupport::FastestSeconds(
                                [&]
                                {
                                    // A thousand inversions lift the measured span well above the
                                    // clock's resolution; the division by 1000.0 brings it back to
                                    // the one inversion an iteration does.
                                    for (int i = 0; i < 1000; ++i)
                                    {
                                        benchmark::DoNotOptimize(PlainInvert(m.GetPtr(), out.GetPtr()));
                                        benchmark::ClobberMemory();
                                    }
                                }) /
                            1000.0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(InvertMatrix4x4(m, out));
        benchmark::ClobberMemory();
    }
    state.counters["ratio"] = BenchmarkSupport::Ratio(baseline);
}
BENCHMARK(BM_InvertMatrix4x4);
} // namespace
