// Mesh costs beside a baseline measured in the same run (the counter "ratio" is engine / baseline):
// Optimize of a 20,000-triangle grid and of 5,000 disjoint triangles (the stripifier's worst case) beside
// setting the same triangles as a list, and a 400-vertex mesh rebuilt from managed arrays beside copying
// those arrays in managed code.

#include "Managed/Tests/Support/ScriptingTestHost.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Mono/MonoUtility.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace
{
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// Lays out (cells + 1) squared vertices row by row and splits each cell into two triangles. For
// 100 cells a side that makes 101 * 101 = 10,201 vertices and 20,000 triangles. The indices count
// from 0, so vertices must come in empty.
void FillGrid(std::vector<Vector3f>& vertices, std::vector<UInt32>& triangles, int cells)
{
    const UInt32 side = static_cast<UInt32>(cells + 1);
    for (UInt32 y = 0; y < side; ++y)
        for (UInt32 x = 0; x < side; ++x)
            vertices.emplace_back(static_cast<float>(x), static_cast<float>(y), 0.0f);
    for (UInt32 y = 0; y + 1 < side; ++y)
        for (UInt32 x = 0; x + 1 < side; ++x)
        {
            const UInt32 v = y * side + x;
            // v is the cell's corner with the lowest x and y, and v + side lies one row further
            // on. In a grid of 100 cells the first cell gives 0, 101, 1 and 1, 101, 102, two
            // triangles sharing the edge between 1 and 101.
            triangles.insert(triangles.end(), {v, v + side, v + 1, v + 1, v + side, v + side + 1});
        }
}

// Each triangle gets three vertices of its own, so no two triangles share an index: 5,000
// triangles take 15,000 vertices. As in FillGrid, the indices assume an empty vertices.
void FillDisjoint(std::vector<Vector3f>& vertices, std::vector<UInt32>& triangles, int count)
{
    for (int i = 0; i < count * 3; ++i)
    {
        vertices.emplace_back(static_cast<float>(i % 3), static_cast<float>(i / 3), 0.0f);
        triangles.push_back(static_cast<UInt32>(i));
    }
}

void RunOptimize(benchmark::State& state, bool grid)
{
    Object::InitializeAllClasses();
    std::vector<Vector3f> vertices;
    std::vector<UInt32> triangles;
    if (grid)
        FillGrid(vertices, triangles, 100); // 100 x 100 cells, two triangles each
    else
        FillDisjoint(vertices, triangles, 5000);
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(ClassID(Mesh)));
    mesh->SetVertices(vertices.data(), static_cast<int>(vertices.size()));
    mesh->SetSubMeshCount(1);
    double engine = 0, baseline = 0;
    for (auto _ : state)
    {
        const Clock::time_point t0 = Clock::now();
        mesh->SetIndices(triangles.data(), static_cast<int>(triangles.size()), 0, false);
        mesh->RecalculateBounds();
        const Clock::time_point t1 = Clock::now();
        // Sets the plain list again between the two timed spans, so that Optimize starts from
        // freshly set indices and this call counts towards neither side.
        mesh->SetIndices(triangles.data(), static_cast<int>(triangles.size()), 0, false);
        const Clock::time_point t2 = Clock::now();
        mesh->Optimize();
        const Clock::time_point t3 = Clock::now();
        baseline += Seconds(t0, t1);
        engine += Seconds(t2, t3);
        // Only Optimize goes into the reported time; the list setup shows up through the ratio
        // alone.
        state.SetIterationTime(Seconds(t2, t3));
    }
    state.counters["ratio"] = baseline > 0 ? engine / baseline : 0.0;
    state.counters["triangles"] = static_cast<double>(triangles.size() / 3);
    // The library may call this function several times, and each call produces a mesh of its own.
    DeleteObject(mesh);
}

void BM_OptimizeGrid20kTriangles(benchmark::State& state)
{
    RunOptimize(state, true);
}
BENCHMARK(BM_OptimizeGrid20kTriangles)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_OptimizeDisjoint5kTriangles(benchmark::State& state)
{
    RunOptimize(state, false);
}
BENCHMARK(BM_OptimizeDisjoint5kTriangles)->UseManualTime()->Unit(benchmark::kMillisecond);

const char* const kScripts = "ZelvoTestScripts.dll";

// Looks up the managed loops and runs Prepare once, ahead of the first timed call of either. The
// numbers passed to the lookups are parameter counts: Rebuild and Copy take the frame count,
// Prepare takes nothing.
struct ManagedMeshWorld
{
    ManagedMeshWorld()
    {
        ScriptingTest::StartOnce();
        scene = std::make_unique<ScriptingTest::Scene>(
            std::vector<std::pair<std::string, std::string>>{{kScripts, kScripts}});
        MonoImage* image = scene->manager->GetAssemblyImage(2);
        loop = mono_class_from_name(image, "", "MeshRebuildLoop");
        rebuild = mono_class_get_method_from_name(loop, "Rebuild", 1);
        copy = mono_class_get_method_from_name(loop, "Copy", 1);
        MonoObject* exception = nullptr;
        mono_runtime_invoke(mono_class_get_method_from_name(loop, "Prepare", 0), nullptr, nullptr,
                            &exception);
    }
    std::unique_ptr<ScriptingTest::Scene> scene;
    MonoClass* loop = nullptr;
    MonoMethod* rebuild = nullptr;
    MonoMethod* copy = nullptr;
};

// 100 frames per iteration: Clear, then vertices, uv, colors and triangles set from managed arrays.
void BM_RebuildManagedMesh400Vertices(benchmark::State& state)
{
    // Static, so that repeated calls of the benchmark function share one scene and one Prepare.
    static ManagedMeshWorld world;
    int frames = 100;
    // The int is a value type, so Mono takes its address; both methods receive the same frame
    // count.
    void* arguments[] = {&frames};
    double engine = 0, baseline = 0;
    for (auto _ : state)
    {
        MonoObject* exception = nullptr;
        const Clock::time_point t0 = Clock::now();
        mono_runtime_invoke(world.copy, nullptr, arguments, &exception);
        // One clock reading ends the copy and starts the rebuild, so the two spans meet without
        // overlapping.
        const Clock::time_point t1 = Clock::now();
        mono_runtime_invoke(world.rebuild, nullptr, arguments, &exception);
        const Clock::time_point t2 = Clock::now();
        baseline += Seconds(t0, t1);
        engine += Seconds(t1, t2);
        state.SetIterationTime(Seconds(t1, t2));
    }
    state.counters["ratio"] = baseline > 0 ? engine / baseline : 0.0;
    // The reported time covers all 100 frames of an iteration, this counter a single one: 0.5 s
    // over 10 iterations gives 500,000 / 1,000 = 500 microseconds.
    state.counters["us_per_frame"] =
        state.iterations() > 0 ? engine * 1e6 / (state.iterations() * frames) : 0.0;
}
BENCHMARK(BM_RebuildManagedMesh400Vertices)->UseManualTime()->Unit(benchmark::kMicrosecond);
} // namespace
