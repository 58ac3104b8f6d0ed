#include "External/MovieDecoder/MovieReader.h"

#include "External/MovieDecoder/MovieDecoder.h"

#include <algorithm>

struct MovieReader::Shared
{
    MovieReaderDesc desc;
    std::atomic<bool> cancel{false};

    mutable std::mutex mutex;
    std::condition_variable changed;
    // Counts the reader's steps; the caller's wait compares with the count it last saw.
    unsigned steps = 0;
    mutable unsigned seenSteps = 0;
    bool answered = false;
    bool opened = false;
    std::string openError;
    MovieReaderInfo info;
    std::deque<MovieReaderFrame> frames;
    size_t frameBytes = 0;
    std::vector<std::int16_t> sound;
    double soundStart = 0.0;
    double soundEnd = -1.0;
    double wantSoundUntil = -1.0;
    // The pictures have ended (or there are none) and the sound goes on alone.
    bool picturesDone = false;
    bool finished = false;
    std::string error;
    // A part of the movie that could not be had, until the caller takes it.
    bool partMissing = false;
    std::string missingPartReason;
    // Under the mutex: keeps the part the decoder could not have, if it has one to tell.
    void TakeMissingPartOf(MovieDecoder& decoder)
    {
        std::string reason;
        if (!decoder.TakeMissingPart(reason))
            return;
        partMissing = true;
        missingPartReason = reason;
    }
    // Under the let-go readers' mutex: the thread has nothing left to do but return.
    bool threadEnded = false;

    void Step()
    {
        ++steps;
        changed.notify_all();
    }
    /// Whether the thread may decode on, or waits for room (the caller's lock held).
    bool HasRoom() const
    {
        // Sound alone is read as far as the caller wants it, its first block at once.
        if (picturesDone)
            return soundEnd < 0.0 || soundEnd < wantSoundUntil;
        const bool frameRoom = frames.size() < desc.aheadFrames && frameBytes < desc.aheadBytes;
        const bool soundRoom = soundEnd < wantSoundUntil && frameBytes < desc.soundAheadBytes;
        return frameRoom || soundRoom;
    }
};

namespace
{
// The threads of the readers let go, until they are joined. Never destroyed: a thread that the program's end
// gave up on still finds it as it ends during the exit.
struct LetGoReader
{
    std::thread thread;
    // What the thread shares, and its flag that it ended (under the mutex below).
    std::shared_ptr<void> shared;
    const bool* ended;
};

struct LetGoReaders
{
    std::mutex mutex;
    std::condition_variable ended;
    std::vector<LetGoReader> threads;

    /// Joins the threads that ended (the mutex held): joining one only waits for its return.
    void JoinEnded()
    {
        for (auto entry = threads.begin(); entry != threads.end();)
        {
            if (*entry->ended)
            {
                entry->thread.join();
                entry = threads.erase(entry);
            }
            else
                ++entry;
        }
    }
};

// However a program ends, its exit waits this long for the threads of readers let go: they use FFmpeg's
// libraries through statics that the exit destroys.
const double kExitWaitSeconds = 2.0;

struct ExitWait
{
    ~ExitWait() { MovieReader::WaitForLetGoReaders(kExitWaitSeconds); }
};

LetGoReaders& LetGo()
{
    static LetGoReaders* letGo = new LetGoReaders();
    // Made after the statics the threads use, so destroyed before them.
    static ExitWait exitWait;
    return *letGo;
}
} // namespace

MovieReader::MovieReader(const MovieReaderDesc& desc) : m_Shared(std::make_shared<Shared>())
{
    m_Shared->desc = desc;
    m_Thread = std::thread(&MovieReader::Run, m_Shared);
}

MovieReader::~MovieReader()
{
    {
        std::lock_guard<std::mutex> lock(m_Shared->mutex);
        m_Shared->cancel = true;
        m_Shared->changed.notify_all();
    }
    LetGoReaders& letGo = LetGo();
    std::lock_guard<std::mutex> lock(letGo.mutex);
    letGo.threads.push_back({std::move(m_Thread), m_Shared, &m_Shared->threadEnded});
    letGo.JoinEnded();
}

bool MovieReader::WaitForLetGoReaders(double seconds)
{
    LetGoReaders& letGo = LetGo();
    std::unique_lock<std::mutex> lock(letGo.mutex);
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                               std::chrono::duration<double>(seconds));
    const bool ended =
        letGo.ended.wait_until(lock, until,
                               [&letGo]
                               {
                                   return std::all_of(letGo.threads.begin(), letGo.threads.end(),
                                                      [](const LetGoReader& entry) { return *entry.ended; });
                               });
    letGo.JoinEnded();
    return ended;
}

void MovieReader::Run(std::shared_ptr<Shared> shared)
{
    Read(*shared);
    // The last the thread does: once it is marked, joining it waits only for its return.
    LetGoReaders& letGo = LetGo();
    std::lock_guard<std::mutex> lock(letGo.mutex);
    shared->threadEnded = true;
    letGo.ended.notify_all();
}

