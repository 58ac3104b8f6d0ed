#pragma once
// Movie decoding and a small encoder over FFmpeg (see README.md). Not thread-safe; one object per movie.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

struct AVFormatContext;
struct AVIOContext;
struct AVDictionary;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;
struct SwrContext;
struct FFmpegLibraries;

/// The sound a movie decoder hands out: interleaved 16-bit stereo at this rate, whatever the movie holds.
constexpr int kMovieSoundRate = 44100;
constexpr int kMovieSoundChannels = 2;

class MovieDecoder
{
public:
    MovieDecoder() = default;
    ~MovieDecoder();
    MovieDecoder(const MovieDecoder&) = delete;
    MovieDecoder& operator=(const MovieDecoder&) = delete;

    /// Before Open: a network address that sends nothing for this long fails the open or read that waits
    /// for it, and a waiting call gives up at once when cancel becomes true. The bounds are the caller's to
    /// give: a network open without both fails.
    void SetNetworkDeadline(double seconds) { m_NetworkDeadline = seconds; }
    /// Before Open: a network address whose open has not got through in this long fails it, however the
    /// bytes keep trickling in.
    void SetOpenDeadline(double seconds) { m_OpenDeadline = seconds; }
    void SetCancelFlag(const std::atomic<bool>* cancel) { m_Cancel = cancel; }
    /// Before Open: whether the movie's best sound stream is decoded beside its video (see TakeSound).
    void SetSoundWanted(bool wanted) { m_SoundWanted = wanted; }

    /// Opens a file path, or with network an http or https address; false with the reason in error. The
    /// first call of the process opens FFmpeg's libraries (FFmpegLibraries.h); when they are missing, every
    /// call answers false and says so. A file of sound alone opens when its sound is wanted.
    bool Open(const std::string& address, bool network, std::string& error);
    void Close();
    bool IsOpen() const { return m_Codec != nullptr || m_AudioCodec != nullptr; }
    /// Whether the movie has pictures (NextFrame), rather than sound alone.
    bool HasVideo() const { return m_Codec != nullptr; }

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    /// The width of a pixel over its height as the movie is shown (1 for square pixels, and when the movie
    /// gives none or an unlikely one): the displayed shape is width * this by height.
    double GetPixelAspect() const { return m_PixelAspect; }
    /// How the stored picture is shown, from the track's display matrix snapped to quarter turns and
    /// mirrors: a shown point (x', y'), from the picture's centre with y down, is the stored point
    /// (x' * m[0] + y' * m[1], x' * m[2] + y' * m[3]). The identity {1, 0, 0, 1} for a movie that gives none.
    const int* GetOrientation() const { return m_Orientation; }
    /// Whether the picture is shown a quarter turn from how it is stored: its shown width is its height.
    bool IsQuarterTurned() const { return m_Orientation[0] == 0; }
    bool HasSound() const { return m_AudioCodec != nullptr; }

    /// Decodes the next frame into rgba (width * height * 4 bytes, rows top-down) and its start time in
    /// seconds. False at the end of the movie, or on a damaged one (error then says why); a file that cannot
    /// be read on hands out the frames decoded before the failure first. A movie that changes its frame size
    /// goes on at the new size (GetWidth and GetHeight answer for the frame just handed out).
    /// A picture that stands for a whole music file is its one frame.
    bool NextFrame(std::vector<std::uint8_t>& rgba, double& seconds, std::string& error);
    /// After the last frame (false from NextFrame without an error), or in a file of sound alone: decodes on
    /// until some sound waits (TakeSound) and answers true, or answers false once the file has ended (the
    /// sound up to its end may still wait; error says why on a damaged file).
    bool NextSound(std::string& error);
    /// Appends the sound decoded so far (kMovieSoundChannels interleaved samples at kMovieSoundRate) to
    /// samples; startSeconds is the movie time of the first of them. False when there was none.
    bool TakeSound(std::vector<std::int16_t>& samples, double& startSeconds);
    /// The movie time up to which sound has been decoded: -1 before the first (after it, a sound that starts
    /// before the pictures may end at a negative time too).
    double GetSoundEnd() const;
    /// The movie time the file's header says its sound ends at (an encoder's last block may decode past it),
    /// -1 when it says nothing sure.
    double GetSoundStreamEnd() const { return m_SoundStreamEnd; }
    /// Once a playlist's part could not be had (its reader skips it and plays on), the first time it is
    /// asked: true, with the refusal as a download tells it ("The requested URL returned error: 404"), or
    /// empty when the part gave no status. One part is told, however many more are missing.
    bool TakeMissingPart(std::string& reason);
    /// The length of a frame in seconds (from the stream's rate; 1/25 when it gives none).
    double GetFrameSeconds() const { return m_FrameSeconds; }

private:
    bool ReceiveFrame(std::vector<std::uint8_t>& rgba, double& seconds, std::string& error, bool& got);
    bool SetUpConverter(std::string& error);
    bool FollowFrameSize(std::string& error);
    void ReadOrientation();
    void OpenSound();
    void CloseSound();
    void CloseInput();
    bool SetUpResampler(const AVFrame* frame);
    void DecodeSound(const AVPacket* packet);
    void ConvertSound(const AVFrame* frame);
    void FlushResampler();
    void KeepConverted(size_t at, int got);
    /// Reads the next packet into m_Packet; false once the reading has ended (ReadFailed told why).
    bool ReadPacket();
    void ReadFailed(int read);
    class PartListener;
    static int Interrupt(void* decoder);
    /// Opens what the movie's demuxer opens on its own (a playlist's parts): as the movie's address is
    /// opened.
    static int OpenNested(AVFormatContext* format, AVIOContext** io, const char* url, int flags,
                          AVDictionary** options);
    /// Closes what OpenNested opened.
    static int CloseNested(AVFormatContext* format, AVIOContext* io);
    /// What has arrived on every connection the movie reads (see m_WaitBytes).
    std::int64_t Progress() const;
    /// Why the movie's connection could not seek where the demuxer asked, when it could not: its cause
    /// worded as an open's failure is.
    bool SeekFailure(std::string& cause) const;
    /// The open's error: the failed seek's, when one failed, else the body's cut, when it was cut short, else
    /// otherwise.
    std::string OpenFailure(const std::string& otherwise) const;
    /// Whether the movie's network body ended before its server finished sending it: then how it ends, as a
    /// file cut short is told ("it ends after 12 of its 30 frames", "after 1433312 of its 2826768 bytes",
    /// "after 1433312 bytes, before the server finished sending it" where no length was announced).
    bool BodyCutShort(std::string& ending) const;
    /// What a decoder's failure is told as: the body's cut where the packet it failed on was left incomplete
    /// by it, else the damage.
    std::string VideoDamaged(int code) const;
    void StartWaiting();
    bool DeadlinePassed() const { return m_DeadlinePassed; }

