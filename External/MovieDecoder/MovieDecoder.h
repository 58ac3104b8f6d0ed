#pragma once
// Movie decoding and a small encoder over FFmpeg (see README.md). Not thread-safe; one object per movie.
#include <cstdint>
#include <string>
#include <vector>

struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;
struct FFmpegLibraries;

class MovieDecoder
{
public:
    MovieDecoder() = default;
    ~MovieDecoder();
    MovieDecoder(const MovieDecoder&) = delete;
    MovieDecoder& operator=(const MovieDecoder&) = delete;

    /// Opens a file path, or with network an http or https address; false with the reason in error. The
    /// first call of the process opens FFmpeg's libraries (FFmpegLibraries.h); when they are missing, every
    /// call answers false and says so.
    bool Open(const std::string& address, bool network, std::string& error);
    void Close();
    bool IsOpen() const { return m_Codec != nullptr; }

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    /// The width of a pixel over its height as the movie is shown (1 for square pixels, and when the movie
    /// gives none or an unlikely one): the displayed shape is width * this by height.
    double GetPixelAspect() const { return m_PixelAspect; }

    /// Decodes the next frame into rgba (width * height * 4 bytes, rows top-down) and its start time in
    /// seconds. False at the end of the movie, or on a damaged one (error then says why); a file that cannot
    /// be read on hands out the frames decoded before the failure first.
    bool NextFrame(std::vector<std::uint8_t>& rgba, double& seconds, std::string& error);
    /// The length of a frame in seconds (from the stream's rate; 1/25 when it gives none).
    double GetFrameSeconds() const { return m_FrameSeconds; }

private:
    bool ReceiveFrame(std::vector<std::uint8_t>& rgba, double& seconds, std::string& error, bool& got);
    bool SetUpConverter(std::string& error);

    const FFmpegLibraries* m_FF = nullptr;
    AVFormatContext* m_Format = nullptr;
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
    int m_FrameCount = 0;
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
