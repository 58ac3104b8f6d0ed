// The pace of the game's checked-in session: the player plays Data/Game/session.txt on the build's game data
// as scripts/run.sh does (the fixed clock at 30 frames a second, random seed 1, the audio mixed through the
// loopback device, fresh preferences), and every frame is stamped when it has been presented, so a frame's
// time runs from one finished present to the next. Each session runs in a fresh process made from this
// program: what a frame pays the first time it runs (managed methods compiled on first call, state the GL
// driver builds on first use) shows only there.
//
// Reported: the median frame ("median_ms"), the 99th percentile ("p99_ms") and the slowest frame but the
// play level's load ("slowest_ms", its number "slowest_frame"), the slowest over the median
// ("slowest_over_median", the session's pace is kept while it stays at 8 or below), the load's frame
// ("level_load_ms") and the first frame ("first_frame_ms"), which the launch runs before any present and
// which the distribution leaves out with the load. Run it on two cores (`taskset -c 0,1`); the GL driver
// gets two rasterising threads unless LP_NUM_THREADS says otherwise. Each frame's time is its median over the
// runs, so that a run disturbed by other work on the machine does not make a stall of a frame that has none.
// The label and the table on standard error tell what the slowest frames spent: their player-loop steps, the
// managed methods they compiled or took from ahead-of-time images, and the collections they ran; below the
// table each run's own median and slowest frame, and those frames over that run's median.
//
// GameSessionFramesBesideADiskWriter plays the session beside another process that writes a large file to
// the same disk (a download, a build, a backup), where a preference file's rename waits for the file system:
// each run plays it twice, once with each frame waiting for the preference writes it asked for (the
// frame-bound saves of before, "waiting_" counters) and once as the player runs, the writes on the store's
// own thread. "waiting_over_player" is the first's slowest over median divided by the second's.
#include "PlatformShell/Linux/AppController.h"
#include "PlatformShell/Linux/PlayerAudioWriter.h"
#include "PlatformShell/Linux/PlayerInput.h"
#include "PlatformShell/Linux/PlayerWiring.h"
#include "PlatformShell/Linux/SocialGamingBridge.h"
#include "Runtime/Export/ScriptingRandom.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Preferences/PreferenceStore.h"
#include "Runtime/Utilities/LogAssert.h"

#include <benchmark/benchmark.h>

#include <mono/metadata/profiler.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#ifndef ZELVO_BENCH_GAME_DATA_DIR
#define ZELVO_BENCH_GAME_DATA_DIR                                                                            \
    "" // built without the game's data: the benchmark reports that it cannot run
#endif
#ifndef ZELVO_BENCH_GAME_SESSION
#define ZELVO_BENCH_GAME_SESSION ""
#endif

extern char** environ;