    const FFmpegLibraries* m_FF = nullptr;
    AVFormatContext* m_Format = nullptr;
    // The movie's I/O context, opened and closed here rather than by the demuxer (AVFMT_FLAG_CUSTOM_IO).
    AVIOContext* m_IO = nullptr;
    // FFmpeg's own opener and closer, which OpenNested and CloseNested hand a file movie's opens to.
    int (*m_DefaultOpen)(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) = nullptr;
    int (*m_DefaultClose)(AVFormatContext*, AVIOContext*) = nullptr;
    // The connections the demuxer opened through OpenNested and has not closed (a playlist's parts), and
    // what had arrived on those it closed.
    std::vector<AVIOContext*> m_Nested;
    std::int64_t m_ClosedProgress = 0;
    AVCodecContext* m_Codec = nullptr;
    AVFrame* m_Frame = nullptr;
    AVPacket* m_Packet = nullptr;
    SwsContext* m_Scaler = nullptr;
    // The pixel format the converter was made for, and the colour matrix and range it was last given (-1:
    // none yet).
    int m_ScalerFormat = -1;
    int m_ScalerMatrix = -1;
    int m_ScalerFullRange = -1;
    std::vector<std::uint8_t> m_Converted;
    int m_Stream = -1;
    int m_Width = 0;
    int m_Height = 0;
    double m_TimeBase = 0.0;
    double m_FrameSeconds = 1.0 / 25.0;
    double m_PixelAspect = 1.0;
    // Why the file could not be read on, reported once the decoder has handed out what it held.
    std::string m_ReadError;
    std::int64_t m_VideoPackets = 0;
    bool m_IncompletePacket = false;
    bool m_Draining = false;
    bool m_StillPicture = false;
    int m_FrameCount = 0;
    int m_Orientation[4] = {1, 0, 0, 1};
    // A part of a playlist that could not be had, told once (TakeMissingPart).
    bool m_PartMissing = false;
    bool m_MissingPartTaken = false;
    std::string m_MissingPartReason;

    // The way out of a network wait: the deadline moves on whenever bytes arrive, on any connection. The
    // progress counted is 0 before the address's I/O context exists (its answer's head is still coming),
    // then 1 + its bytes, and 1 + the bytes of each connection the demuxer opened besides.
    bool m_Network = false;
    // The address was asked for over TLS: what its playlist names at a plain http address is not opened.
    bool m_Secure = false;
    double m_NetworkDeadline = 0.0;
    const std::atomic<bool>* m_Cancel = nullptr;
    std::chrono::steady_clock::time_point m_WaitDeadline;
    std::int64_t m_WaitBytes = -1;
    bool m_DeadlinePassed = false;
    // The whole open's bound, which no trickle of bytes moves.
    double m_OpenDeadline = 0.0;
    bool m_Opening = false;
    std::chrono::steady_clock::time_point m_OpenUntil;
    bool m_OpenDeadlinePassed = false;

    bool m_SoundWanted = false;
    int m_AudioStream = -1;
    AVCodecContext* m_AudioCodec = nullptr;
    AVFrame* m_AudioFrame = nullptr;
    SwrContext* m_Resampler = nullptr;
    int m_ResamplerRate = -1;
    int m_ResamplerFormat = -1;
    int m_ResamplerChannels = -1;
    double m_AudioTimeBase = 0.0;
    // Samples per channel handed out or waiting in m_Sound since the first, which began at m_SoundStart
    // once m_SoundStarted (a sound may start before the pictures, at a negative time).
    bool m_SoundStarted = false;
    double m_SoundStart = -1.0;
    std::int64_t m_SoundFrames = 0;
    std::int64_t m_SoundTaken = 0;
    // The stream's time of the sound's next sample, from the last block's, and the converted sample frames
    // still to leave out where the stream's times went back.
    double m_SoundNext = 0.0;
    double m_SoundStreamEnd = -1.0;
    std::int64_t m_SoundToSkip = 0;
    std::vector<std::int16_t> m_Sound;
};

/// One run of frames of one colour.
struct MovieColorRun
{
    std::uint8_t r = 0, g = 0, b = 0;
    int frames = 1;
};

/// Writes an MPEG-4 AVI movie of the runs at fps frames a second; false with the reason in error (also when
/// FFmpeg's libraries are missing).
bool EncodeSolidColorMovie(const std::string& path, int width, int height, int fps,
                           const std::vector<MovieColorRun>& runs, std::string& error);
