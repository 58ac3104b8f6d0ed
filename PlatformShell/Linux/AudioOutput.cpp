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
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "Runtime/Utilities/LogAssert.h"

namespace
{
// How long a sound server may take to accept a connection before it is taken for one that does not answer.
const int kConnectTimeoutMilliseconds = 1000;
// How long a server that accepted the connection may take to answer the first request of its protocol. A
// server that was stopped (its process frozen) still accepts, and the sound library would then wait half a
// minute for its answer, twice over (the server, then ALSA's way to it).
const int kAnswerTimeoutMilliseconds = 2000;
const char* kDefaultPulsePort = "4713";

// What a probe of a server found.
enum class Probe
{
    Answers, // the server answered its protocol, or closed the connection: it is there to be asked
    Refuses, // nothing takes the connection
    Silent,  // the connection is taken, and nothing answers
};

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
// behind, and an address may name a host where nothing listens. The socket, or -1.
int Connect(int family, const sockaddr* address, socklen_t length)
{
    const int fd = socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    bool connected = connect(fd, address, length) == 0;
    if (!connected && errno == EINPROGRESS)
    {
        pollfd waiting = {fd, POLLOUT, 0};
        int error = 0;
        socklen_t size = sizeof(error);
        connected = poll(&waiting, 1, kConnectTimeoutMilliseconds) == 1 &&
                    getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
    }
    if (!connected)
    {
        close(fd);
        return -1;
    }
    return fd;
}

void AppendWord(std::vector<std::uint8_t>& bytes, std::uint32_t word)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<std::uint8_t>(word >> shift));
}

// The first request a client of the native protocol sends: a packet header (the length, channel -1 for a
// command, two offset words and the flags, big-endian words) before the tagged values of the authentication
// command: the command (8), its sequence number, the protocol version and a cookie of 256 bytes (zeros here).
// The server answers it whether it takes the client or refuses it.
std::vector<std::uint8_t> AuthenticationRequest()
{
    const std::uint32_t kCommandAuth = 8;
    const std::uint32_t kProtocolVersion = 35;
    const std::uint32_t kCookieLength = 256;
    std::vector<std::uint8_t> values;
    for (std::uint32_t word : {kCommandAuth, 0u, kProtocolVersion})
    {
        values.push_back('L');
        AppendWord(values, word);
    }
    values.push_back('x');
    AppendWord(values, kCookieLength);
    values.insert(values.end(), kCookieLength, 0);
    std::vector<std::uint8_t> packet;
    for (std::uint32_t word : {static_cast<std::uint32_t>(values.size()), 0xFFFFFFFFu, 0u, 0u, 0u})
        AppendWord(packet, word);
    packet.insert(packet.end(), values.begin(), values.end());
    return packet;
}

// Asks the server on the connection, and closes it. Over a Unix socket the request carries the client's
// credentials, by which a server of the same user takes it without a cookie (and logs no refusal).
Probe Ask(int fd, bool local)
{
    const std::vector<std::uint8_t> request = AuthenticationRequest();
    iovec part = {const_cast<std::uint8_t*>(request.data()), request.size()};
    msghdr message = {};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred))] = {};
    if (local)
    {
        message.msg_control = control;
        message.msg_controllen = sizeof(control);
        cmsghdr* header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = SOL_SOCKET;
        header->cmsg_type = SCM_CREDENTIALS;
        header->cmsg_len = CMSG_LEN(sizeof(ucred));
        const ucred credentials = {getpid(), getuid(), getgid()};
        std::memcpy(CMSG_DATA(header), &credentials, sizeof(credentials));
    }
    // A server that closes at once is there, if of no use: what it does with the request tells it. The
    // request fits the socket's buffer whatever the server does, so the send does not wait.
    ssize_t sent = -1;
    do
        sent = sendmsg(fd, &message, MSG_NOSIGNAL);
    while (sent < 0 && errno == EINTR);
    Probe found = Probe::Answers;
    if (sent == static_cast<ssize_t>(request.size()))
    {
        pollfd waiting = {fd, POLLIN, 0};
        int ready = -1;
        do
            ready = poll(&waiting, 1, kAnswerTimeoutMilliseconds);
        while (ready < 0 && errno == EINTR);
        if (ready == 0)
            found = Probe::Silent;
    }
    close(fd);
    return found;
}

