// A network movie whose index comes after its pictures (an MP4 as Debian's ffmpeg writes one) plays from a
// server that takes ranges: its connection seeks by asking for the body from an offset, as the demuxer jumps
// to the index and back.
#include "External/MovieDecoder/MovieDecoder.h"
#include "Tests/Support/PlayerRun.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace
{
// A server on a free port of 127.0.0.1 that answers every request with the body, whole ("Accept-Ranges:
// bytes") or from the offset a "Range: bytes=N-" asks for (206); one connection at a time, closed after its
// answer. Counts the requests that asked for a range.
class RangeServer
{
public:
    explicit RangeServer(std::string body) : m_Body(std::move(body))
    {
        m_Listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (bind(m_Listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            listen(m_Listener, 8) != 0 ||
            getsockname(m_Listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_Port = ntohs(address.sin_port);
        m_Thread = std::thread([this] { Serve(); });
    }
    ~RangeServer()
    {
        shutdown(m_Listener, SHUT_RDWR);
        if (m_Thread.joinable())
            m_Thread.join();
        close(m_Listener);
    }
    RangeServer(const RangeServer&) = delete;
    RangeServer& operator=(const RangeServer&) = delete;

    std::string URL() const { return "http://127.0.0.1:" + std::to_string(m_Port) + "/movie.mp4"; }
    bool IsListening() const { return m_Port != 0; }
    int RangesAsked() const { return m_Ranges.load(); }

private:
    void Serve()
    {
        for (;;)
        {
            const int connection = accept(m_Listener, nullptr, nullptr);
            if (connection < 0)
                return;
            std::string request;
            char buffer[4096];
            while (request.find("\r\n\r\n") == std::string::npos)
            {
                const ssize_t got = recv(connection, buffer, sizeof(buffer), 0);
                if (got <= 0)
                    break;
                request.append(buffer, static_cast<size_t>(got));
            }
            size_t from = 0;
            const size_t range = request.find("\r\nRange: bytes=");
            if (range != std::string::npos)
            {
                from = std::stoul(request.substr(range + 15));
                ++m_Ranges;
            }
            std::string reply;
            if (from >= m_Body.size())
                reply =
                    "HTTP/1.1 416 Range Not Satisfiable\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
            else if (range != std::string::npos)
                reply = "HTTP/1.1 206 Partial Content\r\nConnection: close\r\nContent-Range: bytes " +
                        std::to_string(from) + "-" + std::to_string(m_Body.size() - 1) + "/" +
                        std::to_string(m_Body.size()) +
                        "\r\nContent-Length: " + std::to_string(m_Body.size() - from) + "\r\n\r\n" +
                        m_Body.substr(from);
            else
                reply = "HTTP/1.1 200 OK\r\nConnection: close\r\nAccept-Ranges: bytes\r\nContent-Length: " +
                        std::to_string(m_Body.size()) + "\r\n\r\n" + m_Body;
            send(connection, reply.data(), reply.size(), MSG_NOSIGNAL);
            close(connection);
        }
    }

    std::string m_Body;
    int m_Listener = -1;
    int m_Port = 0;
    std::atomic<int> m_Ranges{0};
    std::thread m_Thread;
};
} // namespace

TEST(MovieRange, AMovieWhoseIndexComesLastPlaysFromAServerThatTakesRanges)
{
    TemporaryFolder folder;
    // Ten pictures of noise: far more than a read's buffer lies between the pictures' start and the index.
    const RunResult made = RunCommand("cd '" + folder.Path() +
                                      "' && ffmpeg -nostdin -v error -y -f lavfi -i "
                                      "'nullsrc=s=320x240:r=10:d=1,geq=lum=random(1)*255:cb=128:cr=128' "
                                      "-c:v mpeg4 -q:v 2 -f mp4 movie.mp4 2>&1");
    ASSERT_EQ(made.exitCode, 0) << made.output;
    const std::string movie = ReadFile(folder.Path() + "/movie.mp4");
    ASSERT_GT(movie.find("moov"), movie.find("mdat") + 65536) << "the index does not come last";
    RangeServer server(movie);
    ASSERT_TRUE(server.IsListening());
    MovieDecoder decoder;
    decoder.SetNetworkDeadline(10.0);
    decoder.SetOpenDeadline(20.0);
    std::string error;
    ASSERT_TRUE(decoder.Open(server.URL(), true, error)) << error;
    std::vector<std::uint8_t> rgba;
    double seconds = 0.0;
    int frames = 0;
    while (decoder.NextFrame(rgba, seconds, error))
        ++frames;
    EXPECT_EQ(error, "");
    EXPECT_EQ(frames, 10);
    EXPECT_GE(server.RangesAsked(), 1);
}
