// The hot object-model paths: the derivation test (one multiply, one shift, one bit test) and instance-ID
// lookup in the global map.
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
void DerivationTest(benchmark::State& state)
{
    Object::InitializeAllClasses();
    int derived = ClassID(Transform);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(derived);
        benchmark::DoNotOptimize(Object::IsDerivedFromClassID(derived, ClassID(Component)));
    }
}
BENCHMARK(DerivationTest);

void LookupInstanceID(benchmark::State& state)
{
    Object::InitializeAllClasses();
    std::vector<std::unique_ptr<Object>> objects;
    for (int i = 0; i < state.range(0); ++i)
        objects.emplace_back(Object::Produce(ClassID(EditorExtension)));
    std::size_t next = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(Object::LookupInstanceID(objects[next]->GetInstanceID()));
        next = next + 1 == objects.size() ? 0 : next + 1;
    }
}
BENCHMARK(LookupInstanceID)->Arg(100)->Arg(10000);
} // namespace
