// The hot object-model paths: the derivation test (one multiply, one shift, one bit test) and instance-ID
// lookup in the global map, each beside the plain way in the same run: a walk up a table of base classes,
// and a standard hash map of the same objects ("ratio": the plain way's time over the engine's).
#include "Benchmarks/BenchmarkSupport.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <unordered_map>
#include <vector>

namespace
{
void DerivationTest(benchmark::State& state)
{
    Object::InitializeAllClasses();
    int derived = ClassID(Transform);
    std::vector<int> bases(static_cast<size_t>(derived) + 1, 0);
    for (int id = derived; id != 0; id = Object::GetSuperClassID(id))
        bases[static_cast<size_t>(id)] = Object::GetSuperClassID(id);
    const auto plainDerives = [&bases](int id, int base)
    {
        for (; id != 0; id = bases[static_cast<size_t>(id)])
            if (id == base)
                return true;
        return false;
    };
    // One test is a nanosecond or two: the baseline times a thousand, as the counter divides by one.
    const double baseline = BenchmarkSupport::FastestSeconds(
                                [&]
                                {
                                    for (int i = 0; i < 1000; ++i)
                                    {
                                        benchmark::DoNotOptimize(derived);
                                        benchmark::DoNotOptimize(plainDerives(derived, ClassID(Component)));
                                    }
                                }) /
                            1000.0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(derived);
        benchmark::DoNotOptimize(Object::IsDerivedFromClassID(derived, ClassID(Component)));
    }
    state.counters["ratio"] = BenchmarkSupport::Ratio(baseline);
}
BENCHMARK(DerivationTest);

void LookupInstanceID(benchmark::State& state)
{
    Object::InitializeAllClasses();
    std::vector<std::unique_ptr<Object>> objects;
    for (int i = 0; i < state.range(0); ++i)
        objects.emplace_back(Object::Produce(ClassID(EditorExtension)));
    std::unordered_map<int, Object*> plain;
    for (const std::unique_ptr<Object>& object : objects)
        plain[object->GetInstanceID()] = object.get();
    std::size_t next = 0;
    const double baseline = BenchmarkSupport::FastestSeconds(
                                [&]
                                {
                                    for (int i = 0; i < 1000; ++i)
                                    {
                                        benchmark::DoNotOptimize(plain.find(objects[next]->GetInstanceID()));
                                        next = next + 1 == objects.size() ? 0 : next + 1;
                                    }
                                }) /
                            1000.0;
    next = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(Object::LookupInstanceID(objects[next]->GetInstanceID()));
        next = next + 1 == objects.size() ? 0 : next + 1;
    }
    state.counters["ratio"] = BenchmarkSupport::Ratio(baseline);
}
BENCHMARK(LookupInstanceID)->Arg(100)->Arg(10000);
} // namespace
