// Dravenholt: the engine with the Linux platform shell, run on a data folder (see README.md, "Running the
// player").

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "PlatformShell/Linux/AppController.h"
#include "PlatformShell/Linux/AudioOutput.h"
#include "PlatformShell/Linux/PlayerAudioWriter.h"
#include "PlatformShell/Linux/PlayerCommandLine.h"
#include "PlatformShell/Linux/PlayerFrameWriter.h"
#include "PlatformShell/Linux/PlayerInput.h"
#include "PlatformShell/Linux/PlayerWiring.h"
#include "PlatformShell/Linux/QuitSignals.h"
#include "PlatformShell/Linux/SocialGamingBridge.h"
#include "Runtime/Audio/AudioLoopback.h"
#include "Runtime/Export/ScriptingRandom.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"

namespace
{
std::atomic<bool> gStop(false);
// How long a signal waits for the main loop to reach the quit before it ends the process.
const double kQuitGraceSeconds = 5.0;

// The log: standard output, and standard error with it, written at its path as the run goes, a line at a
// time, so that a run that is killed or crashes leaves what it logged up to then (and a crash's report,
// which the managed runtime writes to standard error).
struct LogFile
{
    std::string path;
    int originalStderr = -1;
    bool active = false;
} gLog;

bool BeginLog(const std::string& path)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0)
        return false;
    gLog.path = path;
    gLog.originalStderr = fcntl(fileno(stderr), F_DUPFD_CLOEXEC, 3);
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(fd, fileno(stdout));
    dup2(fd, fileno(stderr));
    close(fd);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    gLog.active = true;
    return true;
}

/// False (said on the original standard error) when the log could not be written whole.
bool FinishLog()
{
    if (!gLog.active)
        return true;
    gLog.active = false;
    bool written = std::fflush(stdout) == 0 && std::ferror(stdout) == 0;
    written = std::fflush(stderr) == 0 && std::ferror(stderr) == 0 && written;
    if (!written && gLog.originalStderr >= 0)
        dprintf(gLog.originalStderr, "Dravenholt: the log file '%s' could not be written\n",
                gLog.path.c_str());
    return written;
}

void FinishLogAtExit()
{
    FinishLog();
}

// Data files are found relative to the data folder, so it must not depend on the working directory.
std::string AbsolutePath(const std::string& path)
{
    char* resolved = realpath(path.c_str(), nullptr);
    if (resolved == nullptr)
        return path;
    const std::string result(resolved);
    std::free(resolved);
    return result;
}

std::string ExecutableFolder()
{
    std::vector<char> path(4096, '\0');
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (length <= 0)
        return ".";
    const std::string executable(path.data(), static_cast<size_t>(length));
    const size_t slash = executable.rfind('/');
    return slash == std::string::npos ? "." : executable.substr(0, slash);
}
} // namespace

int main(int argc, char** argv)
{
    PlayerOptions options;
    std::string error;
    if (!ParsePlayerCommandLine(std::vector<std::string>(argv + 1, argv + argc), options, error))
    {
        std::fprintf(stderr, "Dravenholt: %s\n%s", error.c_str(), GetPlayerUsage().c_str());
        return 2;
    }
    if (options.help)
    {
        std::fputs(GetPlayerUsage().c_str(), stdout);
        return 0;
    }
    if (!options.logFile.empty() && !BeginLog(options.logFile))
    {
        std::fprintf(stderr, "Dravenholt: cannot write the log file '%s'\n", options.logFile.c_str());
        return 2;
    }

    std::atexit(FinishLogAtExit);
    // A bad script or a missing display ends the run before anything starts.
    PlayerInput input;
    std::string warning;
    if (!options.inputScript.empty() && !input.LoadScript(options.inputScript, error, &warning))
    {
        std::fprintf(stderr, "Dravenholt: %s\n", error.c_str());
        return 2;
    }
    if (!warning.empty())
        std::fprintf(stderr, "Dravenholt: %s\n", warning.c_str());
    const WindowDesc screen;
    if (options.window && !input.OpenWindow(static_cast<int>(screen.width), static_cast<int>(screen.height),
                                            error, options.windowScale))
    {
        std::fprintf(stderr, "Dravenholt: %s\n", error.c_str());
        return 2;
    }
    if (!options.recordInput.empty() && !input.RecordTo(options.recordInput, error))
    {
        std::fprintf(stderr, "Dravenholt: %s\n", error.c_str());
        return 2;
    }
    input.SetStopFlag(&gStop);

    // Every engine class registers itself from a static initialiser; the whole engine library is linked in.
    ConsolePrintf("-> registered zelvo classes\n");

    PlayerFrameWriter frames;
    if (!options.writeFramesFolder.empty() && !frames.Begin(options.writeFramesFolder, options.frameInterval))
        return 2;

    PlayerAudioWriter audio;
    if (!options.writeAudioFile.empty() &&
        !audio.Begin(options.writeAudioFile, options.fixedFps, options.frames))
        return 2;
    // Rendered audio goes to its file; otherwise to the machine's output, if it has one.
    if (options.writeAudioFile.empty())
        ChooseAudioOutput();

    InstallQuitSignals(gStop, kQuitGraceSeconds);

    const std::string executableFolder = ExecutableFolder();
    AppDesc desc;
    desc.startup.bundlePath = executableFolder;
    desc.startup.dataFolder = AbsolutePath(
        options.dataFolder.empty() ? AppendPathComponent(executableFolder, "Data") : options.dataFolder);
    desc.frames = options.frames;
    desc.fixedFps = options.fixedFps;
    desc.paceFixedClock = options.window;
    desc.beforeFrame = PlayerInput::BeforeFrameHook;
    desc.afterFrame = PlayerInput::AfterFrameHook;
    desc.frameHookData = &input;
    if (!options.writeAudioFile.empty())
    {
        desc.frameDone = &PlayerAudioWriter::OnFrameDone;
        desc.frameDoneUserData = &audio;
    }
    desc.quitReached = QuitSignalsReachedQuit;
    desc.launched = CheckPlayerHooks;
    InstallPlayerHooks(desc.startup);
    if (options.hasRandomSeed)
        SetScriptingRandomSeed(options.randomSeed);
    InstallSocialGamingBridge();
    int exitCode = RunApplication(desc, gStop);
    UninstallQuitSignals();
    input.Close();
    if (!options.writeFramesFolder.empty())
    {
        frames.End();
        std::printf("Wrote %d frames to '%s'\n", frames.GetWrittenCount(), frames.GetFolder().c_str());
        // Frames that were asked for and are missing make the run a failure, never a silent success.
        if (frames.GetFailedCount() > 0 && exitCode == 0)
        {
            std::printf("%d frames could not be written\n", frames.GetFailedCount());
            exitCode = 1;
        }
    }
    if (!options.writeAudioFile.empty())
    {
        if (audio.End())
            std::printf("Wrote %.2f s of audio to '%s'\n",
                        static_cast<double>(audio.GetRenderedFrames()) / kLoopbackSampleRate,
                        audio.GetPath().c_str());
        else if (exitCode == 0)
            exitCode = 1;
    }
    // A log that was asked for and is lost makes the run a failure too.
    if (!FinishLog() && exitCode == 0)
        exitCode = 1;
    return exitCode;
}
