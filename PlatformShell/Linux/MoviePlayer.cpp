#include "PlatformShell/Linux/MoviePlayer.h"

#include <EGL/egl.h>
#include <GLES/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "PlatformShell/Linux/AppController.h"
#include "Runtime/Audio/AudioQueuePlayer.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"

namespace
{
// The older player needs this much time between the end of one movie and the start of the next.
const double kMovieSpacingSeconds = 0.75;
const double kCancelGraceSeconds = 0.5;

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

bool IsNetworkAddress(const std::string& address)
{
    auto startsWith = [&](const char* prefix)
    {
        const size_t length = std::strlen(prefix);
        if (address.size() <= length)
            return false;
        for (size_t i = 0; i < length; ++i)
            if (std::tolower(static_cast<unsigned char>(address[i])) != prefix[i])
                return false;
        return true;
    };
    return startsWith("http://") || startsWith("https://");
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
    // The preload answers through the run loop, as the platform's notification does.
    m_PreloadError.clear();
    if (!m_MoviePlayer->decoder.Open(m_Address, m_IsURL, m_PreloadError) && m_PreloadError.empty())
        m_PreloadError = "The movie could not be opened.";
    m_PreloadPending = true;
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
    if (m_CancelOnTouch)
        m_CancelView = std::make_unique<CancelMovieView>(this, static_cast<float>(MonotonicSeconds()));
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
}

void MoviePlayerContext::finish()
{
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
    if (m_StartAt >= 0.0)
    {
        if (MonotonicSeconds() >= m_StartAt)
            actuallyStartTheMovie();
        else
            return;
    }
    if (m_PreloadPending)
    {
        m_PreloadPending = false;
        const std::string error = m_PreloadError;
        moviePreloadDidFinish(error);
        if (!m_MoviePlayer)
            return;
    }
    if (m_FinishPending)
    {
        moviePlayBackDidFinish();
        return;
    }
    MoviePlayerStandIn& player = *m_MoviePlayer;
    if (!player.playing)
        return;
    const double elapsed = MonotonicSeconds() - player.playStart;
    std::string error;
    for (;;)
    {
        if (!player.nextReady && !player.ended)
        {
            player.nextReady = player.decoder.NextFrame(player.next, player.nextTime, error);
            if (!player.nextReady)
            {
                if (!error.empty())
                {
                    ErrorString("The movie '" + m_Address + "' stopped: " + error);
                    moviePlayBackDidFinish();
                    return;
                }
                player.ended = true;
            }
        }
        if (!player.nextReady)
            break;
        // Times count from the first frame, which shows at once whatever time its stream gives it.
        if (player.firstTime < 0.0)
            player.firstTime = player.nextTime;
        player.nextTime -= player.firstTime;
        if (player.hasFrame && player.nextTime > elapsed)
        {
            player.nextTime += player.firstTime;
            break;
        }
        player.frame.swap(player.next);
        player.frameTime = player.nextTime;
        player.hasFrame = true;
        player.nextReady = false;
    }
    // A frame presents once: when the player loop presented this one, the picture waits for the next.
    if (player.ended && (!player.hasFrame || elapsed >= player.frameTime + player.decoder.GetFrameSeconds()))
    {
        if (!framePresented)
            Draw();
        moviePlayBackDidFinish();
        return;
    }
    if (!framePresented)
        Draw();
}

void MoviePlayerContext::Draw()
{
    int width = 0, height = 0;
    SurfaceSize(width, height);
    if (width <= 0 || height <= 0)
        return;
    const ColorRGBAf& background = m_MoviePlayer->backgroundColor;
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glDisable(GL_CULL_FACE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(background.r, background.g, background.b, background.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const MoviePlayerStandIn& player = *m_MoviePlayer;
    const int movieWidth = player.decoder.GetWidth();
    const int movieHeight = player.decoder.GetHeight();
    const size_t frameBytes = static_cast<size_t>(movieWidth) * movieHeight * 4;
    if (player.hasFrame && movieWidth > 0 && movieHeight > 0 && player.frame.size() >= frameBytes)
    {
        // GL ES 1.1 textures are powers of two: the frame sits in the corner of one.
        const int textureWidth = NextPowerOfTwo(movieWidth);
        const int textureHeight = NextPowerOfTwo(movieHeight);
        gTexturePixels.assign(static_cast<size_t>(textureWidth) * textureHeight * 4, 0);
        for (int y = 0; y < movieHeight; ++y)
            std::memcpy(&gTexturePixels[static_cast<size_t>(y) * textureWidth * 4],
                        &player.frame[static_cast<size_t>(y) * movieWidth * 4],
                        static_cast<size_t>(movieWidth) * 4);
        if (m_Texture == 0)
            glGenTextures(1, &m_Texture);
        glActiveTexture(GL_TEXTURE1);
        glDisable(GL_TEXTURE_2D);
        glActiveTexture(GL_TEXTURE0);
        glClientActiveTexture(GL_TEXTURE0);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, m_Texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, textureWidth, textureHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     gTexturePixels.data());
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);

        // The shape shown is the stored size with the movie's pixel shape, in every scaling mode.
        float drawWidth = static_cast<float>(movieWidth * player.decoder.GetPixelAspect());
        float drawHeight = static_cast<float>(movieHeight);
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
        // Rows are top-down: the top of the quad takes texture row 0.
        const GLfloat vertices[] = {-x, -y, x, -y, -x, y, x, y};
        const GLfloat texCoords[] = {0, t, s, t, 0, 0, s, 0};
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_NORMAL_ARRAY);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glVertexPointer(2, GL_FLOAT, 0, vertices);
        glTexCoordPointer(2, GL_FLOAT, 0, texCoords);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glDisable(GL_TEXTURE_2D);
    }
    // The device's picture of the GL state is stale now.
    if (gGfxDevice != nullptr)
        gGfxDevice->InvalidateState();
    iPhonePresentFrame();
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

void PlayMovie(const std::string& path, const unsigned char rgba[4], int controlMode, int scalingMode,
               bool isURL)
{
    if (MoviePlayerContext::isPlaying() || path.empty())
        return;
    std::string address = path;
    if (isURL && !IsNetworkAddress(address))
    {
        ErrorString("PlayMovieURL: only http and https addresses are played ('" + address + "')");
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
