#include "PlatformShell/Linux/AudioOutput.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Tests/Support/PlayerRun.h"

namespace
{
enum class Server
{
    Answers, // reads the request and answers it
    Closes,  // takes the connection and closes it at once
    Silent,  // takes connections (the system's backlog does) and never reads or answers: a stopped server
};

// A sound server on a Unix socket of the test's folder, which behaves as asked.
class FakeServer
{
public:
    FakeServer(const std::string& path, Server behaviour)
    {
        m_Fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        path.copy(address.sun_path, sizeof(address.sun_path) - 1);
        m_Listening = m_Fd >= 0 && bind(m_Fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
                      listen(m_Fd, 4) == 0;
        if (m_Listening && behaviour != Server::Silent)
            m_Thread = std::thread([this, behaviour] { Serve(behaviour); });
    }
    ~FakeServer()
    {
        End();
        if (m_Fd >= 0)
            close(m_Fd);
    }
    bool Listening() const { return m_Listening; }
    /// Ends the server's thread.
    void End()
    {
        if (m_Thread.joinable())
        {
            shutdown(m_Fd, SHUT_RDWR);
            m_Thread.join();
        }
    }
    /// The first request's bytes (Answers only), once the server has ended.
    const std::vector<std::uint8_t>& Request() const { return m_Request; }

private:
    void Serve(Server behaviour)
    {
        const int client = accept(m_Fd, nullptr, nullptr);
        if (client < 0)
            return;
        if (behaviour == Server::Answers)
        {
            // The header, then as many bytes as it says follow.
            std::vector<std::uint8_t> bytes(20);
            size_t length = 0;
            for (size_t got = 0; got < bytes.size();)
            {
                const ssize_t read = recv(client, bytes.data() + got, bytes.size() - got, 0);
                if (read <= 0)
                    break;
                got += static_cast<size_t>(read);
                if (got == 20 && bytes.size() == 20)
                {
                    length = (size_t(bytes[0]) << 24) | (size_t(bytes[1]) << 16) | (size_t(bytes[2]) << 8) |
                             bytes[3];
                    bytes.resize(20 + std::min<size_t>(length, 4096));
                }
            }
            m_Request = bytes;
            const std::uint8_t reply[20] = {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
            send(client, reply, sizeof(reply), MSG_NOSIGNAL);
        }
        close(client);
    }

    int m_Fd = -1;
    bool m_Listening = false;
    std::thread m_Thread;
    std::vector<std::uint8_t> m_Request;
};

// Names the server for the probe for the scope's life, then gives back what the variable held.
class NamedServer
{
public:
    explicit NamedServer(const std::string& address)
    {
        if (const char* old = std::getenv("PULSE_SERVER"))
            m_Old = old;
        setenv("PULSE_SERVER", address.c_str(), 1);
    }
    ~NamedServer()
    {
        if (m_Old)
            setenv("PULSE_SERVER", m_Old->c_str(), 1);
        else
            unsetenv("PULSE_SERVER");
    }

private:
    std::optional<std::string> m_Old;
};

struct ServerCase
{
    const char* name;
    Server behaviour;
    bool output;
};

class AudioOutputProbe : public testing::TestWithParam<ServerCase>
{
};
} // namespace

// A server that answers, or closes the connection (it is there, if of no use: the sound library finds that
// out at once), is an output; one that takes the connection and then says nothing within the moment the probe
// waits is none, and is named as the server that does not answer.
TEST_P(AudioOutputProbe, AServerIsAnOutputWhenItAnswersItsProtocol)
{
    const ServerCase& c = GetParam();
    TemporaryFolder folder;
    const std::string path = folder.Path() + "/native";
    FakeServer server(path, c.behaviour);
    ASSERT_TRUE(server.Listening());
    NamedServer named("unix:" + path);
    std::string unanswered;
    EXPECT_EQ(HasSoundOutput(&unanswered), c.output);
    EXPECT_EQ(unanswered, c.output ? "" : "unix:" + path);
}

INSTANTIATE_TEST_SUITE_P(Servers, AudioOutputProbe,
                         testing::Values(ServerCase{"Answers", Server::Answers, true},
                                         ServerCase{"Closes", Server::Closes, true},
                                         ServerCase{"Silent", Server::Silent, false}),
                         [](const testing::TestParamInfo<ServerCase>& info) { return info.param.name; });

// The probe's request is the native protocol's authentication command in a command packet: a header of five
// big-endian words (the length of what follows, channel 0xFFFFFFFF, two offset words and the flags, all 0),
// then the tagged values: 'L' before each 32-bit word (the command 8, the sequence number, the protocol
// version) and 'x' before the 256 bytes of the cookie, 5 * 3 + 1 + 4 + 256 = 276 bytes.
TEST(AudioOutput, TheProbeAsksTheServerToAuthenticateTheClient)
{
    TemporaryFolder folder;
    const std::string path = folder.Path() + "/native";
    FakeServer server(path, Server::Answers);
    ASSERT_TRUE(server.Listening());
    {
        NamedServer named(path);
        EXPECT_TRUE(HasSoundOutput());
    }
    server.End();
    const std::vector<std::uint8_t>& request = server.Request();
    ASSERT_EQ(request.size(), 20u + 276u);
    const std::vector<std::uint8_t> header = {0, 0, 1, 20, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0,
                                              0, 0, 0, 0,  0,    0,    0,    0,    0, 0};
    EXPECT_EQ(std::vector<std::uint8_t>(request.begin(), request.begin() + 20), header);
    const std::vector<std::uint8_t> command = {'L', 0, 0, 0, 8, 'L', 0, 0, 0, 0, 'L'};
    EXPECT_EQ(std::vector<std::uint8_t>(request.begin() + 20, request.begin() + 31), command);
    const std::vector<std::uint8_t> cookie = {'x', 0, 0, 1, 0};
    EXPECT_EQ(std::vector<std::uint8_t>(request.begin() + 35, request.begin() + 40), cookie);
}
