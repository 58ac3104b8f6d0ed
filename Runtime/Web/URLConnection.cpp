#include "Runtime/Web/URLConnection.h"

#include "Runtime/Serialize/ZelvoWebStream.h"
#include "Runtime/Web/CurlLibrary.h"
#include "Runtime/Web/WWW.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
const char* const kAbortedError = "The download was aborted.";

struct Transfer
{
    const CurlLibrary* curl;
    ConnectionDelegate* delegate;
    CURL* handle;
    bool responseSeen = false;
    /// The response names a content coding, which the library undoes: its blocks are no longer the body as
    /// sent, whose length the response gave.
    bool contentCoded = false;
    /// The download began over TLS: it follows redirects over TLS only.
    bool secure = false;
    int status = 0;
    /// A redirect of the secure download pointed to a plain address.
    bool downgradeRefused = false;
};

void SeeResponse(Transfer& transfer)
{
    if (transfer.responseSeen)
        return;
    transfer.responseSeen = true;
    curl_off_t length = -1;
    if (transfer.curl->curl_easy_getinfo(transfer.handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) !=
        CURLE_OK)
        length = -1;
    transfer.delegate->ResponseReceived(length);
}

size_t WriteBlock(char* block, size_t, size_t count, void* userData)
{
    Transfer& transfer = *static_cast<Transfer*>(userData);
    SeeResponse(transfer);
    if (count > 0xFFFFFFFFu - transfer.delegate->size.load())
        return 0;
    SInt64 bodyBytes = -1;
    curl_off_t received = 0;
    if (transfer.contentCoded &&
        transfer.curl->curl_easy_getinfo(transfer.handle, CURLINFO_SIZE_DOWNLOAD_T, &received) == CURLE_OK)
        bodyBytes = received;
    return transfer.delegate->DataReceived(reinterpret_cast<const UInt8*>(block), UInt32(count), bodyBytes)
               ? count
               : 0;
}

// The value of a header line, without the spaces around it.
std::string HeaderValue(const std::string& line)
{
    const size_t start = line.find_first_not_of(" \t", line.find(':') + 1);
    if (start == std::string::npos)
        return std::string();
    const size_t end = line.find_last_not_of(" \t\r\n");
    return line.substr(start, end + 1 - start);
}

size_t HeaderLine(char* line, size_t, size_t count, void* userData)
{
    // The status line of the response: its body (if any) is sent. An interim answer ("100 Continue" to a
    // large body's "Expect: 100-continue") only lets the body go; the response is still to come.
    Transfer& transfer = *static_cast<Transfer*>(userData);
    int status = 0;
    const std::string text(line, count);
    if (text.compare(0, 5, "HTTP/") == 0 && std::sscanf(text.c_str(), "HTTP/%*s %d", &status) == 1)
    {
        // Each response of a redirect chain brings its own headers.
        transfer.contentCoded = false;
        transfer.status = status;
        if (status >= 200)
            transfer.delegate->uploadFinished = true;
    }
    else if (StartsWithoutCase(text, "content-encoding:") && !HeaderValue(text).empty() &&
             !StartsWithoutCase(HeaderValue(text), "identity"))
        transfer.contentCoded = true;
    else if (IsPlainRedirect(transfer.secure, transfer.status, text))
        transfer.downgradeRefused = true;
    return count;
}

int Progress(void* userData, curl_off_t, curl_off_t, curl_off_t uploadTotal, curl_off_t uploaded)
{
    ConnectionDelegate& delegate = *static_cast<Transfer*>(userData)->delegate;
    if (uploadTotal > 0)
        delegate.uploadFraction = double(uploaded) / double(uploadTotal);
    // A stalled connection sends no block: stop it here as well.
    return delegate.aborted ? 1 : 0;
}
} // namespace

void ConnectionDelegate::ParseUserAndPassword(const char* address)
{
    // Only the address's own user part ("user:password@" before the host) is a credential: host, port and
    // path are no secret to answer a challenge with. Without one, none is sent.
    std::memset(user, 0, sizeof(user));
    std::memset(passwd, 0, sizeof(passwd));
    if (address == nullptr)
        return;
    const char* scheme = std::strstr(address, "://");
    const std::string rest = scheme != nullptr ? scheme + 3 : address;
    const std::string authority = rest.substr(0, rest.find_first_of("/?#"));
    const size_t at = authority.rfind('@');
    if (at == std::string::npos)
        return;
    const std::string userInfo = authority.substr(0, at);
    const size_t colon = userInfo.find(':');
    const std::string name = userInfo.substr(0, colon);
    const std::string password = colon != std::string::npos ? userInfo.substr(colon + 1) : std::string();
    std::memcpy(user, name.data(), std::min(name.size(), sizeof(user) - 1));
    std::memcpy(passwd, password.data(), std::min(password.size(), sizeof(passwd) - 1));
}

