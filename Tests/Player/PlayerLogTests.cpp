// The record of a run: the log file is written as the run goes, so that a run that is killed or crashes
// leaves it at its path, and the player leaves nothing else behind; a normal start logs no missing module.

#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Tests/Support/PlayerRun.h"

namespace
{
// The first frame's line: the first level has loaded when it is in the log.
const char* const kFirstFrameLine = "-> force accelerometer registration";

std::vector<std::string> Listing(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

// The id of the child's thread with this name, or the child itself (its main thread) when there is none.
pid_t ThreadNamed(pid_t child, const std::string& name)
{
    const std::string tasks = "/proc/" + std::to_string(child) + "/task";
    for (const auto& entry : std::filesystem::directory_iterator(tasks))
        if (ReadFile(entry.path().string() + "/comm") == name + "\n")
            return static_cast<pid_t>(std::stoi(entry.path().filename().string()));
    return child;
}

struct Ending
{
    const char* name;
    int signal;
    /// The thread the signal goes to: empty for the main thread, where the engine and the scripts run.
    std::string thread;
    /// Lines the log ends up with beside the run's own.
    std::vector<std::string> report;
    /// The runtime's crash report ends with its abort.
    bool mayAbort = false;
};

void PrintTo(const Ending& ending, std::ostream* out)
{
    *out << ending.name;
}

class PlayerLogOfARunThatDies : public testing::TestWithParam<Ending>
{
};

// Started in a folder of its own with its log in another, the player runs its first level and dies: the
// log holds what was logged up to then (and, for a crash, the crash's report with the native stack), its
// folder holds nothing else, the working folder stays empty, and the process ends by the signal it got.
TEST_P(PlayerLogOfARunThatDies, LeavesItsLogAtItsPathAndNothingElse)
{
    const Ending& ending = GetParam();
    TemporaryFolder folder;
    const std::string logs = folder.Path() + "/logs";
    const std::string work = folder.Path() + "/work";
    std::filesystem::create_directory(logs);
    std::filesystem::create_directory(work);
    const std::string log = logs + "/player.log";
    const std::string player = BuildFolder() + "/Player/Dravenholt";
    const std::string data = BuildFolder() + "/Data";
    const std::string home = "XDG_DATA_HOME=" + folder.Path();
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0)
    {
        // A core file is the system's record, not the player's: none is written into the working folder.
        const rlimit noCore = {0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        if (chdir(work.c_str()) != 0)
            _exit(127);
        putenv(const_cast<char*>(home.c_str()));
        execl(player.c_str(), player.c_str(), "--data", data.c_str(), "--log-file", log.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    // The first frame's line reaches the file while the player runs (a sanitizer build on a busy machine
    // can take long to get there).
    const auto startedBy = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (ReadFile(log).find(kFirstFrameLine) == std::string::npos &&
           std::chrono::steady_clock::now() < startedBy && waitpid(child, nullptr, WNOHANG) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const bool started = ReadFile(log).find(kFirstFrameLine) != std::string::npos;
    // A little later, so that frames are running.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const pid_t thread = ending.thread.empty() ? child : ThreadNamed(child, ending.thread);
    ASSERT_TRUE(ending.thread.empty() || thread != child) << "no thread " << ending.thread;
    syscall(SYS_tgkill, child, thread, ending.signal);
    const int status = WaitForChild(child, std::chrono::seconds(120));
    const std::string logged = ReadFile(log);
    ASSERT_TRUE(started) << "the first frame's line did not reach the log while the player ran:\n" << logged;
    ASSERT_NE(status, -1) << "the player did not end after signal " << ending.signal << "\n" << logged;
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status) << "\n" << logged;
    EXPECT_TRUE(WTERMSIG(status) == ending.signal || (ending.mayAbort && WTERMSIG(status) == SIGABRT))
        << "ended by signal " << WTERMSIG(status) << "\n"
        << logged;

    EXPECT_NE(logged.find("-> registered mono modules"), std::string::npos) << logged;
    EXPECT_NE(logged.find(kFirstFrameLine), std::string::npos) << logged;
    for (const std::string& line : ending.report)
        EXPECT_NE(logged.find(line), std::string::npos)
            << line << "\nended by signal " << WTERMSIG(status) << "\n"
            << logged;
    EXPECT_EQ(Listing(logs), std::vector<std::string>{"player.log"});
    EXPECT_EQ(Listing(work), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Signals, PlayerLogOfARunThatDies,
    testing::Values(Ending{"Killed", SIGKILL, "", {}},
                    // To the main thread, where the engine and the scripts run (and a fault in them happens).
                    Ending{"Crashed",
                           SIGSEGV,
                           "",
                           {"Crashed: SIGSEGV (signal 11) sent by process ",
                            "Native stack of the crashed thread:", "End of the native stack",
                            "Got a SIGSEGV while executing native code"},
                           true},
                    // A renderer's worker, a thread the runtime does not know.
                    Ending{"CrashedOnAThreadTheRuntimeDoesNotKnow",
                           SIGSEGV,
                           "llvmpipe-0",
                           {"Crashed: SIGSEGV (signal 11) sent by process ",
                            "Native stack of the crashed thread:", "End of the native stack"},
                           true}),
    [](const testing::TestParamInfo<Ending>& info) { return info.param.name; });

// The demo's data folder has no first-pass scripts, which is normal: the start says nothing about them.
// Module files are looked for in the data folder, never in the working folder: a game assembly that only
// the working folder holds is reported missing at its path in the data folder.
TEST(PlayerLog, ModulesAreLookedForInTheDataFolderOnly)
{
    TemporaryFolder folder;
    const std::string demo = folder.Path() + "/demo.log";
    RunResult result =
        RunPlayer("--data " + BuildFolder() + "/Data --frames 1 --fixed-fps 30 --log-file " + demo,
                  PreferencesIn(folder));
    EXPECT_EQ(result.exitCode, 0) << result.output;
    const std::string demoLog = ReadFile(demo);
    EXPECT_NE(demoLog.find("-> registered mono modules"), std::string::npos) << demoLog;
    EXPECT_EQ(demoLog.find("is missing"), std::string::npos) << demoLog;

    const std::string data = folder.Path() + "/Data";
    const std::string work = folder.Path() + "/work";
    ASSERT_EQ(CopyFolderFiles(BuildFolder() + "/Data", data), "");
    std::filesystem::create_directory(work);
    std::filesystem::rename(data + "/Assembly - CSharp.dll", work + "/Assembly - CSharp.dll");
    const std::string withoutScripts = folder.Path() + "/without-scripts.log";
    result = RunPlayer("--data " + data + " --frames 1 --fixed-fps 30 --log-file " + withoutScripts,
                       "cd '" + work + "' && " + PreferencesIn(folder));
    const std::string logged = ReadFile(withoutScripts);
    EXPECT_NE(logged.find("Managed module ec711816a8bdd44fd8106bc489565d37 is missing: " + data +
                          "/Assembly - CSharp.dll"),
              std::string::npos)
        << logged;
    EXPECT_EQ(logged.find("Managed module 915e8a80516b7432b93e2f8aeab48ae3"), std::string::npos) << logged;
}
} // namespace
