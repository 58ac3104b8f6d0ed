#include "PlatformShell/Linux/MoviePlayer.h"

#include <EGL/egl.h>
#include <GLES/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "External/MovieDecoder/MovieDecoder.h"
#include "PlatformShell/Linux/AppController.h"
#include "Runtime/Audio/AudioQueuePlayer.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/LoggedAddress.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/WebAddress.h"

namespace
{
// The older player needs this much time between the end of one movie and the start of the next.
const double kMovieSpacingSeconds = 0.75;
const double kCancelGraceSeconds = 0.5;
// A network address that sends nothing for this long ends its movie (at the open: the preload error). The
// player's numbers are the only ones: the reader and its decoder take them from here.
double gNetworkDeadlineSeconds = 10.0;
// A network movie that cannot start within this long ends with the preload error, however its bytes trickle.
double gNetworkOpenSeconds = 20.0;
// Under a stepped clock a frame waits for the movie's reader, so that a run gives the same frames each time:
// for a file as long as it takes, for a network address this long at most, so that a stalled one still
// lets frames (and a cancel touch) through.
const double kFileWaitSeconds = 10.0;
const double kNetworkWaitSeconds = 0.5;
// The sound queued ahead of the pictures' clock, so that the mixer never runs dry between two frames.
const double kSoundLeadSeconds = 0.1;
// A frame's time and the clock are sums of different steps: this much apart they are the same moment.
const double kSameMomentSeconds = 1e-6;

bool gPlaying = false;
bool gHasFinished = false;
double gLastFinishTime = 0.0;
std::unique_ptr<MoviePlayerContext> gContext;
std::vector<std::uint8_t> gTexturePixels;

// The older player's control mode and the cancel-on-touch flag of each managed control mode.
struct ControlModeRow
{
    int olderControlMode;
    bool cancelOnTouch;
};
const ControlModeRow kControlModes[4] = {{0, false}, {1, false}, {2, true}, {2, false}};

// Whether GL reported an error since the last call (all are taken).
bool TakeGLErrors()
{
    bool any = false;
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i)
        any = true;
    return any;
}

int NextPowerOfTwo(int value)
{
    int power = 1;
    while (power < value)
        power *= 2;
    return power;
}

void SurfaceSize(int& width, int& height)
{
    EGLint w = 0, h = 0;
    EGLDisplay display = eglGetCurrentDisplay();
    EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
    if (display != EGL_NO_DISPLAY && surface != EGL_NO_SURFACE &&
        eglQuerySurface(display, surface, EGL_WIDTH, &w) &&
        eglQuerySurface(display, surface, EGL_HEIGHT, &h) && w > 0 && h > 0)
    {
        width = w;
        height = h;
        return;
    }
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    width = viewport[2];
    height = viewport[3];
}

// The fixed-function state for a picture over the whole surface.
void SetUpSurfaceDrawing(int width, int height)
{
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glDisable(GL_CULL_FACE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glActiveTexture(GL_TEXTURE1);
    glDisable(GL_TEXTURE_2D);
    glActiveTexture(GL_TEXTURE0);
    glClientActiveTexture(GL_TEXTURE0);
}

// Binds the texture for a quad drawn as it is, filtered as asked.
void BindQuadTexture(unsigned texture, GLint filter)
{
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
}

// A textured quad in the surface's -1 to 1, corners bottom left, bottom right, top left, top right.
void DrawQuad(const GLfloat vertices[8], const GLfloat texCoords[8])
{
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, vertices);
    glTexCoordPointer(2, GL_FLOAT, 0, texCoords);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisable(GL_TEXTURE_2D);
}

// An address with a host after its http or https scheme, whatever the case of the scheme's letters.
bool IsNetworkAddress(const std::string& address)
{
    const WebScheme scheme = WebAddressScheme(address);
    return scheme != WebScheme::None && address.size() > (scheme == WebScheme::Http ? 7u : 8u);
}
} // namespace

ColorRGBAf ColorRGBA32ToColorRGBAf(const unsigned char rgba[4])
{
    return {rgba[0] / 255.0f, rgba[1] / 255.0f, rgba[2] / 255.0f, rgba[3] / 255.0f};
}

