#include "External/MovieDecoder/MovieConnection.h"

#include "External/MovieDecoder/FFmpegLibraries.h"
#include "Runtime/Utilities/WebAddress.h"
#include "Runtime/Web/CurlLibrary.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace
{
// The context's own buffer; libcurl hands over what one wait brought, the context takes it in pieces of this.
const int kBufferSize = 32768;
// How long one wait on the connection's sockets lasts before the interrupt is asked again.
const int kPollMilliseconds = 100;
// The largest body read whole into memory when a seek needs a range its server does not give.
const std::int64_t kWholeBodyBound = kMovieWholeBodyBound;
const char kNoRanges[] = "the server does not take the ranges this movie needs";
const char kWrongRange[] = "the server answered a range with the wrong bytes";
// What a playlist's text begins with.
const char kPlaylistTag[] = "#EXTM3U";
const size_t kPlaylistTagLength = sizeof(kPlaylistTag) - 1;

// Writes the scheme of each address a playlist gives (a line of its own, or a tag's URI="...") in lower case:
// FFmpeg's playlist reader takes an http or https address only so, and refuses "HTTPS://host/part.ts" before
// it is opened. The text keeps its length, so offsets into the body hold.
void LowerPlaylistSchemes(std::string& text, size_t from)
{
    auto lower = [&text](size_t at)
    {
        const std::string_view head(text.data() + at, std::min<size_t>(text.size() - at, 8));
        if (WebAddressScheme(head) == WebScheme::None)
            return;
        const std::string lowered = WithLowerCaseScheme(head);
        text.replace(at, lowered.size(), lowered);
    };
    const char kURI[] = "URI=\"";
    for (size_t at = from; at < text.size();)
    {
        const size_t newline = text.find('\n', at);
        const size_t end = newline == std::string::npos ? text.size() : newline;
        lower(at);
        const std::string_view line(text.data() + at, end - at);
        for (size_t uri = line.find(kURI); uri != std::string_view::npos; uri = line.find(kURI, uri + 1))
            lower(at + uri + sizeof(kURI) - 1);
        at = end + 1;
    }
}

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
    // Where the answer's "Content-Range" says its bytes begin (-1: it gave none).
    std::int64_t rangeStart = -1;
    bool finished = false;
    CURLcode result = CURLE_OK;
    // The offset the transfer's next byte of body is at; a transfer that ended before its body did, short of
    // the length its server announced or before the last chunk of one sent in chunks (what came is the
    // movie).
    std::int64_t reached = 0;
    bool cutShort = false;
    // The body's start has been looked at for a playlist's tag (a transfer from offset 0 has not yet).
    bool startLooked = false;
    // The body read whole (a seek its server gave no range for), handed out from here once fromWhole; and
    // the bytes that came without being handed out, which are progress all the same.
    std::string whole;
    bool fromWhole = false;
    std::int64_t passedOver = 0;
    // Why a seek failed, kept for the open or read it fails to tell.
    bool seekFailed = false;
    MovieConnectionFailure seekFailure;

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
    // Waits until this many bytes are held (one by default), the transfer has ended, or (when headEnough) the
    // answer's head has come: 0, or AVERROR_EXIT when the interrupt gave up the wait.
    int Pump(bool headEnough, size_t bytes = 1);
    // Before the first byte of a body from its start is handed out: a playlist is held whole (within
    // kWholeBodyBound) and its addresses' schemes written in lower case. 0, or AVERROR_EXIT.
    int LookAtStart();
    void Describe(MovieConnectionFailure& failure) const;
    // Whether the answer now coming holds the body from offset on.
    bool AnswersFrom(std::int64_t offset) const;
    // Takes the body whole, from a request without a range, while it stays within kWholeBodyBound: 0, a
    // failure told in seekFailure (AVERROR(EIO)), or AVERROR_EXIT when the interrupt gave up the wait.
    int ReadWhole(const char* cause);
    int SeekFailed(const std::string& cause);
};

size_t WriteBody(char* block, size_t, size_t count, void* userData)
{
    Connection& connection = *static_cast<Connection*>(userData);
    connection.headDone = true;
    connection.held.append(block, count);
    connection.reached += static_cast<std::int64_t>(count);
    return count;
}

