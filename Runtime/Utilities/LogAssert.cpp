/*
 * Formats reports, passes them through an optional hook and prints them to standard output, and
 * holds back repeated reports about an object's settings. LogSettingOnce records object, setting
 * and kind before it logs; NoteSettingTaken removes the records of one setting and
 * ForgetQuietSettings those of a whole object, after which the line can be said again. These
 * records share one mutex-guarded store, with an atomic flag that spares callers the lock while
 * nothing is held back. All reports end in LogMessageWithLocation.
 */
#include "Runtime/Utilities/LogAssert.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <tuple>
#include <utility>

namespace
{
int gLogDepth = 0;
LogPreprocessCallback gPreprocess = nullptr;

// The lines held back, by object, setting and kind of value, and how many each object has, so that the sound
// values of the many objects with none held back cost one look-up.
struct QuietSettings
{
    std::mutex mutex;
    // Ordered by object, then setting, then kind, so the entries of one object or one setting lie
    // side by side and can be erased as a range. Each change here must be matched in countByObject
    // and any under the same lock.
    std::set<std::tuple<int, std::string, std::string>> said;
    std::map<int, int> countByObject;
    std::atomic<bool> any{false};
};

QuietSettings& GetQuietSettings()
{
    // Allocated once and not deleted, so that code running during static destruction can still use
    // it.
    static QuietSettings* quiet = new QuietSettings();
    return *quiet;
}
} // namespace

void SetLogPreprocessCallback(LogPreprocessCallback callback)
{
    gPreprocess = callback;
}

void ConsoleVPrintf(const char* format, va_list args)
{
    if (stdout == nullptr)
        return;
    std::vfprintf(stdout, format, args);
    std::fflush(stdout);
}

void ConsolePrintf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    ConsoleVPrintf(format, args);
    va_end(args);
}

std::string VFormat(const char* format, va_list args)
{
    va_list copy;
    // Measuring uses up an argument list, so it works on a copy and leaves args for the second
    // pass.
    va_copy(copy, args);
    int size = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (size <= 0)
        return std::string();
    std::string result(static_cast<size_t>(size), '\0');
    // The extra byte is for the terminator, which lands on the string's own; the size stays the
    // number of characters.
    std::vsnprintf(result.data(), result.size() + 1, format, args);
    return result;
}

std::string Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string result = VFormat(format, args);
    va_end(args);
    return result;
}

const char* NonFiniteText(float value)
{
    // Expects a value already known not to be finite: any number above zero would come out as
    // "Infinity".
    return std::isnan(value) ? "NaN" : (value > 0.0f ? "Infinity" : "-Infinity");
}

void LogRefusedSetting(float value, const std::string& setting, int instanceID, const char* file, int line)
{
    // The kind is the same text as in the message, so NaN followed by Infinity for one setting
    // gives two lines, and a second NaN gives none.
    LogSettingOnce(Format("Setting %s to %s is refused: the value must be a finite number.", setting.c_str(),
                          NonFiniteText(value)),
                   setting, NonFiniteText(value), instanceID, file, line);
}

bool LogSettingOnce(const std::string& message, const std::string& setting, const char* kind, int instanceID,
                    const char* file, int line, int mode)
{
    {
        // The inner block releases the mutex before logging. The hook may call back into these
        // functions, and locking the mutex again on the same thread would be undefined.
        QuietSettings& quiet = GetQuietSettings();
        std::lock_guard<std::mutex> lock(quiet.mutex);
        if (!quiet.said.emplace(instanceID, setting, kind != nullptr ? kind : "").second)
            return false;
        ++quiet.countByObject[instanceID];
        quiet.any = true;
    }
    LogStdStringWithLocation(message, 0, file, line, mode, instanceID, 0);
    return true;
}

