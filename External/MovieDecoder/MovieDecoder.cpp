#include "External/MovieDecoder/MovieDecoder.h"

#include "External/MovieDecoder/FFmpegLibraries.h"
#include "External/MovieDecoder/MovieConnection.h"
#include "External/MovieDecoder/MovieProxy.h"
#include "Runtime/Utilities/LoggedAddress.h"
#include "Runtime/Utilities/WebAddress.h"
#include "Runtime/Web/CurlLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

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
// Sound streams beyond these are taken for a damaged header and left silent.
const int kMaxSoundRate = 384000;
const int kMaxSoundChannels = 64;
// The most sound one decoded block may give (per channel): a block of a damaged stream claiming more is
// dropped rather than allocated.
const int kMaxSoundBlockFrames = 1 << 20;

std::string Seconds(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%g", seconds);
    return text;
}

// The parts of a playlist that the open or read running on this thread could not have: the playlist's
// reader passes over each and says so only in the log, after the decoder's own open of it failed (told by
// OpenNested). Null while none listens.
struct PartsHeard
{
    std::string lastFailure;
    bool lastFailurePlain = false;
    bool missing = false;
    std::string reason;
};
thread_local PartsHeard* tParts = nullptr;

// Why a part the movie's open opened could not be had, when it was no refusal with a status (a certificate,
// an old TLS version): the open that fails for it tells it. Null while no open listens.
thread_local std::string* tOpenFailure = nullptr;
// The cause held there is a plain address refused (KeepNestedFailure); false while none is held.
thread_local bool tOpenFailurePlain = false;

// Why a movie's playlist may not lead to the address (a part, a key, a variant's playlist): what was asked
// for over TLS stays on it, as a download's redirect does. Empty where it may.
std::string SchemeRefusal(bool secureMovie, const std::string& address)
{
    if (!secureMovie || WebAddressScheme(address) != WebScheme::Http)
        return std::string();
    return "it " + PlainAddressRefusal(LoggedAddress(address));
}

// Keeps the cause of a failed open of what the demuxer opens in place of the one held, unless that one is a
// plain address refused (plainHeld): it is kept over what failed after it for want of it (the parts a refused
// key was to decrypt), and the first of them is named.
void KeepNestedFailure(std::string& held, bool& plainHeld, const std::string& cause, bool plain)
{
    if (plainHeld)
        return;
    held = cause;
    plainHeld = plain;
}

void NoteOpenLog(void*, int, const char* format, va_list)
{
    const char kPartMissing[] = "Failed to open segment ";
    if (tParts == nullptr || std::strncmp(format, kPartMissing, sizeof(kPartMissing) - 1) != 0)
        return;
    if (!tParts->missing)
        tParts->reason = tParts->lastFailure;
    tParts->missing = true;
    tParts->lastFailure.clear();
    tParts->lastFailurePlain = false;
}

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

// Listens, while it lives, for the parts of a playlist that the decoder's calls on this thread could not
// have; the first is kept for TakeMissingPart, while the movie is open.
class MovieDecoder::PartListener
{
public:
    explicit PartListener(MovieDecoder& decoder) : m_Decoder(decoder), m_Outer(tParts) { tParts = &m_Heard; }
    ~PartListener()
    {
        tParts = m_Outer;
        if (!m_Heard.missing || m_Decoder.m_Format == nullptr || m_Decoder.m_PartMissing)
            return;
        m_Decoder.m_PartMissing = true;
        m_Decoder.m_MissingPartReason = m_Heard.reason;
    }
    PartListener(const PartListener&) = delete;
    PartListener& operator=(const PartListener&) = delete;

private:
    MovieDecoder& m_Decoder;
    PartsHeard* m_Outer;
    PartsHeard m_Heard;
};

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
    CloseSound();
    ff.av_packet_free(&m_Packet);
    ff.av_frame_free(&m_Frame);
    ff.avcodec_free_context(&m_Codec);
    ff.avformat_close_input(&m_Format);
    CloseInput();
    m_Stream = -1;
    m_Width = m_Height = 0;
    m_PixelAspect = 1.0;
    m_ReadError.clear();
    m_VideoPackets = 0;
    m_IncompletePacket = false;
    m_Draining = false;
    m_StillPicture = false;
    m_FrameCount = 0;
    m_FrameSeconds = 1.0 / 25.0;
    m_Orientation[0] = m_Orientation[3] = 1;
    m_Orientation[1] = m_Orientation[2] = 0;
    m_Network = false;
    m_Secure = false;
    m_DeadlinePassed = false;
    m_Opening = false;
    m_OpenDeadlinePassed = false;
}

