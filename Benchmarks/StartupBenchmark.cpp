// The player's start-up phases on the build's data, each start-up in a fresh process made from this program
// (start-up happens once per process, and a forked copy would pay for the parent's pages as it writes
// them). The child runs the player's own start-up and times its steps in the child's CPU time; the GL
// context, which the shell's window creates inside the graphics device's step, is timed on its own. The
// engine's share ("engine_ms": engine without graphics, graphics device, engine graphics, first level) is
// set beside what the managed runtime and the GL driver (EGL, llvmpipe) take. "ratio" is the driver's
// context creation over the engine's share in the same runs. Beside them, in the same run, a bare EGL
// start-up in a fresh process of its own ("bare_egl_ms": the driver's context made current and one frame
// cleared), and the phases' sum ("startup_ms"). Arguments: the engine demo's data and the
// game's. Beside the phases: the shared libraries mapped once started ("shared_libraries"), and on the
// game's data the load of "level0" after start-up ("level0_load_ms", its textures' upload and its
// objects' Awake included) over copying the same bytes from memory ("level0_memory_read_ms", the baseline),
// as "level0_ratio"; the C++ heap at its highest sampled point (after start-up and after the load,
// "heap_peak_mib", from the allocator's own count) and the process's peak resident size ("rss_peak_mib").
#include "Benchmarks/BenchmarkSupport.h"
#include "External/GLContext/GLContext.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Misc/PlayerStartup.h"
#include "Runtime/Mono/ManagedBuildFolder.h"

#include "Runtime/Misc/Player.h"

#include <GLES/gl.h>
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <link.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#ifndef ZELVO_BENCH_GAME_DATA_DIR
#define ZELVO_BENCH_GAME_DATA_DIR "" // built without the game's data: the game's start-up reports that
#endif

extern char** environ;

namespace
{
using BenchmarkSupport::ProcessCPUSeconds;

const char* const kChildFlag = "--startup-child";
const char* const kBareChildFlag = "--bare-egl-child";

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

// The phase each start-up step ends.
const Phase kStepPhases[kStartupStepCount] = {kPhaseManagedRuntime, kPhaseEngineNoGraphics, kPhaseGfxDevice,
                                              kPhaseEngineGraphics, kPhaseFirstLevel};

struct ChildResult
{
    double seconds[kPhaseCount] = {};
    double levelLoadSeconds = 0.0;
    double memoryReadSeconds = 0.0;
    double sharedLibraries = 0.0;
    double heapPeakBytes = 0.0;
    double rssPeakBytes = 0.0;
};

struct ChildTimes
{
    ChildResult result;
    double stepStart = 0.0;
};
ChildTimes gChild;

double HeapBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
}

int MappedSharedLibraries()
{
    int count = 0;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data)
        {
            // The program itself and the kernel's vDSO are not libraries the loader mapped.
            if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0' &&
                std::strstr(info->dlpi_name, "linux-vdso") == nullptr)
                ++*static_cast<int*>(data);
            return 0;
        },
        &count);
    return count;
}

/// Loads "level0" as the game's start button does, beside copying the file's bytes from memory.
void MeasureLevelLoad(const std::string& data)
{
    const std::string path = data + "/level0";
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file)
        return;
    std::vector<char> bytes(static_cast<size_t>(file.tellg()));
    file.seekg(0);
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    std::vector<char> copy(bytes.size());
    double best = 1e9;
    for (int i = 0; i < 5; ++i)
    {
        const double start = ProcessCPUSeconds();
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        benchmark::ClobberMemory();
        best = std::min(best, ProcessCPUSeconds() - start);
    }
    gChild.result.memoryReadSeconds = best;
    // In CPU time, as the phases: the GL driver uploads on this thread, and a busy machine does not count.
    const double start = ProcessCPUSeconds();
    PerformLevelLoad(1, "level0");
    gChild.result.levelLoadSeconds = ProcessCPUSeconds() - start;
}

void StepDone(PlayerStartupStep step, void*)
{
    const double now = ProcessCPUSeconds();
    // The graphics device's step holds the context's creation, which is the driver's.
    const Phase phase = kStepPhases[step];
    gChild.result.seconds[phase] =
        now - gChild.stepStart - (phase == kPhaseGfxDevice ? gChild.result.seconds[kPhaseGLContext] : 0.0);
    gChild.stepStart = now;
}