size_t HeaderLine(char* line, size_t, size_t count, void* userData)
{
    Connection& connection = *static_cast<Connection*>(userData);
    const std::string text(line, count);
    int status = 0;
    if (text.compare(0, 5, "HTTP/") == 0 && std::sscanf(text.c_str(), "HTTP/%*s %d", &status) == 1)
    {
        connection.status = status;
        // A redirect's range is not the final answer's.
        connection.rangeStart = -1;
    }
    else if (StartsWithoutCase(text, "accept-ranges:") && text.find("bytes") != std::string::npos)
        connection.ranges = true;
    else if (StartsWithoutCase(text, "content-range:"))
    {
        connection.ranges = true;
        // "Content-Range: bytes 100-999/1000" (a "*/1000" gives no start).
        const size_t digit = text.find_first_of("0123456789*", 14);
        long long start = -1;
        if (digit != std::string::npos && text[digit] != '*' &&
            std::sscanf(text.c_str() + digit, "%lld", &start) == 1)
            connection.rangeStart = start;
    }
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
    rangeStart = -1;
    reached = offset;
    startLooked = offset != 0;
    headDone = false;
    plainRedirect = false;
    finished = false;
    result = CURLE_OK;
    errorText[0] = 0;
    multi = curl->curl_multi_init();
    easy = multi != nullptr ? curl->curl_easy_init() : nullptr;
    if (easy == nullptr)
        return false;
    secure = WebAddressScheme(url) == WebScheme::Https;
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

int Connection::Pump(bool headEnough, size_t bytes)
{
    for (;;)
    {
        if (held.size() - heldAt >= bytes || finished || (headEnough && headDone))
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
                cutShort = cutShort || result == CURLE_PARTIAL_FILE;
            }
        if (held.size() - heldAt >= bytes || finished || (headEnough && headDone))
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

int Connection::LookAtStart()
{
    startLooked = true;
    int waited = Pump(false, kPlaylistTagLength);
    if (waited < 0 || held.compare(heldAt, kPlaylistTagLength, kPlaylistTag) != 0)
        return waited;
    // The playlist's reader reads it whole before it opens anything it names: holding it costs no time.
    if ((waited = Pump(false, static_cast<size_t>(kWholeBodyBound) + 1)) < 0)
        return waited;
    LowerPlaylistSchemes(held, heldAt);
    return 0;
}

bool Connection::AnswersFrom(std::int64_t offset) const
{
    if (finished && result != CURLE_OK && held.empty())
        return false;
    if (status < 200 || status >= 300)
        return false;
    if (status == 206)
        return rangeStart == offset;
    // A whole body is the bytes from the start alone.
    return offset == 0;
}

int Connection::SeekFailed(const std::string& cause)
{
    Stop();
    whole.clear();
    whole.shrink_to_fit();
    seekFailed = true;
    seekFailure = MovieConnectionFailure();
    seekFailure.cause = cause;
    return AVERROR(EIO);
}

int Connection::ReadWhole(const char* cause)
{
    // A server that announced a length past the bound is not asked again.
    if (length > kWholeBodyBound)
        return SeekFailed(cause);
    if (!Start(0))
        return AVERROR(ENOMEM);
    whole.clear();
    for (;;)
    {
        const int waited = Pump(false);
        if (waited < 0)
        {
            // Given up: nothing more is read, from the body or from what came of it.
            Stop();
            whole.clear();
            whole.shrink_to_fit();
            return waited;
        }
        if (heldAt < held.size())
        {
            whole.append(held, heldAt, std::string::npos);
            passedOver += static_cast<std::int64_t>(held.size() - heldAt);
            held.clear();
            heldAt = 0;
            if (static_cast<std::int64_t>(whole.size()) > kWholeBodyBound)
                return SeekFailed(cause);
        }
        if (!finished)
            continue;
        // Its answer must be the body from the start, and end as a body does (cut short: what came).
        const bool fromStart = status == 200 || (status == 206 && rangeStart == 0);
        if ((result != CURLE_OK && result != CURLE_PARTIAL_FILE) || !fromStart)
        {
            MovieConnectionFailure failure;
            if (result != CURLE_OK)
                Describe(failure);
            else
                failure.cause = cause;
            SeekFailed(failure.cause);
            seekFailure = failure;
            return AVERROR(EIO);
        }
        Stop();
        fromWhole = true;
        if (whole.compare(0, kPlaylistTagLength, kPlaylistTag) == 0)
            LowerPlaylistSchemes(whole, 0);
        if (!cutShort)
            length = static_cast<std::int64_t>(whole.size());
        return 0;
    }
}

int ReadBody(void* opaque, std::uint8_t* buffer, int size)
{
    Connection& connection = *static_cast<Connection*>(opaque);
    if (connection.fromWhole)
    {
        const std::int64_t left = static_cast<std::int64_t>(connection.whole.size()) - connection.position;
        if (left <= 0)
            return AVERROR_EOF;
        const int count = static_cast<int>(std::min<std::int64_t>(size, left));
        std::memcpy(buffer, connection.whole.data() + connection.position, static_cast<size_t>(count));
        connection.position += count;
        return count;
    }
    if (!connection.startLooked && connection.easy != nullptr)
    {
        const int looked = connection.LookAtStart();
        if (looked < 0)
            return looked;
    }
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
    // A body cut short of its length ends where it was cut, as a file cut there does.
    return connection.result == CURLE_OK || connection.result == CURLE_PARTIAL_FILE ? AVERROR_EOF
                                                                                    : AVERROR(EIO);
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
    // A seek that gets through lets go of an earlier one's failure, which the demuxer got over.
    if (target == connection.position || connection.fromWhole)
    {
        connection.seekFailed = false;
        connection.position = target;
        return target;
    }
    // At the end there is nothing to ask for: a range there is refused.
    if (connection.length >= 0 && target >= connection.length)
    {
        connection.Stop();
        connection.held.clear();
        connection.heldAt = 0;
        connection.finished = true;
        connection.result = CURLE_OK;
        connection.seekFailed = false;
        connection.position = target;
        return target;
    }
    // Anywhere else the body is asked for again from there. A server that gives no range (it answers with
    // the whole body, or with bytes from elsewhere) has the body taken whole, when it is small enough.
    if (!connection.Start(target))
        return AVERROR(ENOMEM);
    int waited = connection.Pump(true);
    if (waited < 0)
        return waited;
    if (!connection.AnswersFrom(target))
    {
        const bool wrong = connection.rangeStart >= 0 && connection.rangeStart != target;
        if (connection.finished && connection.result != CURLE_OK && connection.result != CURLE_RANGE_ERROR)
        {
            connection.seekFailed = true;
            connection.Describe(connection.seekFailure);
            return AVERROR(EIO);
        }
        if ((waited = connection.ReadWhole(wrong ? kWrongRange : kNoRanges)) < 0)
            return waited;
    }
    else
        connection.ranges = true;
    connection.seekFailed = false;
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
    // A transfer that failed once some of its body had come (cut short of its length) hands that out first.
    if (connection->finished && connection->result != CURLE_OK && connection->held.empty())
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

bool GetMovieSeekFailure(const AVIOContext* io, MovieConnectionFailure& failure)
{
    if (!IsMovieConnection(io))
        return false;
    const Connection& connection = *static_cast<const Connection*>(io->opaque);
    if (!connection.seekFailed)
        return false;
    failure = connection.seekFailure;
    return true;
}

bool IsMovieBodyCutShort(const AVIOContext* io, std::int64_t& came, std::int64_t& announced)
{
    if (!IsMovieConnection(io))
        return false;
    const Connection& connection = *static_cast<const Connection*>(io->opaque);
    if (!connection.cutShort)
        return false;
    came = connection.reached;
    announced = connection.length;
    return announced < 0 || came < announced;
}

std::int64_t MovieConnectionProgress(const AVIOContext* io)
{
    if (!IsMovieConnection(io))
        return io->bytes_read;
    const Connection& connection = *static_cast<const Connection*>(io->opaque);
    return io->bytes_read + connection.passedOver +
           static_cast<std::int64_t>(connection.held.size() - connection.heldAt);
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