void MovieDecoder::CloseInput()
{
    // Closing the connection asks the wait's check again: by then it must not see the context being freed.
    AVIOContext* io = m_IO;
    m_IO = nullptr;
    // The demuxer has closed its own by now (or freed them with its failed open).
    m_Nested.clear();
    m_ClosedProgress = 0;
    if (IsMovieConnection(io))
        CloseMovieConnection(*m_FF, &io);
    else
        m_FF->avio_closep(&io);
}

void MovieDecoder::CloseSound()
{
    const FFmpegLibraries& ff = *m_FF;
    ff.swr_free(&m_Resampler);
    ff.av_frame_free(&m_AudioFrame);
    ff.avcodec_free_context(&m_AudioCodec);
    m_AudioStream = -1;
    m_ResamplerRate = m_ResamplerFormat = m_ResamplerChannels = -1;
    m_SoundStarted = false;
    m_SoundStart = -1.0;
    m_SoundStreamEnd = -1.0;
    m_SoundNext = 0.0;
    m_SoundFrames = m_SoundTaken = m_SoundToSkip = 0;
    m_Sound.clear();
    m_Sound.shrink_to_fit();
}

int MovieDecoder::Interrupt(void* opaque)
{
    auto* decoder = static_cast<MovieDecoder*>(opaque);
    if (decoder->m_Cancel != nullptr && decoder->m_Cancel->load())
        return 1;
    if (!decoder->m_Network)
        return 0;
    if (decoder->m_DeadlinePassed || decoder->m_OpenDeadlinePassed)
        return 1;
    const auto now = std::chrono::steady_clock::now();
    if (decoder->m_Opening && now >= decoder->m_OpenUntil)
    {
        decoder->m_OpenDeadlinePassed = true;
        return 1;
    }
    // Bytes arriving are progress, however slowly they come and on whichever connection (a playlist's
    // parts come on their own): only a link that sends nothing runs out. The bytes of an answer's head are
    // not counted (the reader has no I/O context while it reads them), its arrival whole is.
    const std::int64_t bytes = decoder->Progress();
    if (bytes != decoder->m_WaitBytes)
    {
        decoder->m_WaitBytes = bytes;
        decoder->m_WaitDeadline = now + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                            std::chrono::duration<double>(decoder->m_NetworkDeadline));
        return 0;
    }
    if (now < decoder->m_WaitDeadline)
        return 0;
    decoder->m_DeadlinePassed = true;
    return 1;
}

int MovieDecoder::OpenNested(AVFormatContext* format, AVIOContext** io, const char* url, int flags,
                             AVDictionary** options)
{
    auto* decoder = static_cast<MovieDecoder*>(format->interrupt_callback.opaque);
    if (!decoder->m_Network)
        return decoder->m_DefaultOpen(format, io, url, flags, options);
    // A network movie's parts come as its address does, through the connection a download of them would
    // take; nothing else is reached (a playlist's part on a file of this machine, or of another protocol),
    // nor, from a movie asked for over TLS, a plain http address.
    const std::string address = url != nullptr ? url : "";
    const std::string plainRefused = SchemeRefusal(decoder->m_Secure, address);
    std::string proxy, reason;
    MovieConnectionFailure failure;
    int result = AVERROR(EPERM);
    if ((flags & AVIO_FLAG_WRITE) != 0 || WebAddressScheme(address) == WebScheme::None)
        failure.cause = "only http and https addresses are played";
    else if (!plainRefused.empty())
        failure.cause = plainRefused;
    else if (!ChooseMovieProxy(address, proxy, reason))
        failure.cause = reason;
    else
        result = OpenMovieConnection(*decoder->m_FF, address, proxy, format->interrupt_callback, io, failure);
    if (result >= 0 && *io != nullptr)
        decoder->m_Nested.push_back(*io);
    if (result >= 0 || result == AVERROR_EXIT)
        return result;
    const std::string told = failure.status != 0
                                 ? "The requested URL returned error: " + std::to_string(failure.status)
                                 : failure.cause;
    const bool plain = failure.cause == plainRefused && !plainRefused.empty();
    if (tParts != nullptr)
        KeepNestedFailure(tParts->lastFailure, tParts->lastFailurePlain, told, plain);
    if (tOpenFailure != nullptr && failure.status == 0 && !failure.cause.empty())
    {
        if (tOpenFailure->empty())
            tOpenFailurePlain = false;
        KeepNestedFailure(*tOpenFailure, tOpenFailurePlain, failure.cause, plain);
    }
    return result;
}

