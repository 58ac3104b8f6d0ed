// How a network movie's failures are told: a refused open with its status, as a download's refusal is told,
// and a playlist's part that could not be had once, while the movie plays on over it.
#include "External/MovieDecoder/MovieDecoder.h"
#include "External/MovieDecoder/MovieReader.h"
#include "Tests/Support/PlayerRun.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace
{
// A server on a free port of 127.0.0.1 that answers each request for a path with its status and body, and
// any other path with a 404; one connection at a time, closed after its answer.
class PathServer
{
public:
    PathServer()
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
    ~PathServer()
    {
        shutdown(m_Listener, SHUT_RDWR);
        if (m_Thread.joinable())
            m_Thread.join();
        close(m_Listener);
    }
    PathServer(const PathServer&) = delete;
    PathServer& operator=(const PathServer&) = delete;

    void Answer(const std::string& path, int status, const std::string& body)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Answers[path] = {status, body};
    }
    std::string URL(const std::string& path) const
    {
        return "http://127.0.0.1:" + std::to_string(m_Port) + path;
    }
    bool IsListening() const { return m_Port != 0; }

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
            const size_t start = request.find(' ') + 1;
            const std::string path = request.substr(start, request.find(' ', start) - start);
            std::pair<int, std::string> answer = {404, "missing"};
            {
                std::lock_guard<std::mutex> lock(m_Mutex);
                const auto found = m_Answers.find(path);
                if (found != m_Answers.end())
                    answer = found->second;
            }
            const std::string reply =
                "HTTP/1.1 " + std::to_string(answer.first) +
                " Answer\r\nConnection: close\r\nContent-Length: " + std::to_string(answer.second.size()) +
                "\r\n\r\n" + answer.second;
            send(connection, reply.data(), reply.size(), MSG_NOSIGNAL);
            close(connection);
        }
    }

    int m_Listener = -1;
    int m_Port = 0;
    std::mutex m_Mutex;
    std::map<std::string, std::pair<int, std::string>> m_Answers;
    std::thread m_Thread;
};

// A playlist of three parts of half a second (red, green, blue, five frames each at 64 x 48) in the folder,
// as Debian's ffmpeg writes one: "list.m3u8" naming "part0.ts" to "part2.ts".
void MakePlaylist(const TemporaryFolder& folder)
{
    const RunResult made = RunCommand(
        "cd '" + folder.Path() +
        "' && ffmpeg -nostdin -v error -y -f lavfi -i "
        "'color=c=red:s=64x48:r=10:d=0.5[a];color=c=lime:s=64x48:r=10:d=0.5[b];"
        "color=c=blue:s=64x48:r=10:d=0.5[c];[a][b][c]concat=n=3' -c:v mpeg2video -g 5 -bf 0 -q:v 2 -f hls "
        "-hls_time 0.5 -hls_list_size 0 -hls_segment_filename 'part%d.ts' list.m3u8 2>&1");
    ASSERT_EQ(made.exitCode, 0) << made.output;
}

void ServeParts(PathServer& server, const TemporaryFolder& folder, bool whole)
{
    server.Answer("/list.m3u8", 200, ReadFile(folder.Path() + "/list.m3u8"));
    server.Answer("/part0.ts", 200, ReadFile(folder.Path() + "/part0.ts"));
    server.Answer("/part1.ts", whole ? 200 : 404, whole ? ReadFile(folder.Path() + "/part1.ts") : "gone");
    server.Answer("/part2.ts", 200, ReadFile(folder.Path() + "/part2.ts"));
}

std::string OpenError(const std::string& address)
{
    MovieDecoder decoder;
    decoder.SetNetworkDeadline(10.0);
    decoder.SetOpenDeadline(20.0);
    std::string error;
    EXPECT_FALSE(decoder.Open(address, true, error));
    return error;
}
} // namespace

// Every status an address refuses the open with is told with its number, as a download's refusal is: the ones
// FFmpeg's errors name (400, 404) and the ones it folds into a class of its own (410 among the other 4xx,
// every 5xx).
TEST(MovieRefusal, ARefusedOpenIsToldWithItsStatus)
{
    PathServer server;
    ASSERT_TRUE(server.IsListening());
    for (const int status : {400, 404, 410, 500, 503})
    {
        SCOPED_TRACE(status);
        server.Answer("/movie.ts", status, "refused");
        EXPECT_EQ(OpenError(server.URL("/movie.ts")),
                  "The movie could not be opened (The requested URL returned error: " +
                      std::to_string(status) + ").");
    }
}

