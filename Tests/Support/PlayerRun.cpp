/*
 * Helpers for tests that run other programs: shell commands with captured output, temporary
 * folders, file copies and waiting for a child with a time limit. RunPlayer puts the environment
 * prefix before the player's path and goes through RunCommand.
 */
#include "Tests/Support/PlayerRun.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

std::string BuildFolder()
{
    std::vector<char> path(4096, '\0');
    // readlink adds no terminator and returns the length, which sizes the string below.
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
    std::string self(path.data(), length > 0 ? static_cast<size_t>(length) : 0);
    // Two cuts: "/b/Tests/Foo" becomes "/b/Tests", then "/b".
    self = self.substr(0, self.rfind('/'));
    return self.substr(0, self.rfind('/'));
}

RunResult RunCommand(const std::string& command)
{
    RunResult result;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return result;
    char buffer[4096];
    size_t read = 0;
    while ((read = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        result.output.append(buffer, read);
    const int status = pclose(pipe);
    // A shell ended by a signal has no exit status and gives -1, as a failed popen does.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

RunResult RunPlayer(const std::string& arguments, const std::string& environment)
{
    return RunCommand(environment + " " + BuildFolder() + "/Player/Dravenholt " + arguments);
}

TemporaryFolder::TemporaryFolder()
{
    char pattern[] = "/tmp/zelvo-player-XXXXXX";
    // mkdtemp writes the final name into pattern. On failure the path stays empty, and the
    // destructor then removes nothing.
    m_Path = mkdtemp(pattern) != nullptr ? pattern : "";
}

TemporaryFolder::~TemporaryFolder()
{
    if (!m_Path.empty())
        std::system(("rm -rf '" + m_Path + "'").c_str());
}

std::string PreferencesIn(const TemporaryFolder& folder)
{
    return "XDG_DATA_HOME=" + folder.Path();
}

std::string CopyFolderFiles(const std::string& source, const std::string& destination)
{
    // Without any of the symbolic-link options the copy follows each link, the source's own among them.
    std::error_code failure;
    // With an error code passed in, file system failures are reported through it instead of
    // thrown.
    std::filesystem::copy(source, destination, std::filesystem::copy_options::recursive, failure);
    return failure ? "cannot copy '" + source + "' to '" + destination + "': " + failure.message()
                   : std::string();
}

std::string ReadFile(const std::string& path)
{
    std::string text;
    if (FILE* file = std::fopen(path.c_str(), "r"))
    {
        char buffer[4096];
        size_t read = 0;
        while ((read = fread(buffer, 1, sizeof(buffer), file)) > 0)
            text.append(buffer, read);
        std::fclose(file);
    }
    return text;
}

int WaitForChild(pid_t child, std::chrono::seconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    // WNOHANG makes waitpid return 0 while the child runs, so it is polled every 20 ms.
    while (waitpid(child, &status, WNOHANG) == 0)
    {
        if (std::chrono::steady_clock::now() > end)
        {
            kill(child, SIGKILL);
            // Collects the killed child, so that no zombie stays. After -1 the pid is therefore no
            // longer the caller's to signal.
            waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return status;
}
