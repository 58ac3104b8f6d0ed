#pragma once
// The engine's one log function and its error policy.
//
// Policy: a bug in the engine asserts (Assert, AssertMsg: logged with the assertion mode, execution
// goes on); bad data from outside (a corrupt file, an unknown class ID, a missing managed method) is
// reported with ErrorString or ErrorStringObject and the caller returns a usable failure value (false,
// null, -1). Nothing that comes from outside may crash the engine: validate at the boundary.

#include <cmath>
#include <cstdarg>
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
/// Logs that setting the named property to a value that is NaN or infinite is refused.
void LogRefusedSetting(float value, const std::string& setting, int instanceID, const char* file, int line);
/// True for a finite value; otherwise false, after the refusal is logged against the caller's file and line.
/// The name is only made for a refusal.
#define CHECK_FINITE_SETTING(value, setting, instanceID)                                                     \
    (std::isfinite(value) || (LogRefusedSetting((value), (setting), (instanceID), __FILE__, __LINE__), false))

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
