// The reader opens and decodes on a thread of its own: a file's frames come in order and end; an address that
// never answers, or stops sending part-way, fails at its deadline with what it sent played first, and a
// reader let go goes at once, its thread ending by itself.
#include "External/MovieDecoder/MovieDecoder.h"
#include "External/MovieDecoder/MovieReader.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace
{
using Clock = std::chrono::steady_clock;

// Far more than any step takes here: a bound that only a hang reaches.
const auto kHang = std::chrono::seconds(30);

std::filesystem::path TemporaryMovie(const char* name)
{
    return std::filesystem::temp_directory_path() / (std::string(name) + std::to_string(getpid()) + ".avi");
}

bool WaitForOpen(MovieReader& reader)
{
    const auto until = Clock::now() + kHang;
    while (!reader.IsOpenAnswered())
        if (!reader.WaitForStep(until))
            return false;
    return true;
}

// Takes every frame until the reader finishes (or hangs); the error it finished with.
std::string TakeAll(MovieReader& reader, std::vector<MovieReaderFrame>& frames)
{
    const auto until = Clock::now() + kHang;
    std::string error;
    for (;;)
    {
        MovieReaderFrame frame;
        if (reader.TakeFrame(frame))
        {
            frames.push_back(std::move(frame));
            continue;
        }
        if (reader.IsFinished(error))
        {
            if (!reader.TakeFrame(frame))
                return error;
            frames.push_back(std::move(frame));
            continue;
        }
        if (!reader.WaitForStep(until))
            return "the reader hung";
    }
}

// A server on a free port of 127.0.0.1 that accepts every connection, reads its request and answers with
// the reply's bytes (none: it never answers), the first atOnce of them at once and the rest in pieces with a
// pause after each when asked, then holds the connection open without a word until it goes.
class HoldingServer
{
public:
    explicit HoldingServer(std::string reply, size_t piece = 1 << 20, int pauseMilliseconds = 0,
                           size_t atOnce = 0)
        : m_Reply(std::move(reply)), m_Piece(piece), m_Pause(pauseMilliseconds), m_AtOnce(atOnce)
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
    ~HoldingServer()
    {
        m_Stopping = true;
        shutdown(m_Listener, SHUT_RDWR);
        if (m_Thread.joinable())
            m_Thread.join();
        for (int connection : m_Connections)
            close(connection);
        close(m_Listener);
    }
    std::string URL() const { return "http://127.0.0.1:" + std::to_string(m_Port) + "/movie.avi"; }
    bool IsListening() const { return m_Port != 0; }

private:
    void Serve()
    {
        while (!m_Stopping)
        {
            const int connection = accept(m_Listener, nullptr, nullptr);
            if (connection < 0)
                return;
            m_Connections.push_back(connection);
            std::string request;
            char buffer[4096];
            while (request.find("\r\n\r\n") == std::string::npos)
            {
                const ssize_t got = recv(connection, buffer, sizeof(buffer), 0);
                if (got <= 0)
                    break;
                request.append(buffer, static_cast<size_t>(got));
            }
            for (size_t sent = 0; sent < m_Reply.size() && !m_Stopping;)
            {
                const size_t piece =
                    std::min(sent < m_AtOnce ? m_AtOnce - sent : m_Piece, m_Reply.size() - sent);
                const ssize_t wrote = send(connection, m_Reply.data() + sent, piece, MSG_NOSIGNAL);
                if (wrote <= 0)
                    break;
                sent += static_cast<size_t>(wrote);
                std::this_thread::sleep_for(std::chrono::milliseconds(m_Pause));
            }
        }
    }

    std::string m_Reply;
    size_t m_Piece;
    int m_Pause;
    size_t m_AtOnce;
    int m_Listener = -1;
    int m_Port = 0;
    std::atomic<bool> m_Stopping{false};
    std::vector<int> m_Connections;
    std::thread m_Thread;
};
} // namespace

TEST(MovieReader, ReadsAFileAheadInOrderAndEnds)
{
    const std::filesystem::path path = TemporaryMovie("MovieReaderFile");
    std::string error;
    ASSERT_TRUE(EncodeSolidColorMovie(path.string(), 32, 16, 10, {{255, 0, 0, 3}, {0, 0, 255, 3}}, error))
        << error;
    MovieReaderDesc desc;
    desc.address = path.string();
    // Fewer frames ahead than the movie holds: the reader waits for the caller and goes on.
    desc.aheadFrames = 2;
    MovieReader reader(desc);
    ASSERT_TRUE(WaitForOpen(reader));
    MovieReaderInfo info;
    ASSERT_TRUE(reader.OpenSucceeded(error, info)) << error;
    // Our encoder writes no sound and no display matrix.
    EXPECT_FALSE(info.hasSound);
    EXPECT_EQ(std::vector<int>(info.orientation, info.orientation + 4), std::vector<int>({1, 0, 0, 1}));
    std::vector<MovieReaderFrame> frames;
    EXPECT_EQ(TakeAll(reader, frames), "");
    std::filesystem::remove(path);
    ASSERT_EQ(frames.size(), 6u);
    for (size_t i = 0; i < frames.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_NEAR(frames[i].seconds, i * 0.1, 1e-9);
        ASSERT_EQ(frames[i].rgba.size(), 32u * 16u * 4u);
        EXPECT_EQ(frames[i].width, 32);
        // Red, then blue, within the encoder's rounding.
        EXPECT_EQ(frames[i].rgba[0] > 235, i < 3);
        EXPECT_EQ(frames[i].rgba[2] > 235, i >= 3);
    }
}