CancelMovieView::CancelMovieView(MoviePlayerContext* context, float startTime)
    : m_MoviePlayerContext(context), m_MovieStartTime(startTime)
{
    m_View.multipleTouchEnabled = false;
    m_View.touchesEnded = &CancelMovieView::OnTouchesEnded;
    m_View.owner = this;
    if (PlatformView* window = GetMainView())
        window->subviews.push_back(&m_View);
}

CancelMovieView::~CancelMovieView()
{
    RemoveFromWindow();
}

void CancelMovieView::RemoveFromWindow()
{
    if (PlatformView* window = GetMainView())
        window->subviews.erase(std::remove(window->subviews.begin(), window->subviews.end(), &m_View),
                               window->subviews.end());
}

void CancelMovieView::OnTouchesEnded(void* owner)
{
    static_cast<CancelMovieView*>(owner)->TouchesEnded();
}

void CancelMovieView::TouchesEnded()
{
    if (static_cast<float>(MonotonicSeconds()) - m_MovieStartTime < kCancelGraceSeconds)
        return;
    ConsolePrintf("-> moviePlayBackCancelled()\n");
    RemoveFromWindow();
    m_MoviePlayerContext->stop();
}

MoviePlayerContext::MoviePlayerContext(const std::string& address, bool isURL, ColorRGBAf backgroundColor,
                                       int movieControlMode, int scalingMode, bool cancelOnTouch)
    : m_MovieControlMode(movieControlMode), m_BackgroundColor(backgroundColor), m_ScalingMode(scalingMode),
      m_CancelOnTouch(cancelOnTouch), m_Address(address), m_IsURL(isURL)
{
    gPlaying = true;
    iPhoneSetAudioSessionActive(false);
    PlayerPause(true);
    const double now = MonotonicSeconds();
    // Before the first movie there is nothing to keep apart from (the shell's clock starts at 0), nor after
    // the clock was replaced by one of another origin.
    const double since = now - gLastFinishTime;
    if (gHasFinished && since >= 0.0 && since < kMovieSpacingSeconds)
        m_StartAt = now + kMovieSpacingSeconds - since + 0.1;
    else
        actuallyStartTheMovie();
}

// A context is released only once its movie finished, or when the application ends (DiscardMoviePlayback):
// its members go, nothing of the engine is called.
MoviePlayerContext::~MoviePlayerContext() = default;

bool MoviePlayerContext::isPlaying()
{
    return gPlaying;
}

double MoviePlayerContext::GetLastFinishTime()
{
    return gLastFinishTime;
}

void MoviePlayerContext::actuallyStartTheMovie()
{
    m_StartAt = -1.0;
    m_MoviePlayer = std::make_unique<MoviePlayerStandIn>();
    m_MoviePlayer->backgroundColor = m_BackgroundColor;
    m_MoviePlayer->controlMode = m_MovieControlMode;
    m_MoviePlayer->scalingMode = m_ScalingMode;
    // The preload answers through the run loop once the reader's thread opened the movie, as the
    // platform's notification does.
    MovieReaderDesc desc;
    desc.address = m_Address;
    desc.network = m_IsURL;
    desc.networkDeadlineSeconds = gNetworkDeadlineSeconds;
    desc.openDeadlineSeconds = gNetworkOpenSeconds;
    m_MoviePlayer->reader = std::make_unique<MovieReader>(desc);
    m_PreloadPending = true;
    // A movie that is slow to open may be cancelled while it opens, as the newer player's view allows.
    if (m_CancelOnTouch)
        m_CancelView = std::make_unique<CancelMovieView>(this, static_cast<float>(MonotonicSeconds()));
}

void MoviePlayerContext::moviePreloadDidFinish(const std::string& error)
{
    ConsolePrintf("-> moviePreloadDidFinish()\n");
    if (!error.empty())
    {
        LogMessageWithLocation(error.c_str(), 0, "PlatformDependent/iPhonePlayer/iPhoneVideo", 160, 1, 0, 0);
        finish();
        return;
    }
    m_MoviePlayer->playing = true;
    m_MoviePlayer->playStart = MonotonicSeconds();
    // The movie's sound plays through the output the game gave up; a movie without one stays silent.
    if (m_MoviePlayer->info.hasSound)
        m_MoviePlayer->sound.Begin();
}

