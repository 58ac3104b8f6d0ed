// World-matrix updates of 10,000 transforms after the root moved, in a chain (deep) and under one root
// (wide), beside plain loops over the same local poses (one that builds the TRS matrices and multiplies,
// one that only multiplies), so the ratios show what the hierarchy and its caches cost; and the cost of
// moving a branch to another father.
#include "Benchmarks/BenchmarkSupport.h"
#include "Runtime/BaseClasses/Transform.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr int kTransformCount = 10000;

void EnsureClassesInitialized()
{
    static const bool initialized = []
    {
        Object::InitializeAllClasses();
        return true;
    }();
    (void)initialized;
}

/// Standalone transforms (no game objects, so no messages), parents listed before their children.
struct Hierarchy
{
    explicit Hierarchy(bool deep)
    {
        EnsureClassesInitialized();
        for (int i = 0; i < kTransformCount; i++)
        {
            Transform* t = static_cast<Transform*>(Object::Produce(ClassID(Transform)));
            t->Reset();
            t->SetLocalPosition(Vector3f(0.01f * i, 1.0f, 0.0f));
            t->SetLocalRotation(AxisAngleToQuaternion(Vector3f::yAxis, 0.001f * i));
            if (i % 3 == 0)
                t->SetLocalScale(Vector3f(1.0f, 1.0001f, 1.0f));
            const int parent = i == 0 ? -1 : (deep ? i - 1 : 0);
            if (parent >= 0)
                t->SetParent(transforms[parent], false);
            transforms.push_back(t);
            parents.push_back(parent);
        }
    }
    ~Hierarchy()
    {
        // Leaves first: each leaves its father's list, so no destructor recurses through the chain.
        for (auto it = transforms.rbegin(); it != transforms.rend(); ++it)
            DeleteObject(*it);
    }

    std::vector<Transform*> transforms;
    std::vector<int> parents;
};

void ReportRate(benchmark::State& state)
{
    // kIsRate divides by seconds; a thousandth of the count gives transforms per millisecond.
    state.counters["transforms_per_ms"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kTransformCount / 1000.0, benchmark::Counter::kIsRate);
}

/// The plain loops the hierarchy is measured against: world matrices of the same locals, parents first.
struct PlainLoops
{
    explicit PlainLoops(const Hierarchy& hierarchy) : parents(hierarchy.parents)
    {
        for (const Transform* t : hierarchy.transforms)
        {
            positions.push_back(t->GetLocalPosition());
            rotations.push_back(t->GetLocalRotation());
            scales.push_back(t->GetLocalScale());
        }
        local.resize(parents.size());
        world.resize(parents.size());
        for (size_t i = 0; i < parents.size(); i++)
            local[i].SetTRS(positions[i], rotations[i], scales[i]);
    }

    /// Builds every TRS matrix and multiplies it under its parent's.
    void BuildAndMultiply(float x)
    {
        positions[0].x = x;
        for (size_t i = 0; i < parents.size(); i++)
        {
            local[i].SetTRS(positions[i], rotations[i], scales[i]);
            if (parents[i] < 0)
                world[i] = local[i];
            else
                MultiplyMatrices3x4(world[static_cast<size_t>(parents[i])], local[i], world[i]);
        }
        benchmark::DoNotOptimize(world.data());
        benchmark::ClobberMemory();
    }

    /// Multiplies the prepared local matrices only.
    void MultiplyOnly(float x)
    {
        local[0].SetPosition(Vector3f(x, 0.0f, 0.0f));
        world[0] = local[0];
        for (size_t i = 1; i < parents.size(); i++)
            MultiplyMatrices3x4(world[static_cast<size_t>(parents[i])], local[i], world[i]);
        benchmark::DoNotOptimize(world.data());
        benchmark::ClobberMemory();
    }

    std::vector<int> parents;
    std::vector<Vector3f> positions;
    std::vector<Quaternionf> rotations;
    std::vector<Vector3f> scales;
    std::vector<Matrix4x4f> local, world;
};