// The deadline counts from the last byte that came: an address that answers nothing fails the open at it,
// one that stops sending fails the read after the frames of what it sent. The bytes of the answer's head are
// not seen, so a head that comes slowly is told as no complete answer; a movie that trickles in fails its
// open at the open's own bound.
TEST(MovieReader, AnAddressThatFallsSilentFailsAtItsDeadline)
{
    const std::filesystem::path path = TemporaryMovie("MovieReaderServed");
    std::string error;
    ASSERT_TRUE(EncodeSolidColorMovie(path.string(), 64, 48, 10, {{0, 255, 0, 200}}, error)) << error;
    std::ifstream file(path, std::ios::binary);
    const std::string movie((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    ASSERT_GT(movie.size(), 1000u);

    struct Case
    {
        const char* name;
        std::string reply;
        bool opens;
        std::string error;
        // The bytes sent at once, then a byte at a time with a pause of this many milliseconds after each.
        size_t atOnce = 1 << 20;
        int trickle = 0;
    };
    // Without a length the stream is read straight through, as a live one is: the file's index at its end is
    // never looked for.
    const std::string headers = "HTTP/1.0 200 OK\r\nContent-Type: video/avi\r\n\r\n";
    const Case cases[] = {
        {"never answers", "", false,
         "The movie could not be opened (no complete answer from the address within 0.5 s)."},
        // A byte of the head every 0.1 s: the head takes 4.5 s.
        {"sends its head slowly", headers + movie, false,
         "The movie could not be opened (no complete answer from the address within 0.5 s).", 0, 100},
        // A tenth of the movie is less than the opening reads to know its streams.
        {"stops before its streams are known", headers + movie.substr(0, movie.size() / 10), false,
         "The movie could not be opened (the address sent nothing for 0.5 s)."},
        // Ten bytes a second are never silent for 0.5 s, but the opening's few kB would take minutes.
        {"trickles after its head", headers + movie, false,
         "The movie could not be opened (the address sent too little to start it within 1.5 s).",
         headers.size(), 100},
        {"stops at half the movie", headers + movie.substr(0, movie.size() / 2), true,
         "The movie's file cannot be read on (the address sent nothing for 0.5 s)."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        HoldingServer server(c.reply, 1, c.trickle, c.atOnce);
        ASSERT_TRUE(server.IsListening());
        MovieReaderDesc desc;
        desc.address = server.URL();
        desc.network = true;
        desc.networkDeadlineSeconds = 0.5;
        desc.openDeadlineSeconds = 1.5;
        MovieReader reader(desc);
        ASSERT_TRUE(WaitForOpen(reader));
        MovieReaderInfo info;
        ASSERT_EQ(reader.OpenSucceeded(error, info), c.opens) << error;
        std::vector<MovieReaderFrame> frames;
        if (c.opens)
        {
            EXPECT_EQ(TakeAll(reader, frames), c.error);
            // What came before the silence is played: some frames, not the whole movie.
            EXPECT_GT(frames.size(), 0u);
            EXPECT_LT(frames.size(), 200u);
        }
        else
            EXPECT_EQ(error, c.error);
    }
}

// A slow link is no silent one: bytes that keep coming, however slowly, keep the deadline off, though the
// opening alone takes several times the deadline to read what it needs.
TEST(MovieReader, ASlowLinkPlaysWholeWithinItsDeadline)
{
    const std::filesystem::path path = TemporaryMovie("MovieReaderSlow");
    std::string error;
    ASSERT_TRUE(EncodeSolidColorMovie(path.string(), 64, 48, 10, {{0, 0, 255, 60}}, error)) << error;
    std::ifstream file(path, std::ios::binary);
    const std::string movie((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    // About 8 kB a second: the 6 s movie's opening reads its 5 s of frames, more than 0.5 s of them.
    HoldingServer server("HTTP/1.0 200 OK\r\nContent-Type: video/avi\r\n\r\n" + movie, 400, 50);
    ASSERT_TRUE(server.IsListening());
    MovieReaderDesc desc;
    desc.address = server.URL();
    desc.network = true;
    desc.networkDeadlineSeconds = 0.5;
    desc.openDeadlineSeconds = 60;
    MovieReader reader(desc);
    ASSERT_TRUE(WaitForOpen(reader));
    MovieReaderInfo info;
    ASSERT_TRUE(reader.OpenSucceeded(error, info)) << error;
    std::vector<MovieReaderFrame> frames;
    // The whole movie came; the connection then stays open, silent, so the end is the deadline's.
    EXPECT_EQ(TakeAll(reader, frames),
              "The movie's file cannot be read on (the address sent nothing for 0.5 s).");
    EXPECT_EQ(frames.size(), 60u);
}

// The network's bounds are the caller's alone: an address without them would let a silent server hold the
// reader for ever, so it does not open.
TEST(MovieReader, ANetworkAddressWithoutItsBoundsDoesNotOpen)
{
    HoldingServer server("");
    ASSERT_TRUE(server.IsListening());
    for (const double bound : {0.0, 1.0})
    {
        SCOPED_TRACE(bound);
        MovieReaderDesc desc;
        desc.address = server.URL();
        desc.network = true;
        desc.networkDeadlineSeconds = bound;
        MovieReader reader(desc);
        ASSERT_TRUE(WaitForOpen(reader));
        std::string error;
        MovieReaderInfo info;
        EXPECT_FALSE(reader.OpenSucceeded(error, info));
        EXPECT_EQ(error, "The movie could not be opened (no bounds were given for the network's waits).");
    }
}

// A network movie reaches the network alone: a playlist an address answers with, naming a movie file of this
// machine as its part, plays nothing of that file.
TEST(MovieReader, AServedPlaylistReachesNoFileOfTheMachine)
{
    const std::filesystem::path path = TemporaryMovie("MovieReaderLocal");
    std::string error;
    ASSERT_TRUE(EncodeSolidColorMovie(path.string(), 32, 16, 10, {{255, 0, 0, 6}}, error)) << error;
    const std::string playlist =
        "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:1\n#EXTINF:0.6,\nfile:" + path.string() +
        "\n#EXT-X-ENDLIST\n";
    HoldingServer server(
        "HTTP/1.1 200 OK\r\nContent-Type: application/vnd.apple.mpegurl\r\nContent-Length: " +
        std::to_string(playlist.size()) + "\r\n\r\n" + playlist);
    ASSERT_TRUE(server.IsListening());
    MovieReaderDesc desc;
    desc.address = server.URL();
    desc.network = true;
    desc.networkDeadlineSeconds = 2;
    desc.openDeadlineSeconds = 5;
    MovieReader reader(desc);
    ASSERT_TRUE(WaitForOpen(reader));
    MovieReaderInfo info;
    std::vector<MovieReaderFrame> frames;
    if (reader.OpenSucceeded(error, info))
        error = TakeAll(reader, frames);
    std::filesystem::remove(path);
    EXPECT_TRUE(frames.empty()) << frames.size() << " frames of the file came";
    EXPECT_NE(error, "") << "the playlist opened";
}

// Let go while it waits on an address that says nothing, long before its deadline, the reader goes at once:
// the wait inside FFmpeg gives up.
TEST(MovieReader, LetsGoAtOnceWhileAnAddressSaysNothing)
{
    HoldingServer server("");
    ASSERT_TRUE(server.IsListening());
    MovieReaderDesc desc;
    desc.address = server.URL();
    desc.network = true;
    desc.networkDeadlineSeconds = 600;
    desc.openDeadlineSeconds = 600;
    auto reader = std::make_unique<MovieReader>(desc);
    EXPECT_FALSE(reader->WaitForStep(Clock::now() + std::chrono::milliseconds(300)));
    EXPECT_FALSE(reader->IsOpenAnswered());
    const auto start = Clock::now();
    reader.reset();
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
    // Its thread ends by itself, soon: the wait inside FFmpeg gave up long before the deadline.
    EXPECT_TRUE(MovieReader::WaitForLetGoReaders(30.0));
}

// A reader let go while its thread is stuck where no interrupt reaches it (the open of a pipe no one writes)
// goes without waiting for the thread, which ends by itself once the open returns; the program's end waits
// for it. The pipe gets its writer once the let-go returned, or after a second without: had the let-go
// waited for the thread (which cannot end before), the writer would have come first.
TEST(MovieReader, LetsGoWithoutWaitingForAThreadStuckInItsOpen)
{
    const std::filesystem::path path = TemporaryMovie("MovieReaderPipe");
    std::filesystem::remove(path);
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    MovieReaderDesc desc;
    desc.address = path.string();
    auto reader = std::make_unique<MovieReader>(desc);

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> events;
    bool letGo = false;
    std::thread writer(
        [&]
        {
            {
                std::unique_lock<std::mutex> lock(mutex);
                changed.wait_for(lock, std::chrono::seconds(1), [&] { return letGo; });
                events.push_back("the pipe's writer comes");
            }
            // The reader's side is open (or opening) once this succeeds; closed at once, it reads the end.
            const auto until = Clock::now() + kHang;
            int pipe = -1;
            while ((pipe = open(path.c_str(), O_WRONLY | O_NONBLOCK)) < 0 && Clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (pipe >= 0)
                close(pipe);
        });
    reader.reset();
    {
        std::lock_guard<std::mutex> lock(mutex);
        events.push_back("the let-go returns");
        letGo = true;
    }
    changed.notify_all();
    writer.join();
    EXPECT_EQ(events, std::vector<std::string>({"the let-go returns", "the pipe's writer comes"}));
    EXPECT_TRUE(MovieReader::WaitForLetGoReaders(30.0));
    std::filesystem::remove(path);
}