void MoviePlayerContext::moviePlayBackDidFinish()
{
    ConsolePrintf("-> moviePlayBackDidFinish()\n");
    finish();
}

void MoviePlayerContext::stop()
{
    // The player's finish notification follows in the run loop.
    if (m_MoviePlayer)
    {
        m_MoviePlayer->playing = false;
        m_MoviePlayer->sound.End();
        m_FinishPending = true;
    }
}

void MoviePlayerContext::discard()
{
    m_PreloadPending = false;
    m_FinishPending = false;
    m_MoviePlayer.reset();
    m_CancelView.reset();
    if (m_Texture != 0)
    {
        glDeleteTextures(1, &m_Texture);
        m_Texture = 0;
    }
    if (m_GameTexture != 0)
    {
        glDeleteTextures(1, &m_GameTexture);
        m_GameTexture = 0;
    }
}

void MoviePlayerContext::finish()
{
    // The game's view comes back as the movie left it: its picture is what the next frame shows, until the
    // game has drawn one of its own.
    if (m_GamePictureKept)
        ShowGamePicture();
    discard();
    // The game takes the sound back from the movie even while other audio plays.
    ActivateAudioSession(true);
    PlayerPause(false);
    gLastFinishTime = MonotonicSeconds();
    gHasFinished = true;
    gPlaying = false;
}

void MoviePlayerContext::Update(bool framePresented)
{
    // What the surface holds is shown at this frame's start, as the player loop shows its own pictures: a
    // picture and the sound mixed after the frame that drew it belong to the same frame. Before the movie's
    // first picture that is the game's last (waiting out the spacing), which this frame's drawing must not
    // replace.
    if (!framePresented)
        iPhonePresentFrame();
    if (m_StartAt >= 0.0)
    {
        // The spacing delay: nothing of the movie shows yet, the game's last picture stays.
        if (MonotonicSeconds() >= m_StartAt)
            actuallyStartTheMovie();
        else
            return;
    }
    const bool wait = IsMonotonicClockStepped();
    const auto until = std::chrono::steady_clock::now() +
                       std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                           std::chrono::duration<double>(m_IsURL ? kNetworkWaitSeconds : kFileWaitSeconds));
    // A cancel during the open ends the movie without waiting for its preload.
    if (m_FinishPending)
    {
        moviePlayBackDidFinish();
        return;
    }
    if (m_PreloadPending)
    {
        MovieReader& reader = *m_MoviePlayer->reader;
        while (!reader.IsOpenAnswered() && wait && reader.WaitForStep(until))
        {
        }
        if (!reader.IsOpenAnswered())
        {
            // Still opening: the player's background shows meanwhile.
            Draw();
            return;
        }
        m_PreloadPending = false;
        std::string error;
        if (!reader.OpenSucceeded(error, m_MoviePlayer->info) && error.empty())
            error = "The movie could not be opened.";
        moviePreloadDidFinish(error);
        if (!m_MoviePlayer)
            return;
    }
    MoviePlayerStandIn& player = *m_MoviePlayer;
    if (!player.playing)
        return;
    // The movie's clock starts with its first picture drawn, its sound with it, so that the first frame is
    // shown whenever the preload answered.
    if (!player.started)
    {
        player.started = true;
        player.playStart = MonotonicSeconds();
    }
    double elapsed = MonotonicSeconds() - player.playStart;
    TakeDueFrames(elapsed, wait, until);
    // Asked before the sound is taken: a reader that had finished then has handed all of it out (a frame it
    // handed out since is still waiting, below).
    std::string error;
    const bool finished = player.reader->IsFinished(error);
    // Said once, before the movie's end: a playlist's part that could not be had is passed over, its
    // pictures and sound with it.
    std::string missingPart;
    if (player.reader->TakeMissingPart(missingPart))
        WarningString("The movie '" + LoggedAddress(m_Address) +
                      "' plays on without a part that could not be had" +
                      (missingPart.empty() ? std::string() : " (" + missingPart + ")") + ".");
    FeedSound(elapsed, wait, until);
    double next = 0.0;
    if (finished && !player.reader->PeekFrame(next))
    {
        // The movie lasts as long as the longer of its pictures and its sound (as long as the file says its
        // sound lasts, where it says), the last picture shown meanwhile; what was decoded before a failure
        // plays out first, then the failure is told.
        double soundEnd = static_cast<double>(player.soundFrames) / kMovieSoundRate;
        if (player.info.soundStreamEnd >= 0.0 && player.firstTime >= 0.0)
            soundEnd = std::min(soundEnd, player.info.soundStreamEnd - player.firstTime);
        const bool picturesOver =
            !player.hasFrame || elapsed + kSameMomentSeconds >= player.frameTime + player.info.frameSeconds;
        if (picturesOver && elapsed + kSameMomentSeconds >= soundEnd)
        {
            if (!error.empty())
                ErrorString("The movie '" + LoggedAddress(m_Address) + "' stopped: " + error);
            moviePlayBackDidFinish();
            return;
        }
    }
    Draw();
}

