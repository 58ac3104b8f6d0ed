#include "External/MovieDecoder/MovieConnection.h"

#include "External/MovieDecoder/FFmpegLibraries.h"
#include "Runtime/Web/CurlLibrary.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace
{
// The context's own buffer; libcurl hands over what one wait brought, the context takes it in pieces of this.
const int kBufferSize = 32768;
// How long one wait on the connection's sockets lasts before the interrupt is asked again.
const int kPollMilliseconds = 100;

// One transfer of the address from an offset on, pulled a wait at a time on the caller's thread.
struct Connection
{
    const FFmpegLibraries* ff = nullptr;
    const CurlLibrary* curl = nullptr;
    std::string url;
    std::string proxy;
    AVIOInterruptCB interrupt = {};
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    char errorText[CURL_ERROR_SIZE] = {};
    // What came and is not yet handed out, from held[heldAt] on.
    std::string held;
    size_t heldAt = 0;
    // The offset of the next byte handed out; the whole body's length (-1 when the server gives none).
    std::int64_t position = 0;
    std::int64_t length = -1;
    // The status of the response being read, and whether its head has come whole.
    int status = 0;
    bool headDone = false;
    // The server takes ranges (it says so, or answered one).
    bool ranges = false;
    // The address began over TLS, and an answer redirected it to a plain http address (not followed).
    bool secure = false;
    bool plainRedirect = false;
    bool finished = false;
    CURLcode result = CURLE_OK;

    ~Connection() { Stop(); }

    void Stop()
    {
        if (easy != nullptr)
        {
            curl->curl_multi_remove_handle(multi, easy);
            curl->curl_easy_cleanup(easy);
            easy = nullptr;
        }
        if (multi != nullptr)
        {
            curl->curl_multi_cleanup(multi);
            multi = nullptr;
        }
    }

    bool Start(std::int64_t offset);
    // Waits until bytes are held, the transfer has ended, or (when headEnough) the answer's head has come:
    // 0, or AVERROR_EXIT when the interrupt gave up the wait.
    int Pump(bool headEnough);
    void Describe(MovieConnectionFailure& failure) const;
};

size_t WriteBody(char* block, size_t, size_t count, void* userData)
{
    Connection& connection = *static_cast<Connection*>(userData);
    connection.headDone = true;
    connection.held.append(block, count);
    return count;
}

size_t HeaderLine(char* line, size_t, size_t count, void* userData)
{
    Connection& connection = *static_cast<Connection*>(userData);
    const std::string text(line, count);
    int status = 0;
    if (text.compare(0, 5, "HTTP/") == 0 && std::sscanf(text.c_str(), "HTTP/%*s %d", &status) == 1)
        connection.status = status;
    else if (StartsWithoutCase(text, "accept-ranges:") && text.find("bytes") != std::string::npos)
        connection.ranges = true;
    else if (StartsWithoutCase(text, "content-range:"))
        connection.ranges = true;
    else if (IsPlainRedirect(connection.secure, connection.status, text))
        connection.plainRedirect = true;
    // The blank line that ends a final answer's head (a redirect's leads on to the next answer).
    else if ((text == "\r\n" || text == "\n") && connection.status >= 200 && connection.status < 300)
        connection.headDone = true;
    return count;
}

bool Connection::Start(std::int64_t offset)
{
    Stop();
    held.clear();
    heldAt = 0;
    status = 0;
    headDone = false;
    plainRedirect = false;
    finished = false;
    result = CURLE_OK;
    errorText[0] = 0;
    multi = curl->curl_multi_init();
    easy = multi != nullptr ? curl->curl_easy_init() : nullptr;
    if (easy == nullptr)
        return false;
    secure = StartsWithoutCase(url, "https:");
    curl->curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl->curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
    curl->curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl->curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects as a download follows them: what began over TLS stays on it.
    SetRedirectRules(*curl, easy, secure);
    SetSecureConnectionRules(*curl, easy);
    // The proxy is the one the decoder chose by the downloads' rules (no_proxy among them): it is given
    // as it is, and none (empty) means none, whatever the environment says.
    curl->curl_easy_setopt(easy, CURLOPT_PROXY, proxy.c_str());
    curl->curl_easy_setopt(easy, CURLOPT_NOPROXY, "");
    curl->curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    // The address's credentials, and the proxy's, answer a challenge only.
    curl->curl_easy_setopt(easy, CURLOPT_HTTPAUTH, long(CURLAUTH_ANY));
    curl->curl_easy_setopt(easy, CURLOPT_PROXYAUTH, long(CURLAUTH_ANY));
    curl->curl_easy_setopt(easy, CURLOPT_FAILONERROR, 1L);
    curl->curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl->curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl->curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &HeaderLine);
    curl->curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    if (offset > 0)
        curl->curl_easy_setopt(easy, CURLOPT_RESUME_FROM_LARGE, curl_off_t(offset));
    return curl->curl_multi_add_handle(multi, easy) == CURLM_OK;
}

