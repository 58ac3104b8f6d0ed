#include "Tests/Web/LocalHTTPServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace
{
// send may take only part of the data, so the loop moves on by what was taken until nothing is
// left. MSG_NOSIGNAL turns a write to a connection the peer has closed into an error return;
// without it SIGPIPE would end the whole test process.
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

// The text goes into the status line and also serves as the body of a non-200 reply that has none.
// A status not listed, 416 among them, gets the plain word "Status".
const char* ReasonOf(int status)
{
    switch (status)
    {
    case 200:
        return "OK";
    case 206:
        return "Partial Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 401:
        return "Unauthorized";
    case 404:
        return "Not Found";
    default:
        return "Status";
    }
}

// Takes three bytes as one 24-bit number and writes it as four 6-bit digits: "a:b" is 0x613A62,
// digits 24, 19, 41 and 34, so "YTpi".
std::string Base64(const std::string& text)
{
    static const char* kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < text.size(); i += 3)
    {
        // The casts matter where char is signed: a byte above 0x7F would widen to a negative
        // number, set the bits above the 24 used here and push v >> 18 past the end of the digit
        // table.
        const unsigned v =
            (unsigned char)text[i] << 16 | (unsigned char)text[i + 1] << 8 | (unsigned char)text[i + 2];
        out += {kDigits[v >> 18], kDigits[(v >> 12) & 63], kDigits[(v >> 6) & 63], kDigits[v & 63]};
    }
    // One byte left over fills two digits and two left over fill three; "=" pads the group to
    // four. "M" (0x4D) gives digits 19 and 16, so "TQ==".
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
// Collects six bits per digit and puts out a byte as soon as eight are there. The first character
// that is no digit ends the decoding, which is how "=" padding is handled: "TQ==" collects 12
// bits, 1232, and 1232 >> 4 is 77, "M"; the four bits left are dropped.
std::string Base64Decode(const std::string& text)
{
    std::string out;
    unsigned value = 0;
    int bits = 0;
    for (char c : text)
    {
        int digit = -1;
        if (c >= 'A' && c <= 'Z')
            digit = c - 'A';
        else if (c >= 'a' && c <= 'z')
            digit = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            digit = c - '0' + 52;
        else if (c == '+')
            digit = 62;
        else if (c == '/')
            digit = 63;
        else
            break;
        // Bytes already put out stay in the upper part of value and are shifted out of it in time;
        // the mask at the output keeps them from the result.
        value = value << 6 | unsigned(digit);
        bits += 6;
        if (bits >= 8)
        {
            bits -= 8;
            out += char((value >> bits) & 0xFF);
        }
    }
    return out;
}

// The value of a header of the request's head, matched without regard to case; empty when absent.
bool FindHeader(const std::string& head, const std::string& name, std::string& value)
{
    std::string lower = head;
    for (char& c : lower)
        c = char(std::tolower((unsigned char)c));
    // The line break in front makes the name match only at the start of a header line, not inside
    // another header's value or a longer name. The request line comes before the first line break
    // and so is not searched.
    std::string key = "\r\n" + name + ":";
    for (char& c : key)
        c = char(std::tolower((unsigned char)c));
    const size_t at = lower.find(key);
    if (at == std::string::npos)
        return false;
    size_t start = at + key.size();
    while (start < head.size() && head[start] == ' ')
        ++start;
    // Found in the lowered copy but cut from the original, so the value keeps its case. This works
    // because lowering changes no lengths and positions are the same in both.
    value = head.substr(start, head.find("\r\n", start) - start);
    return true;
}
} // namespace