void NoteSettingTaken(const std::string& setting, int instanceID)
{
    QuietSettings& quiet = GetQuietSettings();
    std::lock_guard<std::mutex> lock(quiet.mutex);
    // An empty kind sorts before all others, so this finds the setting's first entry whatever its
    // kind.
    auto first = quiet.said.lower_bound(std::make_tuple(instanceID, setting, std::string()));
    auto last = first;
    int count = 0;
    while (last != quiet.said.end() && std::get<0>(*last) == instanceID && std::get<1>(*last) == setting)
    {
        ++last;
        ++count;
    }
    if (count == 0)
        return;
    quiet.said.erase(first, last);
    auto found = quiet.countByObject.find(instanceID);
    // If an object has 3 entries and this setting accounts for 2 of them, 1 remains; at zero the
    // object is removed, since HasQuietSettings tests only for its presence.
    if (found != quiet.countByObject.end() && (found->second -= count) <= 0)
        quiet.countByObject.erase(found);
    quiet.any = !quiet.said.empty();
}

bool HasQuietSettings(int instanceID)
{
    QuietSettings& quiet = GetQuietSettings();
    // Read without the lock, so the common case of nothing held back costs one atomic load.
    if (!quiet.any)
        return false;
    std::lock_guard<std::mutex> lock(quiet.mutex);
    return quiet.countByObject.count(instanceID) != 0;
}

void ForgetQuietSettings(int instanceID)
{
    QuietSettings& quiet = GetQuietSettings();
    std::lock_guard<std::mutex> lock(quiet.mutex);
    // An object without a count has no entries in the set either, so the search can be skipped.
    if (quiet.countByObject.erase(instanceID) == 0)
        return;
    auto first = quiet.said.lower_bound(std::make_tuple(instanceID, std::string(), std::string()));
    auto last = first;
    while (last != quiet.said.end() && std::get<0>(*last) == instanceID)
        ++last;
    quiet.said.erase(first, last);
    quiet.any = !quiet.said.empty();
}

bool CheckFiniteSettings(const float* values, size_t count, const std::string& setting, int instanceID,
                         const char* file, int line)
{
    // Stops at the first bad number, so one call logs at most one refusal. The setting counts as
    // taken only after all numbers pass; a count of 0 passes.
    for (size_t i = 0; i < count; ++i)
        if (!std::isfinite(values[i]))
        {
            LogRefusedSetting(values[i], setting, instanceID, file, line);
            return false;
        }
    if (HasQuietSettings(instanceID))
        NoteSettingTaken(setting, instanceID);
    return true;
}

void LogMessageWithLocation(const char* message, int errorNum, const char* file, int line, int mode,
                            int instanceID, int /*identifier*/)
{
    // A report made while another one is printed (from the hook, say) is dropped.
    if (gLogDepth == 1)
        return;
    gLogDepth++;

    // Declared outside the hook's block because message and file may point into them until the
    // printing below.
    std::string messageCopy;
    std::string fileCopy;
    if (message == nullptr)
        message = "";
    if (file == nullptr)
        file = "";
    if (gPreprocess != nullptr && (mode & kLogDontPreprocess) == 0)
    {
        messageCopy = message;
        fileCopy = file;
        gPreprocess(messageCopy, errorNum, fileCopy, &line, mode, instanceID);
        // Fetched after the hook has run, because a rewrite may have moved the strings' buffers.
        message = messageCopy.c_str();
        file = fileCopy.c_str();
    }

    // Reports of modes 0x8 and 0x404 have a printer of their own; on this platform both are standard output.
    const bool multiLine = std::strchr(message, '\n') != nullptr;
    // The message is passed as an argument, not as the format, so percent signs in it print as
    // they are. A message with a line break gets its location on a line of its own, followed by a
    // blank line.
    if (errorNum != 0)
        ConsolePrintf(multiLine ? "%s \n(Error: %li Filename: %s Line: %li)\n\n"
                                : "%s (Error: %li Filename: %s Line: %li)\n",
                      message, static_cast<long>(errorNum), file, static_cast<long>(line));
    else
        ConsolePrintf(multiLine ? "%s \n(Filename: %s Line: %li)\n\n" : "%s (Filename: %s Line: %li)\n",
                      message, file, static_cast<long>(line));

    gLogDepth--;
}

void LogStdStringWithLocation(const std::string& message, int errorNum, const char* file, int line, int mode,
                              int instanceID, int identifier)
{
    LogMessageWithLocation(message.c_str(), errorNum, file, line, mode, instanceID, identifier);
}