int Connection::Pump(bool headEnough)
{
    for (;;)
    {
        if (heldAt < held.size() || finished || (headEnough && headDone))
            return 0;
        if (interrupt.callback != nullptr && interrupt.callback(interrupt.opaque) != 0)
            return AVERROR_EXIT;
        int running = 0;
        if (curl->curl_multi_perform(multi, &running) != CURLM_OK)
        {
            finished = true;
            result = CURLE_FAILED_INIT;
            return 0;
        }
        int left = 0;
        while (const CURLMsg* message = curl->curl_multi_info_read(multi, &left))
            if (message->msg == CURLMSG_DONE && message->easy_handle == easy)
            {
                finished = true;
                result = message->data.result;
            }
        if (heldAt < held.size() || finished || (headEnough && headDone))
            return 0;
        curl->curl_multi_poll(multi, nullptr, 0, kPollMilliseconds, nullptr);
    }
}

void Connection::Describe(MovieConnectionFailure& failure) const
{
    // A redirect not followed is told as a download's is.
    if (plainRedirect)
    {
        failure.cause = "it " + PlainAddressRefusal();
        return;
    }
    // A refusal is told by its status, the server's or the proxy's (its tunnel's too), as a download's is.
    long code = 0;
    if (result == CURLE_HTTP_RETURNED_ERROR &&
        curl->curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code) == CURLE_OK && code >= 400)
    {
        failure.status = static_cast<int>(code);
        return;
    }
    code = 0;
    if (curl->curl_easy_getinfo(easy, CURLINFO_HTTP_CONNECTCODE, &code) == CURLE_OK && code >= 400)
    {
        failure.status = static_cast<int>(code);
        return;
    }
    const std::string text = errorText[0] != 0 ? errorText : curl->curl_easy_strerror(result);
    if (result == CURLE_PEER_FAILED_VERIFICATION)
    {
        // A chain the roots vouch for whose certificate is for another host: the transfer library checks
        // the host itself, after the chain, and names the host it checked.
        const char kOtherHost[] = "target host name '";
        const size_t named = text.find(kOtherHost);
        const size_t close =
            named != std::string::npos ? text.find('\'', named + sizeof(kOtherHost) - 1) : std::string::npos;
        if (close != std::string::npos)
            failure.cause =
                "the server's certificate is not for " +
                text.substr(named + sizeof(kOtherHost) - 1, close - named - sizeof(kOtherHost) + 1);
        else
            failure.cause = "the server's certificate failed its check against the system's roots";
        return;
    }
    failure.cause = OldTLSVersionCause(result, text);
    if (!failure.cause.empty())
        return;
    long osError = 0;
    if (result == CURLE_COULDNT_CONNECT &&
        curl->curl_easy_getinfo(easy, CURLINFO_OS_ERRNO, &osError) == CURLE_OK && osError != 0)
    {
        failure.cause = std::strerror(static_cast<int>(osError));
        return;
    }
    failure.cause = text;
}

