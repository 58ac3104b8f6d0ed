// Crossings between native and managed code: per-frame Update dispatch of script behaviours against bare
// mono_runtime_invoke and unmanaged-thunk loops, and a leaf engine-property internal call against a direct
// C++ call. Counters report nanoseconds per crossing; "ratio" is the bare thunk loop's time over the
// dispatch's, and the direct call's time over the internal call's, each measured in the same run.

#include "Benchmarks/BenchmarkSupport.h"
#include "Managed/Tests/Support/ScriptingTestHost.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoUtility.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
const int kBehaviourCount = 1000;
const char* const kScripts = "ZelvoTestScripts.dll";

struct DispatchWorld
{
    DispatchWorld()
    {
        ScriptingTest::StartOnce();
        scene = std::make_unique<ScriptingTest::Scene>(
            std::vector<std::pair<std::string, std::string>>{{kScripts, kScripts}});
        scene->Script("EmptyUpdate", kScripts);
        for (int i = 0; i < kBehaviourCount; ++i)
        {
            Zelvo::GameObject* gameObject = CreateGameObjectWithComponents("bench", {});
            std::string error;
            behaviours.push_back(
                static_cast<MonoBehaviour*>(AddComponentByClassName(*gameObject, "EmptyUpdate", &error)));
        }
        // Applies the queued additions and runs every first Start.
        scene->StepFrame();
        image = scene->manager->GetAssemblyImage(2);
    }

    std::unique_ptr<ScriptingTest::Scene> scene;
    std::vector<MonoBehaviour*> behaviours;
    MonoImage* image = nullptr;
};

DispatchWorld& World()
{
    static DispatchWorld world;
    return world;
}

void ReportPerCall(benchmark::State& state, std::int64_t callsPerIteration)
{
    state.counters["ns_per_call"] =
        benchmark::Counter(static_cast<double>(state.iterations() * callsPerIteration),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void CallThunks(const DispatchWorld& world, ScriptMethodThunk thunk)
{
    for (MonoBehaviour* behaviour : world.behaviours)
    {
        MonoObject* exception = nullptr;
        thunk(behaviour->GetInstance(), &exception);
    }
}

// One frame of the BehaviourManager: 1,000 behaviours with an empty Update.
void BM_UpdateDispatch(benchmark::State& state)
{
    DispatchWorld& world = World();
    ScriptMethodThunk thunk = world.behaviours[0]->GetThunk(kSlotUpdate);
    const double baseline = BenchmarkSupport::FastestSeconds([&] { CallThunks(world, thunk); });
    BehaviourManager& manager = *GetBehaviourManager();
    for (auto _ : state)
        manager.Update();
    ReportPerCall(state, kBehaviourCount);
    state.counters["ratio"] = BenchmarkSupport::Ratio(baseline);
}
BENCHMARK(BM_UpdateDispatch)->Iterations(1000);

void BM_BareRuntimeInvoke(benchmark::State& state)
{
    DispatchWorld& world = World();
    MonoMethod* update = world.behaviours[0]->GetMethod(kSlotUpdate);
    for (auto _ : state)
    {
        for (MonoBehaviour* behaviour : world.behaviours)
        {
            MonoObject* exception = nullptr;
            mono_runtime_invoke(update, behaviour->GetInstance(), nullptr, &exception);
        }
    }
    ReportPerCall(state, kBehaviourCount);
}
BENCHMARK(BM_BareRuntimeInvoke)->Iterations(1000);

void BM_BareThunk(benchmark::State& state)
{
    DispatchWorld& world = World();
    ScriptMethodThunk thunk = world.behaviours[0]->GetThunk(kSlotUpdate);
    for (auto _ : state)
        CallThunks(world, thunk);
    ReportPerCall(state, kBehaviourCount);
}
BENCHMARK(BM_BareThunk)->Iterations(1000);

const int kPropertyReads = 100000;

// The read as a direct, not inlined C++ call.
__attribute__((noinline)) bool ReadEnabledDirect(Behaviour* behaviour)
{
    return behaviour->GetEnabled();
}

void ReadDirect(Behaviour* behaviour)
{
    int enabled = 0;
    for (int i = 0; i < kPropertyReads; ++i)
    {
        benchmark::DoNotOptimize(behaviour);
        enabled += ReadEnabledDirect(behaviour);
    }
    benchmark::DoNotOptimize(enabled);
}

// Behaviour.enabled read from a managed loop: a leaf internal call.
void BM_PropertyInternalCall(benchmark::State& state)
{
    DispatchWorld& world = World();
    MonoClass* loop = mono_class_from_name(world.image, "", "PropertyLoop");
    MonoMethod* read = mono_class_get_method_from_name(loop, "ReadEnabled", 2);
    MonoObject* behaviour = world.behaviours[0]->GetInstance();
    int count = kPropertyReads;
    void* arguments[] = {behaviour, &count};
    Behaviour* native = world.behaviours[0];
    const double baseline = BenchmarkSupport::FastestSeconds([&] { ReadDirect(native); }, 20);
    for (auto _ : state)
    {
        MonoObject* exception = nullptr;
        benchmark::DoNotOptimize(mono_runtime_invoke(read, nullptr, arguments, &exception));
    }
    ReportPerCall(state, kPropertyReads);
    state.counters["ratio"] = BenchmarkSupport::Ratio(baseline);
}
BENCHMARK(BM_PropertyInternalCall);

// The same read as a direct C++ call.
void BM_PropertyDirectCall(benchmark::State& state)
{
    DispatchWorld& world = World();
    Behaviour* behaviour = world.behaviours[0];
    for (auto _ : state)
        ReadDirect(behaviour);
    ReportPerCall(state, kPropertyReads);
}
BENCHMARK(BM_PropertyDirectCall);
} // namespace