void MoviePlayerContext::TakeDueFrames(double& elapsed, bool wait,
                                       std::chrono::steady_clock::time_point until)
{
    MoviePlayerStandIn& player = *m_MoviePlayer;
    MovieReader& reader = *player.reader;
    // Every frame whose time has come is taken, the last of them shown; the frame after it must be known
    // (or the movie's end) before that is decided, which a stepped clock waits for.
    for (;;)
    {
        double next = 0.0;
        if (reader.PeekFrame(next))
        {
            if (player.firstTime < 0.0)
                player.firstTime = next;
            if (player.hasFrame && next - player.firstTime > elapsed + kSameMomentSeconds)
                return;
            reader.TakeFrame(player.frame);
            player.frameTime = player.frame.seconds - player.firstTime;
            player.hasFrame = true;
            if (player.stalled && elapsed > player.frameTime)
            {
                player.playStart += elapsed - player.frameTime;
                elapsed = player.frameTime;
            }
            player.stalled = false;
            continue;
        }
        // After the last picture (or in a movie without pictures) the reader goes on with sound alone.
        std::string error;
        if (reader.IsFinished(error) || reader.ArePicturesDone())
        {
            if (!reader.PeekFrame(next))
                return;
            continue;
        }
        // A movie whose next picture has not come by the end of the one shown has fallen behind its reader
        // (a slow address): its clock stalls there, the picture held, as a phone's player waits for its
        // buffer, and goes on from there with the picture's arrival, so that no picture is passed over. The
        // game's frames go on meanwhile.
        const double shownUntil = player.frameTime + player.info.frameSeconds;
        if (player.hasFrame && elapsed > shownUntil + kSameMomentSeconds)
        {
            player.playStart += elapsed - shownUntil;
            elapsed = shownUntil;
            player.stalled = true;
        }
        if (!wait || !reader.WaitForStep(until))
            return;
    }
}

void MoviePlayerContext::FeedSound(double elapsed, bool wait, std::chrono::steady_clock::time_point until)
{
    MoviePlayerStandIn& player = *m_MoviePlayer;
    MovieReader& reader = *player.reader;
    // The sound keeps to the pictures' clock, which starts at the first frame; a movie of sound alone starts
    // with its sound. Without an output the sound is still taken, for the movie's length.
    if (!player.info.hasSound)
        return;
    if (player.firstTime < 0.0 && player.info.hasVideo)
        return;
    bool lastLook = false;
    for (;;)
    {
        std::vector<std::int16_t> samples;
        double start = 0.0;
        if (reader.TakeSound(samples, start))
        {
            if (player.firstTime < 0.0)
                player.firstTime = start;
            if (!player.soundAligned)
            {
                // The first sample lands at its own time from the first picture: silence before it, or
                // what comes before the first picture left out.
                const std::int64_t offset = std::llround((start - player.firstTime) * kMovieSoundRate);
                if (offset > 0)
                    samples.insert(samples.begin(), static_cast<size_t>(offset) * kMovieSoundChannels, 0);
                else
                    player.soundToDrop = -offset;
                player.soundAligned = true;
            }
            const std::int64_t frames = static_cast<std::int64_t>(samples.size() / kMovieSoundChannels);
            const std::int64_t drop = std::min(player.soundToDrop, frames);
            samples.erase(samples.begin(), samples.begin() + drop * kMovieSoundChannels);
            player.soundToDrop -= drop;
            player.soundFrames += static_cast<std::int64_t>(samples.size() / kMovieSoundChannels);
            player.sound.Queue(samples);
            continue;
        }
        // The sound may lie further on in the file than the frames read ahead reach; where it lies further
        // than the reader may hold, the sound has a gap rather than the pictures a wait. After the last
        // picture the sound is read only this far ahead.
        const double wanted =
            (player.firstTime < 0.0 ? 0.0 : player.firstTime) + elapsed + kSoundLeadSeconds * 5;
        if (wait || reader.ArePicturesDone())
            reader.WantSoundUntil(wanted);
        const double queued = static_cast<double>(player.soundFrames) / kMovieSoundRate;
        if (!wait || queued >= elapsed + kSoundLeadSeconds)
            break;
        // A reader that finished or stopped for room may have handed out sound as it did, after the take
        // above: that is taken before the loop gives up, or the sound would start a frame late.
        std::string error;
        const bool stopped = reader.IsFinished(error) || !reader.IsReadingOn();
        if (stopped ? lastLook : !reader.WaitForStep(until))
            break;
        lastLook = stopped;
    }
    player.sound.Update();
}

