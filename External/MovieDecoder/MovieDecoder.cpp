#include "External/MovieDecoder/MovieDecoder.h"

#include "External/MovieDecoder/FFmpegLibraries.h"

#include <cstring>

namespace
{
// Larger frames than this are taken for a damaged header rather than allocated.
const int kMaxFrameSide = 4096;
// Pixel shapes further from square than this are taken for a damaged header and shown square.
const double kMaxPixelAspect = 8.0;
// The converter writes whole blocks of pixels, past a row's end at widths that are not a multiple of 16
// (at 8 more than one, 32 bytes past the last row). It is given rows of a multiple of this many pixels, a
// row to spare below them, and memory aligned for its vector stores.
const int kConvertedRowPixels = 32;
const size_t kConvertedAlignment = 64;

std::string ErrorText(const FFmpegLibraries& ff, int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    ff.av_strerror(code, text, sizeof(text));
    return text;
}

// FFmpeg's frames keep the numbers the stream wrote in their enum fields, numbers no enumerator names
// included (a damaged stream's 255): such a field is read as the integer it holds.
template <typename Enum>
int StoredNumber(const Enum& field)
{
    static_assert(sizeof(Enum) == sizeof(int));
    int number = 0;
    std::memcpy(&number, &field, sizeof(number));
    return number;
}

// The stream's colour matrix as the converter names it; a movie that gives none (or one this does not know)
// is taken for standard definition below 720 lines and high definition from there.
int ConverterMatrix(int space, int height)
{
    switch (space)
    {
    case AVCOL_SPC_BT709:
        return SWS_CS_ITU709;
    case AVCOL_SPC_FCC:
        return SWS_CS_FCC;
    case AVCOL_SPC_BT470BG:
    case AVCOL_SPC_SMPTE170M:
        return SWS_CS_ITU601;
    case AVCOL_SPC_SMPTE240M:
        return SWS_CS_SMPTE240M;
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL:
        return SWS_CS_BT2020;
    default:
        return height >= 720 ? SWS_CS_ITU709 : SWS_CS_ITU601;
    }
}

// Whether the samples span the full 0 to 255 rather than the video range; the "J" formats are full range
// whatever the stream says.
bool IsFullRange(int range, AVPixelFormat format)
{
    if (range == AVCOL_RANGE_JPEG)
        return true;
    if (range == AVCOL_RANGE_MPEG)
        return false;
    return format == AV_PIX_FMT_YUVJ420P || format == AV_PIX_FMT_YUVJ422P || format == AV_PIX_FMT_YUVJ444P ||
           format == AV_PIX_FMT_YUVJ440P || format == AV_PIX_FMT_YUVJ411P;
}
} // namespace

MovieDecoder::~MovieDecoder()
{
    Close();
}

void MovieDecoder::Close()
{
    // Nothing can be open before the libraries are.
    if (m_FF == nullptr)
        return;
    const FFmpegLibraries& ff = *m_FF;
    ff.sws_freeContext(m_Scaler);
    m_Scaler = nullptr;
    m_ScalerFormat = -1;
    m_ScalerMatrix = m_ScalerFullRange = -1;
    m_Converted.clear();
    m_Converted.shrink_to_fit();
    ff.av_packet_free(&m_Packet);
    ff.av_frame_free(&m_Frame);
    ff.avcodec_free_context(&m_Codec);
    ff.avformat_close_input(&m_Format);
    m_Stream = -1;
    m_Width = m_Height = 0;
    m_PixelAspect = 1.0;
    m_ReadError.clear();
    m_VideoPackets = 0;
    m_IncompletePacket = false;
    m_Draining = false;
    m_FrameCount = 0;
}

