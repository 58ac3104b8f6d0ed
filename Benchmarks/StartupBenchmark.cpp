// The player's start-up phases on the build's data, each run in a fresh child process (start-up happens once
// per process). The engine's own share (classes, managers, the first level) is set beside what the managed
// runtime and the GL driver (EGL, llvmpipe) take. "engine_ms" is the engine's share; "ratio" is the engine's
// share over the driver's context creation in the same runs.
#include "External/GLContext/GLContext.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/PlayerStartup.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/PathNameUtility.h"

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>

namespace
{
enum Phase
{
    kPhaseManagedRuntime,
    kPhaseEngineNoGraphics,
    kPhaseGLContext,
    kPhaseGfxDevice,
    kPhaseEngineGraphics,
    kPhaseFirstLevel,
    kPhaseCount
};

const char* const kPhaseNames[kPhaseCount] = {"managed_runtime_ms", "engine_no_graphics_ms",
                                              "gl_context_ms",      "gfx_device_ms",
                                              "engine_graphics_ms", "first_level_ms"};

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

/// Runs in the child: every phase in the player's order, timed; false when one fails.
bool RunStartup(double (&seconds)[kPhaseCount])
{
    const std::string data = ZELVO_BENCH_DATA_DIR;
    const std::string bundle = std::filesystem::path(data).parent_path().string();
    SetBundlePath(bundle);
    InstallEngineLevelServices();
    auto start = std::chrono::steady_clock::now();
    // The game's assemblies lie in the data folder's "Managed" when the build put them there, as for the
    // player.
    const std::string dataAssemblies = AppendPathComponent(data, "Managed");
    const std::string assemblies =
        std::filesystem::is_directory(dataAssemblies) ? dataAssemblies : std::string(ZELVO_MANAGED_BUILD_DIR);
    if (!StartMonoRuntime(assemblies, ZELVO_MANAGED_BUILD_DIR))
        return false;
    seconds[kPhaseManagedRuntime] = Seconds(start);
    start = std::chrono::steady_clock::now();
    if (!PlayerInitEngineNoGraphics(data, bundle))
        return false;
    seconds[kPhaseEngineNoGraphics] = Seconds(start);
    start = std::chrono::steady_clock::now();
    GLContextDesc desc;
    desc.width = 320;
    desc.height = 480;
    if (CreateGLContext(desc) == nullptr)
        return false;
    seconds[kPhaseGLContext] = Seconds(start);
    start = std::chrono::steady_clock::now();
    if (!InitializeGfxDevice())
        return false;
    seconds[kPhaseGfxDevice] = Seconds(start);
    start = std::chrono::steady_clock::now();
    if (!PlayerInitEngineGraphics(false))
        return false;
    seconds[kPhaseEngineGraphics] = Seconds(start);
    start = std::chrono::steady_clock::now();
    PlayerLoadFirstLevel();
    seconds[kPhaseFirstLevel] = Seconds(start);
    return true;
}

/// One start-up in a child process; false when it failed or died.
bool MeasureOneStartup(double (&seconds)[kPhaseCount])
{
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0)
    {
        close(fds[0]);
        // The engine's log lines are not the benchmark's output.
        const int devNull = open("/dev/null", O_WRONLY);
        if (devNull >= 0)
        {
            dup2(devNull, 1);
            dup2(devNull, 2);
        }
        double measured[kPhaseCount] = {};
        const bool ok = RunStartup(measured);
        const ssize_t wrote = ok ? write(fds[1], measured, sizeof(measured)) : 0;
        _exit(wrote == static_cast<ssize_t>(sizeof(measured)) ? 0 : 1);
    }
    close(fds[1]);
    size_t got = 0;
    char* out = reinterpret_cast<char*>(seconds);
    while (got < sizeof(seconds))
    {
        const ssize_t n = read(fds[0], out + got, sizeof(seconds) - got);
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return got == sizeof(seconds) && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
} // namespace

static void PlayerStartupPhases(benchmark::State& state)
{
    double totals[kPhaseCount] = {};
    for (auto _ : state)
    {
        double seconds[kPhaseCount] = {};
        if (!MeasureOneStartup(seconds))
        {
            state.SkipWithError("the player's start-up failed on the build's data");
            return;
        }
        for (int phase = 0; phase < kPhaseCount; ++phase)
            totals[phase] += seconds[phase];
    }
    const double runs = static_cast<double>(state.iterations());
    for (int phase = 0; phase < kPhaseCount; ++phase)
        state.counters[kPhaseNames[phase]] = totals[phase] * 1000.0 / runs;
    const double engine = totals[kPhaseEngineNoGraphics] + totals[kPhaseGfxDevice] +
                          totals[kPhaseEngineGraphics] + totals[kPhaseFirstLevel];
    state.counters["engine_ms"] = engine * 1000.0 / runs;
    state.counters["ratio"] = totals[kPhaseGLContext] > 0.0 ? engine / totals[kPhaseGLContext] : 0.0;
}
BENCHMARK(PlayerStartupPhases)->Unit(benchmark::kMillisecond)->Iterations(10);
