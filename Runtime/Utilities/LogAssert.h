#pragma once
// The engine's one log function and its error policy.
//
// Policy: a bug in the engine asserts (Assert, AssertMsg: logged with the assertion mode, execution
// goes on); bad data from outside (a corrupt file, an unknown class ID, a missing managed method) is
// reported with ErrorString or ErrorStringObject and the caller returns a usable failure value (false,
// null, -1). Nothing that comes from outside may crash the engine: validate at the boundary.

#include <cmath>
#include <cstdarg>
#include <cstddef>
#include <string>

/// Mode bits that classify a report; the printed text does not depend on them.
enum LogMode
{
    kLogError = 1,
    kLogAssertViolation = 2,
    kLogWarning = 4,
    kLogDontPreprocess = 0x20,
    kLogScriptingError = 0x804,
    kLogScriptFileNameMismatch = 0x1004,
    kLogScriptingHostReport = 0x44,
    kLogScriptingException = 0x124,
    kLogAssert = 0x8011,
    kLogScriptLog = 0x4400,
    kLogScriptWarning = 0x4200,
    kLogScriptError = 0x4100,
};

/// May rewrite message, file and line before a report is printed.
using LogPreprocessCallback = void (*)(std::string& message, int errorNum, std::string& file, int* line,
                                       int mode, int instanceID);

void LogMessageWithLocation(const char* message, int errorNum, const char* file, int line, int mode,
                            int instanceID, int identifier);
void LogStdStringWithLocation(const std::string& message, int errorNum, const char* file, int line, int mode,
                              int instanceID, int identifier);
void SetLogPreprocessCallback(LogPreprocessCallback callback);

/// printf to standard output, flushed at once.
void ConsolePrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ConsoleVPrintf(const char* format, va_list args);

/// printf into a std::string.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string VFormat(const char* format, va_list args);

/// "NaN", "Infinity" or "-Infinity", as a refusal names a value that is no finite number.
const char* NonFiniteText(float value);
/// Logs that setting the named property to a value that is NaN or infinite is refused, the first time for the
/// object and setting (see LogSettingOnce).
void LogRefusedSetting(float value, const std::string& setting, int instanceID, const char* file, int line);
/// Says a line about an object's setting (a refusal, a value put back) only the first time for the object,
/// the setting and the kind of value (kind: "NaN", "Infinity", "-Infinity", or what else tells the refused
/// values apart): a script that hands the same bad value every frame is told once, and the line is said again
/// only after the object took a sound value for that setting (NoteSettingTaken). An instanceID of 0 stands
/// for no object: the setting's name alone tells it apart. True when the line was said.
bool LogSettingOnce(const std::string& message, const std::string& setting, const char* kind, int instanceID,
                    const char* file, int line, int mode = kLogError);
/// The object took a sound value for the setting: its next refusal is said again.
void NoteSettingTaken(const std::string& setting, int instanceID);
/// True while some line about the object's settings is held back; a sound value names its setting only then.
bool HasQuietSettings(int instanceID);
/// Forgets what was said about the object, so that a later object with its ID is told of its own values.
void ForgetQuietSettings(int instanceID);
/// True when every one of the count numbers is finite (and the setting counts as taken); otherwise false,
/// after the refusal of the first that is not was logged against the caller's file and line. For a value of
/// several numbers (a colour, a rectangle, a matrix), which is taken or refused whole.
bool CheckFiniteSettings(const float* values, size_t count, const std::string& setting, int instanceID,
                         const char* file, int line);
/// True for a finite value (and the setting counts as taken); otherwise false, after the refusal is logged
/// against the caller's file and line. The name is only made for a refusal, or for a sound value while a
/// refusal of the object is held back.
#define CHECK_FINITE_SETTING(value, setting, instanceID)                                                     \
    (std::isfinite(value)                                                                                    \
         ? (!HasQuietSettings(instanceID) || (NoteSettingTaken((setting), (instanceID)), true))              \
         : (LogRefusedSetting((value), (setting), (instanceID), __FILE__, __LINE__), false))
/// CHECK_FINITE_SETTING for a value of count numbers at values, taken or refused whole.
#define CHECK_FINITE_SETTINGS(values, count, setting, instanceID)                                            \
    CheckFiniteSettings((values), (count), (setting), (instanceID), __FILE__, __LINE__)

#define ZELVO_LOG(message, mode, instanceID)                                                                 \
    LogStdStringWithLocation(std::string(message), 0, __FILE__, __LINE__, (mode), (instanceID), 0)

#define ErrorString(message) ZELVO_LOG(message, kLogError, 0)
#define WarningString(message) ZELVO_LOG(message, kLogWarning, 0)
#define ErrorStringObject(message, object)                                                                   \
    ZELVO_LOG(message, kLogError, (object) ? (object)->GetInstanceID() : 0)
#define WarningStringObject(message, object)                                                                 \
    ZELVO_LOG(message, kLogWarning, (object) ? (object)->GetInstanceID() : 0)
#define AssertString(message) ZELVO_LOG(message, kLogAssert, 0)

#define AssertMsg(condition, message)                                                                        \
    do                                                                                                       \
    {                                                                                                        \
        if (!(condition))                                                                                    \
            AssertString(message);                                                                           \
    } while (0)
#define Assert(condition) AssertMsg(condition, "Assertion failed on expression: '" #condition "'")
