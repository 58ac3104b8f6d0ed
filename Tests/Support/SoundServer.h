#pragma once
// A PulseAudio daemon of a test's own, as a desktop runs one: its runtime folder and socket inside the test's
// folder (<folder>/pulse-runtime/pulse/native, where a client of that runtime folder looks), no autospawn, a
// null sink for its only output, and no idle exit. It is ended at the end of the scope.
#include <sys/types.h>

#include <string>

class TemporaryFolder;

class SoundServer
{
public:
    explicit SoundServer(const TemporaryFolder& folder);
    ~SoundServer();
    SoundServer(const SoundServer&) = delete;
    SoundServer& operator=(const SoundServer&) = delete;

    /// Whether the daemon answers a client (pactl info); else Log() tells why.
    bool Started() const { return m_Started; }
    /// What the daemon printed.
    std::string Log() const;
    const std::string& RuntimeFolder() const { return m_Runtime; }
    const std::string& Socket() const { return m_Socket; }
    /// The environment prefix of a client of this server alone: its runtime folder, home (the cookie) and a
    /// client configuration that spawns no server; whatever server the caller's environment names is unset.
    std::string ClientEnvironment() const;
    /// Kills the daemon as a crash does: its socket file stays behind.
    void Kill();

private:
    pid_t m_Pid = -1;
    bool m_Started = false;
    std::string m_Runtime;
    std::string m_Socket;
    std::string m_Home;
    std::string m_ClientConfig;
    std::string m_LogFile;
};