namespace
{
const char* const kChildFlag = "--session-child";
const char* const kDiskWriterFlag = "--disk-writer";
// The other program's file: rewritten from its start once it reaches this size, for as long as it runs.
constexpr off_t kDiskWriterFileBytes = off_t(2) << 30;
constexpr int kSessionFrames = 1800;
constexpr int kRuns = 3;
constexpr int kShownFrames = 6;

// What a frame spends beyond the player loop's steps: the shell's work between two frames (the input
// script, the touch frame), the audio mixed for the frame and the present that finishes the frame.
constexpr int kBetweenFrames = kPlayerLoopStepCount;
constexpr int kPresent = kPlayerLoopStepCount + 1;
constexpr int kAudioMix = kPlayerLoopStepCount + 2;
constexpr int kSpentKinds = kPlayerLoopStepCount + 3;

struct FrameRecord
{
    int frame = 0;
    int levelLoaded = 0;
    int methodsCompiled = 0;
    int methodsFromImages = 0;
    int collections = 0;
    double seconds = 0.0;
    double compileSeconds = 0.0;
    /// What the frame waited for the preference writes it asked for (only when frames wait for them).
    double saveWaitSeconds = 0.0;
    std::array<double, kSpentKinds> spent{};
};

using Clock = std::chrono::steady_clock;

double SecondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// The child's stamps: the player loop's observer sees each step begin; the present of a frame is the first
// step of the next loop, so a frame ends where the next loop's second step begins.
struct SessionClock
{
    std::vector<FrameRecord> frames;
    FrameRecord current;
    bool open = false;
    int kind = kBetweenFrames;
    Clock::time_point kindStart;
    Clock::time_point frameStart;
    int levelAtStart = -1;
    int compileDepth = 0;
    Clock::time_point compileStart;
    int collectionsAtStart = 0;
} gClock;

int Collections()
{
    return mono_gc_collection_count(0) + mono_gc_collection_count(mono_gc_max_generation());
}

void Switch(int kind, Clock::time_point now)
{
    if (gClock.open)
        gClock.current.spent[gClock.kind] += SecondsBetween(gClock.kindStart, now);
    gClock.kind = kind;
    gClock.kindStart = now;
}

void ObserveStep(PlayerLoopStep step, void*)
{
    const Clock::time_point now = Clock::now();
    if (step == kPlayerLoopPresentFrame)
    {
        Switch(kPresent, now);
        return;
    }
    if (step != kPlayerLoopTimeUpdate)
    {
        Switch(step, now);
        return;
    }
    // The previous frame has been presented: it ends here and the next begins.
    if (gClock.open)
    {
        gClock.current.spent[kPresent] += SecondsBetween(gClock.kindStart, now);
        gClock.current.seconds = SecondsBetween(gClock.frameStart, now);
        gClock.current.levelLoaded = GetLoadedLevelIndex() != gClock.levelAtStart ? 1 : 0;
        gClock.current.collections = Collections() - gClock.collectionsAtStart;
        gClock.frames.push_back(gClock.current);
    }
    gClock.current = FrameRecord();
    gClock.current.frame = GetRepaintCount() + 1;
    gClock.open = true;
    gClock.frameStart = now;
    gClock.kind = step;
    gClock.kindStart = now;
    gClock.levelAtStart = GetLoadedLevelIndex();
    gClock.collectionsAtStart = Collections();
}

void MethodCompileBegins(MonoProfiler*, MonoMethod*)
{
    if (gClock.compileDepth++ == 0)
        gClock.compileStart = Clock::now();
}

void MethodCompileEnds(MonoProfiler*, MonoMethod*)
{
    if (gClock.compileDepth > 0 && --gClock.compileDepth == 0)
        gClock.current.compileSeconds += SecondsBetween(gClock.compileStart, Clock::now());
}

// The runtime reports a method taken from an ahead-of-time image as it reports one it compiled: the code's
// place tells them apart (an image is a mapped library, the compiler's code lies in no file).
void MethodCompileEndsWithInfo(MonoProfiler* profiler, MonoMethod* method, MonoJitInfo* info)
{
    Dl_info place{};
    if (dladdr(mono_jit_info_get_code_start(info), &place) != 0 && place.dli_fname != nullptr)
        ++gClock.current.methodsFromImages;
    else
        ++gClock.current.methodsCompiled;
    MethodCompileEnds(profiler, method);
}

struct ChildHooks
{
    PlayerInput* input = nullptr;
    PlayerAudioWriter* audio = nullptr;
    bool profiling = false;
    /// Each frame waits for the preference writes it handed over, as the saves did on the main thread.
    bool framesWaitForSaves = false;
};
ChildHooks gHooks;

void BeforeFrame(int frame, void*)
{
    // The managed runtime is up once the player has started; its compiler is watched from the first frame.
    if (!gHooks.profiling)
    {
        gHooks.profiling = true;
        MonoProfilerHandle profiler = mono_profiler_create(nullptr);
        mono_profiler_set_jit_begin_callback(profiler, MethodCompileBegins);
        mono_profiler_set_jit_failed_callback(profiler, MethodCompileEnds);
        mono_profiler_set_jit_done_callback(profiler, MethodCompileEndsWithInfo);
    }
    Switch(kBetweenFrames, Clock::now());
    PlayerInput::BeforeFrameHook(frame, gHooks.input);
}

void AfterFrame(int frame, void*)
{
    Switch(kBetweenFrames, Clock::now());
    if (gHooks.framesWaitForSaves)
    {
        const Clock::time_point waitStart = Clock::now();
        GetPreferenceStore().WaitForWrites();
        gClock.current.saveWaitSeconds += SecondsBetween(waitStart, Clock::now());
    }
    PlayerInput::AfterFrameHook(frame, gHooks.input);
}

void MixAudio(void*)
{
    Switch(kAudioMix, Clock::now());
    PlayerAudioWriter::OnFrameDone(gHooks.audio);
    Switch(kBetweenFrames, Clock::now());
}

/// The child: the session on `data`, its frame records written to `resultFd`.
int RunSessionChild(const std::string& data, const std::string& session, const std::string& audioPath,
                    int resultFd, bool framesWaitForSaves)
{
    gHooks.framesWaitForSaves = framesWaitForSaves;
    PlayerInput input;
    std::string error;
    if (!input.LoadScript(session, error))
    {
        std::printf("%s\n", error.c_str());
        return 1;
    }
    PlayerAudioWriter audio;
    if (!audio.Begin(audioPath, 30, kSessionFrames))
        return 1;
    gHooks.input = &input;
    gHooks.audio = &audio;
    gClock.frames.reserve(kSessionFrames + 1);

    AppDesc desc;
    desc.startup.bundlePath = std::filesystem::path(data).parent_path().string();
    desc.startup.dataFolder = data;
    desc.frames = kSessionFrames;
    desc.fixedFps = 30;
    desc.beforeFrame = BeforeFrame;
    desc.afterFrame = AfterFrame;
    desc.frameDone = MixAudio;
    desc.launched = CheckPlayerHooks;
    // The last frame ends at the quit's present.
    desc.quitReached = [] { ObserveStep(kPlayerLoopTimeUpdate, nullptr); };
    InstallPlayerHooks(desc.startup);
    SetScriptingRandomSeed(1);
    InstallSocialGamingBridge();
    SetPlayerLoopObserver(ObserveStep, nullptr);
    std::atomic<bool> stop(false);
    const int code = RunApplication(desc, stop);
    SetPlayerLoopObserver(nullptr, nullptr);
    input.Close();
    audio.End();
    if (code != 0)
        return code;
    std::fflush(nullptr);
    const char* bytes = reinterpret_cast<const char*>(gClock.frames.data());
    size_t left = gClock.frames.size() * sizeof(FrameRecord);
    while (left > 0)
    {
        const ssize_t wrote = write(resultFd, bytes, left);
        if (wrote <= 0)
            return 1;
        bytes += wrote;
        left -= static_cast<size_t>(wrote);
    }
    return 0;
}

/// The other program: writes `path` in blocks of a megabyte, without syncing, until it is ended.
int RunDiskWriter(const std::string& path)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return 1;
    std::vector<char> block(1 << 20, 'z');
    off_t written = 0;
    for (;;)
    {
        if (written >= kDiskWriterFileBytes)
        {
            if (ftruncate(fd, 0) != 0 || lseek(fd, 0, SEEK_SET) != 0)
                return 1;
            written = 0;
        }
        const ssize_t count = write(fd, block.data(), block.size());
        if (count <= 0)
            return 1;
        written += count;
    }
}

