// Opening addresses in the desktop's own applications (Runtime/Misc/PlayerPlatform.h).

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "Runtime/Misc/PlayerPlatform.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/LoggedAddress.h"

extern char** environ;

namespace
{
std::string gOpenerProgram;

bool HasDesktopSession()
{
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (display != nullptr && display[0] != '\0') || (wayland != nullptr && wayland[0] != '\0');
}
} // namespace

bool IsOpenableURL(const std::string& address)
{
    const size_t colon = address.find(':');
    if (colon == std::string::npos)
        return false;
    std::string scheme = address.substr(0, colon);
    for (char& c : scheme)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (scheme != "http" && scheme != "https" && scheme != "mailto")
        return false;
    if ((scheme == "http" || scheme == "https") && address.compare(colon, 3, "://") != 0)
        return false;
    if (address.size() == colon + 1)
        return false;
    // Nothing a shell would run or split on: the opener is started without one, but may hand the address on
    // to one. The '?' that begins a query is let through: there it could at most match a file name.
    static const char kShellCharacters[] = "`$;&|<>()\\\"'*[]{}!^";
    for (const char c : address)
    {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u <= ' ' || u == 0x7f || std::strchr(kShellCharacters, c) != nullptr)
            return false;
    }
    return true;
}

void SetURLOpenerProgram(const std::string& program)
{
    gOpenerProgram = program;
}

bool OpenURL(const std::string& address)
{
    if (!IsOpenableURL(address))
    {
        ErrorString("OpenURL: refused the address '" + LoggedAddress(address) +
                    "' (only http, https and mailto addresses without shell characters are opened)");
        return false;
    }
    if (!HasDesktopSession())
    {
        ConsolePrintf("OpenURL: no desktop session; would open '%s'\n", LoggedAddress(address).c_str());
        return false;
    }
    std::string program = gOpenerProgram.empty() ? std::string("xdg-open") : gOpenerProgram;
    std::string argument = address;
    char* arguments[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, program.c_str(), nullptr, nullptr, arguments, environ) != 0)
    {
        ErrorString("OpenURL: could not start " + program);
        return false;
    }
    // The opener may run as long as the page it opened; its exit is collected aside so the frame never waits.
    std::thread([child]() { waitpid(child, nullptr, 0); }).detach();
    return true;
}
