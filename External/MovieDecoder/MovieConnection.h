#pragma once
// A network movie's bytes, read through the downloads' transfer library (libcurl) as an FFmpeg I/O context:
// a movie's server is held to the rules a download's is (the same roots, host check and lowest TLS version),
// and refused in the same words.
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
/// interrupt gave up the wait) with the failure told. The context reads on (and seeks by ranges) asking
/// the same interrupt; it is closed with CloseMovieConnection alone.
int OpenMovieConnection(const FFmpegLibraries& ff, const std::string& url, const std::string& proxy,
                        const AVIOInterruptCB& interrupt, AVIOContext** io, MovieConnectionFailure& failure);

/// Whether the context is one OpenMovieConnection made.
bool IsMovieConnection(const AVIOContext* io);

/// Ends the connection and frees the context; *io is null after.
void CloseMovieConnection(const FFmpegLibraries& ff, AVIOContext** io);
