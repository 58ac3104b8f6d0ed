#include "Runtime/Web/CurlLibrary.h"

#include <dlfcn.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

namespace
{
std::mutex gMutex;
std::unique_ptr<CurlLibrary> gLoaded;
} // namespace

std::string CurlLibraryName()
{
    return "libcurl.so.4";
}

bool LoadCurlLibrary(const std::string& name, CurlLibrary& functions, std::string& error)
{
    // Local: the symbols are reached through the table only. Never unmapped: what the library and its own
    // dependencies allocate as they load stays reachable from their data.
    void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (handle == nullptr)
    {
        const char* why = dlerror();
        error = "The download library " + name + " could not be loaded (" +
                (why != nullptr ? why : "unknown reason") + "); downloads cannot be made.";
        return false;
    }
    CurlLibrary loaded;
#define ZELVO_CURL_RESOLVE(function)                                                                         \
    loaded.function = reinterpret_cast<decltype(loaded.function)>(dlsym(handle, #function));                 \
    if (loaded.function == nullptr)                                                                          \
    {                                                                                                        \
        error = "The download library " + name + " has no " #function "; downloads cannot be made.";         \
        dlclose(handle);                                                                                     \
        return false;                                                                                        \
    }
    ZELVO_CURL_FUNCTIONS(ZELVO_CURL_RESOLVE)
#undef ZELVO_CURL_RESOLVE
    functions = loaded;
    return true;
}

const CurlLibrary* GetCurlLibrary(std::string& error)
{
    std::lock_guard<std::mutex> lock(gMutex);
    if (gLoaded)
        return gLoaded.get();
    auto functions = std::make_unique<CurlLibrary>();
    if (!LoadCurlLibrary(CurlLibraryName(), *functions, error))
        return nullptr;
    // Once per process, before the first handle, while no other thread uses the library.
    const CURLcode initialized = functions->curl_global_init(CURL_GLOBAL_DEFAULT);
    if (initialized != CURLE_OK)
    {
        error = "The download library " + CurlLibraryName() + " could not be initialised (" +
                functions->curl_easy_strerror(initialized) + "); downloads cannot be made.";
        return nullptr;
    }
    gLoaded = std::move(functions);
    return gLoaded.get();
}

bool IsCurlLibraryLoaded()
{
    std::lock_guard<std::mutex> lock(gMutex);
    return gLoaded != nullptr;
}

void SetSecureConnectionRules(const CurlLibrary& curl, CURL* handle)
{
    curl.curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl.curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    // Below 1.2 the handshake's signatures are the weak ones (MD5 and SHA-1): such a server is refused as
    // the system's own TLS policy would refuse it, and said so, whatever the policy of the machine says.
    curl.curl_easy_setopt(handle, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
}

void SetRedirectRules(const CurlLibrary& curl, CURL* handle, bool secure)
{
    curl.curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl.curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 10L);
    curl.curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
}

bool IsPlainRedirect(bool secure, int status, const std::string& headerLine)
{
    if (!secure || status < 300 || status >= 400 || !StartsWithoutCase(headerLine, "location:"))
        return false;
    const size_t start = headerLine.find_first_not_of(" \t", headerLine.find(':') + 1);
    return start != std::string::npos && StartsWithoutCase(headerLine.substr(start), "http:");
}

std::string PlainAddressRefusal(const std::string& plainAddress)
{
    const std::string began = "began over a secure connection and ";
    const std::string unfollowed = ", which is not followed: its content would come unencrypted";
    if (plainAddress.empty())
        return began + "was redirected to a plain http address" + unfollowed;
    return began + "names a plain http address, " + plainAddress + unfollowed;
}

std::string OldTLSVersionCause(CURLcode result, const std::string& errorText)
{
    if (result != CURLE_SSL_CONNECT_ERROR)
        return std::string();
    // The server answers an offer of 1.2 and above with the alert for a version it does not take, or with an
    // old version, which the library refuses.
    for (const char* told : {"alert protocol version", "unsupported protocol"})
        if (errorText.find(told) != std::string::npos)
            return "the server offers only an old TLS version, below 1.2, the lowest taken";
    return std::string();
}

bool StartsWithoutCase(const std::string& text, const char* prefix)
{
    const size_t length = std::strlen(prefix);
    if (text.size() < length)
        return false;
    for (size_t i = 0; i < length; ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}