int ReadBody(void* opaque, std::uint8_t* buffer, int size)
{
    Connection& connection = *static_cast<Connection*>(opaque);
    if (connection.heldAt == connection.held.size())
    {
        connection.held.clear();
        connection.heldAt = 0;
        if (connection.easy == nullptr)
            return AVERROR_EOF;
        const int waited = connection.Pump(false);
        if (waited < 0)
            return waited;
    }
    if (connection.heldAt < connection.held.size())
    {
        const size_t count = std::min(static_cast<size_t>(size), connection.held.size() - connection.heldAt);
        std::memcpy(buffer, connection.held.data() + connection.heldAt, count);
        connection.heldAt += count;
        connection.position += static_cast<std::int64_t>(count);
        return static_cast<int>(count);
    }
    return connection.result == CURLE_OK ? AVERROR_EOF : AVERROR(EIO);
}

std::int64_t SeekBody(void* opaque, std::int64_t offset, int whence)
{
    Connection& connection = *static_cast<Connection*>(opaque);
    whence &= ~AVSEEK_FORCE;
    if (whence == AVSEEK_SIZE)
        return connection.length >= 0 ? connection.length : AVERROR(ENOSYS);
    std::int64_t target = offset;
    if (whence == SEEK_CUR)
        target = connection.position + offset;
    else if (whence == SEEK_END)
    {
        if (connection.length < 0)
            return AVERROR(ENOSYS);
        target = connection.length + offset;
    }
    else if (whence != SEEK_SET)
        return AVERROR(EINVAL);
    if (target < 0)
        return AVERROR(EINVAL);
    if (target == connection.position)
        return target;
    // At the end there is nothing to ask for: a range there is refused.
    if (connection.length >= 0 && target >= connection.length)
    {
        connection.Stop();
        connection.held.clear();
        connection.heldAt = 0;
        connection.finished = true;
        connection.result = CURLE_OK;
        connection.position = target;
        return target;
    }
    // Anywhere else the body is asked for again from there (a server that takes no range refuses it).
    if (!connection.Start(target))
        return AVERROR(ENOMEM);
    const int waited = connection.Pump(true);
    if (waited < 0)
        return waited;
    if (connection.finished && connection.result != CURLE_OK)
        return AVERROR(EIO);
    connection.ranges = true;
    connection.position = target;
    return target;
}
} // namespace

int OpenMovieConnection(const FFmpegLibraries& ff, const std::string& url, const std::string& proxy,
                        const AVIOInterruptCB& interrupt, AVIOContext** io, MovieConnectionFailure& failure)
{
    *io = nullptr;
    std::string missing;
    const CurlLibrary* curl = GetCurlLibrary(missing);
    if (curl == nullptr)
    {
        failure.cause = missing;
        return AVERROR(ENOSYS);
    }
    auto connection = std::make_unique<Connection>();
    connection->ff = &ff;
    connection->curl = curl;
    connection->url = url;
    connection->proxy = proxy;
    connection->interrupt = interrupt;
    if (!connection->Start(0))
    {
        failure.cause = "out of memory";
        return AVERROR(ENOMEM);
    }
    const int waited = connection->Pump(true);
    if (waited < 0)
        return waited;
    if (connection->finished && connection->result != CURLE_OK)
    {
        connection->Describe(failure);
        return AVERROR(EIO);
    }
    curl_off_t length = -1;
    if (curl->curl_easy_getinfo(connection->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK &&
        length >= 0)
        connection->length = length;
    auto* buffer = static_cast<unsigned char*>(ff.av_malloc(kBufferSize));
    AVIOContext* context = buffer != nullptr ? ff.avio_alloc_context(buffer, kBufferSize, 0, connection.get(),
                                                                     &ReadBody, nullptr, &SeekBody)
                                             : nullptr;
    if (context == nullptr)
    {
        ff.av_freep(&buffer);
        failure.cause = "out of memory";
        return AVERROR(ENOMEM);
    }
    context->seekable = connection->ranges && connection->length >= 0 ? AVIO_SEEKABLE_NORMAL : 0;
    connection.release();
    *io = context;
    return 0;
}

bool IsMovieConnection(const AVIOContext* io)
{
    return io != nullptr && io->read_packet == &ReadBody;
}

void CloseMovieConnection(const FFmpegLibraries& ff, AVIOContext** io)
{
    if (*io == nullptr)
        return;
    delete static_cast<Connection*>((*io)->opaque);
    // The context's buffer may have been replaced by the context itself: it frees the one it holds.
    ff.av_freep(&(*io)->buffer);
    ff.avio_context_free(io);
}