bool MovieDecoder::Open(const std::string& address, bool network, std::string& error)
{
    Close();
    if (m_FF == nullptr && (m_FF = GetFFmpegLibraries(error)) == nullptr)
        return false;
    const FFmpegLibraries& ff = *m_FF;
    ff.av_log_set_level(AV_LOG_QUIET);
    // Only the protocols the address's kind needs: a movie address never reaches other files or programs.
    AVDictionary* options = nullptr;
    ff.av_dict_set(&options, "protocol_whitelist", network ? "http,https,tcp,tls" : "file", 0);
    const std::string url = network ? address : "file:" + address;
    int result = ff.avformat_open_input(&m_Format, url.c_str(), nullptr, &options);
    ff.av_dict_free(&options);
    if (result < 0)
    {
        error = "The movie could not be opened (" + ErrorText(ff, result) + ").";
        m_Format = nullptr;
        return false;
    }
    if ((result = ff.avformat_find_stream_info(m_Format, nullptr)) < 0)
    {
        error = "The movie's streams could not be read (" + ErrorText(ff, result) + ").";
        Close();
        return false;
    }
    const AVCodec* codec = nullptr;
    m_Stream = ff.av_find_best_stream(m_Format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (m_Stream < 0 || codec == nullptr)
    {
        error = "The movie has no video this player can decode.";
        Close();
        return false;
    }
    AVStream* stream = m_Format->streams[m_Stream];
    m_Codec = ff.avcodec_alloc_context3(codec);
    if (m_Codec == nullptr || ff.avcodec_parameters_to_context(m_Codec, stream->codecpar) < 0 ||
        (result = ff.avcodec_open2(m_Codec, codec, nullptr)) < 0)
    {
        error = "The movie's video decoder could not be started.";
        Close();
        return false;
    }
    m_Width = m_Codec->width;
    m_Height = m_Codec->height;
    if (m_Width <= 0 || m_Height <= 0 || m_Width > kMaxFrameSide || m_Height > kMaxFrameSide)
    {
        error = "The movie's frame size is not valid.";
        Close();
        return false;
    }
    // The container's pixel shape stands over the video's own.
    AVRational shape = stream->sample_aspect_ratio;
    if (shape.num <= 0 || shape.den <= 0)
        shape = stream->codecpar->sample_aspect_ratio;
    if (shape.num > 0 && shape.den > 0)
    {
        const double aspect = av_q2d(shape);
        if (aspect >= 1.0 / kMaxPixelAspect && aspect <= kMaxPixelAspect)
            m_PixelAspect = aspect;
    }
    m_TimeBase = av_q2d(stream->time_base);
    const AVRational rate = ff.av_guess_frame_rate(m_Format, stream, nullptr);
    if (rate.num > 0 && rate.den > 0)
        m_FrameSeconds = av_q2d(av_inv_q(rate));
    m_Frame = ff.av_frame_alloc();
    m_Packet = ff.av_packet_alloc();
    return m_Frame != nullptr && m_Packet != nullptr;
}

bool MovieDecoder::ReceiveFrame(std::vector<std::uint8_t>& rgba, double& seconds, std::string& error,
                                bool& got)
{
    const FFmpegLibraries& ff = *m_FF;
    got = false;
    const int result = ff.avcodec_receive_frame(m_Codec, m_Frame);
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
        return true;
    if (result < 0)
    {
        error = "The movie's video is damaged (" + ErrorText(ff, result) + ").";
        return false;
    }
    if (m_Frame->width != m_Width || m_Frame->height != m_Height)
    {
        error = "The movie changes its frame size.";
        ff.av_frame_unref(m_Frame);
        return false;
    }
    if (!SetUpConverter(error))
    {
        ff.av_frame_unref(m_Frame);
        return false;
    }
    const size_t row = static_cast<size_t>(m_Width) * 4;
    const int stride = (m_Width + kConvertedRowPixels - 1) / kConvertedRowPixels * kConvertedRowPixels * 4;
    const size_t converted = static_cast<size_t>(stride) * (m_Height + 1);
    m_Converted.resize(converted + kConvertedAlignment);
    const size_t offset =
        (kConvertedAlignment - reinterpret_cast<std::uintptr_t>(m_Converted.data()) % kConvertedAlignment) %
        kConvertedAlignment;
    std::uint8_t* destination = m_Converted.data() + offset;
    // What the converter is told it may write must lie within the buffer, and each row hold the frame's.
    if (stride < static_cast<int>(row) || offset + converted > m_Converted.size() ||
        m_Frame->data[0] == nullptr)
    {
        error = "The movie's frame does not fit the conversion buffer.";
        ff.av_frame_unref(m_Frame);
        return false;
    }
    std::uint8_t* planes[4] = {destination, nullptr, nullptr, nullptr};
    int strides[4] = {stride, 0, 0, 0};
    const int rows = ff.sws_scale(m_Scaler, m_Frame->data, m_Frame->linesize, 0, m_Height, planes, strides);
    if (rows != m_Height)
    {
        error = "The movie's frame could not be converted.";
        ff.av_frame_unref(m_Frame);
        return false;
    }
    rgba.resize(row * m_Height);
    for (int y = 0; y < m_Height; ++y)
        std::memcpy(&rgba[y * row], destination + static_cast<size_t>(y) * stride, row);
    const std::int64_t pts = m_Frame->best_effort_timestamp;
    seconds = pts != AV_NOPTS_VALUE ? pts * m_TimeBase : m_FrameCount * m_FrameSeconds;
    ++m_FrameCount;
    ff.av_frame_unref(m_Frame);
    got = true;
    return true;
}

bool MovieDecoder::SetUpConverter(std::string& error)
{
    const FFmpegLibraries& ff = *m_FF;
    const AVPixelFormat format = static_cast<AVPixelFormat>(m_Frame->format);
    if (m_Scaler == nullptr || m_ScalerFormat != format)
    {
        ff.sws_freeContext(m_Scaler);
        m_Scaler = ff.sws_getContext(m_Width, m_Height, format, m_Width, m_Height, AV_PIX_FMT_RGBA, SWS_POINT,
                                     nullptr, nullptr, nullptr);
        m_ScalerFormat = format;
        m_ScalerMatrix = m_ScalerFullRange = -1;
    }
    if (m_Scaler == nullptr)
    {
        error = "The movie's pixel format cannot be shown.";
        return false;
    }
    const int matrix = ConverterMatrix(StoredNumber(m_Frame->colorspace), m_Height);
    const int fullRange = IsFullRange(StoredNumber(m_Frame->color_range), format) ? 1 : 0;
    if (matrix != m_ScalerMatrix || fullRange != m_ScalerFullRange)
    {
        // Brightness 0, contrast and saturation 1 (16.16 fixed point); the pixels go out in full range.
        // Formats the matrix means nothing to (RGB ones) decline it and convert as they are.
        const int* coefficients = ff.sws_getCoefficients(matrix);
        ff.sws_setColorspaceDetails(m_Scaler, coefficients, fullRange, coefficients, 1, 0, 1 << 16, 1 << 16);
        m_ScalerMatrix = matrix;
        m_ScalerFullRange = fullRange;
    }
    return true;
}

bool MovieDecoder::NextFrame(std::vector<std::uint8_t>& rgba, double& seconds, std::string& error)
{
    error.clear();
    if (!IsOpen())
        return false;
    const FFmpegLibraries& ff = *m_FF;
    for (;;)
    {
        bool got = false;
        if (!ReceiveFrame(rgba, seconds, error, got))
            return false;
        if (got)
            return true;
        if (m_Draining)
        {
            error = m_ReadError;
            m_ReadError.clear();
            return false;
        }
        const int read = ff.av_read_frame(m_Format, m_Packet);
        if (read < 0)
        {
            // The end of the file, or a file that cannot be read on: the decoder hands out what it still
            // holds, then the failure is told. A file cut short ends as a whole one does, but with fewer
            // frames than its index lists, or with its last packet incomplete.
            const std::int64_t listed = m_Format->streams[m_Stream]->nb_frames;
            if (read != AVERROR_EOF)
                m_ReadError = "The movie's file cannot be read on (" + ErrorText(ff, read) + ").";
            else if (listed > 0 && m_VideoPackets < listed)
                m_ReadError = "The movie's file is cut short: it ends after " +
                              std::to_string(m_VideoPackets) + " of its " + std::to_string(listed) +
                              " frames.";
            else if (m_IncompletePacket)
                m_ReadError = "The movie's file is cut short or damaged: a packet of it is incomplete.";
            m_Draining = true;
            ff.avcodec_send_packet(m_Codec, nullptr);
            continue;
        }
        if (m_Packet->flags & AV_PKT_FLAG_CORRUPT)
            m_IncompletePacket = true;
        if (m_Packet->stream_index == m_Stream)
        {
            ++m_VideoPackets;
            const int sent = ff.avcodec_send_packet(m_Codec, m_Packet);
            if (sent < 0 && sent != AVERROR(EAGAIN))
            {
                ff.av_packet_unref(m_Packet);
                error = "The movie's video is damaged (" + ErrorText(ff, sent) + ").";
                return false;
            }
        }
        ff.av_packet_unref(m_Packet);
    }
}

bool EncodeSolidColorMovie(const std::string& path, int width, int height, int fps,
                           const std::vector<MovieColorRun>& runs, std::string& error)
{
    const FFmpegLibraries* libraries = GetFFmpegLibraries(error);
    if (libraries == nullptr)
        return false;
    const FFmpegLibraries& ff = *libraries;
    AVFormatContext* format = nullptr;
    if (ff.avformat_alloc_output_context2(&format, nullptr, "avi", path.c_str()) < 0 || format == nullptr)
    {
        error = "no AVI writer";
        return false;
    }
    const AVCodec* codec = ff.avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    AVStream* stream = codec != nullptr ? ff.avformat_new_stream(format, nullptr) : nullptr;
    AVCodecContext* context = codec != nullptr ? ff.avcodec_alloc_context3(codec) : nullptr;
    AVFrame* frame = ff.av_frame_alloc();
    AVPacket* packet = ff.av_packet_alloc();
    SwsContext* scaler = nullptr;
    bool ok = stream != nullptr && context != nullptr && frame != nullptr && packet != nullptr;
    if (ok)
    {
        context->width = width;
        context->height = height;
        context->time_base = AVRational{1, fps};
        context->framerate = AVRational{fps, 1};
        context->pix_fmt = AV_PIX_FMT_YUV420P;
        // Every frame a key frame at the finest quantiser: solid colours come back as they went in.
        context->gop_size = 1;
        context->flags |= AV_CODEC_FLAG_QSCALE;
        context->global_quality = FF_QP2LAMBDA * 1;
        if (format->oformat->flags & AVFMT_GLOBALHEADER)
            context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        ok = ff.avcodec_open2(context, codec, nullptr) >= 0 &&
             ff.avcodec_parameters_from_context(stream->codecpar, context) >= 0;
        stream->time_base = context->time_base;
    }
    if (ok)
        ok = ff.avio_open(&format->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 &&
             ff.avformat_write_header(format, nullptr) >= 0;
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = width;
    frame->height = height;
    ok = ok && ff.av_frame_get_buffer(frame, 0) >= 0;
    scaler = ok ? ff.sws_getContext(width, height, AV_PIX_FMT_RGB24, width, height, AV_PIX_FMT_YUV420P,
                                    SWS_POINT, nullptr, nullptr, nullptr)
                : nullptr;
    ok = ok && scaler != nullptr;
    std::vector<std::uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    auto drain = [&]()
    {
        while (ff.avcodec_receive_packet(context, packet) >= 0)
        {
            ff.av_packet_rescale_ts(packet, context->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if (ff.av_interleaved_write_frame(format, packet) < 0)
                ok = false;
        }
    };
    std::int64_t pts = 0;
    for (const MovieColorRun& run : runs)
    {
        for (size_t i = 0; ok && i < rgb.size(); i += 3)
        {
            rgb[i] = run.r;
            rgb[i + 1] = run.g;
            rgb[i + 2] = run.b;
        }
        for (int n = 0; ok && n < run.frames; ++n)
        {
            ok = ff.av_frame_make_writable(frame) >= 0;
            const std::uint8_t* source[1] = {rgb.data()};
            const int stride[1] = {width * 3};
            ff.sws_scale(scaler, source, stride, 0, height, frame->data, frame->linesize);
            frame->pts = pts++;
            ok = ok && ff.avcodec_send_frame(context, frame) >= 0;
            drain();
        }
    }
    if (ok)
    {
        ff.avcodec_send_frame(context, nullptr);
        drain();
        ok = ff.av_write_trailer(format) >= 0 && ok;
    }
    if (!ok)
        error = "the movie could not be written";
    if (format->pb != nullptr)
        ff.avio_closep(&format->pb);
    ff.sws_freeContext(scaler);
    ff.av_packet_free(&packet);
    ff.av_frame_free(&frame);
    ff.avcodec_free_context(&context);
    ff.avformat_free_context(format);
    return ok;
}
