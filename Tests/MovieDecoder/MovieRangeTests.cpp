// A network movie whose index comes after its pictures (an MP4 as Debian's ffmpeg writes one) plays from a
// server that takes ranges: its connection seeks by asking for the body from an offset, as the demuxer jumps
// to the index and back. From a server that gives no range (it takes none, sends chunks, or answers a range
// with the whole body or from byte 0) a movie within the bound is read whole and plays; a larger one is told
// by the server's fault. A body cut short of its length plays what came and is told as cut.
#include "External/MovieDecoder/MovieConnection.h"
#include "External/MovieDecoder/MovieDecoder.h"
#include "Tests/Support/PlayerRun.h"
#include "Tests/Web/LocalHTTPServer.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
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

// A movie of pictures of noise of the size at 10 a second for the seconds in MPEG-4 video, as Debian's ffmpeg
// writes it with the options into the folder's file of the name (an MP4 has its index after its pictures,
// unless the options move it); empty when it could not be written.
std::string NoiseMovie(const TemporaryFolder& folder, const std::string& size, int seconds,
                       const std::string& options, const std::string& name)
{
    const RunResult made = RunCommand(
        "cd '" + folder.Path() + "' && ffmpeg -nostdin -v error -y -f lavfi -i 'nullsrc=s=" + size +
        ":r=10:d=" + std::to_string(seconds) + ",geq=lum=random(1)*255:cb=128:cr=128' -c:v mpeg4 -q:v 2 " +
        options + " " + name + " 2>&1");
    EXPECT_EQ(made.exitCode, 0) << made.output;
    return made.exitCode == 0 ? ReadFile(folder.Path() + "/" + name) : std::string();
}

std::string IndexLastMovie(const TemporaryFolder& folder, const std::string& size, int seconds)
{
    return NoiseMovie(folder, size, seconds, "-f mp4", "movie.mp4");
}

// The servers a movie's index is sought from.
struct RangeServerKind
{
    const char* name;
    bool chunked;
    std::vector<std::string> headers;
    HTTPReply::Ranges ranges;
};

const RangeServerKind kNoRanges = {"takes no ranges", false, {}, HTTPReply::Ranges::Ignored};
const RangeServerKind kChunked = {"sends chunks", true, {}, HTTPReply::Ranges::Ignored};
const RangeServerKind kWholeToARange = {"claims ranges and answers one with the whole body",
                                        false,
                                        {"Accept-Ranges: bytes"},
                                        HTTPReply::Ranges::Ignored};
const RangeServerKind kFromTheStart = {
    "claims ranges and answers one from byte 0", false, {}, HTTPReply::Ranges::FromStart};
const RangeServerKind kTakesRanges = {"takes ranges", false, {}, HTTPReply::Ranges::Taken};

HTTPReply Serving(const std::string& movie, const RangeServerKind& kind)
{
    HTTPReply reply;
    reply.body.assign(movie.begin(), movie.end());
    reply.chunked = kind.chunked;
    reply.headers = kind.headers;
    reply.ranges = kind.ranges;
    return reply;
}

// Opens the address and decodes it to its end: the frames, and the open's error or else the last frame's.
int PlayToTheEnd(const std::string& address, std::string& error)
{
    MovieDecoder decoder;
    decoder.SetNetworkDeadline(10.0);
    decoder.SetOpenDeadline(20.0);
    error.clear();
    if (!decoder.Open(address, true, error))
        return -1;
    std::vector<std::uint8_t> rgba;
    double seconds = 0.0;
    int frames = 0;
    while (decoder.NextFrame(rgba, seconds, error))
        ++frames;
    return frames;
}

