#pragma once
// libcurl, opened when the first download starts rather than at the program's start: it and what it pulls
// in (TLS, name lookup, authentication) are a quarter of a player's shared libraries, and a game may never
// download. The header gives the entry points' types; the library opened is the ABI the header describes.
// No type-checking wrappers: the setters are called through the table.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include <string>

// Every libcurl function the URL connection and the movie decoder's connections call.
#define ZELVO_CURL_FUNCTIONS(X)                                                                              \
    X(curl_global_init)                                                                                      \
    X(curl_easy_init)                                                                                        \
    X(curl_easy_setopt)                                                                                      \
    X(curl_easy_getinfo)                                                                                     \
    X(curl_easy_perform)                                                                                     \
    X(curl_easy_cleanup)                                                                                     \
    X(curl_easy_strerror)                                                                                    \
    X(curl_multi_init)                                                                                       \
    X(curl_multi_add_handle)                                                                                 \
    X(curl_multi_remove_handle)                                                                              \
    X(curl_multi_perform)                                                                                    \
    X(curl_multi_poll)                                                                                       \
    X(curl_multi_info_read)                                                                                  \
    X(curl_multi_cleanup)

struct CurlLibrary
{
#define ZELVO_CURL_MEMBER(function) decltype(&::function) function = nullptr;
    ZELVO_CURL_FUNCTIONS(ZELVO_CURL_MEMBER)
#undef ZELVO_CURL_MEMBER
};

/// The file name the library is opened by: the shared-object name of libcurl's ABI.
std::string CurlLibraryName();

/// The library, opened and globally initialised on the first call; null with the reason in error when the
/// library, one of its functions or its initialisation is missing (a later call tries again).
const CurlLibrary* GetCurlLibrary(std::string& error);

/// Opens the library of the given name into functions (not initialised, not kept); false with the reason in
/// error. GetCurlLibrary is this with CurlLibraryName(), then curl_global_init.
bool LoadCurlLibrary(const std::string& name, CurlLibrary& functions, std::string& error);

/// Whether the library has been opened in this process.
bool IsCurlLibraryLoaded();

/// The rules every secure connection of the program keeps, a download's and a network movie's alike: the
/// server's certificate checked against the system's roots and for the address's host, TLS 1.2 at the least.
void SetSecureConnectionRules(const CurlLibrary& curl, CURL* handle);

/// The redirects every transfer of the program follows, a download's and a network movie's alike: up to ten,
/// over http and https, and over https alone for one that began over TLS (secure), so that what was asked
/// for over a secure connection never comes in the clear.
void SetRedirectRules(const CurlLibrary& curl, CURL* handle, bool secure);

/// Whether a header line of a transfer that began over TLS (secure), in an answer of the status given, is a
/// redirect to a plain http address, which SetRedirectRules does not follow. A relative or scheme-relative
/// address stays on the secure scheme.
bool IsPlainRedirect(bool secure, int status, const std::string& headerLine);

/// Why a transfer that began over a secure connection does not go on to a plain http address, worded for the
/// user after its subject ("The download ", "it "): it was redirected to one (plainAddress empty), or the
/// answer names one (a movie's part), given as the log names it.
std::string PlainAddressRefusal(const std::string& plainAddress = std::string());

/// What a failed transfer's result and error text mean when they tell of a server that offers only a TLS
/// version below the lowest the rules take (worded for the user, without the TLS library's text); empty
/// for any other failure.
std::string OldTLSVersionCause(CURLcode result, const std::string& errorText);

/// Whether a header line or an address begins with a lower-case prefix, whatever the case of its letters.
bool StartsWithoutCase(const std::string& text, const char* prefix);