void ConnectionDelegate::ResponseReceived(SInt64 expectedLength)
{
    estimated_size = UInt32(expectedLength);
    uploadFinished = true;
}

bool ConnectionDelegate::DataReceived(const UInt8* block, UInt32 n, SInt64 bodyBytes)
{
    if (block == nullptr)
        return true;
    www->LockBuffer();
    const UInt32 held = size;
    if (alloc_size < held + n)
    {
        alloc_size = n + 2 * alloc_size;
        data.reserve(alloc_size);
    }
    data.insert(data.end(), block, block + n);
    size = held + n;
    bodyReceived = bodyBytes >= 0 ? UInt32(std::min<SInt64>(bodyBytes, 0xFFFFFFFF)) : held + n;
    eta = EstimateDownloadTimeLeft(int(bodyReceived.load()), int(estimated_size), startTime);
    www->UnlockBuffer();
    FeedDownloadToWebStream(*www, false);
    return !aborted;
}

void ConnectionDelegate::LoadingFinished()
{
    FeedDownloadToWebStream(*www, true);
    finished = true;
}

void ConnectionDelegate::FailedWithError(const std::string& description)
{
    www->LockBuffer();
    error = description;
    www->UnlockBuffer();
    finished = true;
}

void RunURLConnection(ConnectionDelegate& delegate, const std::string& url,
                      const std::vector<UInt8>& postData)
{
    // Opened by the first download: a player that never downloads never maps it.
    std::string missing;
    const CurlLibrary* library = GetCurlLibrary(missing);
    if (library == nullptr)
    {
        delegate.FailedWithError(missing);
        return;
    }
    // Stopped while the library was being opened.
    if (delegate.aborted)
    {
        delegate.FailedWithError(kAbortedError);
        return;
    }
    const CurlLibrary& curl = *library;
    CURL* handle = curl.curl_easy_init();
    if (handle == nullptr)
    {
        delegate.FailedWithError("Could not start the URL connection.");
        return;
    }
    Transfer transfer{&curl, &delegate, handle};
    transfer.secure = StartsWithoutCase(url, "https:");
    char errorText[CURL_ERROR_SIZE] = {};
    curl.curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl.curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorText);
    curl.curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl.curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https,file");
    SetSecureConnectionRules(curl, handle);
    // What began over TLS stays on it: a redirect to a plain address would hand over in the clear what the
    // script asked for over a secure connection.
    SetRedirectRules(curl, handle, transfer.secure);
    // A server may encode the answer (gzip, deflate) whatever the request asks: the library asks for the
    // codings it undoes, and the script gets the content.
    curl.curl_easy_setopt(handle, CURLOPT_ACCEPT_ENCODING, "");
    // An error status is a failed download, with the status in the error text.
    curl.curl_easy_setopt(handle, CURLOPT_FAILONERROR, 1L);
    curl.curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &WriteBlock);
    curl.curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    curl.curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &HeaderLine);
    curl.curl_easy_setopt(handle, CURLOPT_HEADERDATA, &transfer);
    curl.curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl.curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &Progress);
    curl.curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
    // The credentials answer a challenge only; they are never sent unasked.
    if (delegate.user[0] != 0)
    {
        curl.curl_easy_setopt(handle, CURLOPT_HTTPAUTH, long(CURLAUTH_ANY));
        curl.curl_easy_setopt(handle, CURLOPT_USERNAME, delegate.user);
        curl.curl_easy_setopt(handle, CURLOPT_PASSWORD, delegate.passwd);
    }
    if (!postData.empty())
    {
        curl.curl_easy_setopt(handle, CURLOPT_POST, 1L);
        curl.curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(postData.size()));
        curl.curl_easy_setopt(handle, CURLOPT_POSTFIELDS, postData.data());
    }

    const CURLcode result = curl.curl_easy_perform(handle);
    if (result == CURLE_OK)
    {
        SeeResponse(transfer);
        delegate.uploadFraction = 1.0;
        curl.curl_easy_cleanup(handle);
        delegate.LoadingFinished();
        return;
    }
    std::string description;
    if (delegate.aborted)
        description = kAbortedError;
    else if (transfer.downgradeRefused)
        description = "The download " + PlainAddressRefusal() + ".";
    else
        description = errorText[0] != 0 ? errorText : curl.curl_easy_strerror(result);
    // The TLS library's own words follow the cause, which they name only by its code.
    std::string oldVersion = OldTLSVersionCause(result, description);
    if (!oldVersion.empty())
    {
        oldVersion[0] = 'T';
        description = oldVersion + " (" + description + ")";
    }
    curl.curl_easy_cleanup(handle);
    delegate.FailedWithError(description);
}
