#include "PlatformShell/Linux/AudioOutput.h"

#include <fcntl.h>
#include <glob.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include "Runtime/Utilities/LogAssert.h"

namespace
{
// How long a sound server may take to accept a connection before it is taken for one that does not answer.
const int kConnectTimeoutMilliseconds = 1000;
const char* kDefaultPulsePort = "4713";

bool Exists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

bool AnyMatches(const char* pattern)
{
    glob_t found;
    const bool any = glob(pattern, 0, nullptr, &found) == 0 && found.gl_pathc > 0;
    globfree(&found);
    return any;
}

// Connects a non-blocking socket, waiting at most the timeout: a server that crashed leaves its socket file
// behind, and an address may name a host where nothing listens.
bool Connects(int family, const sockaddr* address, socklen_t length)
{
    const int fd = socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    bool connected = connect(fd, address, length) == 0;
    if (!connected && errno == EINPROGRESS)
    {
        pollfd waiting = {fd, POLLOUT, 0};
        int error = 0;
        socklen_t size = sizeof(error);
        connected = poll(&waiting, 1, kConnectTimeoutMilliseconds) == 1 &&
                    getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
    }
    close(fd);
    return connected;
}

bool UnixSocketAnswers(const std::string& path)
{
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return Connects(AF_UNIX, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
}

bool TcpServerAnswers(std::string where, int family)
{
    std::string host = where;
    std::string port = kDefaultPulsePort;
    if (!where.empty() && where[0] == '[')
    {
        const size_t close = where.find(']');
        if (close == std::string::npos)
            return false;
        host = where.substr(1, close - 1);
        if (close + 1 < where.size() && where[close + 1] == ':')
            port = where.substr(close + 2);
    }
    else if (where.find(':') == where.rfind(':') && where.find(':') != std::string::npos)
    {
        host = where.substr(0, where.find(':'));
        port = where.substr(where.find(':') + 1);
    }
    addrinfo hints = {};
    hints.ai_family = family;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0)
        return false;
    bool answers = false;
    for (addrinfo* at = found; at != nullptr && !answers; at = at->ai_next)
        answers = Connects(at->ai_family, at->ai_addr, at->ai_addrlen);
    freeaddrinfo(found);
    return answers;
}

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

// One address of a PulseAudio server list: "unix:PATH" or an absolute path, "tcp:", "tcp4:" or "tcp6:"
// before a host and port, or a bare host and port; "{machine}" before any of them names the machine it is
// meant for.
bool PulseAddressAnswers(std::string address)
{
    if (StartsWith(address, "{"))
    {
        const size_t close = address.find('}');
        if (close == std::string::npos)
            return false;
        address = address.substr(close + 1);
    }
    if (StartsWith(address, "unix:"))
        return UnixSocketAnswers(address.substr(5));
    if (StartsWith(address, "/"))
        return UnixSocketAnswers(address);
    if (StartsWith(address, "tcp4:"))
        return TcpServerAnswers(address.substr(5), AF_INET);
    if (StartsWith(address, "tcp6:"))
        return TcpServerAnswers(address.substr(5), AF_INET6);
    if (StartsWith(address, "tcp:"))
        return TcpServerAnswers(address.substr(4), AF_UNSPEC);
    return !address.empty() && TcpServerAnswers(address, AF_UNSPEC);
}

bool PulseServerListAnswers(const std::string& list)
{
    std::istringstream addresses(list);
    std::string address;
    while (addresses >> address)
    {
        if (PulseAddressAnswers(address))
            return true;
    }
    return false;
}

std::string RuntimeFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime != nullptr && runtime[0] != '\0' ? runtime : "/run/user/" + std::to_string(getuid());
}
} // namespace

bool HasSoundOutput(std::string* unanswered)
{
    const char* server = std::getenv("PULSE_SERVER");
    if (server != nullptr && server[0] != '\0')
    {
        if (PulseServerListAnswers(server))
            return true;
        if (unanswered != nullptr)
            *unanswered = server;
    }
    else
    {
        const std::string runtimeFolder = RuntimeFolder();
        for (const std::string& socket : {runtimeFolder + "/pulse/native", runtimeFolder + "/pipewire-0"})
        {
            if (!Exists(socket))
                continue;
            if (UnixSocketAnswers(socket))
                return true;
            if (unanswered != nullptr && unanswered->empty())
                *unanswered = socket;
        }
    }
    // ALSA playback devices are named pcmC<card>D<device>p.
    return AnyMatches("/dev/snd/pcmC*D*p") || Exists("/dev/dsp");
}

void ChooseAudioOutput()
{
    // What OpenAL Soft's error lines tell of the output (a device that does not open, a server that went
    // away) the player says in lines of its own, and goes on without sound: the library's stay out of the
    // log unless the user asks for them.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    const char* drivers = std::getenv("ALSOFT_DRIVERS");
    if (drivers != nullptr && drivers[0] != '\0')
        return;
    std::string unanswered;
    if (HasSoundOutput(&unanswered))
        return;
    // OpenAL Soft reads its driver list once, on its first call; this runs before any.
    setenv("ALSOFT_DRIVERS", "null", 1);
    if (unanswered.empty())
        ConsolePrintf("-> no sound device: the sound goes nowhere (OpenAL Soft's no-output device)\n");
    else
        ConsolePrintf("-> no sound device: the sound server '%s' does not answer, and the sound goes nowhere "
                      "(OpenAL Soft's no-output device)\n",
                      unanswered.c_str());
}
