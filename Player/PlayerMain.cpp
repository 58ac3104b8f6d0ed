// Dravenholt: the engine with the Linux platform shell, run on a data folder (see README.md, "Running the
// player").

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "PlatformShell/Linux/AppController.h"
#include "PlatformShell/Linux/PlayerCommandLine.h"
#include "PlatformShell/Linux/PlayerFrameWriter.h"
#include "PlatformShell/Linux/QuitSignals.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"

namespace
{
std::atomic<bool> gStop(false);
// How long a signal waits for the main loop to reach the quit before it ends the process.
const double kQuitGraceSeconds = 5.0;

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
    if (!options.logFile.empty())
    {
        // The log is what the engine prints: standard output, and standard error with it.
        if (std::freopen(options.logFile.c_str(), "w", stdout) == nullptr)
        {
            std::fprintf(stderr, "Dravenholt: cannot write the log file '%s'\n", options.logFile.c_str());
            return 2;
        }
        dup2(fileno(stdout), fileno(stderr));
    }

    // Every engine class registers itself from a static initialiser; the whole engine library is linked in.
    ConsolePrintf("-> registered zelvo classes\n");

    PlayerFrameWriter frames;
    if (!options.writeFramesFolder.empty() && !frames.Begin(options.writeFramesFolder, options.frameInterval))
        return 2;

    InstallQuitSignals(gStop, kQuitGraceSeconds);

    const std::string executableFolder = ExecutableFolder();
    AppDesc desc;
    desc.startup.bundlePath = executableFolder;
    desc.startup.dataFolder = AbsolutePath(
        options.dataFolder.empty() ? AppendPathComponent(executableFolder, "Data") : options.dataFolder);
    desc.startup.engineAssemblyFolder = ZELVO_MANAGED_BUILD_DIR;
    desc.frames = options.frames;
    desc.fixedFps = options.fixedFps;
    desc.quitReached = QuitSignalsReachedQuit;
    int exitCode = RunApplication(desc, gStop);
    UninstallQuitSignals();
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
    return exitCode;
}
