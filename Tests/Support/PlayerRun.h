#pragma once
// Runs the player program of the build (<build>/Player/Dravenholt) from a test program of <build>/Tests, in
// a temporary folder of its own.
#include <sys/types.h>

#include <chrono>
#include <string>

/// The build folder: the parent of the folder this test program is in.
std::string BuildFolder();

struct RunResult
{
    int exitCode = -1;
    std::string output;
};

/// Runs a shell command, standard error folded into the output.
RunResult RunCommand(const std::string& command);

/// Runs the player with the arguments (and an environment prefix), standard error folded into the output.
RunResult RunPlayer(const std::string& arguments, const std::string& environment = "");

/// A folder under /tmp, removed with everything in it at the end of the scope.
class TemporaryFolder
{
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::string& Path() const { return m_Path; }

private:
    std::string m_Path;
};

/// The environment prefix that keeps the player's preferences in the folder instead of the user's.
std::string PreferencesIn(const TemporaryFolder& folder);

/// Copies the folder into destination, which must not exist yet, following every symbolic link on the way:
/// the copy holds files of its own, so that writing or removing them never reaches the folder copied (a
/// copy of the links would write through them). Empty on success, else why it failed.
std::string CopyFolderFiles(const std::string& source, const std::string& destination);

/// The whole file; empty when it cannot be read.
std::string ReadFile(const std::string& path);

/// Waits for a child process to end: its wait status, or -1 when it still runs after the timeout (it is then
/// killed).
int WaitForChild(pid_t child, std::chrono::seconds timeout);