void MoviePlayerContext::Draw()
{
    int width = 0, height = 0;
    SurfaceSize(width, height);
    if (width <= 0 || height <= 0)
        return;
    const ColorRGBAf& background = m_MoviePlayer->backgroundColor;
    if (!m_GamePictureKept)
        KeepGamePicture(width, height);
    SetUpSurfaceDrawing(width, height);
    glClearColor(background.r, background.g, background.b, background.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const MoviePlayerStandIn& player = *m_MoviePlayer;
    const int movieWidth = player.frame.width;
    const int movieHeight = player.frame.height;
    const size_t frameBytes = static_cast<size_t>(movieWidth) * movieHeight * 4;
    if (player.hasFrame && movieWidth > 0 && movieHeight > 0 && player.frame.rgba.size() >= frameBytes)
    {
        // GL ES 1.1 textures are powers of two: the frame sits in the corner of one.
        const int textureWidth = NextPowerOfTwo(movieWidth);
        const int textureHeight = NextPowerOfTwo(movieHeight);
        gTexturePixels.assign(static_cast<size_t>(textureWidth) * textureHeight * 4, 0);
        for (int y = 0; y < movieHeight; ++y)
            std::memcpy(&gTexturePixels[static_cast<size_t>(y) * textureWidth * 4],
                        &player.frame.rgba[static_cast<size_t>(y) * movieWidth * 4],
                        static_cast<size_t>(movieWidth) * 4);
        if (m_Texture == 0)
            glGenTextures(1, &m_Texture);
        BindQuadTexture(m_Texture, GL_LINEAR);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, textureWidth, textureHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     gTexturePixels.data());

        // The shape shown is the stored size with the movie's pixel shape, turned as its track says, in
        // every scaling mode.
        const int* turn = player.info.orientation;
        const bool quarter = turn[0] == 0;
        float drawWidth = static_cast<float>(movieWidth * player.frame.pixelAspect);
        float drawHeight = static_cast<float>(movieHeight);
        if (quarter)
            std::swap(drawWidth, drawHeight);
        const float fit = std::min(width / drawWidth, height / drawHeight);
        const float fill = std::max(width / drawWidth, height / drawHeight);
        switch (player.scalingMode)
        {
        case kMovieScalingNone:
            break;
        case kMovieScalingAspectFill:
            drawWidth *= fill;
            drawHeight *= fill;
            break;
        case kMovieScalingFill:
            drawWidth = static_cast<float>(width);
            drawHeight = static_cast<float>(height);
            break;
        default:
            drawWidth *= fit;
            drawHeight *= fit;
            break;
        }
        const float x = drawWidth / width;
        const float y = drawHeight / height;
        const float s = static_cast<float>(movieWidth) / textureWidth;
        const float t = static_cast<float>(movieHeight) / textureHeight;
        // The quad's corners from the top left, shown with y down; each takes the stored corner the
        // orientation gives it. Rows are top-down: stored row 0 is texture row 0.
        const GLfloat vertices[] = {-x, -y, x, -y, -x, y, x, y};
        const float shown[4][2] = {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
        GLfloat texCoords[8];
        for (int corner = 0; corner < 4; ++corner)
        {
            const float storedX = shown[corner][0] * turn[0] + shown[corner][1] * turn[1];
            const float storedY = shown[corner][0] * turn[2] + shown[corner][1] * turn[3];
            texCoords[corner * 2] = (storedX + 1.0f) * 0.5f * s;
            texCoords[corner * 2 + 1] = (storedY + 1.0f) * 0.5f * t;
        }
        DrawQuad(vertices, texCoords);
    }
    // The device's picture of the GL state is stale now.
    if (gGfxDevice != nullptr)
        gGfxDevice->InvalidateState();
}

void MoviePlayerContext::KeepGamePicture(int width, int height)
{
    m_GamePictureKept = true;
    const int textureWidth = NextPowerOfTwo(width);
    const int textureHeight = NextPowerOfTwo(height);
    TakeGLErrors();
    glGenTextures(1, &m_GameTexture);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_GameTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, textureWidth, textureHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, width, height);
    if (TakeGLErrors())
    {
        glDeleteTextures(1, &m_GameTexture);
        m_GameTexture = 0;
        return;
    }
    m_GameWidth = width;
    m_GameHeight = height;
}

