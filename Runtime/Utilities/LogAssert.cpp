#include "Runtime/Utilities/LogAssert.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
int gLogDepth = 0;
LogPreprocessCallback gPreprocess = nullptr;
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
    va_copy(copy, args);
    int size = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (size <= 0)
        return std::string();
    std::string result(static_cast<size_t>(size), '\0');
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
    return std::isnan(value) ? "NaN" : (value > 0.0f ? "Infinity" : "-Infinity");
}

void LogRefusedSetting(float value, const std::string& setting, int instanceID, const char* file, int line)
{
    LogStdStringWithLocation(Format("Setting %s to %s is refused: the value must be a finite number.",
                                    setting.c_str(), NonFiniteText(value)),
                             0, file, line, kLogError, instanceID, 0);
}

void LogMessageWithLocation(const char* message, int errorNum, const char* file, int line, int mode,
                            int instanceID, int /*identifier*/)
{
    // A report made while another one is printed (from the hook, say) is dropped.
    if (gLogDepth == 1)
        return;
    gLogDepth++;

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
        message = messageCopy.c_str();
        file = fileCopy.c_str();
    }

    // Reports of modes 0x8 and 0x404 have a printer of their own; on this platform both are standard output.
    const bool multiLine = std::strchr(message, '\n') != nullptr;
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
