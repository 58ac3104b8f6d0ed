#include "Tests/Web/LocalHTTPServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <sstream>

namespace
{
bool SendAll(int connection, const char* data, size_t size)
{
    while (size > 0)
    {
        const ssize_t sent = send(connection, data, size, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        data += sent;
        size -= size_t(sent);
    }
    return true;
}

const char* ReasonOf(int status)
{
    switch (status)
    {
    case 200:
        return "OK";
    case 401:
        return "Unauthorized";
    case 404:
        return "Not Found";
    default:
        return "Status";
    }
}

std::string Base64(const std::string& text)
{
    static const char* kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < text.size(); i += 3)
    {
        const unsigned v =
            (unsigned char)text[i] << 16 | (unsigned char)text[i + 1] << 8 | (unsigned char)text[i + 2];
        out += {kDigits[v >> 18], kDigits[(v >> 12) & 63], kDigits[(v >> 6) & 63], kDigits[v & 63]};
    }
    if (i + 1 == text.size())
    {
        const unsigned v = (unsigned char)text[i] << 16;
        out += {kDigits[v >> 18], kDigits[(v >> 12) & 63], '=', '='};
    }
    else if (i + 2 == text.size())
    {
        const unsigned v = (unsigned char)text[i] << 16 | (unsigned char)text[i + 1] << 8;
        out += {kDigits[v >> 18], kDigits[(v >> 12) & 63], kDigits[(v >> 6) & 63], '='};
    }
    return out;
}
} // namespace

LocalHTTPServer::LocalHTTPServer()
{
    m_Listener = socket(AF_INET, SOCK_STREAM, 0);
    if (m_Listener < 0)
        return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    if (bind(m_Listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(m_Listener, 16) != 0 ||
        getsockname(m_Listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    {
        close(m_Listener);
        m_Listener = -1;
        return;
    }
    m_Port = ntohs(address.sin_port);
    m_Acceptor = std::thread([this] { AcceptLoop(); });
}

LocalHTTPServer::~LocalHTTPServer()
{
    m_Stopping = true;
    if (m_Acceptor.joinable())
        m_Acceptor.join();
    for (std::thread& connection : m_Connections)
        connection.join();
    if (m_Listener >= 0)
        close(m_Listener);
}

void LocalHTTPServer::Serve(const std::string& path, const HTTPReply& reply)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Replies[path] = reply;
}

std::string LocalHTTPServer::URL(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(m_Port) + path;
}

void LocalHTTPServer::AcceptLoop()
{
    while (!m_Stopping)
    {
        pollfd waiting{m_Listener, POLLIN, 0};
        if (poll(&waiting, 1, 50) <= 0)
            continue;
        const int connection = accept(m_Listener, nullptr, nullptr);
        if (connection < 0)
            continue;
        m_Connections.emplace_back([this, connection] { Answer(connection); });
    }
}

void LocalHTTPServer::Answer(int connection)
{
    std::string request;
    char buffer[4096];
    size_t headerEnd = std::string::npos;
    while (headerEnd == std::string::npos)
    {
        const ssize_t got = recv(connection, buffer, sizeof(buffer), 0);
        if (got <= 0)
        {
            close(connection);
            return;
        }
        request.append(buffer, size_t(got));
        headerEnd = request.find("\r\n\r\n");
    }
    size_t bodyLength = 0;
    const size_t lengthAt = request.find("Content-Length: ");
    if (lengthAt != std::string::npos && lengthAt < headerEnd)
        bodyLength = std::stoul(request.substr(lengthAt + 16));
    while (request.size() < headerEnd + 4 + bodyLength)
    {
        const ssize_t got = recv(connection, buffer, sizeof(buffer), 0);
        if (got <= 0)
            break;
        request.append(buffer, size_t(got));
    }
    const std::string requestBody = request.substr(std::min(request.size(), headerEnd + 4));

    std::istringstream line(request.substr(0, request.find("\r\n")));
    std::string method, path;
    line >> method >> path;
    HTTPReply reply;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        auto found = m_Replies.find(path);
        if (found != m_Replies.end())
            reply = found->second;
        else
            reply.status = 404;
    }
    std::string extraHeaders;
    if (!reply.basicCredentials.empty() &&
        request.find("Authorization: Basic " + Base64(reply.basicCredentials) + "\r\n") == std::string::npos)
    {
        reply = HTTPReply();
        reply.status = 401;
        extraHeaders = "WWW-Authenticate: Basic realm=\"tests\"\r\n";
    }
    if (reply.echoRequestBody)
        reply.body.assign(requestBody.begin(), requestBody.end());
    if (reply.status != 200 && reply.body.empty())
    {
        const std::string text = ReasonOf(reply.status);
        reply.body.assign(text.begin(), text.end());
    }

    const std::string head = "HTTP/1.0 " + std::to_string(reply.status) + " " + ReasonOf(reply.status) +
                             "\r\nContent-Length: " + std::to_string(reply.body.size()) + "\r\n" +
                             extraHeaders + "Connection: close\r\n\r\n";
    bool open = SendAll(connection, head.data(), head.size());
    const size_t limit =
        reply.stopAfter >= 0 ? std::min(reply.body.size(), size_t(reply.stopAfter)) : reply.body.size();
    for (size_t at = 0; open && at < limit && !m_Stopping; at += reply.pieceSize)
    {
        open = SendAll(connection, reinterpret_cast<const char*>(reply.body.data()) + at,
                       std::min(reply.pieceSize, limit - at));
        if (reply.pauseMilliseconds > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(reply.pauseMilliseconds));
    }
    shutdown(connection, SHUT_RDWR);
    close(connection);
}
