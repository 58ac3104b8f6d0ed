/*
 * Reads, plays, delivers and records timed input as text, one event per line. ParseInputScript
 * turns lines into events through ParseLine, and InputScriptPlayer hands them out frame by frame
 * once Load has succeeded. InputDelivery passes a frame's events on to the engine in their order,
 * gathering touches into sets on the way. InputRecorder writes events with FormatInputEvent, whose
 * lines ParseLine must be able to read back, so a change to the syntax has to be made on both
 * sides.
 */
#include "PlatformShell/Linux/InputScript.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>

#include "PlatformShell/Linux/Accelerometer.h"
#include "PlatformShell/Linux/AppController.h"
#include "Runtime/Input/OnScreenKeyboard.h"
#include "Runtime/Input/TouchInput.h"
#include "Runtime/Misc/DeviceServices.h"
#include "Runtime/Mono/NativeMessageQueue.h"

namespace
{
// The index is the phase value: ParseLine stores it, FormatInputEvent looks it up, and
// FlushTouches compares it with kTouchBegan and the others. The order therefore has to match those
// constants.
const char* const kPhaseNames[] = {"began", "moved", "stationary", "ended", "cancelled"};

// The events that are one word and nothing after it.
const std::pair<const char*, ScriptedInputEvent::Kind> kBareEvents[] = {
    {"done", ScriptedInputEvent::kKeyboardDone},
    {"inactive", ScriptedInputEvent::kResignActive},
    {"active", ScriptedInputEvent::kBecomeActive},
    {"memory-warning", ScriptedInputEvent::kMemoryWarning},
    {"quit", ScriptedInputEvent::kQuit}};

// Accepts a decimal number that fills the whole word and lies within both limits; value is
// untouched on failure. errno is cleared first because strtoll reports overflow through it and
// does not reset it.
bool ParseInteger(const std::string& word, long long minimum, long long maximum, long long& value)
{
    if (word.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    const long long parsed = std::strtoll(word.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || parsed < minimum || parsed > maximum)
        return false;
    value = parsed;
    return true;
}

bool ParseFloat(const std::string& word, float& value)
{
    if (word.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    const float parsed = std::strtof(word.c_str(), &end);
    // The finite test refuses words such as "inf" and "nan", which strtof accepts.
    if (errno != 0 || *end != '\0' || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

// A double-quoted text with \" \\ and \n escapes at the start of rest (after blanks); end is set past its
// closing quote.
bool TakeQuoted(const std::string& rest, std::string& text, std::size_t& end)
{
    // For "a\"b" followed by a blank and more, text becomes a"b and end is 6, the index just after
    // the closing quote. An unknown escape, a backslash at the end or a missing closing quote
    // fails, and text may then hold the part read so far.
    std::size_t i = rest.find_first_not_of(" \t");
    if (i == std::string::npos || rest[i] != '"')
        return false;
    text.clear();
    for (++i; i < rest.size(); ++i)
    {
        const char c = rest[i];
        if (c == '"')
        {
            end = i + 1;
            return true;
        }
        if (c != '\\')
        {
            text += c;
            continue;
        }
        if (++i >= rest.size())
            return false;
        if (rest[i] == 'n')
            text += '\n';
        else if (rest[i] == '"' || rest[i] == '\\')
            text += rest[i];
        else
            return false;
    }
    return false;
}

// A double-quoted text and nothing after it.
bool ParseQuoted(const std::string& rest, std::string& text)
{
    std::size_t end = 0;
    // The \r is let through so that scripts with Windows line ends parse too.
    return TakeQuoted(rest, text, end) && rest.find_first_not_of(" \t\r", end) == std::string::npos;
}

// The name of a message's object: one word, or a double-quoted text for a name that holds blanks.
bool ParseObjectName(std::istringstream& stream, std::string& name)
{
    stream >> std::ws;
    // The first character decides the form: a quote begins a quoted name, and anything else is
    // read as one word up to the next blank.
    if (stream.peek() != '"')
        return static_cast<bool>(stream >> name);
    std::string rest;
    std::getline(stream, rest);
    std::size_t end = 0;
    if (!TakeQuoted(rest, name, end))
        return false;
    // Reading the rest of the line has put the stream at its end. Its flags are cleared and it is
    // refilled with what follows the name, so that the caller can go on reading the method and the
    // value.
    stream.clear();
    stream.str(rest.substr(end));
    return true;
}

// The inverse of TakeQuoted. A newline has to be escaped, as a raw one would split the event over
// two lines of the script.
std::string Quote(const std::string& text)
{
    std::string quoted = "\"";
    for (const char c : text)
    {
        if (c == '"' || c == '\\')
            quoted += '\\';
        if (c == '\n')
            quoted += "\\n";
        else
            quoted += c;
    }
    return quoted + "\"";
}

std::string FormatFloat(float value)
{
    char buffer[32];
    // Nine significant digits are enough for a float to read back as the same value.
    std::snprintf(buffer, sizeof(buffer), "%.9g", value);
    return buffer;
}

// A message's number, with a point where it would otherwise read back as an integer.
std::string FormatMessageFloat(float value)
{
    std::string text = FormatFloat(value);
    // 3 prints as "3", which ParseLine would take for an integer, so it becomes "3.0". "0.5" and
    // "1e+20" hold other characters already and stay as they are.
    if (text.find_first_not_of("-0123456789") == std::string::npos)
        text += ".0";
    return text;
}

// One line; false with the problem in error.
bool ParseLine(const std::string& line, ScriptedInputEvent& event, std::string& error)
{
    std::istringstream stream(line);
    std::string frameWord;
    std::string kind;
    stream >> frameWord >> kind;
    long long number = 0;
    if (!ParseInteger(frameWord, 1, INT_MAX, number))
    {
        error = "'" + frameWord + "' is not a frame number (1 or more)";
        return false;
    }
    // Starts from a fresh event, so fields that this kind does not set keep their defaults.
    event = ScriptedInputEvent();
    event.frame = static_cast<int>(number);
    std::vector<std::string> words;
    std::string word;
    // Text and message are handled before the split into words below, because that would lose the
    // blanks inside quotes.
    if (kind == "text")
    {
        std::string rest;
        std::getline(stream, rest);
        if (!ParseQuoted(rest, event.text))
        {
            error = "text needs one double-quoted text";
            return false;
        }
        event.kind = ScriptedInputEvent::kKeyboardText;
        return true;
    }
    if (kind == "message")
    {
        std::string rest;
        const bool named = ParseObjectName(stream, event.messageObject);
        stream >> event.messageMethod;
        std::getline(stream, rest);
        const size_t start = rest.find_first_not_of(" \t");
        rest = start == std::string::npos ? std::string() : rest.substr(start);
        // Drops trailing blanks and a \r. If nothing else is left, find_last_not_of gives npos,
        // npos + 1 wraps to 0 and the whole text is erased, which then counts as no value.
        rest.erase(rest.find_last_not_of(" \t\r") + 1);
        event.kind = ScriptedInputEvent::kMessage;
        long long integer = 0;
        bool valid = named && !event.messageMethod.empty();
        // The value kinds are 1 for none, 2 for an integer, 3 for a float and 4 for a text, tried
        // in that order. An integer beyond 32 bits falls through to the float: 3000000000 becomes
        // kind 3. Two values such as "5 6" fit neither number parser and fail.
        if (!valid || rest.empty())
            event.messageValueKind = 1;
        else if (rest[0] == '"')
        {
            event.messageValueKind = 4;
            valid = ParseQuoted(rest, event.text);
        }
        else if (ParseInteger(rest, INT32_MIN, INT32_MAX, integer))
        {
            event.messageValueKind = 2;
            event.messageInt = static_cast<std::int32_t>(integer);
        }
        else
        {
            event.messageValueKind = 3;
            valid = ParseFloat(rest, event.messageFloat);
        }
        if (!valid)
        {
            error = "message needs an object, a method and at most one value (an integer, a number or a "
                    "double-quoted text)";
            return false;
        }
        return true;
    }
    while (stream >> word)
        words.push_back(word);
    if (kind == "touch")
    {
        event.kind = ScriptedInputEvent::kTouch;
        if (words.size() != 4)
        {
            error = "touch needs an id, a phase and a position: touch ID PHASE X Y";
            return false;
        }
        long long id = 0;
        if (!ParseInteger(words[0], LLONG_MIN, LLONG_MAX, id))
        {
            error = "'" + words[0] + "' is not a touch id";
            return false;
        }
        event.touchId = id;
        // -1 marks a word that matches no phase name, as 0 is already "began".
        event.phase = -1;
        for (int phase = 0; phase < 5; ++phase)
        {
            if (words[1] == kPhaseNames[phase])
                event.phase = phase;
        }
        if (event.phase < 0)
        {
            error = "'" + words[1] + "' is not a phase (began, moved, stationary, ended, cancelled)";
            return false;
        }
        if (!ParseFloat(words[2], event.position.x) || !ParseFloat(words[3], event.position.y))
        {
            error = "the position needs two numbers";
            return false;
        }
        return true;
    }
    if (kind == "accel")
    {
        event.kind = ScriptedInputEvent::kAcceleration;
        if (words.size() != 3 || !ParseFloat(words[0], event.acceleration[0]) ||
            !ParseFloat(words[1], event.acceleration[1]) || !ParseFloat(words[2], event.acceleration[2]))
        {
            error = "accel needs three numbers: accel X Y Z";
            return false;
        }
        return true;
    }
    if (kind == "orientation")
    {
        event.kind = ScriptedInputEvent::kOrientation;
        long long orientation = 0;
        if (words.size() != 1 || !ParseInteger(words[0], 0, 6, orientation))
        {
            error = "orientation needs one number from 0 to 6";
            return false;
        }
        event.orientation = static_cast<int>(orientation);
        return true;
    }
    if (kind == "location")
    {
        event.kind = ScriptedInputEvent::kLocation;
        // Either latitude and longitude alone or all five numbers. With two, the altitude and both
        // accuracies keep the defaults of a fresh event. The loop stops at the first word that is
        // not a number.
        bool numbers = words.size() == 2 || words.size() == 5;
        for (size_t i = 0; numbers && i < words.size(); ++i)
            numbers = ParseFloat(words[i], event.location[i]);
        if (!numbers)
        {
            error = "location needs two or five numbers: location LATITUDE LONGITUDE [ALTITUDE HACCURACY "
                    "VACCURACY]";
            return false;
        }
        return true;
    }
    for (const auto& [name, bareKind] : kBareEvents)
    {
        if (kind != name)
            continue;
        event.kind = bareKind;
        // A bare event with extra words is refused instead of having them ignored, so a mistyped
        // line is noticed.
        if (!words.empty())
        {
            error = kind + " takes nothing after it";
            return false;
        }
        return true;
    }
    error = kind.empty()
                ? "an event is missing after the frame number"
                : "'" + kind +
                      "' is not an event (touch, accel, orientation, text, done, location, inactive, "
                      "active, memory-warning, message, quit)";
    return false;
}
} // namespace

// Stops at the first bad line, with events holding the lines before it. Both error and warning
// begin with "line " and the number, and InputScriptPlayer::Load relies on that prefix when it
// puts the path in its place.
bool ParseInputScript(const std::string& text, std::vector<ScriptedInputEvent>& events, std::string& error,
                      std::string* warning)
{
    events.clear();
    if (warning != nullptr)
        warning->clear();
    std::istringstream stream(text);
    std::string line;
    int lineNumber = 0;
    int lastFrame = 1;
    int quitLine = 0;
    while (std::getline(stream, line))
    {
        // Blank lines and comments count too, so the number matches what an editor shows.
        ++lineNumber;
        const std::size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#')
            continue;
        ScriptedInputEvent event;
        std::string problem;
        if (!ParseLine(line, event, problem))
        {
            error = "line " + std::to_string(lineNumber) + ": " + problem;
            return false;
        }
        // Frames may repeat but not go back, because TakeFrame walks the list once from front to
        // back.
        if (event.frame < lastFrame)
        {
            error = "line " + std::to_string(lineNumber) + ": frame " + std::to_string(event.frame) +
                    " comes after frame " + std::to_string(lastFrame);
            return false;
        }
        lastFrame = event.frame;
        // Only the first line after a quit is reported. Those lines are still checked and stored,
        // but TakeFrame does not hand them out.
        if (quitLine != 0 && warning != nullptr && warning->empty())
            *warning = "line " + std::to_string(lineNumber) + ": the run ends at the quit of line " +
                       std::to_string(quitLine) + ": this line and those after it are never reached";
        if (event.kind == ScriptedInputEvent::kQuit && quitLine == 0)
            quitLine = lineNumber;
        events.push_back(event);
    }
    return true;
}

std::string FormatInputEvent(const ScriptedInputEvent& event)
{
    const std::string frame = std::to_string(event.frame) + " ";
    switch (event.kind)
    {
    case ScriptedInputEvent::kTouch:
        // The phase is used as an index unchecked, so it must be from 0 to 4, as ParseLine makes
        // sure for the events it reads.
        return frame + "touch " + std::to_string(event.touchId) + " " + kPhaseNames[event.phase] + " " +
               FormatFloat(event.position.x) + " " + FormatFloat(event.position.y);
    case ScriptedInputEvent::kAcceleration:
        return frame + "accel " + FormatFloat(event.acceleration[0]) + " " +
               FormatFloat(event.acceleration[1]) + " " + FormatFloat(event.acceleration[2]);
    case ScriptedInputEvent::kOrientation:
        return frame + "orientation " + std::to_string(event.orientation);
    case ScriptedInputEvent::kKeyboardText:
        return frame + "text " + Quote(event.text);
    case ScriptedInputEvent::kKeyboardDone:
    case ScriptedInputEvent::kResignActive:
    case ScriptedInputEvent::kBecomeActive:
    case ScriptedInputEvent::kMemoryWarning:
    case ScriptedInputEvent::kQuit:
        for (const auto& [name, bareKind] : kBareEvents)
            if (bareKind == event.kind)
                return frame + name;
        return frame;
    case ScriptedInputEvent::kLocation:
        // Writes all five numbers even if the script gave two; the line reads back to the same
        // event.
        return frame + "location " + FormatFloat(event.location[0]) + " " + FormatFloat(event.location[1]) +
               " " + FormatFloat(event.location[2]) + " " + FormatFloat(event.location[3]) + " " +
               FormatFloat(event.location[4]);
    case ScriptedInputEvent::kMessage:
    {
        // Quoted when it holds a blank of any kind the reader splits words at.
        const bool plain = !event.messageObject.empty() && event.messageObject[0] != '"' &&
                           event.messageObject.find_first_of(" \t\n\v\f\r") == std::string::npos;
        // An empty name is quoted as well, since it would otherwise vanish and the method be taken
        // for the object. So is a name that begins with a quote, which ParseObjectName would read
        // as the quoted form.
        std::string line = frame + "message " + (plain ? event.messageObject : Quote(event.messageObject)) +
                           " " + event.messageMethod;
        // Kind 1 has no value and adds nothing to the line.
        if (event.messageValueKind == 2)
            line += " " + std::to_string(event.messageInt);
        else if (event.messageValueKind == 3)
            line += " " + FormatMessageFloat(event.messageFloat);
        else if (event.messageValueKind == 4)
            line += " " + Quote(event.text);
        return line;
    }
    }
    return frame;
}

void InputDelivery::Reset()
{
    m_Pending.clear();
    m_Live.clear();
}

// Sends the pending touches as one set and brings m_Live, the last position of the touches still
// down, up to date. An empty set sends nothing.
void InputDelivery::FlushTouches(double timestamp)
{
    if (m_Pending.empty())
        return;
    std::vector<PlatformTouch> touches;
    for (const PendingTouch& pending : m_Pending)
    {
        PlatformTouch touch;
        touch.id = pending.id;
        touch.phase = pending.phase;
        touch.location = pending.position;
        const auto live = m_Live.find(pending.id);
        // A touch that began at (10, 20) and moves to (15, 20) reports (10, 20) as its previous
        // point. A beginning touch, or one not known to be down, reports its own position.
        touch.previousLocation =
            pending.phase != kTouchBegan && live != m_Live.end() ? live->second : pending.position;
        touch.timestamp = timestamp;
        touch.tapCount = 1;
        touches.push_back(touch);
    }
    // The event holds every touch still down and those of this set.
    std::set<std::int64_t> all;
    // Collected before the loop below removes ended touches. With 1 and 2 down and 1 ending, the
    // set holds 1, the list of all holds 1 and 2, and m_Live keeps 2 alone for the next set.
    for (const auto& [id, position] : m_Live)
        all.insert(id);
    for (const PendingTouch& pending : m_Pending)
    {
        all.insert(pending.id);
        if (pending.phase == kTouchEnded || pending.phase == kTouchCancelled)
            m_Live.erase(pending.id);
        else
            m_Live[pending.id] = pending.position;
    }
    const std::vector<std::int64_t> allTouches(all.begin(), all.end());
    ProcessTouches(touches.data(), touches.size(), allTouches.data(), allTouches.size());
    m_Pending.clear();
}

void InputDelivery::Deliver(const std::vector<ScriptedInputEvent>& events, double timestamp)
{
    for (const ScriptedInputEvent& event : events)
    {
        // Touches gathered so far go out before another kind of event, which keeps the order of
        // the script.
        if (event.kind != ScriptedInputEvent::kTouch)
        {
            FlushTouches(timestamp);
        }
        switch (event.kind)
        {
        case ScriptedInputEvent::kTouch:
        {
            // A touch can be in a touch set once: its next event starts the next set.
            for (const PendingTouch& pending : m_Pending)
            {
                if (pending.id == event.touchId)
                {
                    // Flushing empties m_Pending, the very list this loop walks, so the loop has
                    // to end at once. Moves of 1, 2 and 1 again thus go out as the set {1, 2}
                    // followed by {1}.
                    FlushTouches(timestamp);
                    break;
                }
            }
            m_Pending.push_back({event.touchId, event.phase, event.position});
            break;
        }
        case ScriptedInputEvent::kAcceleration:
            AccelerometerDidAccelerate(event.acceleration[0], event.acceleration[1], event.acceleration[2],
                                       timestamp);
            break;
        case ScriptedInputEvent::kOrientation:
            SetDeviceOrientation(event.orientation);
            break;
        case ScriptedInputEvent::kKeyboardText:
            KeyboardTypeText(event.text);
            break;
        case ScriptedInputEvent::kKeyboardDone:
            KeyboardPressDone();
            break;
        case ScriptedInputEvent::kMessage:
        {
            // All value fields are filled; kind tells which of them counts.
            QueuedMessageValue value;
            value.kind = event.messageValueKind;
            value.intValue = event.messageInt;
            value.floatValue = event.messageFloat;
            value.textValue = event.text;
            NativeMessageQueue::Get().Append(event.messageObject, event.messageMethod, value);
            break;
        }
        case ScriptedInputEvent::kLocation:
            // Locations are stamped with the wall clock in seconds since 1970, not with the
            // timestamp given to Deliver.
            LocationServiceDidUpdate(
                event.location[0], event.location[1], event.location[2], event.location[3], event.location[4],
                std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count());
            break;
        case ScriptedInputEvent::kResignActive:
            ApplicationWillResignActive();
            break;
        case ScriptedInputEvent::kBecomeActive:
            ApplicationDidBecomeActive();
            break;
        case ScriptedInputEvent::kMemoryWarning:
            ApplicationDidReceiveMemoryWarning();
            break;
        case ScriptedInputEvent::kQuit:
            // The run's end is the player's (PlayerInput stops it); the terminate event follows the frame.
            break;
        }
    }
    // Sends the touches left at the end of the list, so none waits for a later call.
    FlushTouches(timestamp);
}

// Searches the whole loaded script, including events already taken and those behind a quit.
bool InputScriptPlayer::HasLocations() const
{
    for (const ScriptedInputEvent& event : m_Events)
        if (event.kind == ScriptedInputEvent::kLocation)
            return true;
    return false;
}

bool InputScriptPlayer::Load(const std::string& path, std::string& error, std::string& warning)
{
    warning.clear();
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        error = "Input script '" + path + "' cannot be read";
        return false;
    }
    std::ostringstream text;
    // An empty file copies nothing and gives an empty text, which is a valid script without
    // events.
    text << file.rdbuf();
    std::string problem;
    std::string unreached;
    if (!ParseInputScript(text.str(), m_Events, problem, &unreached))
    {
        error = path + ":" + problem.substr(5);
        return false;
    }
    if (!unreached.empty())
        warning = path + ":" + unreached.substr(5);
    m_Next = 0;
    return true;
}

// Call it with rising frame numbers. With events at frames 3, 3 and 5, frame 4 gets the first two
// and frame 5 the third; each event is handed out once.
std::vector<ScriptedInputEvent> InputScriptPlayer::TakeFrame(int frame)
{
    std::vector<ScriptedInputEvent> events;
    // Events of frames already run (none in a well-formed script) arrive with the next frame.
    while (m_Next < m_Events.size() && m_Events[m_Next].frame <= frame)
    {
        events.push_back(m_Events[m_Next++]);
        // The run ends with the quit's frame: what follows is never reached.
        if (events.back().kind == ScriptedInputEvent::kQuit)
        {
            // Moves to the end of the list, so later calls return nothing even if events follow
            // the quit.
            m_Next = m_Events.size();
            break;
        }
    }
    return events;
}

bool InputRecorder::Open(const std::string& path, std::string& error)
{
    // Finishes a recording that is still open before its handle is replaced; an existing file at
    // the path is overwritten.
    Close();
    m_File = std::fopen(path.c_str(), "w");
    if (m_File == nullptr)
    {
        error = "Cannot write the input recording '" + path + "'";
        return false;
    }
    std::fputs("# Input recorded from a window session; replay with --input-script.\n", m_File);
    // Flushed here and after each batch in Record, so what was recorded so far survives if the
    // program dies before Close.
    std::fflush(m_File);
    return true;
}

void InputRecorder::Record(const std::vector<ScriptedInputEvent>& events)
{
    if (m_File == nullptr || events.empty())
        return;
    for (const ScriptedInputEvent& event : events)
    {
        // A quit is left out, because replay would end there; Close writes the one that ends the
        // recording.
        if (event.kind != ScriptedInputEvent::kQuit)
            std::fprintf(m_File, "%s\n", FormatInputEvent(event).c_str());
    }
    std::fflush(m_File);
}

// A positive lastFrame ends the recording with a quit, so a replay runs equally long. It must not
// be below the last recorded frame, or ParseInputScript refuses the file. With 0 or less no quit
// is written.
void InputRecorder::Close(int lastFrame)
{
    if (m_File == nullptr)
        return;
    if (lastFrame > 0)
    {
        ScriptedInputEvent quit;
        quit.frame = lastFrame;
        quit.kind = ScriptedInputEvent::kQuit;
        std::fprintf(m_File, "%s\n", FormatInputEvent(quit).c_str());
    }
    std::fclose(m_File);
    // Null marks the recorder as closed: Record and a second Close then do nothing.
    m_File = nullptr;
}
