/*
 * Runs a private sound service as four child processes that share one environment and one runtime
 * folder. The constructor writes the configuration, then starts the bus, PipeWire, the session
 * manager and the PulseAudio service in that order, and polls with a client until the null sink is
 * the default. Start records each process, and the destructor ends them in reverse. Clients reach
 * the service through the prefix from ClientEnvironment, which the probe and the stream listing
 * use too.
 */
#include "Tests/Support/PipeWireServer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "Tests/Support/PlayerRun.h"
#include "Tests/Support/XServer.h"

extern char** environ;

namespace
{
// The null sink is the service's only output; it lingers with no stream on it.
const char* kNullSinkConfiguration = R"(context.objects = [
  { factory = adapter
    args = {
      factory.name = support.null-audio-sink
      node.name = "null"
      node.description = "Null output"
      media.class = "Audio/Sink"
      audio.position = [ FL FR ]
      object.linger = true
    }
  }
]
)";

const char* kDaemons[] = {"dbus-daemon", "pipewire", "wireplumber", "pipewire-pulse"};
} // namespace

bool HavePipeWire()
{
    for (const char* program : kDaemons)
    {
        if (!HaveProgram(program))
            return false;
    }
    return HaveProgram("pactl");
}

PipeWireServer::PipeWireServer(const TemporaryFolder& folder)
    : m_Folder(folder.Path()), m_Runtime(folder.Path() + "/pipewire-runtime"),
      m_Home(folder.Path() + "/pipewire-home"), m_ClientConfig(folder.Path() + "/pipewire-client.conf")
{
    const std::string config = m_Folder + "/pipewire-config";
    const std::string state = m_Folder + "/pipewire-state";
    std::filesystem::create_directories(config + "/pipewire/pipewire.conf.d");
    std::filesystem::create_directories(m_Home);
    std::filesystem::create_directories(state);
    // The runtime folder is for its owner alone, as the XDG rules ask.
    mkdir(m_Runtime.c_str(), 0700);
    // The service makes its folder when it finds none, and fails when a client made it in the meantime.
    mkdir((m_Runtime + "/pulse").c_str(), 0700);
    std::ofstream(config + "/pipewire/pipewire.conf.d/null-sink.conf") << kNullSinkConfiguration;
    // Keeps a client that finds no service from starting a PulseAudio daemon of its own.
    std::ofstream(m_ClientConfig) << "autospawn = no\n";
    const std::string bus = "unix:path=" + m_Runtime + "/bus";

    // The daemons' environment, made before any fork: the caller's, but for what would reach the user's own
    // service, display or bus.
    const char* replaced[] = {"XDG_RUNTIME_DIR=",
                              "XDG_CONFIG_HOME=",
                              "XDG_STATE_HOME=",
                              "HOME=",
                              "DBUS_SESSION_BUS_ADDRESS=",
                              "PULSE_SERVER=",
                              "PULSE_CLIENTCONFIG=",
                              "PIPEWIRE_REMOTE=",
                              "DISPLAY=",
                              "WAYLAND_DISPLAY="};
    for (char** at = environ; *at != nullptr; ++at)
    {
        bool keep = true;
        // The names end in "=", so that "HOME=" drops HOME but leaves a variable such as HOMEPAGE
        // alone.
        for (const char* name : replaced)
            keep = keep && std::strncmp(*at, name, std::strlen(name)) != 0;
        if (keep)
            m_Environment.push_back(*at);
    }
    // Six of the ten names dropped above are set again; PULSE_SERVER, PIPEWIRE_REMOTE, DISPLAY and
    // WAYLAND_DISPLAY stay unset.
    for (const std::string& setting :
         {"XDG_RUNTIME_DIR=" + m_Runtime, "XDG_CONFIG_HOME=" + config, "XDG_STATE_HOME=" + state,
          "HOME=" + m_Home, "DBUS_SESSION_BUS_ADDRESS=" + bus, "PULSE_CLIENTCONFIG=" + m_ClientConfig})
        m_Environment.push_back(setting);

    if (Start({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + bus}, "dbus") < 0)
        return;
    // Waits up to 5 seconds (100 times 50 ms) for the bus socket, since the next daemons connect
    // to it. Running out of time is no error here: the probe at the end decides.
    for (int waited = 0; waited < 100 && !std::filesystem::exists(m_Runtime + "/bus"); ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (Start({"pipewire"}, "pipewire") < 0)
        return;
    // The session manager is a client of this socket, so it is started only after the wait.
    for (int waited = 0; waited < 100 && !std::filesystem::exists(m_Runtime + "/pipewire-0"); ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (Start({"wireplumber"}, "wireplumber") < 0)
        return;
    m_Pulse = Start({"pipewire-pulse"}, "pipewire-pulse");
    if (m_Pulse < 0)
        return;
    // The session manager makes the null sink the default once it has seen it.
    const std::string probe =
        ClientEnvironment() + " pactl info 2>/dev/null | grep -q '^Default Sink: null$'";
    // Up to 300 tries with 100 ms between them, so about 30 seconds plus the time the probes take.
    // The shell returns grep's status, which is 0 only when the default sink's line matched.
    for (int attempt = 0; attempt < 300 && !m_Started; ++attempt)
    {
        m_Started = std::system(probe.c_str()) == 0;
        if (!m_Started)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

PipeWireServer::~PipeWireServer()
{
    // A process stopped by StopPulse would leave SIGTERM pending, so it is continued first.
    if (m_Pulse > 0)
        kill(m_Pulse, SIGCONT);
    // Last started, first ended, so that each daemon goes before those it depends on.
    for (auto at = m_Pids.rbegin(); at != m_Pids.rend(); ++at)
    {
        kill(*at, SIGTERM);
        if (WaitForChild(*at, std::chrono::seconds(10)) == -1)
            kill(*at, SIGKILL);
    }
}

// Returns the child's pid, or -1 when the fork failed. A program that cannot be run still gives a
// pid: its child ends with 127, and the caller notices only because the service never answers.
pid_t PipeWireServer::Start(const std::vector<std::string>& command, const std::string& logName)
{
    // Both pointer arrays are built before the fork, so that the child allocates nothing before
    // exec. They point into command and m_Environment, which outlive their use here.
    std::vector<char*> arguments;
    for (const std::string& argument : command)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    std::vector<char*> environment;
    for (const std::string& setting : m_Environment)
        environment.push_back(const_cast<char*>(setting.c_str()));
    environment.push_back(nullptr);
    const std::string logFile = m_Folder + "/" + logName + ".log";
    const pid_t pid = fork();
    if (pid == 0)
    {
        const int log = open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (log >= 0)
        {
            dup2(log, STDOUT_FILENO);
            dup2(log, STDERR_FILENO);
        }
        // The program is looked up on the caller's PATH; the environment passed is what the daemon
        // itself sees.
        execvpe(arguments[0], arguments.data(), environment.data());
        // Reached only when exec failed. _exit skips the exit handlers and buffered output that
        // the child copied from the test.
        _exit(127);
    }
    if (pid > 0)
        m_Pids.push_back(pid);
    return pid;
}

std::string PipeWireServer::Log() const
{
    std::string log;
    // These names must match the log names the constructor passes to Start.
    for (const char* daemon : {"dbus", "pipewire", "wireplumber", "pipewire-pulse"})
        log += std::string("--- ") + daemon + "\n" + ReadFile(m_Folder + "/" + daemon + ".log");
    return log;
}

std::string PipeWireServer::ClientEnvironment() const
{
    // Unsets PULSE_SERVER, which would win over the socket in the runtime folder, and PULSE_SINK,
    // which would choose another sink.
    return "env -u PULSE_SERVER -u PULSE_SINK XDG_RUNTIME_DIR='" + m_Runtime + "' HOME='" + m_Home +
           "' PULSE_CLIENTCONFIG='" + m_ClientConfig + "'";
}

std::string PipeWireServer::PlayingStreams() const
{
    return RunCommand(ClientEnvironment() + " pactl list short sink-inputs").output;
}

void PipeWireServer::StopPulse()
{
    if (m_Pulse > 0)
        kill(m_Pulse, SIGSTOP);
}
