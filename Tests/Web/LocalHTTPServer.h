#pragma once
// A small HTTP/1.0 server on a free port of 127.0.0.1 for download tests: each path answers with a status,
// a body sent in pieces (optionally paced), and may stop before the body it announced is complete.
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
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
    /// When set, the connection closes after this many body bytes although the full length was announced.
    long stopAfter = -1;
    /// When set, the request must carry "Authorization: Basic <this>" or gets a 401 challenge.
    std::string basicCredentials;
    /// Echo the request body instead of body.
    bool echoRequestBody = false;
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

private:
    void AcceptLoop();
    void Answer(int connection);

    int m_Listener = -1;
    int m_Port = 0;
    std::atomic<bool> m_Stopping{false};
    std::mutex m_Mutex;
    std::map<std::string, HTTPReply> m_Replies;
    std::vector<std::thread> m_Connections;
    std::thread m_Acceptor;
};