void HierarchyUpdate(benchmark::State& state, bool deep)
{
    Hierarchy hierarchy(deep);
    PlainLoops plain(hierarchy);
    float round = 0.0f;
    const double buildAndMultiply =
        BenchmarkSupport::FastestSeconds([&] { plain.BuildAndMultiply(round += 0.001f); });
    const double multiplyOnly =
        BenchmarkSupport::FastestSeconds([&] { plain.MultiplyOnly(round += 0.001f); });
    Transform& root = *hierarchy.transforms[0];
    float x = 0.0f;
    for (auto _ : state)
    {
        x += 0.001f;
        root.SetLocalPosition(Vector3f(x, 0.0f, 0.0f)); // drops every cached matrix below
        for (Transform* t : hierarchy.transforms)
        {
            Matrix4x4f m;
            benchmark::DoNotOptimize(t->GetLocalToWorldMatrixAndScaleClass(m));
            benchmark::DoNotOptimize(m);
        }
    }
    ReportRate(state);
    // Against the loop that builds and multiplies, and against the multiplications alone.
    state.counters["ratio"] = BenchmarkSupport::Ratio(buildAndMultiply);
    state.counters["ratio_multiply_only"] = BenchmarkSupport::Ratio(multiplyOnly);
}

void PlainUpdate(benchmark::State& state, bool deep)
{
    Hierarchy hierarchy(deep);
    PlainLoops plain(hierarchy);
    float x = 0.0f;
    for (auto _ : state)
        plain.MultiplyOnly(x += 0.001f);
    ReportRate(state);
}

void BM_HierarchyDeep(benchmark::State& state)
{
    HierarchyUpdate(state, true);
}
void BM_HierarchyWide(benchmark::State& state)
{
    HierarchyUpdate(state, false);
}
void BM_PlainMultiplyDeep(benchmark::State& state)
{
    PlainUpdate(state, true);
}
void BM_PlainMultiplyWide(benchmark::State& state)
{
    PlainUpdate(state, false);
}
Transform* MakeStandalone()
{
    Transform* t = static_cast<Transform*>(Object::Produce(ClassID(Transform)));
    t->Reset();
    return t;
}

/// Moves a branch of 31 transforms (a root, 5 children, 5 grandchildren each) one level deeper and back,
/// with or without keeping its world pose. Crowded, more transforms are alive than the deepest chain has,
/// so that the depth check cannot rule out a move that is too deep without walking the branch.
void BM_SetParentBranch(benchmark::State& state)
{
    EnsureClassesInitialized();
    const bool keepPose = state.range(0) != 0;
    std::vector<Transform*> made;
    for (int i = 0; state.range(1) != 0 && i <= kMaxHierarchyDepth; i++)
        made.push_back(MakeStandalone());
    Transform* top = MakeStandalone();
    Transform* near = MakeStandalone();
    Transform* far = MakeStandalone();
    near->SetParent(top, false);
    far->SetParent(near, false);
    Transform* branch = MakeStandalone();
    branch->SetParent(near, false);
    for (int i = 0; i < 5; i++)
    {
        Transform* child = MakeStandalone();
        child->SetParent(branch, false);
        for (int j = 0; j < 5; j++)
            MakeStandalone()->SetParent(child, false);
    }
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(branch->SetParent(far, keepPose));
        benchmark::DoNotOptimize(branch->SetParent(near, keepPose));
    }
    state.counters["moves_per_ms"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 2 / 1000.0, benchmark::Counter::kIsRate);
    DeleteObject(top); // with the branch and the fathers below it
    for (Transform* t : made)
        DeleteObject(t);
}
} // namespace

BENCHMARK(BM_HierarchyDeep);
BENCHMARK(BM_HierarchyWide);
BENCHMARK(BM_PlainMultiplyDeep);
BENCHMARK(BM_PlainMultiplyWide);
BENCHMARK(BM_SetParentBranch)->ArgNames({"keep_pose", "crowded"})->ArgsProduct({{0, 1}, {0, 1}});