// The frames the first bytes of the movie play from a file of the folder, and the error it ends with.
int FramesOfItsStart(const TemporaryFolder& folder, const std::string& movie, size_t bytes,
                     std::string& error)
{
    const std::string cut = folder.Path() + "/start-of-movie";
    std::FILE* file = std::fopen(cut.c_str(), "wb");
    EXPECT_NE(file, nullptr);
    if (file == nullptr)
        return -1;
    std::fwrite(movie.data(), 1, bytes, file);
    std::fclose(file);
    MovieDecoder decoder;
    error.clear();
    if (!decoder.Open(cut, false, error))
        return -1;
    std::vector<std::uint8_t> rgba;
    double seconds = 0.0;
    int frames = 0;
    while (decoder.NextFrame(rgba, seconds, error))
        ++frames;
    return frames;
}

// The offset and size of each of the movie's video packets, in the file's order, as Debian's ffprobe reads
// them.
std::vector<std::pair<size_t, size_t>> VideoPackets(const TemporaryFolder& folder, const std::string& name)
{
    const RunResult probed =
        RunCommand("cd '" + folder.Path() +
                   "' && ffprobe -v error -select_streams v:0 -show_entries packet=pos,size "
                   "-of default=noprint_wrappers=1 " +
                   name + " 2>&1");
    EXPECT_EQ(probed.exitCode, 0) << probed.output;
    std::vector<std::pair<size_t, size_t>> packets;
    size_t size = 0;
    std::istringstream lines(probed.output);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("size=", 0) == 0)
            size = std::stoul(line.substr(5));
        else if (line.rfind("pos=", 0) == 0)
            packets.emplace_back(std::stoul(line.substr(4)), size);
    return packets;
}

// The body the server sends, closing the connection once the bytes given are out: with its length announced
// (and the body it announced twice as long when every byte of the movie is to go), or in chunks without the
// last.
HTTPReply CutOff(const std::string& movie, size_t sent, bool chunked)
{
    HTTPReply reply;
    reply.body.assign(movie.begin(), movie.end());
    if (sent == movie.size())
        reply.body.resize(movie.size() * 2, 0);
    reply.chunked = chunked;
    reply.stopAfter = static_cast<long>(sent);
    return reply;
}

int RangesAskedOf(LocalHTTPServer& server, const std::string& path)
{
    int ranges = 0;
    for (const HTTPRequestSeen& request : server.RequestsTo(path))
        ranges += request.range.empty() ? 0 : 1;
    return ranges;
}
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

// The movie of 909 kB, within the bound, from each server that gives no range where its demuxer seeks: the
// range asked for is refused or answered wrongly, the body is read whole, and all ten pictures play.
TEST(MovieRange, ASmallMovieWhoseIndexComesLastIsReadWholeFromAServerThatGivesNoRange)
{
    TemporaryFolder folder;
    const std::string movie = IndexLastMovie(folder, "320x240", 1);
    ASSERT_GT(movie.find("moov"), movie.find("mdat") + 65536) << "the index does not come last";
    ASSERT_LT(static_cast<std::int64_t>(movie.size()), kMovieWholeBodyBound);
    for (const RangeServerKind& kind : {kNoRanges, kChunked, kWholeToARange, kFromTheStart})
    {
        SCOPED_TRACE(kind.name);
        LocalHTTPServer server;
        ASSERT_TRUE(server.IsListening());
        server.Serve("/movie.mp4", Serving(movie, kind));
        std::string error;
        EXPECT_EQ(PlayToTheEnd(server.URL("/movie.mp4"), error), 10);
        EXPECT_EQ(error, "");
        EXPECT_GE(RangesAskedOf(server, "/movie.mp4"), 1);
    }
}

