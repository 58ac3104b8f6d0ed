/*
 * Runs a private PulseAudio daemon as a child process, with its runtime folder, home and log
 * inside the test's folder. The constructor forks it and polls with pactl until it answers. m_Pid
 * is positive only while there is a child to end, which Kill and the destructor check first.
 */
#include "Tests/Support/SoundServer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "Tests/Support/PlayerRun.h"

SoundServer::SoundServer(const TemporaryFolder& folder)
    : m_Runtime(folder.Path() + "/pulse-runtime"), m_Socket(m_Runtime + "/pulse/native"),
      m_Home(folder.Path() + "/pulse-home"), m_ClientConfig(folder.Path() + "/pulse-client.conf"),
      m_LogFile(folder.Path() + "/pulseaudio.log")
{
    mkdir(m_Runtime.c_str(), 0700);
    mkdir(m_Home.c_str(), 0700);
    std::ofstream(m_ClientConfig) << "autospawn = no\n";
    m_Pid = fork();
    if (m_Pid == 0)
    {
        const int log = open(m_LogFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (log >= 0)
        {
            dup2(log, STDOUT_FILENO);
            dup2(log, STDERR_FILENO);
        }
        // Set after the fork, so the test's own environment stays as it was.
        setenv("XDG_RUNTIME_DIR", m_Runtime.c_str(), 1);
        setenv("HOME", m_Home.c_str(), 1);
        setenv("PULSE_CLIENTCONFIG", m_ClientConfig.c_str(), 1);
        unsetenv("PULSE_SERVER");
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
        // As root (as the CI runs) the daemon warns but runs as a user's would: --system=false. No default
        // script (-n): the two modules named are all it loads.
        execlp("pulseaudio", "pulseaudio", "-n", "--daemonize=no", "--system=false", "--exit-idle-time=-1",
               "--use-pid-file=no", "--disallow-exit", "--log-target=stderr", "-L",
               "module-native-protocol-unix", "-L", "module-null-sink sink_name=null", nullptr);
        // Reached only when exec failed; the parent's poll then sees the child end and gives up.
        _exit(127);
    }
    if (m_Pid < 0)
        return;
    const std::string probe = ClientEnvironment() + " pactl info >/dev/null 2>&1";
    // Up to 100 tries with 100 ms between them, so about 10 seconds plus the probes' own time.
    for (int attempt = 0; attempt < 100 && !m_Started; ++attempt)
    {
        int status = 0;
        // The daemon has ended and is collected by this call. Clearing m_Pid keeps the destructor
        // from signalling a pid that may by now belong to another process.
        if (waitpid(m_Pid, &status, WNOHANG) == m_Pid)
        {
            m_Pid = -1;
            return;
        }
        m_Started = std::system(probe.c_str()) == 0;
        if (!m_Started)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

SoundServer::~SoundServer()
{
    if (m_Pid <= 0)
        return;
    kill(m_Pid, SIGTERM);
    if (WaitForChild(m_Pid, std::chrono::seconds(10)) == -1)
        kill(m_Pid, SIGKILL);
}

std::string SoundServer::Log() const
{
    return ReadFile(m_LogFile);
}

// The probe and the tests' clients share this prefix, so a successful probe shows that they can
// connect as well.
std::string SoundServer::ClientEnvironment() const
{
    return "env -u PULSE_SERVER -u PULSE_SINK XDG_RUNTIME_DIR='" + m_Runtime + "' HOME='" + m_Home +
           "' PULSE_CLIENTCONFIG='" + m_ClientConfig + "'";
}

void SoundServer::Kill()
{
    if (m_Pid <= 0)
        return;
    kill(m_Pid, SIGKILL);
    // Collects the killed daemon; the pid is then cleared, so a second Kill or the destructor does
    // nothing.
    WaitForChild(m_Pid, std::chrono::seconds(10));
    m_Pid = -1;
}