// A playlist of three parts of half a second (red, green, blue, five frames each) whose second part answers
// 404: the movie plays its first part and then its third, and the part left out is told once, with its
// status. A playlist whose parts all came tells none.
TEST(MovieRefusal, APlaylistsMissingPartIsToldOnceAndPlaysOn)
{
    TemporaryFolder folder;
    ASSERT_NO_FATAL_FAILURE(MakePlaylist(folder));
    PathServer server;
    ASSERT_TRUE(server.IsListening());
    for (const bool whole : {false, true})
    {
        SCOPED_TRACE(whole ? "every part served" : "the second part missing");
        ServeParts(server, folder, whole);
        MovieDecoder decoder;
        decoder.SetNetworkDeadline(10.0);
        decoder.SetOpenDeadline(20.0);
        std::string error;
        ASSERT_TRUE(decoder.Open(server.URL("/list.m3u8"), true, error)) << error;
        std::string colours;
        std::string reason;
        int told = 0;
        std::vector<std::uint8_t> rgba;
        double seconds = 0.0;
        while (decoder.NextFrame(rgba, seconds, error))
        {
            ASSERT_FALSE(rgba.empty());
            const char colour = rgba[0] > 200 ? 'r' : rgba[1] > 200 ? 'g' : rgba[2] > 200 ? 'b' : '?';
            if (colours.empty() || colours.back() != colour)
                colours += colour;
            told += decoder.TakeMissingPart(reason) ? 1 : 0;
        }
        EXPECT_EQ(error, "");
        told += decoder.TakeMissingPart(reason) ? 1 : 0;
        EXPECT_EQ(colours, whole ? "rgb" : "rb");
        EXPECT_EQ(told, whole ? 0 : 1);
        EXPECT_EQ(reason, whole ? "" : "The requested URL returned error: 404");
    }
}

// The reader, decoding on a thread of its own, hands the missing part over to its caller once, before it
// tells the movie's end.
TEST(MovieRefusal, TheReaderTellsAMissingPartBeforeTheEnd)
{
    TemporaryFolder folder;
    ASSERT_NO_FATAL_FAILURE(MakePlaylist(folder));
    PathServer server;
    ASSERT_TRUE(server.IsListening());
    ServeParts(server, folder, false);
    MovieReaderDesc desc;
    desc.address = server.URL("/list.m3u8");
    desc.network = true;
    desc.networkDeadlineSeconds = 10.0;
    desc.openDeadlineSeconds = 20.0;
    MovieReader reader(desc);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::string error, reason;
    int told = 0;
    bool finished = false;
    while (!finished && std::chrono::steady_clock::now() < until)
    {
        finished = reader.IsFinished(error);
        told += reader.TakeMissingPart(reason) ? 1 : 0;
        MovieReaderFrame frame;
        while (reader.TakeFrame(frame))
        {
        }
        if (!finished)
            reader.WaitForStep(until);
    }
    ASSERT_TRUE(finished);
    EXPECT_EQ(error, "");
    EXPECT_EQ(told, 1);
    EXPECT_EQ(reason, "The requested URL returned error: 404");
    EXPECT_FALSE(reader.TakeMissingPart(reason));
}

// Schemes are read without case, as an address's are: a playlist whose parts are written
// "HTTP://HOST/part0.ts" (or in mixed case) plays them all, red, green and blue, and so does a playlist asked
// for at "HTTP://HOST/list.m3u8" whose parts it names relative to that address.
TEST(MovieRefusal, AnAddressWhoseSchemeIsInCapitalsPlays)
{
    TemporaryFolder folder;
    ASSERT_NO_FATAL_FAILURE(MakePlaylist(folder));
    const std::string relative = ReadFile(folder.Path() + "/list.m3u8");
    ASSERT_NE(relative.find("\npart0.ts\n"), std::string::npos) << relative;
    PathServer server;
    ASSERT_TRUE(server.IsListening());
    ServeParts(server, folder, true);
    const std::string host = server.URL("").substr(std::string("http://").size());
    auto naming = [&relative](const std::string& prefix)
    {
        std::string text = relative;
        for (size_t at = text.find("\npart"); at != std::string::npos; at = text.find("\npart", at + 1))
            text.insert(at + 1, prefix);
        return text;
    };
    const struct
    {
        const char* name;
        std::string playlist;
        std::string address;
    } cases[] = {
        {"parts written HTTP://", naming("HTTP://" + host + "/"), server.URL("/capitals.m3u8")},
        {"parts written hTtP://", naming("hTtP://" + host + "/"), server.URL("/capitals.m3u8")},
        {"the playlist asked for at HTTP://, its parts relative", relative,
         "HTTP://" + host + "/capitals.m3u8"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        server.Answer("/capitals.m3u8", 200, c.playlist);
        MovieDecoder decoder;
        decoder.SetNetworkDeadline(10.0);
        decoder.SetOpenDeadline(20.0);
        std::string error;
        ASSERT_TRUE(decoder.Open(c.address, true, error)) << error;
        std::string colours;
        std::vector<std::uint8_t> rgba;
        double seconds = 0.0;
        while (decoder.NextFrame(rgba, seconds, error))
        {
            ASSERT_FALSE(rgba.empty());
            const char colour = rgba[0] > 200 ? 'r' : rgba[1] > 200 ? 'g' : rgba[2] > 200 ? 'b' : '?';
            if (colours.empty() || colours.back() != colour)
                colours += colour;
        }
        EXPECT_EQ(error, "");
        EXPECT_EQ(colours, "rgb");
        std::string reason;
        EXPECT_FALSE(decoder.TakeMissingPart(reason)) << reason;
    }
}