// When a step fails, m_Listener stays or becomes -1 and no thread is started, so IsListening tells
// a test whether the server can be used.
LocalHTTPServer::LocalHTTPServer()
{
    m_Listener = socket(AF_INET, SOCK_STREAM, 0);
    if (m_Listener < 0)
        return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port, so servers of several tests can run side by side;
    // getsockname below reads back which one it was.
    address.sin_port = 0;
    // A small, fixed receive buffer (the connections inherit it): an upload the server reads slowly waits
    // for it instead of vanishing into a buffer that grows to many megabytes.
    const int receiveBuffer = 64 * 1024;
    setsockopt(m_Listener, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof(receiveBuffer));
    socklen_t length = sizeof(address);
    if (bind(m_Listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(m_Listener, 16) != 0 ||
        getsockname(m_Listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    {
        close(m_Listener);
        m_Listener = -1;
        return;
    }
    // The thread starts last, when the listener and the port are set, because AcceptLoop uses the
    // listener from its first step.
    m_Port = ntohs(address.sin_port);
    m_Acceptor = std::thread([this] { AcceptLoop(); });
}

// The order matters. The acceptor is joined first, so that no connection is added to m_Open or
// m_Connections while they are gone through; then the sockets are shut down, which wakes the
// threads still blocked on them; then those threads are joined.
LocalHTTPServer::~LocalHTTPServer()
{
    m_Stopping = true;
    if (m_Acceptor.joinable())
        m_Acceptor.join();
    // A client that never sends its request, or stops reading the body, would keep its thread in recv or
    // send; a shut-down socket returns from either at once.
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        for (int connection : m_Open)
            shutdown(connection, SHUT_RDWR);
    }
    // The mutex is free again here: each thread takes it in Close on its way out, and joining
    // while holding it would deadlock.
    for (std::thread& connection : m_Connections)
        connection.join();
    if (m_Listener >= 0)
        close(m_Listener);
}

// Replaces an earlier reply for the path. Answer works on its own copy, so a request whose reply
// was already looked up is still answered in the old way.
void LocalHTTPServer::Serve(const std::string& path, const HTTPReply& reply)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Replies[path] = reply;
}

std::string LocalHTTPServer::URL(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(m_Port) + path;
}

// Returns a copy, which connection threads cannot change while the test looks at it. A path not
// yet asked for gives an empty list.
std::vector<HTTPRequestSeen> LocalHTTPServer::RequestsTo(const std::string& path)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Requests[path];
}

size_t LocalHTTPServer::BodyBytesReadFrom(const std::string& path)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_BodyBytesRead[path];
}

// accept alone would block with no way to see the stop flag; polling for 50 ms at a time bounds
// how long the destructor waits for this thread.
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
        {
            // The socket is entered before its thread exists, so the erase in Close cannot come
            // first and the destructor can find it. m_Connections needs no lock: this thread alone
            // adds to it, and the destructor reads it after the join.
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Open.insert(connection);
        }
        m_Connections.emplace_back([this, connection] { Answer(connection); });
    }
}

