#pragma once
// FFmpeg's libraries, opened when the first movie is decoded or written rather than at the program's start:
// they and what they pull in are most of a player's shared libraries, and a game may never play a movie.
// The headers give the entry points' types and the libraries' major versions, so the libraries opened are
// the ones the code was built against.
extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <string>
#include <vector>

// Every FFmpeg function the decoder and the encoder call: X(library, function).
#define ZELVO_FFMPEG_FUNCTIONS(X)                                                                            \
    X(avutil, av_strerror)                                                                                   \
    X(avutil, av_log_set_level)                                                                              \
    X(avutil, av_log_set_callback)                                                                           \
    X(avutil, av_dict_set)                                                                                   \
    X(avutil, av_dict_free)                                                                                  \
    X(avutil, av_malloc)                                                                                     \
    X(avutil, av_freep)                                                                                      \
    X(avutil, av_frame_alloc)                                                                                \
    X(avutil, av_frame_free)                                                                                 \
    X(avutil, av_frame_unref)                                                                                \
    X(avutil, av_frame_get_buffer)                                                                           \
    X(avutil, av_frame_make_writable)                                                                        \
    X(avutil, av_channel_layout_default)                                                                     \
    X(avutil, av_channel_layout_uninit)                                                                      \
    X(swscale, sws_getContext)                                                                               \
    X(swscale, sws_setColorspaceDetails)                                                                     \
    X(swscale, sws_getCoefficients)                                                                          \
    X(swscale, sws_scale)                                                                                    \
    X(swscale, sws_freeContext)                                                                              \
    X(swresample, swr_alloc_set_opts2)                                                                       \
    X(swresample, swr_init)                                                                                  \
    X(swresample, swr_convert)                                                                               \
    X(swresample, swr_get_out_samples)                                                                       \
    X(swresample, swr_free)                                                                                  \
    X(avcodec, avcodec_alloc_context3)                                                                       \
    X(avcodec, avcodec_free_context)                                                                         \
    X(avcodec, avcodec_parameters_to_context)                                                                \
    X(avcodec, avcodec_parameters_from_context)                                                              \
    X(avcodec, avcodec_open2)                                                                                \
    X(avcodec, avcodec_find_encoder)                                                                         \
    X(avcodec, avcodec_send_packet)                                                                          \
    X(avcodec, avcodec_receive_frame)                                                                        \
    X(avcodec, avcodec_send_frame)                                                                           \
    X(avcodec, avcodec_receive_packet)                                                                       \
    X(avcodec, av_packet_alloc)                                                                              \
    X(avcodec, av_packet_free)                                                                               \
    X(avcodec, av_packet_unref)                                                                              \
    X(avcodec, av_packet_rescale_ts)                                                                         \
    X(avformat, avformat_alloc_context)                                                                      \
    X(avformat, avformat_open_input)                                                                         \
    X(avformat, av_stream_get_side_data)                                                                     \
    X(avformat, avformat_find_stream_info)                                                                   \
    X(avformat, avformat_close_input)                                                                        \
    X(avformat, av_find_best_stream)                                                                         \
    X(avformat, av_guess_frame_rate)                                                                         \
    X(avformat, av_read_frame)                                                                               \
    X(avformat, avformat_alloc_output_context2)                                                              \
    X(avformat, avformat_new_stream)                                                                         \
    X(avformat, avformat_write_header)                                                                       \
    X(avformat, av_interleaved_write_frame)                                                                  \
    X(avformat, av_write_trailer)                                                                            \
    X(avformat, avformat_free_context)                                                                       \
    X(avformat, avio_open)                                                                                   \
    X(avformat, avio_open2)                                                                                  \
    X(avformat, avio_closep)                                                                                 \
    X(avformat, avio_alloc_context)                                                                          \
    X(avformat, avio_context_free)

struct FFmpegLibraries
{
#define ZELVO_FFMPEG_MEMBER(library, function) decltype(&::function) function = nullptr;
    ZELVO_FFMPEG_FUNCTIONS(ZELVO_FFMPEG_MEMBER)
#undef ZELVO_FFMPEG_MEMBER
};

/// The file names the libraries are opened by: the shared-object names of the versions built against, in
/// the order they depend on one another (avutil, swscale, swresample, avcodec, avformat).
std::vector<std::string> FFmpegLibraryNames();

/// The libraries, opened on the first call; null with the reason in error when one of them or one of
/// their functions is missing (a later call tries again).
const FFmpegLibraries* GetFFmpegLibraries(std::string& error);

/// Opens the libraries of the given names (in FFmpegLibraryNames' order) into functions without keeping
/// them; false with the reason in error. GetFFmpegLibraries is this with FFmpegLibraryNames().
bool LoadFFmpegLibraries(const std::vector<std::string>& names, FFmpegLibraries& functions,
                         std::string& error);

/// Whether the libraries have been opened in this process.
bool AreFFmpegLibrariesLoaded();
