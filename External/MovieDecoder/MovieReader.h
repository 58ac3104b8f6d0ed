#pragma once
// A movie opened and decoded ahead on a thread of its own, so that a slow or silent network address never
// holds up the caller: the caller takes finished frames and sound when it wants them, and may wait for the
// reader's next step with a bound of its own. Main thread API; one object per movie.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

/// One decoded frame, with its size and shape as of that frame (a movie may change them).
struct MovieReaderFrame
{
    std::vector<std::uint8_t> rgba;
    int width = 0;
    int height = 0;
    double pixelAspect = 1.0;
    double seconds = 0.0;
};

struct MovieReaderDesc
{
    std::string address;
    bool network = false;
    bool sound = true;
    /// A network address that sends nothing for this long fails (seconds of real time).
    double networkDeadlineSeconds = 0.0;
    /// A network address whose open has not got through in this long fails, however slowly bytes still come.
    /// Both bounds are the caller's to give: a network address without them does not open.
    double openDeadlineSeconds = 0.0;
    /// Frames decoded ahead of the caller, and the bytes they may hold.
    size_t aheadFrames = 8;
    size_t aheadBytes = 64u << 20;
    /// How far past the caller's sound the reader may read when the sound lies further on in the file than
    /// the frames ahead reach (the frames it decodes meanwhile wait in memory, up to this).
    size_t soundAheadBytes = 256u << 20;
};

/// What the open found: the first frame's size is told with the frames.
struct MovieReaderInfo
{
    int orientation[4] = {1, 0, 0, 1};
    double frameSeconds = 1.0 / 25.0;
    bool hasSound = false;
    /// False for a movie of sound alone.
    bool hasVideo = true;
    /// Where the file's header says its sound ends (movie time), -1 when it says nothing sure.
    double soundStreamEnd = -1.0;
};

class MovieReader
{
public:
    /// Starts opening the movie at once, on the reader's thread.
    explicit MovieReader(const MovieReaderDesc& desc);
    /// Lets the reader go without waiting for its thread: a wait inside FFmpeg gives up at once, and the
    /// thread, which holds what it shares, ends by itself (WaitForLetGoReaders).
    ~MovieReader();
    MovieReader(const MovieReader&) = delete;
    MovieReader& operator=(const MovieReader&) = delete;

    /// Whether the open has answered; once it has, whether it succeeded (error says why not) and what it
    /// found.
    bool IsOpenAnswered() const;
    bool OpenSucceeded(std::string& error, MovieReaderInfo& info) const;

    /// The start time of the oldest frame waiting, false when none waits.
    bool PeekFrame(double& seconds) const;
    bool TakeFrame(MovieReaderFrame& frame);
    /// The sound decoded so far (see MovieDecoder::TakeSound), false when there is none.
    bool TakeSound(std::vector<std::int16_t>& samples, double& startSeconds);
    /// Lets the reader read on for sound up to this movie time even with its frames ahead in hand; after the
    /// last frame the reader reads sound only this far.
    void WantSoundUntil(double seconds);
    /// Whether the pictures have ended (or the movie has none) and the reader goes on with sound alone.
    bool ArePicturesDone() const;
    /// Whether the reader is decoding on, rather than finished or waiting for the caller to take frames.
    bool IsReadingOn() const;

    /// Once a part of the movie's playlist could not be had (the reader plays on without it), the first
    /// time it is asked: true, with the reason (see MovieDecoder::TakeMissingPart). Told before the end of
    /// the reading that met it.
    bool TakeMissingPart(std::string& reason);

    /// Whether the reader has decoded everything it will: the movie's end, or its failure (error, empty at
    /// a whole movie's end). Frames may still wait.
    bool IsFinished(std::string& error) const;

    /// Waits until the reader has made a step (answered, a frame, sound, its end) or until then; false when
    /// nothing happened.
    bool WaitForStep(std::chrono::steady_clock::time_point until);

    /// Waits until the thread of every reader let go has ended, at most seconds; false when some still run
    /// then (stuck where nothing interrupts it, in an address lookup or a read of a pipe). The program's end
    /// calls it, so that no reader runs on into the exit.
    static bool WaitForLetGoReaders(double seconds);

private:
    struct Shared;
    static void Run(std::shared_ptr<Shared> shared);
    static void Read(Shared& shared);

    std::shared_ptr<Shared> m_Shared;
    std::thread m_Thread;
};