void MoviePlayerContext::ShowGamePicture()
{
    int width = 0, height = 0;
    SurfaceSize(width, height);
    if (m_GameTexture == 0 || width != m_GameWidth || height != m_GameHeight)
        return;
    SetUpSurfaceDrawing(width, height);
    BindQuadTexture(m_GameTexture, GL_NEAREST);
    // The surface's rows as they were copied: texture row 0 is the surface's bottom row.
    const GLfloat s = static_cast<GLfloat>(width) / NextPowerOfTwo(width);
    const GLfloat t = static_cast<GLfloat>(height) / NextPowerOfTwo(height);
    const GLfloat vertices[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    const GLfloat texCoords[] = {0, 0, s, 0, 0, t, s, t};
    DrawQuad(vertices, texCoords);
    if (gGfxDevice != nullptr)
        gGfxDevice->InvalidateState();
}

void UpdateMoviePlayback(bool framePresented)
{
    if (gContext && MoviePlayerContext::isPlaying())
        gContext->Update(framePresented);
    if (gContext && !MoviePlayerContext::isPlaying())
        gContext.reset();
}

MoviePlayerContext* GetMoviePlayerContext()
{
    return MoviePlayerContext::isPlaying() ? gContext.get() : nullptr;
}

void DiscardMoviePlayback()
{
    if (!gContext)
        return;
    gContext->discard();
    gContext.reset();
    gPlaying = false;
}

void SetMovieNetworkBounds(double silentSeconds, double openSeconds)
{
    gNetworkDeadlineSeconds = silentSeconds;
    gNetworkOpenSeconds = openSeconds;
}

void PlayMovie(const std::string& path, const unsigned char rgba[4], int controlMode, int scalingMode,
               bool isURL)
{
    if (MoviePlayerContext::isPlaying() || path.empty())
        return;
    std::string address = path;
    if (isURL && !IsNetworkAddress(address))
    {
        ErrorString("PlayMovieURL: only http and https addresses are played ('" + LoggedAddress(address) +
                    "')");
        return;
    }
    // A bare name is a raw file of the data folder the player plays ("Raw/" in it); a leading "/" is
    // relative to the bundle's root.
    if (!isURL && path[0] == '/')
        address = AppendPathComponent(GetBundlePath(), path);
    else if (!isURL)
        address = AppendPathComponent(AppendPathComponent(GetDataFolderPath(), "Raw"), path);
    gContext.reset();
    const int mode = controlMode >= 0 && controlMode <= 3 ? controlMode : 0;
    const int scaling = scalingMode >= 0 && scalingMode <= 3 ? scalingMode : kMovieScalingAspectFit;
    gContext = std::make_unique<MoviePlayerContext>(address, isURL, ColorRGBA32ToColorRGBAf(rgba),
                                                    kControlModes[mode].olderControlMode, scaling,
                                                    kControlModes[mode].cancelOnTouch);
}
