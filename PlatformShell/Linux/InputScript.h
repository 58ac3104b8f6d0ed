#pragma once
// Input on Linux in place of the phone's touch screen and sensor: a timeline of events by frame number
// (touches with stable integer ids, accelerometer samples, orientation changes, keyboard text and Done,
// locations, the application's life-cycle events, calls queued for scripts as native code queues them),
// read from a text file (--input-script), written by a window session (--record-input), and delivered to
// the player between frames on the main thread. The format is in README.md, "Input scripts".

#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Math/Vector2.h"

struct ScriptedInputEvent
{
    enum Kind
    {
        kTouch,
        kAcceleration,
        kOrientation,
        kKeyboardText,
        kKeyboardDone,
        kLocation,
        /// The application resigns active (the window hidden, minimised or unfocused), becomes active
        /// again, or is warned that memory runs short.
        kResignActive,
        kBecomeActive,
        kMemoryWarning,
        kMessage,
        /// The session ends here: the application terminates after this frame, as the window's close makes
        /// it; nothing after it is delivered.
        kQuit,
    };

    /// The frame before which the event arrives (1 is the first frame).
    int frame = 1;
    Kind kind = kTouch;
    std::int64_t touchId = 0;
    int phase = 0;
    /// Touches: portrait points, origin top left.
    Vector2f position;
    float acceleration[3] = {0.0f, 0.0f, 0.0f};
    int orientation = 0;
    std::string text;
    /// Locations: latitude, longitude (degrees), altitude, horizontal and vertical accuracy (metres).
    float location[5] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    /// Messages: the game object (name or path) and method of the native message queue's call; its value
    /// (nothing, an integer, a float or the text).
    std::string messageObject;
    std::string messageMethod;
    int messageValueKind = 1;
    std::int32_t messageInt = 0;
    float messageFloat = 0.0f;
};

/// Reads a timeline; false with "line N: problem" in error for the first malformed line. Frames must not
/// go back. Lines after a quit read, but are never reached: warning (when given) then names the first.
bool ParseInputScript(const std::string& text, std::vector<ScriptedInputEvent>& events, std::string& error,
                      std::string* warning = nullptr);
/// One event as a line of the timeline (without the line break).
std::string FormatInputEvent(const ScriptedInputEvent& event);

/// Hands events to the player: touches become touch sets (one set per run of touches with distinct ids),
/// samples go to the accelerometer, text and Done to the on-screen keyboard, life-cycle events to the
/// application delegate.
class InputDelivery
{
public:
    /// Delivers the events of one frame, in order, at the given timestamp (seconds).
    void Deliver(const std::vector<ScriptedInputEvent>& events, double timestamp);
    /// Forgets the touches it tracks (a new run).
    void Reset();

private:
    void FlushTouches(double timestamp);

    struct PendingTouch
    {
        std::int64_t id;
        int phase;
        Vector2f position;
    };
    std::vector<PendingTouch> m_Pending;
    // The last point of every touch that has not ended, for the previous point of its next event.
    std::map<std::int64_t, Vector2f> m_Live;
};

/// A timeline read from a file and played frame by frame.
class InputScriptPlayer
{
public:
    /// False with "FILE:N: problem" in error when the file cannot be read or a line is malformed; warning
    /// ("FILE:N: ...") is set when lines follow a quit.
    bool Load(const std::string& path, std::string& error, std::string& warning);
    /// The events of the frame (in file order), up to and with a quit; empty for a frame without any and
    /// for every frame after a quit.
    std::vector<ScriptedInputEvent> TakeFrame(int frame);
    /// Whether the timeline holds locations (the device then has a location source).
    bool HasLocations() const;

private:
    std::vector<ScriptedInputEvent> m_Events;
    std::size_t m_Next = 0;
};

/// Writes delivered events as a timeline; the file is written as events come, so a session that ends
/// abruptly keeps what it delivered. A session that ends as it should ends its timeline with a quit in its
/// last frame, so that a replay runs as long as it did.
class InputRecorder
{
public:
    bool Open(const std::string& path, std::string& error);
    /// Quits among the events are left to Close, which writes the one that ends the timeline.
    void Record(const std::vector<ScriptedInputEvent>& events);
    /// lastFrame: the last frame the session ran (0: none ran, no quit is written).
    void Close(int lastFrame = 0);
    bool IsOpen() const { return m_File != nullptr; }

private:
    std::FILE* m_File = nullptr;
};