// The body read whole comes in pieces of 64 kB a tenth of a second apart, some 1.4 s for its 909 kB, five
// times the deadline of 0.3 s without a byte: its bytes are progress though none is read through the
// movie's context while they come, and the movie plays.
TEST(MovieRange, ABodyReadWholeIsProgressWhileItComes)
{
    TemporaryFolder folder;
    const std::string movie = IndexLastMovie(folder, "320x240", 1);
    ASSERT_FALSE(movie.empty());
    LocalHTTPServer server;
    ASSERT_TRUE(server.IsListening());
    HTTPReply reply = Serving(movie, kNoRanges);
    reply.pauseMilliseconds = 100;
    server.Serve("/movie.mp4", reply);
    MovieDecoder decoder;
    decoder.SetNetworkDeadline(0.3);
    decoder.SetOpenDeadline(20.0);
    std::string error;
    ASSERT_TRUE(decoder.Open(server.URL("/movie.mp4"), true, error)) << error;
    std::vector<std::uint8_t> rgba;
    double seconds = 0.0;
    int frames = 0;
    while (decoder.NextFrame(rgba, seconds, error))
        ++frames;
    EXPECT_EQ(error, "");
    EXPECT_EQ(frames, 10);
}

// A movie of 18 MB, past the bound of 16 MiB, is not read whole: from a server that gives no range it is told
// by the server's fault (whatever the demuxer made of the bytes left), and from one that takes ranges it
// plays its 50 pictures.
TEST(MovieRange, ALargeMovieFromAServerThatGivesNoRangeIsToldByTheServersFault)
{
    TemporaryFolder folder;
    const std::string movie = IndexLastMovie(folder, "640x480", 5);
    ASSERT_GT(static_cast<std::int64_t>(movie.size()), kMovieWholeBodyBound);
    ASSERT_GT(movie.find("moov"), movie.find("mdat") + 65536) << "the index does not come last";
    const std::string noRanges =
        "The movie could not be opened (the server does not take the ranges this movie needs).";
    const struct
    {
        RangeServerKind kind;
        int frames;
        std::string error;
    } cases[] = {
        {kNoRanges, -1, noRanges},
        {kChunked, -1, noRanges},
        {kWholeToARange, -1, noRanges},
        {kFromTheStart, -1,
         "The movie could not be opened (the server answered a range with the wrong bytes)."},
        {kTakesRanges, 50, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.kind.name);
        LocalHTTPServer server;
        ASSERT_TRUE(server.IsListening());
        server.Serve("/movie.mp4", Serving(movie, c.kind));
        std::string error;
        EXPECT_EQ(PlayToTheEnd(server.URL("/movie.mp4"), error), c.frames);
        EXPECT_EQ(error, c.error);
    }
}

// A body whose server announced its length and closed the connection part-way: the open takes what came,
// its pictures play, and the end is told as a file cut there is, by the frames its index lists, or by its
// bytes where it lists none (MPEG-TS). The pictures are those the same bytes play from a file. The MP4's half
// falls inside a picture's packet, within its header, on which the decoder fails: the cut is told all the
// same, not the damage.
TEST(MovieRange, ABodyCutShortOfItsLengthPlaysWhatCame)
{
    TemporaryFolder folder;
    for (const char* name : {"first.mp4", "first.ts"})
    {
        SCOPED_TRACE(name);
        const bool mp4 = std::string(name) == "first.mp4";
        const std::string movie =
            NoiseMovie(folder, "64x48", 1, mp4 ? "-movflags +faststart -f mp4" : "-f mpegts", name);
        ASSERT_FALSE(movie.empty());
        const size_t sent = movie.size() / 2;
        const std::string cut = folder.Path() + "/cut-" + name;
        {
            std::FILE* file = std::fopen(cut.c_str(), "wb");
            ASSERT_NE(file, nullptr);
            std::fwrite(movie.data(), 1, sent, file);
            std::fclose(file);
        }
        MovieDecoder fromFile;
        std::string fileError;
        ASSERT_TRUE(fromFile.Open(cut, false, fileError)) << fileError;
        std::vector<std::uint8_t> rgba;
        double seconds = 0.0;
        int fileFrames = 0;
        while (fromFile.NextFrame(rgba, seconds, fileError))
            ++fileFrames;
        ASSERT_GT(fileFrames, 0);

        LocalHTTPServer server;
        ASSERT_TRUE(server.IsListening());
        HTTPReply reply;
        reply.body.assign(movie.begin(), movie.end());
        reply.stopAfter = static_cast<long>(sent);
        server.Serve("/movie", reply);
        std::string error;
        EXPECT_EQ(PlayToTheEnd(server.URL("/movie"), error), fileFrames);
        // The index-first MP4 lists its 10 frames; the half falls inside a packet, which the file tells as
        // damage and the body as the cut it knows of, counting the packets begun before it. The stream lists
        // none.
        size_t begun = 0, cutInside = 0;
        if (mp4)
            for (const auto& [offset, size] : VideoPackets(folder, name))
            {
                begun += offset < sent ? 1 : 0;
                cutInside += offset < sent && sent < offset + size ? 1 : 0;
            }
        EXPECT_EQ(cutInside, mp4 ? 1u : 0u) << "the cut does not fall inside a picture's packet";
        const std::string expected = mp4 ? "The movie's file is cut short: it ends after " +
                                               std::to_string(begun) + " of its 10 frames."
                                         : "The movie's file is cut short: it ends after " +
                                               std::to_string(sent) + " of its " +
                                               std::to_string(movie.size()) + " bytes.";
        EXPECT_EQ(error, expected);
    }
}