// Runs on the connection's own thread: reads the head, records the request, reads the body,
// settles the reply, then sends it. The ways out go through Close, either directly or at the end
// of Hold, so the socket is closed once.
void LocalHTTPServer::Answer(int connection)
{
    std::string request;
    std::vector<char> bufferSpace(64 * 1024);
    char* buffer = bufferSpace.data();
    size_t headerEnd = std::string::npos;
    // The head may come in several pieces, and the last of them may already hold the start of the
    // body; everything is kept in request until the blank line is found.
    while (headerEnd == std::string::npos)
    {
        const ssize_t got = recv(connection, buffer, bufferSpace.size(), 0);
        if (got <= 0)
        {
            Close(connection);
            return;
        }
        request.append(buffer, size_t(got));
        headerEnd = request.find("\r\n\r\n");
    }
    // The two extra characters keep the line break after the last header, where FindHeader looks
    // for the end of that header's value.
    const std::string head = request.substr(0, headerEnd + 2);
    std::istringstream line(request.substr(0, request.find("\r\n")));
    std::string method, path;
    line >> method >> path;
    HTTPReply reply;
    {
        // The reply is copied under the lock, and the changes below (the 401, the echo, the range)
        // touch only that copy, so the next request finds the registered reply as it was.
        std::lock_guard<std::mutex> lock(m_Mutex);
        auto found = m_Replies.find(path);
        if (found != m_Replies.end())
            reply = found->second;
        else
            reply.status = 404;
        HTTPRequestSeen seen;
        std::string authorization;
        if (FindHeader(head, "Authorization", authorization))
        {
            seen.sentCredentials = true;
            if (authorization.compare(0, 6, "Basic ") == 0)
                seen.credentials = Base64Decode(authorization.substr(6));
        }
        FindHeader(head, "Accept-Encoding", seen.acceptEncoding);
        FindHeader(head, "Range", seen.range);
        m_Requests[path].push_back(seen);
    }

    size_t bodyLength = 0;
    std::string length;
    if (FindHeader(head, "Content-Length", length))
        bodyLength = std::stoul(length);
    std::string expect;
    // A client that asks this may hold its body back until the interim answer comes, so it has to
    // go out before the body is waited for.
    if (FindHeader(head, "Expect", expect) && expect == "100-continue")
    {
        const std::string interim = "HTTP/1.1 100 Continue\r\n\r\n";
        SendAll(connection, interim.data(), interim.size());
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Requests[path].back().continued = true;
    }
    // Body bytes that arrived together with the head count towards bodyLength; waiting for them
    // again would block.
    std::string requestBody = request.substr(std::min(request.size(), headerEnd + 4));
    while (requestBody.size() < bodyLength && !m_Stopping)
    {
        // The smallest of the three bounds keeps a read within the buffer, the reply's pace and
        // the body. With readPieceSize 1000 and 2500 bytes to come, the reads ask for at most
        // 1000, 1000 and 500.
        const size_t want =
            std::min({bufferSpace.size(), reply.readPieceSize, bodyLength - requestBody.size()});
        const ssize_t got = recv(connection, buffer, want, 0);
        if (got <= 0)
            break;
        requestBody.append(buffer, size_t(got));
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_BodyBytesRead[path] = requestBody.size();
        }
        if (reply.readPauseMilliseconds > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(reply.readPauseMilliseconds));
    }

    if (reply.neverAnswer)
    {
        Hold(connection);
        return;
    }

    std::string extraHeaders;
    // The whole reply is replaced, so a challenge takes over none of its pacing, chunks, headers
    // or ranges. The expected credentials are encoded and compared in that form.
    if (!reply.basicCredentials.empty() &&
        request.find("Authorization: Basic " + Base64(reply.basicCredentials) + "\r\n") == std::string::npos)
    {
        reply = HTTPReply();
        reply.status = 401;
        extraHeaders = "WWW-Authenticate: Basic realm=\"tests\"\r\n";
    }
    // Stands after the credentials check: a 401 has a fresh reply with echoRequestBody false and
    // so keeps its own text.
    if (reply.echoRequestBody)
        reply.body.assign(requestBody.begin(), requestBody.end());
    if (reply.status != 200 && reply.body.empty())
    {
        const std::string text = ReasonOf(reply.status);
        reply.body.assign(text.begin(), text.end());
    }

    std::string range;
    // A range cuts a 200 reply only; errors, redirects and the 401 go out whole.
    if (reply.ranges != HTTPReply::Ranges::Ignored && reply.status == 200)
    {
        extraHeaders += "Accept-Ranges: bytes\r\n";
        if (FindHeader(head, "Range", range) && range.compare(0, 6, "bytes=") == 0)
        {
            const size_t size = reply.body.size();
            // stoul stops at the dash, so "100-" gives 100 and an end after the dash is not looked
            // at. For a body of 1000 bytes the first 100 are erased and the header says "bytes
            // 100-999/1000".
            const size_t from =
                reply.ranges == HTTPReply::Ranges::Taken ? std::stoul(range.substr(6)) : size_t(0);
            // An empty body comes here too, even for byte 0, so size - 1 below cannot wrap around.
            if (from >= size)
            {
                reply.status = 416;
                reply.body.clear();
                extraHeaders += "Content-Range: bytes */" + std::to_string(size) + "\r\n";
            }
            else
            {
                reply.status = 206;
                reply.body.erase(reply.body.begin(), reply.body.begin() + std::ptrdiff_t(from));
                extraHeaders += "Content-Range: bytes " + std::to_string(from) + "-" +
                                std::to_string(size - 1) + "/" + std::to_string(size) + "\r\n";
            }
        }
    }
    for (const std::string& header : reply.headers)
        extraHeaders += header + "\r\n";
    // Chunks belong to HTTP/1.1, so a chunked reply changes the version. Content-Length is taken
    // after the range cut but before stopAfter, so a reply that stops early has announced more
    // than it sends.
    const std::string answer =
        std::string(reply.chunked ? "HTTP/1.1 " : "HTTP/1.0 ") + std::to_string(reply.status) + " " +
        ReasonOf(reply.status) + "\r\n" +
        (reply.chunked ? std::string("Transfer-Encoding: chunked\r\n")
                       : "Content-Length: " + std::to_string(reply.body.size()) + "\r\n") +
        extraHeaders + "Connection: close\r\n\r\n";
    bool open = true;
    if (reply.headPauseMilliseconds > 0)
        for (size_t at = 0; open && at < answer.size() && !m_Stopping; ++at)
        {
            open = SendAll(connection, answer.data() + at, 1);
            Pause(reply.headPauseMilliseconds);
        }
    else
        open = SendAll(connection, answer.data(), answer.size());
    // A stopAfter of 0 sends the head alone, a negative one the whole body, and one beyond the
    // body's end is cut down to it.
    const size_t limit =
        reply.stopAfter >= 0 ? std::min(reply.body.size(), size_t(reply.stopAfter)) : reply.body.size();
    // With pieceSize 100 and a limit of 250 the pieces are 100, 100 and 50 bytes. In a chunked
    // reply each is framed by its size in hexadecimal, "64" for 100, and a line break after the
    // data.
    for (size_t at = 0; open && at < limit && !m_Stopping; at += reply.pieceSize)
    {
        const size_t piece = std::min(reply.pieceSize, limit - at);
        if (reply.chunked)
        {
            char size[32];
            std::snprintf(size, sizeof(size), "%zx\r\n", piece);
            open = SendAll(connection, size, std::strlen(size));
        }
        open = open && SendAll(connection, reinterpret_cast<const char*>(reply.body.data()) + at, piece);
        if (reply.chunked)
            open = open && SendAll(connection, "\r\n", 2);
        Pause(reply.pauseMilliseconds);
    }
    // The closing zero chunk goes out only after the whole body, so a client can tell a chunked
    // reply cut by stopAfter from a complete one.
    if (open && reply.chunked && limit == reply.body.size())
        open = SendAll(connection, "0\r\n\r\n", 5);
    if (open && reply.stopAfter >= 0 && reply.holdAfterStop)
    {
        Hold(connection);
        return;
    }
    Close(connection);
}

void LocalHTTPServer::Hold(int connection)
{
    // Whatever the client still sends is read and dropped; its close, or the destructor's shutdown, ends
    // the wait.
    std::vector<char> buffer(4096);
    // The timeout brings the loop back to m_Stopping every 50 ms while the client is silent.
    while (!m_Stopping)
    {
        pollfd waiting{connection, POLLIN, 0};
        if (poll(&waiting, 1, 50) <= 0)
            continue;
        if (recv(connection, buffer.data(), buffer.size(), 0) <= 0)
            break;
    }
    Close(connection);
}

// Closing and erasing happen under one lock. The system may give the number of a closed socket to
// the next connection: the destructor must not shut down a number already closed, and AcceptLoop's
// insert of a reused one has to come after this erase.
void LocalHTTPServer::Close(int connection)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    shutdown(connection, SHUT_RDWR);
    close(connection);
    m_Open.erase(connection);
}

// Sleeps in slices of at most 50 ms so that a long pause does not hold up the destructor; zero
// returns at once.
void LocalHTTPServer::Pause(int milliseconds)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!m_Stopping && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
            until - std::chrono::steady_clock::now(), std::chrono::milliseconds(50)));
}