Probe ProbeUnixSocket(const std::string& path, bool speaksPulse)
{
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof(address.sun_path))
        return Probe::Refuses;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = Connect(AF_UNIX, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    if (fd < 0)
        return Probe::Refuses;
    if (!speaksPulse)
    {
        close(fd);
        return Probe::Answers;
    }
    return Ask(fd, true);
}

Probe ProbeTcpServer(std::string where, int family)
{
    std::string host = where;
    std::string port = kDefaultPulsePort;
    if (!where.empty() && where[0] == '[')
    {
        const size_t close = where.find(']');
        if (close == std::string::npos)
            return Probe::Refuses;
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
        return Probe::Refuses;
    // The sound library takes the first address that connects.
    int fd = -1;
    for (addrinfo* at = found; at != nullptr && fd < 0; at = at->ai_next)
        fd = Connect(at->ai_family, at->ai_addr, at->ai_addrlen);
    freeaddrinfo(found);
    return fd < 0 ? Probe::Refuses : Ask(fd, false);
}

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

// One address of a PulseAudio server list: "unix:PATH" or an absolute path, "tcp:", "tcp4:" or "tcp6:"
// before a host and port, or a bare host and port; "{machine}" before any of them names the machine it is
// meant for.
Probe ProbePulseAddress(std::string address)
{
    if (StartsWith(address, "{"))
    {
        const size_t close = address.find('}');
        if (close == std::string::npos)
            return Probe::Refuses;
        address = address.substr(close + 1);
    }
    if (StartsWith(address, "unix:"))
        return ProbeUnixSocket(address.substr(5), true);
    if (StartsWith(address, "/"))
        return ProbeUnixSocket(address, true);
    if (StartsWith(address, "tcp4:"))
        return ProbeTcpServer(address.substr(5), AF_INET);
    if (StartsWith(address, "tcp6:"))
        return ProbeTcpServer(address.substr(5), AF_INET6);
    if (StartsWith(address, "tcp:"))
        return ProbeTcpServer(address.substr(4), AF_UNSPEC);
    return address.empty() ? Probe::Refuses : ProbeTcpServer(address, AF_UNSPEC);
}

// The sound library goes down the list to the first server that takes the connection, and waits on it.
Probe ProbePulseServerList(const std::string& list)
{
    std::istringstream addresses(list);
    std::string address;
    while (addresses >> address)
    {
        const Probe found = ProbePulseAddress(address);
        if (found != Probe::Refuses)
            return found;
    }
    return Probe::Refuses;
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
        const Probe found = ProbePulseServerList(server);
        if (found == Probe::Answers)
            return true;
        if (unanswered != nullptr)
            *unanswered = server;
        // The library would wait on the server, whatever else the machine has.
        if (found == Probe::Silent)
            return false;
    }
    else
    {
        const std::string runtimeFolder = RuntimeFolder();
        // The PulseAudio socket is the one the sound library asks (ALSA's default device reaches the same
        // server); PipeWire's own is only looked at for a connection.
        for (const std::string& socket : {runtimeFolder + "/pulse/native", runtimeFolder + "/pipewire-0"})
        {
            if (!Exists(socket))
                continue;
            const Probe found = ProbeUnixSocket(socket, socket == runtimeFolder + "/pulse/native");
            if (found == Probe::Answers)
                return true;
            if (unanswered != nullptr && unanswered->empty())
                *unanswered = socket;
            if (found == Probe::Silent)
                return false;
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
