/*
 * Starts Xvfb in the background through a shell, takes its pid from the shell's output and its
 * display number from a file in the test's folder, then waits until a client gets an answer. The
 * destructor ends the process by that pid.
 */
#include "Tests/Support/XServer.h"

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "Tests/Support/PlayerRun.h"

bool HaveProgram(const char* name)
{
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

XServer::XServer(const TemporaryFolder& folder, const std::string& screen)
{
    const std::string displayFile = folder.Path() + "/display";
    const std::string server = "Xvfb -displayfd 3 -screen 0 " + screen + "x24 -nolisten tcp 3>'" +
                               displayFile + "' >/dev/null 2>&1 & echo $!";
    FILE* started = popen(server.c_str(), "r");
    if (started == nullptr)
        return;
    if (std::fscanf(started, "%d", &m_Pid) != 1)
        m_Pid = 0;
    pclose(started);
    for (int attempt = 0; m_Pid > 0 && attempt < 100 && m_Display.empty(); ++attempt)
    {
        // The number counts once its closing newline is there, since a file without one may be
        // half written: "7\n" gives ":7".
        const std::string written = ReadFile(displayFile);
        if (!written.empty() && written.back() == '\n')
            m_Display = ":" + written.substr(0, written.size() - 1);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (m_Display.empty())
        return;
    std::system(("for i in $(seq 50); do DISPLAY=" + m_Display +
                 " xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done")
                    .c_str());
}

XServer::~XServer()
{
    // A pid that could not be read is 0, and kill with 0 would signal the test's own process
    // group.
    if (m_Pid > 0)
        kill(m_Pid, SIGTERM);
}
