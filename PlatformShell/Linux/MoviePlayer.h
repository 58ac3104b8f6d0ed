#pragma once
// Full-screen movie playback over the game. The platform's movie player is our own here: a reader
// (External/MovieDecoder) opens and decodes the movie on a thread of its own, and the shell's frame
// (UpdateMoviePlayback) draws its pictures over the whole GL surface, on the background colour, and plays
// its sound while the player is paused. Controls are not drawn; a control mode that hides them may end the
// movie on a touch. Main thread only.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "External/MovieDecoder/MovieReader.h"
#include "PlatformShell/Linux/MovieSound.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Misc/PlayerPlatform.h"

ColorRGBAf ColorRGBA32ToColorRGBAf(const unsigned char rgba[4]);

/// The player's control modes and scaling modes (0 to 3; others read as 0 and 1 aspect fit).
enum MovieControlMode
{
    kMovieControlDefault = 0,
    kMovieControlVolumeOnly = 1,
    kMovieControlHidden = 2,
};
enum MovieScalingMode
{
    kMovieScalingNone = 0,
    kMovieScalingAspectFit = 1,
    kMovieScalingAspectFill = 2,
    kMovieScalingFill = 3,
};

class MoviePlayerContext;

/// A transparent full-window view that ends the movie on a touch (not within 0.5 s of its creation).
class CancelMovieView
{
public:
    CancelMovieView(MoviePlayerContext* context, float startTime);
    ~CancelMovieView();
    void TouchesEnded();

private:
    static void OnTouchesEnded(void* owner);
    void RemoveFromWindow();

    PlatformView m_View;
    MoviePlayerContext* m_MoviePlayerContext;
    float m_MovieStartTime;
};

/// The platform movie player: one movie, read ahead on its own thread and shown as its time goes.
struct MoviePlayerStandIn
{
    std::unique_ptr<MovieReader> reader;
    MovieReaderInfo info;
    ColorRGBAf backgroundColor = {0, 0, 0, 1};
    int controlMode = 0;
    int scalingMode = 1;
    bool playing = false;
    bool started = false;
    double playStart = 0.0;
    MovieReaderFrame frame;
    // The frame's time from the first frame's, which shows at once whatever time its stream gives it.
    double frameTime = 0.0;
    bool hasFrame = false;
    double firstTime = -1.0;
    // The clock stalled for a late picture, which shows from its own time once it comes.
    bool stalled = false;
    MovieSound sound;
    // Sample frames still to drop from the sound's start, where it starts before the first picture.
    std::int64_t soundToDrop = 0;
    bool soundAligned = false;
    // Sample frames of sound taken since the clock's start, the silence before its first included.
    std::int64_t soundFrames = 0;
};

class MoviePlayerContext
{
public:
    /// initAndPlay: pauses the player and starts the movie (after the spacing delay when the last movie ended
    /// less than 0.75 s ago).
    MoviePlayerContext(const std::string& address, bool isURL, ColorRGBAf backgroundColor,
                       int movieControlMode, int scalingMode, bool cancelOnTouch);
    ~MoviePlayerContext();

    static bool isPlaying();
    /// The time the last movie finished (0 before the first).
    static double GetLastFinishTime();

    /// The run loop's turn: shows what the last turn drew (unless the frame was presented already), then the
    /// delayed start, the player's notifications and the picture to show next.
    void Update(bool framePresented);
    void actuallyStartTheMovie();
    void moviePreloadDidFinish(const std::string& error);
    void moviePlayBackDidFinish();
    void stop();
    void finish();
    /// Lets the movie and its picture go without finishing it (the application ends).
    void discard();

    bool HasPlayer() const { return m_MoviePlayer != nullptr; }
    /// When the delayed start is due (monotonic seconds); negative once started.
    double GetStartTime() const { return m_StartAt; }
    const CancelMovieView* GetCancelView() const { return m_CancelView.get(); }

private:
    void Draw();
    /// The surface as the game left it, before the movie's first picture covers it, and shown again as the
    /// movie ends.
    void KeepGamePicture(int width, int height);
    void ShowGamePicture();
    /// Takes the frames whose time has come; holds the movie's clock (elapsed with it) while the picture
    /// after the one shown is late.
    void TakeDueFrames(double& elapsed, bool wait, std::chrono::steady_clock::time_point until);
    void FeedSound(double elapsed, bool wait, std::chrono::steady_clock::time_point until);

    std::unique_ptr<MoviePlayerStandIn> m_MoviePlayer;
    int m_MovieControlMode;
    ColorRGBAf m_BackgroundColor;
    int m_ScalingMode;
    bool m_CancelOnTouch;
    std::string m_Address;
    bool m_IsURL;
    double m_StartAt = -1.0;
    bool m_PreloadPending = false;
    bool m_FinishPending = false;
    std::unique_ptr<CancelMovieView> m_CancelView;
    unsigned int m_Texture = 0;
    unsigned int m_GameTexture = 0;
    int m_GameWidth = 0;
    int m_GameHeight = 0;
    bool m_GamePictureKept = false;
};

/// The shell's frame: runs the playing movie's turn, which shows the picture drawn in the last turn (unless
/// the frame was presented already: the player loop ran in it) and draws the next; a finished movie's context
/// is released.
void UpdateMoviePlayback(bool framePresented);
/// The context of the playing movie, or null.
MoviePlayerContext* GetMoviePlayerContext();
/// The bounds of a network movie's waits, in seconds of real time, for the movies started after the call: an
/// address that sends nothing for silentSeconds ends its movie, and one whose open has not got through in
/// openSeconds ends it with the preload error. 10 and 20 unless set.
void SetMovieNetworkBounds(double silentSeconds, double openSeconds);
/// The application ends: a movie still playing is let go with its picture, while the engine and its GL
/// context still exist, and nothing of the finish runs (no resumed player, no audio session taken back).
void DiscardMoviePlayback();