void MovieReader::Read(Shared& s)
{
    MovieDecoder decoder;
    decoder.SetCancelFlag(&s.cancel);
    decoder.SetNetworkDeadline(s.desc.networkDeadlineSeconds);
    decoder.SetOpenDeadline(s.desc.openDeadlineSeconds);
    decoder.SetSoundWanted(s.desc.sound);
    std::string error;
    const bool opened = decoder.Open(s.desc.address, s.desc.network, error);
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.TakeMissingPartOf(decoder);
        s.answered = true;
        s.opened = opened;
        s.openError = error;
        if (opened)
        {
            std::copy(decoder.GetOrientation(), decoder.GetOrientation() + 4, s.info.orientation);
            s.info.frameSeconds = decoder.GetFrameSeconds();
            s.info.hasSound = decoder.HasSound();
            s.info.hasVideo = decoder.HasVideo();
            s.info.soundStreamEnd = decoder.GetSoundStreamEnd();
        }
        s.finished = !opened;
        s.Step();
    }
    bool picturesDone = false;
    while (opened)
    {
        {
            std::unique_lock<std::mutex> lock(s.mutex);
            s.changed.wait(lock, [&s] { return s.cancel.load() || s.HasRoom(); });
            if (s.cancel)
                break;
        }
        MovieReaderFrame frame;
        bool got = false;
        if (!picturesDone)
        {
            got = decoder.NextFrame(frame.rgba, frame.seconds, error);
            frame.width = decoder.GetWidth();
            frame.height = decoder.GetHeight();
            frame.pixelAspect = decoder.GetPixelAspect();
        }
        // A sound that lasts longer than the pictures plays on after the last of them.
        bool soundOn = false;
        if (!got && error.empty() && !s.cancel)
        {
            picturesDone = true;
            soundOn = decoder.NextSound(error);
        }
        std::vector<std::int16_t> sound;
        double soundStart = 0.0;
        const bool gotSound = decoder.TakeSound(sound, soundStart);
        std::lock_guard<std::mutex> lock(s.mutex);
        s.TakeMissingPartOf(decoder);
        if (gotSound)
        {
            if (s.sound.empty())
                s.soundStart = soundStart;
            s.sound.insert(s.sound.end(), sound.begin(), sound.end());
        }
        s.soundEnd = decoder.GetSoundEnd();
        s.picturesDone = picturesDone;
        if (got)
        {
            s.frameBytes += frame.rgba.size();
            s.frames.push_back(std::move(frame));
        }
        else if (!soundOn)
        {
            s.finished = true;
            s.error = s.cancel ? std::string() : error;
        }
        s.Step();
        if (!got && !soundOn)
            break;
    }
    decoder.Close();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.finished = true;
    s.Step();
}

bool MovieReader::IsOpenAnswered() const
{
    std::lock_guard<std::mutex> lock(m_Shared->mutex);
    m_Shared->seenSteps = m_Shared->steps;
    return m_Shared->answered;
}

bool MovieReader::OpenSucceeded(std::string& error, MovieReaderInfo& info) const
{
    std::lock_guard<std::mutex> lock(m_Shared->mutex);
    m_Shared->seenSteps = m_Shared->steps;
    error = m_Shared->openError;
    info = m_Shared->info;
    return m_Shared->answered && m_Shared->opened;
}

bool MovieReader::PeekFrame(double& seconds) const
{
    std::lock_guard<std::mutex> lock(m_Shared->mutex);
    m_Shared->seenSteps = m_Shared->steps;
    if (m_Shared->frames.empty())
        return false;
    seconds = m_Shared->frames.front().seconds;
    return true;
}

bool MovieReader::TakeFrame(MovieReaderFrame& frame)
{
    std::lock_guard<std::mutex> lock(m_Shared->mutex);
    m_Shared->seenSteps = m_Shared->steps;
    if (m_Shared->frames.empty())
        return false;
    frame = std::move(m_Shared->frames.front());
    m_Shared->frames.pop_front();
    m_Shared->frameBytes -= frame.rgba.size();
    // There is room ahead again.
    m_Shared->changed.notify_all();
    return true;
}

bool MovieReader::TakeSound(std::vector<std::int16_t>& samples, double& startSeconds)
{
    std::lock_guard<std::mutex> lock(m_Shared->mutex);
    m_Shared->seenSteps = m_Shared->steps;
    if (m_Shared->sound.empty())
        return false;
    startSeconds = m_Shared->soundStart;
    samples.insert(samples.end(), m_Shared->sound.begin(), m_Shared->sound.end());
    m_Shared->soundStart +=
        static_cast<double>(m_Shared->sound.size() / kMovieSoundChannels) / kMovieSoundRate;
    m_Shared->sound.clear();
    return true;
}

void MovieReader::WantSoundUntil(double seconds)
{
    std::lock_guard<std::mutex> lock(m_Shared->mutex);
    if (seconds > m_Shared->wantSoundUntil)
    {
        m_Shared->wantSoundUntil = seconds;
        m_Shared->changed.notify_all();
    }
}

bool MovieReader::ArePicturesDone() const
{
    std::lock_guard<std::mutex> lock(m_Shared->mutex);
    return m_Shared->picturesDone;
}

bool MovieReader::IsReadingOn() const
{
    std::lock_guard<std::mutex> lock(m_Shared->mutex);
    return !m_Shared->finished && m_Shared->HasRoom();
}

bool MovieReader::TakeMissingPart(std::string& reason)
{
    std::lock_guard<std::mutex> lock(m_Shared->mutex);
    if (!m_Shared->partMissing)
        return false;
    m_Shared->partMissing = false;
    reason = m_Shared->missingPartReason;
    return true;
}

bool MovieReader::IsFinished(std::string& error) const
{
    std::lock_guard<std::mutex> lock(m_Shared->mutex);
    m_Shared->seenSteps = m_Shared->steps;
    error = m_Shared->finished ? m_Shared->error : std::string();
    return m_Shared->finished;
}

bool MovieReader::WaitForStep(std::chrono::steady_clock::time_point until)
{
    std::unique_lock<std::mutex> lock(m_Shared->mutex);
    const bool stepped =
        m_Shared->changed.wait_until(lock, until, [this] { return m_Shared->steps != m_Shared->seenSteps; });
    m_Shared->seenSteps = m_Shared->steps;
    return stepped;
}