int MovieDecoder::CloseNested(AVFormatContext* format, AVIOContext* io)
{
    auto* decoder = static_cast<MovieDecoder*>(format->interrupt_callback.opaque);
    // Let go of before it is closed: the close asks the wait's check again.
    const auto kept = std::find(decoder->m_Nested.begin(), decoder->m_Nested.end(), io);
    if (kept != decoder->m_Nested.end())
    {
        decoder->m_ClosedProgress += 1 + MovieConnectionProgress(io);
        decoder->m_Nested.erase(kept);
    }
    if (!IsMovieConnection(io))
        return decoder->m_DefaultClose(format, io);
    CloseMovieConnection(*decoder->m_FF, &io);
    return 0;
}

std::int64_t MovieDecoder::Progress() const
{
    std::int64_t progress = m_IO != nullptr ? 1 + MovieConnectionProgress(m_IO) : 0;
    progress += m_ClosedProgress;
    for (const AVIOContext* io : m_Nested)
        progress += 1 + MovieConnectionProgress(io);
    return progress;
}

bool MovieDecoder::SeekFailure(std::string& cause) const
{
    MovieConnectionFailure failure;
    if (!GetMovieSeekFailure(m_IO, failure))
        return false;
    cause = failure.status != 0 ? "The requested URL returned error: " + std::to_string(failure.status)
                                : failure.cause;
    return true;
}

std::string MovieDecoder::OpenFailure(const std::string& otherwise) const
{
    // What the demuxer made of a movie whose seek failed is no more than the bytes it was left with: the
    // seek's failure is why the movie did not open.
    std::string cause;
    if (SeekFailure(cause))
        return "The movie could not be opened (" + cause + ").";
    // Nor of one whose body was cut before its server finished sending it (an index that never came).
    if (BodyCutShort(cause))
        return "The movie could not be opened (its file is cut short: " + cause + ").";
    return otherwise;
}

bool MovieDecoder::BodyCutShort(std::string& ending) const
{
    std::int64_t came = 0, announced = 0;
    if (!IsMovieBodyCutShort(m_IO, came, announced))
        return false;
    // Without a length the server's unfinished sending is what is known; with one, the frames an index
    // lists are counted as a file's are.
    const std::int64_t listed =
        m_Format != nullptr && m_Stream >= 0 ? m_Format->streams[m_Stream]->nb_frames : 0;
    if (announced < 0)
        ending = "it ends after " + std::to_string(came) + " bytes, before the server finished sending it";
    else if (listed > 0 && m_VideoPackets < listed)
        ending = "it ends after " + std::to_string(m_VideoPackets) + " of its " + std::to_string(listed) +
                 " frames";
    else
        ending = "it ends after " + std::to_string(came) + " of its " + std::to_string(announced) + " bytes";
    return true;
}

std::string MovieDecoder::VideoDamaged(int code) const
{
    // A packet the body's cut left incomplete is the cut's doing, whatever the decoder made of it.
    std::string ending;
    if (m_IncompletePacket && BodyCutShort(ending))
        return "The movie's file is cut short: " + ending + ".";
    return "The movie's video is damaged (" + ErrorText(*m_FF, code) + ").";
}

void MovieDecoder::StartWaiting()
{
    // A wait that ran out stays so: FFmpeg keeps the failure it caused and reads on from what it buffered
    // first, so the failure may surface at a later read.
    if (m_DeadlinePassed || m_OpenDeadlinePassed)
        return;
    m_WaitBytes = -1;
    Interrupt(this);
}