/// Another process writing a large file beside the session's preferences while alive.
class DiskWriter
{
public:
    explicit DiskWriter(const std::filesystem::path& folder) : m_Folder(folder)
    {
        std::filesystem::create_directories(m_Folder);
        const std::string path = (m_Folder / "large-file").string();
        char* const argv[] = {const_cast<char*>("SessionFrameTimeBenchmark"),
                              const_cast<char*>(kDiskWriterFlag), const_cast<char*>(path.c_str()), nullptr};
        if (posix_spawn(&m_Child, "/proc/self/exe", nullptr, nullptr, argv, environ) != 0)
            m_Child = -1;
    }
    ~DiskWriter()
    {
        if (m_Child > 0)
        {
            kill(m_Child, SIGKILL);
            int status = 0;
            waitpid(m_Child, &status, 0);
        }
        std::error_code ignored;
        std::filesystem::remove_all(m_Folder, ignored);
    }
    bool IsRunning() const { return m_Child > 0; }

private:
    std::filesystem::path m_Folder;
    pid_t m_Child = -1;
};

/// One session in a fresh process; false with the reason in `error`.
bool PlaySession(std::vector<FrameRecord>& frames, std::string& error, bool framesWaitForSaves = false)
{
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / ("zelvo-session-" + std::to_string(getpid()));
    std::filesystem::remove_all(scratch);
    std::filesystem::create_directories(scratch / "home");
    const std::string logPath = (scratch / "player.log").string();
    const std::string audioPath = (scratch / "audio.wav").string();
    int fds[2] = {-1, -1};
    if (pipe(fds) != 0)
    {
        error = "no pipe for the child";
        return false;
    }
    // The child's environment: the session's preferences start empty, as scripts/run.sh's do.
    std::vector<std::string> variables;
    for (char** variable = environ; *variable != nullptr; ++variable)
        if (std::strncmp(*variable, "XDG_DATA_HOME=", 14) != 0)
            variables.emplace_back(*variable);
    variables.push_back("XDG_DATA_HOME=" + (scratch / "home").string());
    // The GL driver rasterises on two threads unless told otherwise: the pace of a two-core machine.
    if (std::getenv("LP_NUM_THREADS") == nullptr)
        variables.push_back("LP_NUM_THREADS=2");
    std::vector<char*> childEnvironment;
    for (std::string& variable : variables)
        childEnvironment.push_back(variable.data());
    childEnvironment.push_back(nullptr);

    const std::string resultFd = std::to_string(fds[1]);
    char* const argv[] = {const_cast<char*>("SessionFrameTimeBenchmark"),
                          const_cast<char*>(kChildFlag),
                          const_cast<char*>(ZELVO_BENCH_GAME_DATA_DIR),
                          const_cast<char*>(ZELVO_BENCH_GAME_SESSION),
                          const_cast<char*>(audioPath.c_str()),
                          const_cast<char*>(resultFd.c_str()),
                          const_cast<char*>(framesWaitForSaves ? "wait" : "player"),
                          nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::fflush(nullptr);
    pid_t child = -1;
    const int spawned =
        posix_spawn(&child, "/proc/self/exe", &actions, nullptr, argv, childEnvironment.data());
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::vector<char> bytes;
    char buffer[65536];
    for (;;)
    {
        const ssize_t n = spawned == 0 ? read(fds[0], buffer, sizeof(buffer)) : 0;
        if (n <= 0)
            break;
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    close(fds[0]);
    int status = 0;
    if (spawned == 0)
        waitpid(child, &status, 0);
    const bool ok = spawned == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
                    bytes.size() % sizeof(FrameRecord) == 0 && !bytes.empty();
    if (ok)
    {
        frames.resize(bytes.size() / sizeof(FrameRecord));
        std::memcpy(frames.data(), bytes.data(), bytes.size());
    }
    else
        error = spawned != 0 ? std::string("the child could not start: ") + std::strerror(spawned)
                             : "the session's child failed; its log: " + logPath;
    if (ok)
        std::filesystem::remove_all(scratch);
    return ok;
}

double Percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t index =
        std::min(values.size() - 1, static_cast<size_t>(fraction * (values.size() - 1) + 0.5));
    return values[index];
}

const char* SpentName(int kind)
{
    if (kind == kBetweenFrames)
        return "BetweenFrames";
    if (kind == kPresent)
        return "Present";
    if (kind == kAudioMix)
        return "AudioMix";
    return GetPlayerLoopStepName(static_cast<PlayerLoopStep>(kind));
}

/// "frame 330 12.3 ms: BehaviourUpdate 8.1 Present 2.0 ..., methods compiled 14, from images 80 (6.5 ms)":
/// the frame's three biggest shares, and the managed methods it made ready (compiled, or taken from an
/// ahead-of-time image) with the time that took.
std::string Describe(const FrameRecord& record)
{
    std::array<int, kSpentKinds> order{};
    for (int i = 0; i < kSpentKinds; ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(),
              [&record](int a, int b) { return record.spent[a] > record.spent[b]; });
    char text[512];
    int length =
        std::snprintf(text, sizeof(text), "frame %d %.1f ms:", record.frame, record.seconds * 1000.0);
    for (int i = 0; i < 3; ++i)
        length += std::snprintf(text + length, sizeof(text) - length, " %s %.1f", SpentName(order[i]),
                                record.spent[order[i]] * 1000.0);
    if (record.methodsCompiled + record.methodsFromImages > 0)
        length += std::snprintf(text + length, sizeof(text) - length,
                                ", methods compiled %d, from images %d (%.1f ms)", record.methodsCompiled,
                                record.methodsFromImages, record.compileSeconds * 1000.0);
    if (record.collections > 0)
        std::snprintf(text + length, sizeof(text) - length, ", %d collections", record.collections);
    return text;
}

/// What the runs of one way of playing show: each frame at its median over the runs.
struct SessionSummary
{
    std::vector<FrameRecord> typical;
    /// Indices into typical of the frames but the first and the load's, slowest first.
    std::vector<size_t> order;
    double median = 0.0;
    double p99 = 0.0;
    double slowest = 0.0;
    int slowestFrame = 0;
    double levelLoad = 0.0;
    double firstFrame = 0.0;
    double SlowestOverMedian() const { return median > 0.0 ? slowest / median : 0.0; }
};

SessionSummary Summarize(const std::vector<std::vector<FrameRecord>>& runs)
{
    SessionSummary summary;
    // Each frame at its median over the runs, with the record of the run that took that time.
    size_t count = runs.front().size();
    for (const std::vector<FrameRecord>& run : runs)
        count = std::min(count, run.size());
    summary.typical.resize(count);
    std::vector<FrameRecord>& typical = summary.typical;
    std::vector<double> times;
    for (size_t i = 0; i < count; ++i)
    {
        std::vector<const FrameRecord*> takes;
        for (const std::vector<FrameRecord>& run : runs)
            takes.push_back(&run[i]);
        std::sort(takes.begin(), takes.end(),
                  [](const FrameRecord* a, const FrameRecord* b) { return a->seconds < b->seconds; });
        typical[i] = *takes[takes.size() / 2];
        if (typical[i].frame > 1)
            times.push_back(typical[i].seconds);
    }
    for (size_t i = 0; i < count; ++i)
    {
        if (typical[i].frame == 1)
            summary.firstFrame = typical[i].seconds;
        else if (typical[i].levelLoaded != 0)
            summary.levelLoad = std::max(summary.levelLoad, typical[i].seconds);
        else
            summary.order.push_back(i);
    }
    std::sort(summary.order.begin(), summary.order.end(),
              [&typical](size_t a, size_t b) { return typical[a].seconds > typical[b].seconds; });
    summary.median = Percentile(times, 0.5);
    summary.p99 = Percentile(times, 0.99);
    summary.slowest = summary.order.empty() ? 0.0 : typical[summary.order.front()].seconds;
    summary.slowestFrame = summary.order.empty() ? 0 : typical[summary.order.front()].frame;
    return summary;
}

/// The table of the slowest frames and each run's figures on standard error; the three slowest as a label.
std::string Report(const char* title, const std::vector<std::vector<FrameRecord>>& runs,
                   const SessionSummary& summary)
{
    const std::vector<FrameRecord>& typical = summary.typical;
    const std::vector<size_t>& order = summary.order;
    std::string label;
    std::fprintf(
        stderr,
        "%s: the session's slowest frames (each at its median over %zu runs; median frame %.2f ms):\n", title,
        runs.size(), summary.median * 1000.0);
    for (size_t i = 0; i < order.size() && i < static_cast<size_t>(kShownFrames); ++i)
    {
        const FrameRecord& record = typical[order[i]];
        const std::string text = Describe(record);
        std::fprintf(stderr, "  %s\n", text.c_str());
        if (i < 3)
            label += (label.empty() ? "" : "; ") + text;
    }
    // The same frames in each run, over that run's own median: a stall that only some runs take shows here.
    std::fprintf(
        stderr, "Each run's median, its slowest frame but the load, and the frames above over its median:\n");
    for (size_t run = 0; run < runs.size(); ++run)
    {
        std::vector<double> runTimes;
        double runSlowest = 0.0;
        int runSlowestFrame = 0;
        for (size_t i = 0; i < typical.size(); ++i)
        {
            const FrameRecord& record = runs[run][i];
            if (record.frame <= 1)
                continue;
            runTimes.push_back(record.seconds);
            if (record.levelLoaded == 0 && record.seconds > runSlowest)
            {
                runSlowest = record.seconds;
                runSlowestFrame = record.frame;
            }
        }
        const double runMedian = Percentile(runTimes, 0.5);
        if (runMedian <= 0.0)
            continue;
        std::string line =
            Format("  run %zu: median %.2f ms, slowest frame %d %.1f ms (%.1fx)", run + 1, runMedian * 1000.0,
                   runSlowestFrame, runSlowest * 1000.0, runSlowest / runMedian);
        for (size_t i = 0; i < order.size() && i < static_cast<size_t>(kShownFrames); ++i)
        {
            const FrameRecord& record = runs[run][order[i]];
            line += Format(", frame %d %.1fx", record.frame, record.seconds / runMedian);
        }
        std::fprintf(stderr, "%s\n", line.c_str());
    }
    return label;
}
} // namespace