// A body sent in chunks whose server closed the connection part-way, without the last chunk (curl's "transfer
// closed with outstanding read data remaining"): what came plays, as the same bytes play from a file, and its
// end is told by the bytes that came and that the server did not finish sending it, for a stream (MPEG-TS)
// and an MP4 whose index comes first alike, however many frames the index lists.
TEST(MovieRange, ABodyCutBeforeItsLastChunkIsToldByTheBytesThatCame)
{
    TemporaryFolder folder;
    for (const char* name : {"first.ts", "first.mp4"})
    {
        SCOPED_TRACE(name);
        const bool mp4 = std::string(name) == "first.mp4";
        const std::string movie =
            NoiseMovie(folder, "64x48", 1, mp4 ? "-movflags +faststart -f mp4" : "-f mpegts", name);
        ASSERT_FALSE(movie.empty());
        const size_t sent = movie.size() / 2;
        std::string fileError;
        const int fileFrames = FramesOfItsStart(folder, movie, sent, fileError);
        ASSERT_GT(fileFrames, 0) << fileError;
        LocalHTTPServer server;
        ASSERT_TRUE(server.IsListening());
        server.Serve("/movie", CutOff(movie, sent, true));
        std::string error;
        EXPECT_EQ(PlayToTheEnd(server.URL("/movie"), error), fileFrames);
        EXPECT_EQ(error, "The movie's file is cut short: it ends after " + std::to_string(sent) +
                             " bytes, before the server finished sending it.");
    }
}

// An MP4 whose index comes after its pictures (909 kB, within the bound a body is read whole to), cut
// half-way, before its index came: the open fails, told as the cut by its bytes, of the length announced or
// before the server finished a body sent in chunks, whatever the demuxer made of the bytes it was left with.
TEST(MovieRange, AMovieCutBeforeItsIndexIsToldAsCut)
{
    TemporaryFolder folder;
    const std::string movie = IndexLastMovie(folder, "320x240", 1);
    ASSERT_GT(movie.find("moov"), movie.size() / 2) << "the index does not come last";
    const size_t sent = movie.size() / 2;
    const std::string cut =
        "The movie could not be opened (its file is cut short: it ends after " + std::to_string(sent);
    for (const bool chunked : {false, true})
    {
        SCOPED_TRACE(chunked ? "in chunks" : "with its length");
        LocalHTTPServer server;
        ASSERT_TRUE(server.IsListening());
        server.Serve("/movie.mp4", CutOff(movie, sent, chunked));
        std::string error;
        EXPECT_EQ(PlayToTheEnd(server.URL("/movie.mp4"), error), -1);
        EXPECT_EQ(error, cut + (chunked ? " bytes, before the server finished sending it)."
                                        : " of its " + std::to_string(movie.size()) + " bytes)."));
    }
}