bool MovieDecoder::Open(const std::string& address, bool network, std::string& error)
{
    Close();
    m_PartMissing = m_MissingPartTaken = false;
    m_MissingPartReason.clear();
    PartListener partsHeard(*this);
    if (m_FF == nullptr && (m_FF = GetFFmpegLibraries(error)) == nullptr)
        return false;
    const FFmpegLibraries& ff = *m_FF;
    ff.av_log_set_level(AV_LOG_QUIET);
    // Nothing FFmpeg logs is shown (an address with its credentials among it): the log is read only for the
    // parts of a playlist its reader passed over.
    static std::once_flag listening;
    std::call_once(listening, [&ff] { ff.av_log_set_callback(&NoteOpenLog); });
    // The bounds are the caller's: a network address without them could hold the reader for ever.
    if (network && (m_NetworkDeadline <= 0.0 || m_OpenDeadline <= 0.0))
    {
        error = "The movie could not be opened (no bounds were given for the network's waits).";
        return false;
    }
    // Only the protocols the address's kind needs: a movie address never reaches other files or programs.
    // A network movie's own opens are the decoder's (OpenNested), which go to http and https alone.
    const char* whitelist = network ? "http,https,tcp,tls,httpproxy" : "file";
    AVDictionary* options = nullptr;
    ff.av_dict_set(&options, "protocol_whitelist", whitelist, 0);
    // The proxy is chosen here as the downloads choose theirs.
    std::string proxy;
    if (network)
    {
        std::string reason;
        if (!ChooseMovieProxy(address, proxy, reason))
        {
            ff.av_dict_free(&options);
            error = "The movie could not be opened (" + reason + ").";
            return false;
        }
    }
    // A playlist's reader takes a scheme only in lower case, and resolves the parts it names from this.
    const std::string url = network ? WithLowerCaseScheme(address) : "file:" + address;
    m_Network = network;
    m_Secure = network && WebAddressScheme(address) == WebScheme::Https;
    m_Format = ff.avformat_alloc_context();
    if (m_Format == nullptr)
    {
        ff.av_dict_free(&options);
        error = "The movie could not be opened (out of memory).";
        return false;
    }
    // Every wait inside FFmpeg asks this whether to give up: on a cancel, or a network address gone quiet.
    m_Format->interrupt_callback.callback = &MovieDecoder::Interrupt;
    m_Format->interrupt_callback.opaque = this;
    m_DefaultOpen = m_Format->io_open;
    m_DefaultClose = m_Format->io_close2;
    if (m_DefaultOpen != nullptr && m_DefaultClose != nullptr)
    {
        m_Format->io_open = &MovieDecoder::OpenNested;
        m_Format->io_close2 = &MovieDecoder::CloseNested;
    }
    m_Opening = network;
    m_OpenUntil =
        std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                               std::chrono::duration<double>(m_OpenDeadline));
    StartWaiting();
    MovieConnectionFailure refusal;
    std::string partFailure;
    tOpenFailure = &partFailure;
    // The address's I/O context is the decoder's own, not the demuxer's: a failed open frees what FFmpeg
    // made for it before the connection under it is closed, which asks the wait's check again. A network
    // address's bytes come through the downloads' transfer library, held to their rules (the roots, the host
    // check, the lowest TLS version), and so do its parts (OpenNested).
    AVIOContext* io = nullptr;
    int result =
        network ? OpenMovieConnection(ff, url, proxy, m_Format->interrupt_callback, &io, refusal)
                : ff.avio_open2(&io, url.c_str(), AVIO_FLAG_READ, &m_Format->interrupt_callback, &options);
    if (result < 0)
        ff.avformat_free_context(m_Format);
    else
    {
        m_IO = m_Format->pb = io;
        m_Format->flags |= AVFMT_FLAG_CUSTOM_IO;
        AVDictionary* formatOptions = nullptr;
        ff.av_dict_set(&formatOptions, "protocol_whitelist", whitelist, 0);
        // A playlist's reader would hand a part's connection the next part's address, as it can FFmpeg's own
        // HTTP connection, which the decoder's are not: each part gets a connection of its own.
        if (network)
            ff.av_dict_set(&formatOptions, "http_persistent", "0", 0);
        // A context of ours is freed by a failed open.
        result = ff.avformat_open_input(&m_Format, url.c_str(), nullptr, &formatOptions);
        ff.av_dict_free(&formatOptions);
    }
    tOpenFailure = nullptr;
    ff.av_dict_free(&options);
    // An address whose answer came and then went quiet is told apart from one whose answer never came whole
    // (none at all, or a head still arriving: its bytes are not seen), and both from one that trickles.
    auto timedOut = [this]
    {
        if (m_OpenDeadlinePassed)
            return "The movie could not be opened (the address sent too little to start it within " +
                   Seconds(m_OpenDeadline) + " s).";
        return std::string(
                   m_WaitBytes > 0
                       ? "The movie could not be opened (the address sent nothing for "
                       : "The movie could not be opened (no complete answer from the address within ") +
               Seconds(m_NetworkDeadline) + " s).";
    };
    if (result < 0)
    {
        // A proxy's refusal (407) is told apart from the server's (401, 403) and from a missing file.
        if (m_DeadlinePassed || m_OpenDeadlinePassed)
            error = timedOut();
        else if (refusal.status != 0)
            error = "The movie could not be opened (The requested URL returned error: " +
                    std::to_string(refusal.status) + ").";
        else if (!refusal.cause.empty() || !partFailure.empty())
            error = "The movie could not be opened (" +
                    (!refusal.cause.empty() ? refusal.cause : partFailure) + ").";
        else
            error = OpenFailure("The movie could not be opened (" + ErrorText(ff, result) + ").");
        m_Format = nullptr;
        CloseInput();
        m_Network = false;
        m_Opening = false;
        m_OpenDeadlinePassed = false;
        return false;
    }
    StartWaiting();
    if ((result = ff.avformat_find_stream_info(m_Format, nullptr)) < 0 || m_DeadlinePassed ||
        m_OpenDeadlinePassed)
    {
        error = m_DeadlinePassed || m_OpenDeadlinePassed
                    ? timedOut()
                    : OpenFailure("The movie's streams could not be read (" + ErrorText(ff, result) + ").");
        Close();
        return false;
    }
    // The open got through: from here only silence ends the movie.
    m_Opening = false;
    const AVCodec* codec = nullptr;
    m_Stream = ff.av_find_best_stream(m_Format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (m_Stream < 0 || codec == nullptr)
    {
        // Sound alone plays without pictures, as the phone's player plays it over its background.
        m_Stream = -1;
        if (m_SoundWanted)
            OpenSound();
        m_Packet = HasSound() ? ff.av_packet_alloc() : nullptr;
        if (m_Packet == nullptr)
        {
            error = HasSound() ? "The movie could not be opened (out of memory)."
                               : OpenFailure("The movie has no video this player can decode.");
            Close();
            return false;
        }
        return true;
    }
    AVStream* stream = m_Format->streams[m_Stream];
    // A picture that stands for the whole file (an album's cover in a music file) is one frame, and the file
    // goes on with its sound.
    m_StillPicture = (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) != 0;
    m_Codec = ff.avcodec_alloc_context3(codec);
    if (m_Codec == nullptr || ff.avcodec_parameters_to_context(m_Codec, stream->codecpar) < 0 ||
        (result = ff.avcodec_open2(m_Codec, codec, nullptr)) < 0)
    {
        error = OpenFailure("The movie's video decoder could not be started.");
        Close();
        return false;
    }
    m_Width = m_Codec->width;
    m_Height = m_Codec->height;
    if (m_Width <= 0 || m_Height <= 0 || m_Width > kMaxFrameSide || m_Height > kMaxFrameSide)
    {
        error = OpenFailure("The movie's frame size is not valid.");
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
    ReadOrientation();
    m_TimeBase = av_q2d(stream->time_base);
    const AVRational rate =
        m_StillPicture ? AVRational{0, 1} : ff.av_guess_frame_rate(m_Format, stream, nullptr);
    if (rate.num > 0 && rate.den > 0)
        m_FrameSeconds = av_q2d(av_inv_q(rate));
    m_Frame = ff.av_frame_alloc();
    m_Packet = ff.av_packet_alloc();
    if (m_Frame == nullptr || m_Packet == nullptr)
    {
        error = "The movie could not be opened (out of memory).";
        Close();
        return false;
    }
    if (m_SoundWanted)
        OpenSound();
    return true;
}

void MovieDecoder::ReadOrientation()
{
    const FFmpegLibraries& ff = *m_FF;
    size_t size = 0;
    const std::uint8_t* data =
        ff.av_stream_get_side_data(m_Format->streams[m_Stream], AV_PKT_DATA_DISPLAYMATRIX, &size);
    if (data == nullptr || size < 9 * sizeof(std::int32_t))
        return;
    std::int32_t matrix[9];
    std::memcpy(matrix, data, sizeof(matrix));
    // The matrix takes a stored point (x, y) to the shown (x * a + y * c, x * b + y * d), in 16.16 fixed
    // point; the inverse of a quarter turn or mirror is its transpose. Anything else is snapped to the
    // nearest of those, and one that says nothing readable is shown as stored.
    const double a = matrix[0], b = matrix[1], c = matrix[3], d = matrix[4];
    auto sign = [](double value) { return value < 0.0 ? -1 : 1; };
    if (std::fabs(a) + std::fabs(d) >= std::fabs(b) + std::fabs(c))
    {
        if (a == 0.0 || d == 0.0)
            return;
        m_Orientation[0] = sign(a);
        m_Orientation[1] = 0;
        m_Orientation[2] = 0;
        m_Orientation[3] = sign(d);
    }
    else
    {
        if (b == 0.0 || c == 0.0)
            return;
        m_Orientation[0] = 0;
        m_Orientation[1] = sign(b);
        m_Orientation[2] = sign(c);
        m_Orientation[3] = 0;
    }
}

void MovieDecoder::OpenSound()
{
    const FFmpegLibraries& ff = *m_FF;
    const AVCodec* codec = nullptr;
    const int stream = ff.av_find_best_stream(m_Format, AVMEDIA_TYPE_AUDIO, -1, m_Stream, &codec, 0);
    if (stream < 0 || codec == nullptr)
        return;
    m_AudioCodec = ff.avcodec_alloc_context3(codec);
    m_AudioFrame = ff.av_frame_alloc();
    // A sound stream that cannot be decoded leaves the movie silent, not unplayable.
    if (m_AudioCodec == nullptr || m_AudioFrame == nullptr ||
        ff.avcodec_parameters_to_context(m_AudioCodec, m_Format->streams[stream]->codecpar) < 0)
    {
        CloseSound();
        return;
    }
    // The decoder moves a block's time on by the samples it trims from its start (where an edit list begins
    // inside it) only when it knows the packets' time base.
    m_AudioCodec->pkt_timebase = m_Format->streams[stream]->time_base;
    if (ff.avcodec_open2(m_AudioCodec, codec, nullptr) < 0)
    {
        CloseSound();
        return;
    }
    m_AudioStream = stream;
    const AVStream* sound = m_Format->streams[stream];
    m_AudioTimeBase = av_q2d(sound->time_base);
    // The container's own length of the sound (not one estimated from its times or its bit rate): what an
    // encoder's last block decodes past it is padding.
    if (m_Format->duration_estimation_method == AVFMT_DURATION_FROM_STREAM &&
        sound->duration != AV_NOPTS_VALUE && sound->duration > 0)
    {
        const std::int64_t start = sound->start_time != AV_NOPTS_VALUE ? sound->start_time : 0;
        m_SoundStreamEnd = static_cast<double>(start + sound->duration) * m_AudioTimeBase;
    }
}

bool MovieDecoder::SetUpResampler(const AVFrame* frame)
{
    const FFmpegLibraries& ff = *m_FF;
    const int channels = frame->ch_layout.nb_channels;
    if (m_Resampler != nullptr && frame->sample_rate == m_ResamplerRate &&
        frame->format == m_ResamplerFormat && channels == m_ResamplerChannels)
        return true;
    // What the old one holds is the end of the sound before the change.
    FlushResampler();
    ff.swr_free(&m_Resampler);
    m_ResamplerRate = m_ResamplerFormat = m_ResamplerChannels = -1;
    if (frame->sample_rate <= 0 || frame->sample_rate > kMaxSoundRate || channels <= 0 ||
        channels > kMaxSoundChannels)
        return false;
    // Channels without names are taken in the usual order of their count; more than two are mixed down.
    AVChannelLayout in = {};
    AVChannelLayout out = {};
    const bool named = frame->ch_layout.order != AV_CHANNEL_ORDER_UNSPEC;
    if (!named)
        ff.av_channel_layout_default(&in, channels);
    ff.av_channel_layout_default(&out, kMovieSoundChannels);
    const int result =
        ff.swr_alloc_set_opts2(&m_Resampler, &out, AV_SAMPLE_FMT_S16, kMovieSoundRate,
                               named ? const_cast<AVChannelLayout*>(&frame->ch_layout) : &in,
                               static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr);
    ff.av_channel_layout_uninit(&in);
    ff.av_channel_layout_uninit(&out);
    if (result < 0 || m_Resampler == nullptr || ff.swr_init(m_Resampler) < 0)
    {
        ff.swr_free(&m_Resampler);
        return false;
    }
    m_ResamplerRate = frame->sample_rate;
    m_ResamplerFormat = frame->format;
    m_ResamplerChannels = channels;
    return true;
}

void MovieDecoder::DecodeSound(const AVPacket* packet)
{
    const FFmpegLibraries& ff = *m_FF;
    // A damaged packet of sound costs its samples only.
    if (ff.avcodec_send_packet(m_AudioCodec, packet) < 0 && packet != nullptr)
        return;
    while (ff.avcodec_receive_frame(m_AudioCodec, m_AudioFrame) >= 0)
    {
        ConvertSound(m_AudioFrame);
        ff.av_frame_unref(m_AudioFrame);
    }
}

void MovieDecoder::ConvertSound(const AVFrame* frame)
{
    const FFmpegLibraries& ff = *m_FF;
    if (frame->nb_samples <= 0 || !SetUpResampler(frame))
        return;
    const std::int64_t pts = frame->best_effort_timestamp;
    const double blockTime = pts != AV_NOPTS_VALUE ? pts * m_AudioTimeBase : m_SoundNext;
    if (!m_SoundStarted)
    {
        m_SoundStart = pts != AV_NOPTS_VALUE ? blockTime : 0.0;
        m_SoundStarted = true;
    }
    else if (std::fabs(blockTime - m_SoundNext) > m_FrameSeconds)
    {
        // The sound's time jumps (a gap in it, or a join whose times go back): it goes on at the block's own
        // time, as the pictures do, with silence over a gap and what lies before the time reached left out.
        // Smaller differences are the stream's rounding, and the sound runs on unbroken over them.
        FlushResampler();
        const double reached = GetSoundEnd();
        const std::int64_t gap = std::llround((blockTime - reached) * kMovieSoundRate);
        m_SoundToSkip = 0;
        if (gap > 0 && gap <= kMaxSoundBlockFrames)
        {
            m_Sound.resize(m_Sound.size() + static_cast<size_t>(gap) * kMovieSoundChannels, 0);
            m_SoundFrames += gap;
        }
        else if (gap < 0)
            m_SoundToSkip = -gap;
    }
    m_SoundNext = blockTime + static_cast<double>(frame->nb_samples) / frame->sample_rate;
    const int room = ff.swr_get_out_samples(m_Resampler, frame->nb_samples);
    if (room <= 0 || room > kMaxSoundBlockFrames)
        return;
    const size_t at = m_Sound.size();
    m_Sound.resize(at + static_cast<size_t>(room) * kMovieSoundChannels);
    std::uint8_t* out[1] = {reinterpret_cast<std::uint8_t*>(m_Sound.data() + at)};
    const int got = ff.swr_convert(m_Resampler, out, room,
                                   const_cast<const std::uint8_t**>(frame->extended_data), frame->nb_samples);
    KeepConverted(at, got);
}

void MovieDecoder::FlushResampler()
{
    const FFmpegLibraries& ff = *m_FF;
    if (m_Resampler == nullptr)
        return;
    const int room = ff.swr_get_out_samples(m_Resampler, 0);
    if (room <= 0 || room > kMaxSoundBlockFrames)
        return;
    const size_t at = m_Sound.size();
    m_Sound.resize(at + static_cast<size_t>(room) * kMovieSoundChannels);
    std::uint8_t* out[1] = {reinterpret_cast<std::uint8_t*>(m_Sound.data() + at)};
    KeepConverted(at, ff.swr_convert(m_Resampler, out, room, nullptr, 0));
}

void MovieDecoder::KeepConverted(size_t at, int got)
{
    std::int64_t kept = std::max(got, 0);
    const std::int64_t skip = std::min(m_SoundToSkip, kept);
    if (skip > 0)
        m_Sound.erase(m_Sound.begin() + static_cast<std::ptrdiff_t>(at),
                      m_Sound.begin() + static_cast<std::ptrdiff_t>(at + skip * kMovieSoundChannels));
    m_SoundToSkip -= skip;
    kept -= skip;
    m_Sound.resize(at + static_cast<size_t>(kept) * kMovieSoundChannels);
    m_SoundFrames += kept;
}

bool MovieDecoder::TakeSound(std::vector<std::int16_t>& samples, double& startSeconds)
{
    if (m_Sound.empty())
        return false;
    startSeconds = m_SoundStart + static_cast<double>(m_SoundTaken) / kMovieSoundRate;
    samples.insert(samples.end(), m_Sound.begin(), m_Sound.end());
    m_SoundTaken += static_cast<std::int64_t>(m_Sound.size() / kMovieSoundChannels);
    m_Sound.clear();
    return true;
}

double MovieDecoder::GetSoundEnd() const
{
    return m_SoundStarted ? m_SoundStart + static_cast<double>(m_SoundFrames) / kMovieSoundRate : -1.0;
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
        error = VideoDamaged(result);
        return false;
    }
    if (!FollowFrameSize(error) || !SetUpConverter(error))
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

bool MovieDecoder::FollowFrameSize(std::string& error)
{
    if (m_Frame->width == m_Width && m_Frame->height == m_Height)
        return true;
    // A stream joined from parts of two sizes goes on at the new size, with the new part's pixel shape.
    if (m_Frame->width <= 0 || m_Frame->height <= 0 || m_Frame->width > kMaxFrameSide ||
        m_Frame->height > kMaxFrameSide)
    {
        error = "The movie's frame size is not valid.";
        return false;
    }
    m_Width = m_Frame->width;
    m_Height = m_Frame->height;
    m_FF->sws_freeContext(m_Scaler);
    m_Scaler = nullptr;
    m_ScalerFormat = -1;
    const AVRational shape = m_Frame->sample_aspect_ratio;
    const double aspect = shape.num > 0 && shape.den > 0 ? av_q2d(shape) : 1.0;
    m_PixelAspect = aspect >= 1.0 / kMaxPixelAspect && aspect <= kMaxPixelAspect ? aspect : 1.0;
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
    // A movie of sound alone has no pictures, a still picture one; the rest is sound (NextSound).
    if (!HasVideo() || (m_StillPicture && m_FrameCount > 0))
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
        if (!ReadPacket())
            continue;
        if (m_Packet->stream_index == m_Stream)
        {
            ++m_VideoPackets;
            const int sent = ff.avcodec_send_packet(m_Codec, m_Packet);
            if (sent < 0 && sent != AVERROR(EAGAIN))
            {
                ff.av_packet_unref(m_Packet);
                error = VideoDamaged(sent);
                return false;
            }
        }
        else if (m_Packet->stream_index == m_AudioStream && m_AudioCodec != nullptr)
            DecodeSound(m_Packet);
        ff.av_packet_unref(m_Packet);
    }
}