static void GameSessionFrames(benchmark::State& state)
{
    if (std::string(ZELVO_BENCH_GAME_DATA_DIR).empty() || std::string(ZELVO_BENCH_GAME_SESSION).empty())
    {
        state.SkipWithError("built without the game's data or its session");
        return;
    }
    std::vector<std::vector<FrameRecord>> runs;
    for (auto _ : state)
    {
        for (int run = 0; run < kRuns; ++run)
        {
            std::vector<FrameRecord> frames;
            std::string error;
            if (!PlaySession(frames, error))
            {
                state.SkipWithError(error.c_str());
                return;
            }
            runs.push_back(std::move(frames));
        }
    }
    const SessionSummary summary = Summarize(runs);
    state.counters["median_ms"] = summary.median * 1000.0;
    state.counters["p99_ms"] = summary.p99 * 1000.0;
    state.counters["slowest_ms"] = summary.slowest * 1000.0;
    state.counters["slowest_frame"] = summary.slowestFrame;
    state.counters["slowest_over_median"] = summary.SlowestOverMedian();
    state.counters["level_load_ms"] = summary.levelLoad * 1000.0;
    state.counters["first_frame_ms"] = summary.firstFrame * 1000.0;
    state.SetLabel(Report("A quiet disk", runs, summary));
}
BENCHMARK(GameSessionFrames)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

