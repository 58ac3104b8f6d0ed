// The managed value types and transform access from C#, beside the same work in C++ in the same run:
// 1,000,000 steps of Vector3 arithmetic, and 1,000,000 reads and writes of a transform's world position
// through the internal calls against direct, not inlined engine calls. "ratio" is managed time over native;
// the reported time is the managed side's alone.

#include "Managed/Tests/Support/ScriptingTestHost.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Mono/MonoUtility.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace
{
// Runs two managed loops and their native twins for the same number of steps and reports the cost
// of each per step. World() builds the Mono scene, the transform pair and the method handles on
// first use, and both benchmarks share that one instance. Each iteration times the managed call
// and then the native one, adds both to running sums and hands only the managed time to the
// library; ReportRatio turns the averages into counters.
const int kSteps = 1000000;
const char* const kScripts = "ZelvoTestScripts.dll";

struct CoreWorld
{
    CoreWorld()
    {
        ScriptingTest::StartOnce();
        scene = std::make_unique<ScriptingTest::Scene>(
            std::vector<std::pair<std::string, std::string>>{{kScripts, kScripts}});
        // A transform below a parent, so that the world position is a real composition.
        Zelvo::GameObject* parent = CreateGameObjectWithComponents("parent", {"Transform"});
        Zelvo::GameObject* child = CreateGameObjectWithComponents("child", {"Transform"});
        transform = child->QueryComponent<Transform>();
        transform->SetParent(parent->QueryComponent<Transform>(), true);
        // The parent moves after the child is attached, so the child's world position depends on a
        // parent that is away from the origin.
        parent->QueryComponent<Transform>()->SetPosition(Vector3f(1, 2, 3));
        MonoClass* loops = mono_class_from_name(scene->manager->GetAssemblyImage(2), "", "CoreLoops");
        // The last argument is the parameter count by which Mono picks the method: one here for
        // the step count, two below for the transform and the step count. It must agree with the
        // argument arrays the benchmarks build.
        vectorLoop = mono_class_get_method_from_name(loops, "VectorArithmetic", 1);
        positionLoop = mono_class_get_method_from_name(loops, "PositionAccess", 2);
    }

    std::unique_ptr<ScriptingTest::Scene> scene;
    Transform* transform = nullptr;
    MonoMethod* vectorLoop = nullptr;
    MonoMethod* positionLoop = nullptr;
};

CoreWorld& World()
{
    static CoreWorld world;
    return world;
}

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Each step needs the a of the step before, so the steps form one dependent chain. The values stay
// bounded: the first step gives a = (1, 1.25, 1.625) and adds 1.015625 to the sum, and a then
// closes in on 2b = (1, 0.5, 0.25).
__attribute__((noinline)) float NativeVectorArithmetic(int count)
{
    Vector3f a(1, 2, 3);
    const Vector3f b(0.5f, 0.25f, 0.125f);
    float sum = 0;
    for (int i = 0; i < count; ++i)
    {
        a = a * 0.5f + b;
        sum += Dot(a, b);
    }
    return sum;
}

__attribute__((noinline)) Vector3f ReadPosition(const Transform& transform)
{
    return transform.GetPosition();
}

__attribute__((noinline)) void WritePosition(Transform& transform, const Vector3f& position)
{
    transform.SetPosition(position);
}

// Each step reads back what the one before wrote. The result stays in the transform, so a later
// iteration goes on from the moved position instead of starting afresh.
void NativePositionAccess(Transform& transform, int count)
{
    const Vector3f step(0.001f, 0, 0);
    for (int i = 0; i < count; ++i)
        WritePosition(transform, ReadPosition(transform) + step);
}

// Takes seconds per iteration, not totals: 0.05 s for the million steps gives 0.05 * 1e9 /
// 1,000,000 = 50 ns per step. The ratio falls back to 0 when no native time was measured.
void ReportRatio(benchmark::State& state, double managedSeconds, double nativeSeconds)
{
    state.counters["managed_ns_per_step"] = managedSeconds * 1e9 / kSteps;
    state.counters["native_ns_per_step"] = nativeSeconds * 1e9 / kSteps;
    state.counters["ratio"] = nativeSeconds > 0 ? managedSeconds / nativeSeconds : 0;
}

void BM_Vector3Arithmetic(benchmark::State& state)
{
    CoreWorld& world = World();
    double managed = 0, native = 0;
    int count = kSteps;
    // mono_runtime_invoke expects a value-type argument as a pointer to the value, so count has to
    // outlive every call that uses this array.
    void* arguments[] = {&count};
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        MonoObject* exception = nullptr;
        benchmark::DoNotOptimize(mono_runtime_invoke(world.vectorLoop, nullptr, arguments, &exception));
        const double ran = Seconds(start);
        managed += ran;
        // UseManualTime makes this the time the library reports, which keeps the native run that
        // follows out of it.
        state.SetIterationTime(ran);
        start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(NativeVectorArithmetic(count));
        native += Seconds(start);
    }
    ReportRatio(state, managed / state.iterations(), native / state.iterations());
}
BENCHMARK(BM_Vector3Arithmetic)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// Goal: the managed access at most 4 times the direct call.
void BM_TransformPositionAccess(benchmark::State& state)
{
    CoreWorld& world = World();
    double managed = 0, native = 0;
    int count = kSteps;
    // The transform is a reference type, so its managed object goes in directly, while the int
    // goes in by address.
    void* arguments[] = {GetMonoWrapper(world.transform), &count};
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        MonoObject* exception = nullptr;
        mono_runtime_invoke(world.positionLoop, nullptr, arguments, &exception);
        const double ran = Seconds(start);
        managed += ran;
        state.SetIterationTime(ran);
        start = std::chrono::steady_clock::now();
        NativePositionAccess(*world.transform, count);
        native += Seconds(start);
    }
    ReportRatio(state, managed / state.iterations(), native / state.iterations());
}
BENCHMARK(BM_TransformPositionAccess)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
} // namespace
