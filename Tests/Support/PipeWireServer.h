#pragma once
// A desktop's sound service of a test's own, as a PipeWire desktop runs it: the PipeWire daemon, its session
// manager (WirePlumber) and its PulseAudio service (pipewire-pulse), on a session bus of their own, with
// their runtime folder, configuration, home and state inside the test's folder, and a null sink for their
// only output. Everything is ended at the end of the scope.
#include <sys/types.h>

#include <string>
#include <vector>

class TemporaryFolder;

/// Whether the programs the service needs are on the PATH.
bool HavePipeWire();

class PipeWireServer
{
public:
    explicit PipeWireServer(const TemporaryFolder& folder);
    ~PipeWireServer();
    PipeWireServer(const PipeWireServer&) = delete;
    PipeWireServer& operator=(const PipeWireServer&) = delete;

    /// Whether the PulseAudio service answers a client and offers the null sink as its default; else Log()
    /// tells why.
    bool Started() const { return m_Started; }
    /// What the daemons printed.
    std::string Log() const;
    /// The socket of the PulseAudio service, where a client of the runtime folder looks.
    std::string PulseSocket() const { return m_Runtime + "/pulse/native"; }
    /// The environment prefix of a client of this service alone (as SoundServer's): its runtime folder, home
    /// and a client configuration that spawns no server.
    std::string ClientEnvironment() const;
    /// The streams that play into the service now (pactl's short list of sink inputs, one line each).
    std::string PlayingStreams() const;
    /// Stops the PulseAudio service's process (SIGSTOP): its socket still takes connections, and nothing
    /// answers them.
    void StopPulse();

private:
    pid_t Start(const std::vector<std::string>& command, const std::string& logName);

    bool m_Started = false;
    std::string m_Folder;
    std::string m_Runtime;
    std::string m_Home;
    std::string m_ClientConfig;
    std::vector<std::string> m_Environment;
    std::vector<pid_t> m_Pids;
    pid_t m_Pulse = -1;
};
