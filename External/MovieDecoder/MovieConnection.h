#pragma once
// A network movie's bytes, read through the downloads' transfer library (libcurl) as an FFmpeg I/O context:
// a movie's server is held to the rules a download's is (the same roots, host check and lowest TLS version),
// and refused in the same words.
#include <cstdint>
#include <string>

struct AVIOContext;
struct AVIOInterruptCB;
struct FFmpegLibraries;

/// Why an open failed: the status an address refused it with (0 for none), else the cause worded for the
/// user ("the server's certificate is not for example.org"), else neither when the wait was given up.
struct MovieConnectionFailure
{
    int status = 0;
    std::string cause;
};

/// Opens the http or https address through the proxy (empty: none) and waits, asking interrupt, until its
/// answer's head has come: a context for its body in io, or an FFmpeg error code (AVERROR_EXIT when the
/// interrupt gave up the wait) with the failure told; a transfer that failed once some of its body had come
/// opens, and hands that out first. The context reads on (and seeks by ranges, or by the body read whole
/// where its server gives none) asking the same interrupt; it is closed with CloseMovieConnection alone.
int OpenMovieConnection(const FFmpegLibraries& ff, const std::string& url, const std::string& proxy,
                        const AVIOInterruptCB& interrupt, AVIOContext** io, MovieConnectionFailure& failure);

/// The largest movie read whole into memory when the demuxer seeks where its server gives no range (one that
/// takes none, or answers a range with the whole body or with bytes from elsewhere): 16 MiB.
constexpr std::int64_t kMovieWholeBodyBound = 16 << 20;

/// Why a seek on the context failed, when one did: the server does not take the ranges the movie needs (and
/// the movie is larger than kMovieWholeBodyBound), it answered a range with the wrong bytes, or its status
/// or cause as an open's failure is told.
bool GetMovieSeekFailure(const AVIOContext* io, MovieConnectionFailure& failure);

/// Whether the body ended before its server finished sending it: short of the length it announced, or before
/// the last chunk of a body sent in chunks. Then what came of it, and the length announced (-1 for none).
bool IsMovieBodyCutShort(const AVIOContext* io, std::int64_t& came, std::int64_t& announced);

/// What has arrived on the context: the bytes read through it, those held for it, and those a seek took in (a
/// body read whole).
std::int64_t MovieConnectionProgress(const AVIOContext* io);

/// Whether the context is one OpenMovieConnection made.
bool IsMovieConnection(const AVIOContext* io);

/// Ends the connection and frees the context; *io is null after.
void CloseMovieConnection(const FFmpegLibraries& ff, AVIOContext** io);