/// The shell's window for the device step: the driver's context at the player's screen size.
bool CreateContextForDevice()
{
    const double start = ProcessCPUSeconds();
    GLContextDesc desc;
    desc.width = 320;
    desc.height = 480;
    const bool created = CreateGLContext(desc) != nullptr;
    gChild.result.seconds[kPhaseGLContext] = ProcessCPUSeconds() - start;
    return created;
}

/// The child: the player's start-up on `data`, the phases' seconds written to `resultFd`. Exit code 0 when
/// every step succeeded and the times were written.
int RunStartupChild(const std::string& data, int resultFd)
{
    GfxDeviceShellHooks hooks;
    hooks.createWindow = CreateContextForDevice;
    SetGfxDeviceShellHooks(hooks);
    PlayerStartupDesc desc;
    desc.bundlePath = std::filesystem::path(data).parent_path().string();
    desc.dataFolder = data;
    desc.engineAssemblyFolder = ManagedBuildFolder();
    desc.stepDone = StepDone;
    std::fflush(nullptr);
    gChild.stepStart = ProcessCPUSeconds();
    if (!PlayerStartup(desc))
        return 1;
    gChild.result.sharedLibraries = MappedSharedLibraries();
    gChild.result.heapPeakBytes = HeapBytes();
    if (std::filesystem::exists(data + "/level0"))
    {
        MeasureLevelLoad(data);
        gChild.result.heapPeakBytes = std::max(gChild.result.heapPeakBytes, HeapBytes());
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    gChild.result.rssPeakBytes = static_cast<double>(usage.ru_maxrss) * 1024.0;
    std::fflush(nullptr);
    const ssize_t wrote = write(resultFd, &gChild.result, sizeof(gChild.result));
    return wrote == static_cast<ssize_t>(sizeof(gChild.result)) ? 0 : 1;
}

/// The bare child: the GL driver's start-up alone (EGL, a context of the player's screen size made current,
/// one cleared and finished frame), timed as the player's context is; written to `resultFd` as the context's
/// phase.
int RunBareEGLChild(int resultFd)
{
    std::fflush(nullptr);
    const double start = ProcessCPUSeconds();
    GLContextDesc desc;
    desc.width = 320;
    desc.height = 480;
    if (CreateGLContext(desc) == nullptr)
        return 1;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glFinish();
    gChild.result.seconds[kPhaseGLContext] = ProcessCPUSeconds() - start;
    const ssize_t wrote = write(resultFd, &gChild.result, sizeof(gChild.result));
    return wrote == static_cast<ssize_t>(sizeof(gChild.result)) ? 0 : 1;
}

/// The last line the child logged that is not empty.
std::string LastLogLine(const std::string& path)
{
    std::ifstream log(path);
    std::string line;
    std::string last;
    while (std::getline(log, line))
        if (line.find_first_not_of(" \t\r") != std::string::npos)
            last = line;
    return last;
}

/// One start-up in a fresh process (the player's, or with `bare` the GL driver's alone); on failure, false
/// with the child's last log line in `error`.
bool MeasureOneStartup(const std::string& data, ChildResult& result, std::string& error, bool bare = false)
{
    // The engine's log lines are not the benchmark's output; they are kept to tell why a start-up failed.
    char logPath[] = "/tmp/zelvo-startup-XXXXXX";
    const int logFd = mkstemp(logPath);
    int fds[2] = {-1, -1};
    if (logFd < 0 || pipe(fds) != 0)
    {
        error = "no log file or pipe for the child";
        if (logFd >= 0)
            close(logFd);
        unlink(logPath);
        return false;
    }
    const std::string resultFd = std::to_string(fds[1]);
    char* const argv[] = {const_cast<char*>("StartupBenchmark"),
                          const_cast<char*>(bare ? kBareChildFlag : kChildFlag),
                          const_cast<char*>(data.c_str()), const_cast<char*>(resultFd.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, logFd, 1);
    posix_spawn_file_actions_adddup2(&actions, logFd, 2);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::fflush(nullptr);
    pid_t child = -1;
    const int spawned = posix_spawn(&child, "/proc/self/exe", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(logFd);
    close(fds[1]);
    size_t got = 0;
    char* out = reinterpret_cast<char*>(&result);
    while (spawned == 0 && got < sizeof(result))
    {
        const ssize_t n = read(fds[0], out + got, sizeof(result) - got);
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    close(fds[0]);
    int status = 0;
    if (spawned == 0)
        waitpid(child, &status, 0);
    const bool ok = spawned == 0 && got == sizeof(result) && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!ok)
        error = spawned != 0 ? std::string("the child could not start: ") + std::strerror(spawned)
                             : "'" + LastLogLine(logPath) + "'";
    unlink(logPath);
    return ok;
}
} // namespace

static void PlayerStartupPhases(benchmark::State& state, const char* data)
{
    double totals[kPhaseCount] = {};
    double bareSeconds = 0.0;
    ChildResult sums;
    for (auto _ : state)
    {
        ChildResult child;
        ChildResult bare;
        std::string error;
        if (!MeasureOneStartup(data, bare, error, true))
        {
            state.SkipWithError(("the bare EGL start-up failed, its last line: " + error).c_str());
            return;
        }
        bareSeconds += bare.seconds[kPhaseGLContext];
        if (!MeasureOneStartup(data, child, error))
        {
            state.SkipWithError(
                ("the player's start-up failed on '" + std::string(data) + "', its last line: " + error)
                    .c_str());
            return;
        }
        for (int phase = 0; phase < kPhaseCount; ++phase)
            totals[phase] += child.seconds[phase];
        sums.levelLoadSeconds += child.levelLoadSeconds;
        sums.memoryReadSeconds += child.memoryReadSeconds;
        sums.sharedLibraries += child.sharedLibraries;
        sums.heapPeakBytes = std::max(sums.heapPeakBytes, child.heapPeakBytes);
        sums.rssPeakBytes = std::max(sums.rssPeakBytes, child.rssPeakBytes);
    }
    const double runs = static_cast<double>(state.iterations());
    for (int phase = 0; phase < kPhaseCount; ++phase)
        state.counters[kPhaseNames[phase]] = totals[phase] * 1000.0 / runs;
    const double engine = totals[kPhaseEngineNoGraphics] + totals[kPhaseGfxDevice] +
                          totals[kPhaseEngineGraphics] + totals[kPhaseFirstLevel];
    state.counters["engine_ms"] = engine * 1000.0 / runs;
    state.counters["bare_egl_ms"] = bareSeconds * 1000.0 / runs;
    double startup = 0.0;
    for (int phase = 0; phase < kPhaseCount; ++phase)
        startup += totals[phase];
    state.counters["startup_ms"] = startup * 1000.0 / runs;
    state.counters["ratio"] = engine > 0.0 ? totals[kPhaseGLContext] / engine : 0.0;
    state.counters["shared_libraries"] = sums.sharedLibraries / runs;
    state.counters["heap_peak_mib"] = sums.heapPeakBytes / (1024.0 * 1024.0);
    state.counters["rss_peak_mib"] = sums.rssPeakBytes / (1024.0 * 1024.0);
    if (sums.levelLoadSeconds > 0.0)
    {
        state.counters["level0_load_ms"] = sums.levelLoadSeconds * 1000.0 / runs;
        state.counters["level0_memory_read_ms"] = sums.memoryReadSeconds * 1000.0 / runs;
        state.counters["level0_ratio"] =
            sums.memoryReadSeconds > 0.0 ? sums.levelLoadSeconds / sums.memoryReadSeconds : 0.0;
    }
}
BENCHMARK_CAPTURE(PlayerStartupPhases, demo, ZELVO_BENCH_DATA_DIR)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK_CAPTURE(PlayerStartupPhases, game, ZELVO_BENCH_GAME_DATA_DIR)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

int main(int argc, char** argv)
{
    // The child this program spawns for each start-up; it ends without the engine's shutdown.
    if (argc == 4 && std::strcmp(argv[1], kBareChildFlag) == 0)
    {
        const int code = RunBareEGLChild(std::atoi(argv[3]));
        std::fflush(nullptr);
        _exit(code);
    }
    if (argc == 4 && std::strcmp(argv[1], kChildFlag) == 0)
    {
        const int code = RunStartupChild(argv[2], std::atoi(argv[3]));
        std::fflush(nullptr);
        _exit(code);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
