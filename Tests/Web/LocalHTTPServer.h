#pragma once
// A small HTTP/1.0 server on a free port of 127.0.0.1 for download tests: each path answers with a status,
// a body sent in pieces (optionally paced), and may stop before the body it announced is complete, closing
// the connection or holding it open without a word more, or never answer at all. Like a
// standard server it answers "Expect: 100-continue" with an interim "100 Continue" before reading the body,
// and it keeps what each request carried for the test to look at.
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

struct HTTPReply
{
    int status = 200;
    std::vector<unsigned char> body;
    /// Bytes per write, and the pause after each write.
    size_t pieceSize = 1 << 16;
    int pauseMilliseconds = 0;
    /// When set, the status line and headers go a byte at a time with this pause after each.
    int headPauseMilliseconds = 0;
    /// When set, the connection closes after this many body bytes although the full length was announced.
    long stopAfter = -1;
    /// With stopAfter: the connection stays open instead, sending nothing more, until the client closes it or
    /// the server is destroyed (a server that stalls).
    bool holdAfterStop = false;
    /// The request is read and never answered; the connection stays open as with holdAfterStop.
    bool neverAnswer = false;
    /// When set, the request must carry "Authorization: Basic <this>" or gets a 401 challenge.
    std::string basicCredentials;
    /// Echo the request body instead of body.
    bool echoRequestBody = false;
    /// Header lines sent after the server's own, each "Name: value" ("Location: ..." for a redirect).
    std::vector<std::string> headers;
    /// The body goes as HTTP/1.1 chunks of pieceSize, with no length announced.
    bool chunked = false;
    /// How a request asking "Range: bytes=N-" is answered: as one for the whole body (a server that takes no
    /// ranges), with the body from N (206, "Content-Range"), or with 206 and the body from byte 0 whatever N
    /// was (a server that lies). The last two say "Accept-Ranges: bytes" in every answer.
    enum class Ranges
    {
        Ignored,
        Taken,
        FromStart
    };
    Ranges ranges = Ranges::Ignored;
    /// The request body is read this many bytes at a time, with this pause after each read.
    size_t readPieceSize = 1 << 16;
    int readPauseMilliseconds = 0;
};

/// What one request to a path carried.
struct HTTPRequestSeen
{
    /// The decoded "user:password" of its Basic credentials; empty when it sent none.
    std::string credentials;
    bool sentCredentials = false;
    /// It asked "Expect: 100-continue" and was answered "100 Continue" before its body was read.
    bool continued = false;
    /// Its "Accept-Encoding" header; empty when it sent none.
    std::string acceptEncoding;
    /// Its "Range" header ("bytes=100-"); empty when it sent none.
    std::string range;
};

class LocalHTTPServer
{
public:
    LocalHTTPServer();
    ~LocalHTTPServer();

    void Serve(const std::string& path, const HTTPReply& reply);
    std::string URL(const std::string& path) const;
    int GetPort() const { return m_Port; }
    bool IsListening() const { return m_Listener >= 0; }
    /// The requests to path so far, in the order they arrived.
    std::vector<HTTPRequestSeen> RequestsTo(const std::string& path);
    /// Body bytes read so far from the requests to path.
    size_t BodyBytesReadFrom(const std::string& path);

private:
    void AcceptLoop();
    void Answer(int connection);
    void Hold(int connection);
    void Close(int connection);
    /// Sleeps, or less when the server stops.
    void Pause(int milliseconds);

    int m_Listener = -1;
    int m_Port = 0;
    std::atomic<bool> m_Stopping{false};
    std::mutex m_Mutex;
    std::map<std::string, HTTPReply> m_Replies;
    std::map<std::string, std::vector<HTTPRequestSeen>> m_Requests;
    std::map<std::string, size_t> m_BodyBytesRead;
    std::vector<std::thread> m_Connections;
    /// The connections not yet closed, shut down by the destructor so that no thread waits on one for ever.
    std::set<int> m_Open;
    std::thread m_Acceptor;
};
