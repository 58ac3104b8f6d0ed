#pragma once
// What the benchmarks share: the calling thread's CPU time, the fastest of many rounds of a baseline, and
// the "ratio" counter (the baseline's time over the measured time, so 1 is parity and smaller is slower).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <memory>

namespace BenchmarkSupport
{
/// The calling thread's CPU time: other work on the machine does not inflate it.
inline double ThreadCPUSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

/// The process's CPU time, all its threads (a GL driver's rendering threads among them).
inline double ProcessCPUSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

/// The fastest of `rounds` calls of `work`, each after an untimed call of `prepare`.
template <class Prepare, class Work>
double FastestSecondsPrepared(Prepare prepare, Work work, int rounds = 50)
{
    double best = 1e9;
    for (int round = 0; round < rounds; ++round)
    {
        prepare();
        const double start = ThreadCPUSeconds();
        work();
        best = std::min(best, ThreadCPUSeconds() - start);
    }
    return best;
}

/// The fastest of `rounds` calls of `work`, in thread CPU seconds.
template <class Work>
double FastestSeconds(Work work, int rounds = 50)
{
    return FastestSecondsPrepared([] {}, work, rounds);
}

/// The fastest of `rounds` runs of `work(scene)`, each on a fresh `Scene` made from `arguments`; making and
/// destroying the scene are not timed.
template <class Scene, class Work, class... Arguments>
double FastestSecondsOnFreshScenes(int rounds, Work work, const Arguments&... arguments)
{
    double best = 1e9;
    for (int round = 0; round < rounds; ++round)
    {
        Scene scene(arguments...);
        const double start = ThreadCPUSeconds();
        work(scene);
        best = std::min(best, ThreadCPUSeconds() - start);
    }
    return best;
}

/// Each iteration of the benchmark runs `work(scene)` on a fresh `Scene` made from `arguments`; making and
/// destroying the scene are not timed.
template <class Scene, class Work, class... Arguments>
void TimeOnFreshScenes(benchmark::State& state, Work work, const Arguments&... arguments)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        auto scene = std::make_unique<Scene>(arguments...);
        state.ResumeTiming();
        work(*scene);
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
}

/// The baseline's seconds over the benchmark's CPU seconds per iteration.
inline benchmark::Counter Ratio(double baselineSeconds)
{
    return benchmark::Counter(baselineSeconds, benchmark::Counter::kIsIterationInvariantRate);
}
} // namespace BenchmarkSupport
