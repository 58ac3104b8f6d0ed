/*
 * Turns the argument list into a PlayerOptions in two passes. The loop reads flags from left to
 * right, checks each value on its own and stores it; the tests after the loop then check options
 * that depend on each other, so flags may come in any order. The first problem ends parsing with a
 * message in error and a false result, and options may then be half filled. An option that is not
 * given keeps its default of 0 or empty text, and the later tests rely on that.
 */
#include "PlatformShell/Linux/PlayerCommandLine.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>

namespace
{
const int kMaxWindowScale = 16;

// Accepts text only if the whole of it is a number in range, and leaves value untouched otherwise:
// "12" gives 12, while "12x" fails because end stops at the x.
bool ParseCount(const std::string& text, int minimum, int& value)
{
    // strtol takes signs itself, so without this test "+5" would pass, and so would "-0" where the
    // minimum is 0.
    if (text.empty() || text[0] == '-' || text[0] == '+')
        return false;
    // strtol sets errno on overflow but does not clear it on success, so an old error would reject
    // a good number.
    errno = 0;
    char* end = nullptr;
    // A long is wider than an int on 64-bit Linux: 3000000000 parses without an error and is
    // refused by the INT_MAX test.
    const long parsed = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || end == text.c_str() || *end != '\0' || parsed < minimum || parsed > INT_MAX)
        return false;
    value = static_cast<int>(parsed);
    return true;
}

bool IsFolder(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsReadableFile(const std::string& path)
{
    struct stat info;
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    // Opening the file tests the permission to read, which the file type from stat does not show.
    std::ifstream stream(path);
    return stream.good();
}
} // namespace

std::string GetPlayerUsage()
{
    return "Usage: Dravenholt [--help] [--headless] [--data DIR] [--frames N] [--fixed-fps N]\n"
           "                  [--write-frames DIR [--frame-interval N]] [--input-script FILE] [--log-file "
           "FILE]\n"
           "                  [--window [--window-scale N] [--record-input FILE]] [--write-audio FILE]\n"
           "                  [--random-seed N]\n";
}

bool ParsePlayerCommandLine(const std::vector<std::string>& arguments, PlayerOptions& options,
                            std::string& error)
{
    options = PlayerOptions();
    for (size_t i = 0; i < arguments.size(); ++i)
    {
        const std::string& flag = arguments[i];
        // Help wins over everything before it and stops the parse: "--frames 5 --help --bogus"
        // yields help alone, with frames back at 0.
        if (flag == "--help" || flag == "-h")
        {
            options = PlayerOptions();
            options.help = true;
            return true;
        }
        if (flag == "--headless")
            continue;
        if (flag == "--window")
        {
            options.window = true;
            continue;
        }
        // A new option with a value must be named here and get its own branch below; named only
        // here, it would fall into the last branch and set the log file.
        const bool takesValue = flag == "--data" || flag == "--frames" || flag == "--fixed-fps" ||
                                flag == "--write-frames" || flag == "--frame-interval" ||
                                flag == "--input-script" || flag == "--log-file" ||
                                flag == "--record-input" || flag == "--write-audio" ||
                                flag == "--random-seed" || flag == "--window-scale";
        if (!takesValue)
        {
            error = "Unknown option '" + flag + "'";
            return false;
        }
        if (i + 1 >= arguments.size())
        {
            error = "Option " + flag + " needs a value";
            return false;
        }
        // The next argument is the value whatever it looks like, and the increment keeps the loop
        // from reading it again as a flag.
        const std::string& value = arguments[++i];
        if (flag == "--data")
        {
            if (!IsFolder(value))
            {
                error = "Data folder '" + value + "' does not exist";
                return false;
            }
            options.dataFolder = value;
        }
        else if (flag == "--frames" || flag == "--fixed-fps" || flag == "--frame-interval" ||
                 flag == "--window-scale")
        {
            // The reference lets one check serve four fields. The minimum of 1 keeps 0 free to
            // mean that the option was not given.
            int& target = flag == "--frames"         ? options.frames
                          : flag == "--fixed-fps"    ? options.fixedFps
                          : flag == "--window-scale" ? options.windowScale
                                                     : options.frameInterval;
            if (!ParseCount(value, 1, target))
            {
                error = "Option " + flag + " needs a whole number of at least 1, not '" + value + "'";
                return false;
            }
        }
        else if (flag == "--random-seed")
        {
            // 0 is a valid seed, so a separate flag has to record that one was given.
            if (!ParseCount(value, 0, options.randomSeed))
            {
                error = "Option --random-seed needs a whole number of at least 0, not '" + value + "'";
                return false;
            }
            options.hasRandomSeed = true;
        }
        else if (flag == "--write-frames")
        {
            // Empty text in the options means that no frames are written, so an empty value is
            // refused rather than silently turning the option off.
            if (value.empty())
            {
                error = "Option --write-frames needs a folder";
                return false;
            }
            options.writeFramesFolder = value;
        }
        else if (flag == "--write-audio")
        {
            if (value.empty())
            {
                error = "Option --write-audio needs a file name";
                return false;
            }
            options.writeAudioFile = value;
        }
        else if (flag == "--input-script")
        {
            if (!IsReadableFile(value))
            {
                error = "Input script '" + value + "' cannot be read";
                return false;
            }
            options.inputScript = value;
        }
        else if (flag == "--record-input")
        {
            if (value.empty())
            {
                error = "Option --record-input needs a file name";
                return false;
            }
            options.recordInput = value;
        }
        else
        {
            // By elimination this is --log-file, the one name in takesValue without a branch
            // above.
            if (value.empty())
            {
                error = "Option --log-file needs a file name";
                return false;
            }
            options.logFile = value;
        }
    }
    if (!options.recordInput.empty() && !options.window)
    {
        error = "Option --record-input needs --window";
        return false;
    }
    // A multiple past what any display shows would only make an image the size of a hundred screens.
    if (options.windowScale > kMaxWindowScale)
    {
        error = "Option --window-scale needs a whole number from 1 to " + std::to_string(kMaxWindowScale) +
                ", not '" + std::to_string(options.windowScale) + "'";
        return false;
    }
    if (options.windowScale > 0 && !options.window)
    {
        error = "Option --window-scale needs --window";
        return false;
    }
    if (!options.writeAudioFile.empty() && options.fixedFps == 0)
    {
        error = "Option --write-audio needs --fixed-fps";
        return false;
    }
    // The reverse is allowed: --write-frames without an interval writes the last frame alone.
    if (options.frameInterval > 0 && options.writeFramesFolder.empty())
    {
        error = "Option --frame-interval needs --write-frames";
        return false;
    }
    return true;
}