bool MovieDecoder::ReadPacket()
{
    PartListener partsHeard(*this);
    const FFmpegLibraries& ff = *m_FF;
    StartWaiting();
    const int read = ff.av_read_frame(m_Format, m_Packet);
    // A packet read as a wait ran out may be cut short: it goes, and the silence is what is told.
    if (read >= 0 && m_DeadlinePassed)
        ff.av_packet_unref(m_Packet);
    if (read < 0 || m_DeadlinePassed)
    {
        ReadFailed(read);
        return false;
    }
    // Only the last packet tells of a file cut short: a damaged one before it (a stream joined from two,
    // whose packet counters break at the join) has played on.
    m_IncompletePacket = (m_Packet->flags & AV_PKT_FLAG_CORRUPT) != 0;
    return true;
}

bool MovieDecoder::TakeMissingPart(std::string& reason)
{
    if (!m_PartMissing || m_MissingPartTaken)
        return false;
    m_MissingPartTaken = true;
    reason = m_MissingPartReason;
    return true;
}

void MovieDecoder::ReadFailed(int read)
{
    const FFmpegLibraries& ff = *m_FF;
    // The end of the file, or a file that cannot be read on: the decoder hands out what it still holds, then
    // the failure is told. A file cut short ends as a whole one does, but with fewer frames than its index
    // lists, or with its last packet incomplete.
    // A network body cut before its server finished sending it ends as a file cut there does, told by its
    // bytes, or by its frames where a length was announced and its index lists them.
    const std::int64_t listed = m_Stream >= 0 ? m_Format->streams[m_Stream]->nb_frames : 0;
    std::string seekFailure, ending;
    if (m_DeadlinePassed)
        m_ReadError = "The movie's file cannot be read on (the address sent nothing for " +
                      Seconds(m_NetworkDeadline) + " s).";
    else if (read != AVERROR_EOF && SeekFailure(seekFailure))
        m_ReadError = "The movie's file cannot be read on (" + seekFailure + ").";
    else if (read != AVERROR_EOF)
        m_ReadError = "The movie's file cannot be read on (" + ErrorText(ff, read) + ").";
    else if (BodyCutShort(ending))
        m_ReadError = "The movie's file is cut short: " + ending + ".";
    else if (listed > 0 && m_VideoPackets < listed)
        m_ReadError = "The movie's file is cut short: it ends after " + std::to_string(m_VideoPackets) +
                      " of its " + std::to_string(listed) + " frames.";
    else if (m_IncompletePacket)
        m_ReadError = "The movie's file is cut short or damaged: a packet of it is incomplete.";
    m_Draining = true;
    if (m_Codec != nullptr)
        ff.avcodec_send_packet(m_Codec, nullptr);
    if (m_AudioCodec != nullptr)
    {
        DecodeSound(nullptr);
        // The resampler's own tail is the sound's last few milliseconds.
        FlushResampler();
    }
}

bool MovieDecoder::NextSound(std::string& error)
{
    error.clear();
    if (!HasSound())
        return false;
    const FFmpegLibraries& ff = *m_FF;
    for (;;)
    {
        if (m_Draining)
        {
            error = m_ReadError;
            m_ReadError.clear();
            return false;
        }
        if (!m_Sound.empty())
            return true;
        if (!ReadPacket())
            continue;
        if (m_Packet->stream_index == m_AudioStream)
            DecodeSound(m_Packet);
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