static void GameSessionFramesBesideADiskWriter(benchmark::State& state)
{
    if (std::string(ZELVO_BENCH_GAME_DATA_DIR).empty() || std::string(ZELVO_BENCH_GAME_SESSION).empty())
    {
        state.SkipWithError("built without the game's data or its session");
        return;
    }
    // On the disk the session's preferences live on (its scratch folder's).
    const std::filesystem::path writerFolder =
        std::filesystem::temp_directory_path() / ("zelvo-disk-writer-" + std::to_string(getpid()));
    std::vector<std::vector<FrameRecord>> waiting, player;
    for (auto _ : state)
    {
        DiskWriter writer(writerFolder);
        if (!writer.IsRunning())
        {
            state.SkipWithError("the disk writer could not start");
            return;
        }
        // The two ways in turns, so that both meet the disk in the same states.
        for (int run = 0; run < kRuns; ++run)
            for (bool framesWait : {true, false})
            {
                std::vector<FrameRecord> frames;
                std::string error;
                if (!PlaySession(frames, error, framesWait))
                {
                    state.SkipWithError(error.c_str());
                    return;
                }
                (framesWait ? waiting : player).push_back(std::move(frames));
            }
    }
    const SessionSummary before = Summarize(waiting);
    const SessionSummary now = Summarize(player);
    state.counters["waiting_median_ms"] = before.median * 1000.0;
    state.counters["waiting_slowest_ms"] = before.slowest * 1000.0;
    state.counters["waiting_slowest_frame"] = before.slowestFrame;
    state.counters["waiting_slowest_over_median"] = before.SlowestOverMedian();
    // The saves alone: the longest a frame waited for one, and the frames whose wait alone passed 8 times
    // the median frame, over every run.
    double longestSave = 0.0;
    int savesOverLimit = 0;
    for (const std::vector<FrameRecord>& run : waiting)
        for (const FrameRecord& record : run)
        {
            longestSave = std::max(longestSave, record.saveWaitSeconds);
            savesOverLimit += record.saveWaitSeconds > 8.0 * before.median ? 1 : 0;
        }
    state.counters["waiting_longest_save_ms"] = longestSave * 1000.0;
    state.counters["waiting_saves_over_8x_median"] = savesOverLimit;
    state.counters["median_ms"] = now.median * 1000.0;
    state.counters["slowest_ms"] = now.slowest * 1000.0;
    state.counters["slowest_frame"] = now.slowestFrame;
    state.counters["slowest_over_median"] = now.SlowestOverMedian();
    state.counters["level_load_ms"] = now.levelLoad * 1000.0;
    state.counters["waiting_over_player"] =
        now.SlowestOverMedian() > 0.0 ? before.SlowestOverMedian() / now.SlowestOverMedian() : 0.0;
    Report("Beside a disk writer, each frame waiting for its saves", waiting, before);
    state.SetLabel(Report("Beside a disk writer, as the player runs", player, now));
}
BENCHMARK(GameSessionFramesBesideADiskWriter)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

int main(int argc, char** argv)
{
    // The child this program spawns for each session; it ends without the engine's static clean-up.
    if (argc == 7 && std::strcmp(argv[1], kChildFlag) == 0)
    {
        const int code =
            RunSessionChild(argv[2], argv[3], argv[4], std::atoi(argv[5]), std::strcmp(argv[6], "wait") == 0);
        std::fflush(nullptr);
        _exit(code);
    }
    if (argc == 3 && std::strcmp(argv[1], kDiskWriterFlag) == 0)
        _exit(RunDiskWriter(argv[2]));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
