// Movies at addresses of the test's server that fail as networks fail: a server that never answers, one that
// stops sending part-way and holds the connection open, one slow with its answer's head and one that
// trickles the movie in. The player's frames go on meanwhile (a frame waits at most 0.5 s for the movie), its
// deadline of 10 s without a byte or the open's bound of 20 s ends the movie with its error, a touch or the
// terminate event ends it sooner, and a movie let go never holds up a frame; a movie served whole plays its
// sound with its pictures. Movies come through a real proxy (Debian's tinyproxy), over http and https, and a
// refusal (the proxy's or the server's) is told with its status.
#include "Tests/PlayerApis/PlayerApiRun.h"
#include "Tests/Support/PNGReader.h"
#include "Tests/Web/LocalHTTPServer.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace
{
// The fixture's movie (Tests/PlayerApis/MakeEncodedMovies.sh): MPEG-TS of 320 x 240 (fitted to the
// screen's width: rows 120 to 360), red for 0.5 s, then green for 0.5 s, with a 1 kHz tone.
std::vector<unsigned char> StreamMovie()
{
    const std::string text = ReadFile(std::string(ZELVO_PLAYER_ENCODEDMOVIES_DATA) + "/Raw/stream.ts");
    return std::vector<unsigned char>(text.begin(), text.end());
}

// The movie's status, headers and first 85 % (of its 28 kB, most of them its sound: its pictures up to some
// 0.9 s), and then nothing on an open connection. The bytes arrive at once: the frames run without waiting
// until the movie runs short of what came (its sound does first, at frame 20, 0.57 s in), then wait 0.5 s
// each for more, some 20 frames, until the 10 s since the last byte are out (frame 40).
HTTPReply Stalling()
{
    HTTPReply reply;
    reply.body = StreamMovie();
    reply.stopAfter = static_cast<long>(reply.body.size() * 85 / 100);
    reply.holdAfterStop = true;
    return reply;
}

const char* kPath = "/stream.ts";

// Plays the fixture for the frames with the movie at the address, the environment prefix given (after the
// preferences' own), every frame written to the folder's "frames"; trusting the test root that signed the
// TLS server's certificate when asked (TrustingTestRoot), and the other roots given.
RunResult PlayAddress(const TemporaryFolder& folder, const std::string& address, int frames,
                      const std::string& environment, bool trustTestRoot = false,
                      const std::vector<std::string>& otherRoots = {})
{
    return RunPlayer("--headless --data '" + std::string(ZELVO_PLAYER_MOVIESTREAMS_DATA) + "' --frames " +
                         std::to_string(frames) + " --fixed-fps 30 --write-frames " + folder.Path() +
                         "/frames --frame-interval 1",
                     PreferencesIn(folder) + " " + environment + " MOVIE_STREAM_URL=" + address +
                         " timeout 120" + (trustTestRoot ? " " + TrustingTestRoot(folder, otherRoots) : ""));
}

const char* kNoMountNamespace =
    "no mount namespace can be made here: the player cannot be made to trust the test root, and the rows "
    "that trust it were not run";

// A port of 127.0.0.1 that was free a moment ago.
int FreePort()
{
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    int port = 0;
    if (bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(probe);
    return port;
}

bool Accepts(int port)
{
    const int client = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    const bool accepted = connect(client, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    close(client);
    return accepted;
}

bool HasTinyproxy()
{
    return RunCommand("command -v tinyproxy").exitCode == 0;
}

// Debian's tinyproxy on a port of its own, in the foreground with a configuration of its own (asking for
// Basic credentials when it is given some), writing its log into the folder; ended at the end of the scope.
class Proxy
{
public:
    Proxy(const std::string& folder, const std::string& user = "", const std::string& password = "")
    {
        const std::string config = folder + "/tinyproxy.conf";
        m_Log = folder + "/tinyproxy.log";
        // A port taken between the probe and the proxy's bind is tried again with another.
        for (int attempt = 0; attempt < 5 && !m_Listening; ++attempt)
        {
            m_Port = FreePort();
            std::ofstream file(config);
            file << "Port " << m_Port << "\nListen 127.0.0.1\nTimeout 60\nMaxClients 16\nLogLevel Info\n";
            // As root it changes to a user of its own once it has read its configuration.
            if (geteuid() == 0)
                file << "User nobody\nGroup nogroup\n";
            if (!user.empty())
                file << "BasicAuth " << user << " " << password << "\n";
            file.close();
            Start(config);
        }
    }
    ~Proxy() { Stop(); }
    Proxy(const Proxy&) = delete;
    Proxy& operator=(const Proxy&) = delete;

    bool IsListening() const { return m_Listening; }
    /// The proxy's address for http_proxy, with "user:password@" when given.
    std::string Address(const std::string& credentials = "") const
    {
        return "http://" + (credentials.empty() ? "" : credentials + "@") +
               "127.0.0.1:" + std::to_string(m_Port);
    }
    /// The proxy's log so far; complete once it has been stopped.
    std::string Log() const { return ReadFile(m_Log); }
    void Stop()
    {
        if (m_Child <= 0)
            return;
        kill(m_Child, SIGTERM);
        WaitForChild(m_Child, std::chrono::seconds(10));
        m_Child = -1;
    }

private:
    void Start(const std::string& config)
    {
        m_Child = fork();
        if (m_Child == 0)
        {
            const int log = open(m_Log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            dup2(log, 1);
            dup2(log, 2);
            execlp("tinyproxy", "tinyproxy", "-d", "-c", config.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (m_Child > 0 && std::chrono::steady_clock::now() < until)
        {
            if (Accepts(m_Port))
            {
                m_Listening = true;
                return;
            }
            int status = 0;
            if (waitpid(m_Child, &status, WNOHANG) == m_Child)
            {
                m_Child = -1;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        Stop();
    }

    std::string m_Log;
    int m_Port = 0;
    pid_t m_Child = -1;
    bool m_Listening = false;
};

// The standard-server fixture's certificate, which its test root signed, and one that signed itself.
const std::string kTrustedIdentity = std::string(ZELVO_PLAYER_STANDARDSERVER_SOURCE) + "/Server";
const std::string kUntrustedIdentity = std::string(ZELVO_PLAYER_MOVIESTREAMS_SOURCE) + "/Untrusted";

// The fixture's SecureServer.py, serving a folder's files (the encoded movies unless one is given) over TLS
// on a free port, with the certificate (and key) whose path the identity is without ".pem" (".key"), in the
// one version of TLS given ("1.1", "1.2", "1.3") or any; ended at the end of the scope.
class SecureServer
{
public:
    explicit SecureServer(const std::string& folder, const std::string& identity = kTrustedIdentity,
                          std::string served = "", const std::string& version = "")
    {
        const std::string portFile =
            folder + "/secure-port-" + std::filesystem::path(identity).filename().string() + version;
        const std::string script = std::string(ZELVO_PLAYER_MOVIESTREAMS_SOURCE) + "/SecureServer.py";
        if (served.empty())
            served = std::string(ZELVO_PLAYER_ENCODEDMOVIES_DATA) + "/Raw";
        const std::string certificate = identity + ".pem", key = identity + ".key";
        m_Child = fork();
        if (m_Child == 0)
        {
            execl(ZELVO_PYTHON3, ZELVO_PYTHON3, script.c_str(), served.c_str(), portFile.c_str(),
                  certificate.c_str(), key.c_str(), version.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        for (int tries = 0; m_Child > 0 && tries < 600 && m_Port == 0; ++tries)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            std::istringstream(ReadFile(portFile)) >> m_Port;
        }
    }
    ~SecureServer()
    {
        if (m_Child <= 0)
            return;
        kill(m_Child, SIGTERM);
        WaitForChild(m_Child, std::chrono::seconds(10));
    }
    SecureServer(const SecureServer&) = delete;
    SecureServer& operator=(const SecureServer&) = delete;

    int GetPort() const { return m_Port; }
    std::string URL(const std::string& path) const
    {
        return "https://127.0.0.1:" + std::to_string(m_Port) + path;
    }

private:
    pid_t m_Child = -1;
    int m_Port = 0;
};

bool HasNginx()
{
    return RunCommand("command -v nginx").exitCode == 0;
}

// Debian's nginx serving the encoded movies over TLS on a free port of 127.0.0.1, with the certificate (and
// key) whose path the identity is without ".pem" (".key"), in the one version of TLS given ("1.1", "1.2",
// "1.3"): in the foreground as a single process, with a configuration, logs and temporary files of its own
// in the folder (none of the system's sites); ended at the end of the scope.
class NginxServer
{
public:
    NginxServer(const std::string& folder, const std::string& identity, const std::string& version)
    {
        const std::string prefix = folder + "/nginx-" + version;
        std::filesystem::create_directories(prefix);
        const std::string config = prefix + "/nginx.conf";
        m_AccessLog = prefix + "/access.log";
        m_ErrorLog = prefix + "/error.log";
        // A port taken between the probe and nginx's bind is tried again with another.
        for (int attempt = 0; attempt < 5 && !m_Listening; ++attempt)
        {
            m_Port = FreePort();
            std::ofstream file(config);
            file << "daemon off;\nmaster_process off;\npid " << prefix << "/nginx.pid;\nerror_log "
                 << m_ErrorLog << " info;\nevents { worker_connections 64; }\nhttp {\n"
                 << "  log_format versions '$ssl_protocol $request $status';\n"
                 << "  access_log " << m_AccessLog << " versions;\n"
                 << "  client_body_temp_path " << prefix << "/body;\n  proxy_temp_path " << prefix
                 << "/proxy;\n  fastcgi_temp_path " << prefix << "/fastcgi;\n  uwsgi_temp_path " << prefix
                 << "/uwsgi;\n  scgi_temp_path " << prefix << "/scgi;\n"
                 << "  server {\n    listen 127.0.0.1:" << m_Port << " ssl;\n    ssl_certificate " << identity
                 << ".pem;\n    ssl_certificate_key " << identity << ".key;\n    ssl_protocols TLSv"
                 << version
                 << ";\n"
                 // OpenSSL 3 offers TLS 1.1 only with a cipher of its lowest security level.
                 << (version == "1.1" ? "    ssl_ciphers \"AES128-SHA:@SECLEVEL=0\";\n" : "") << "    root "
                 << ZELVO_PLAYER_ENCODEDMOVIES_DATA << "/Raw;\n  }\n}\n";
            file.close();
            Start(prefix, config);
        }
    }
    ~NginxServer() { Stop(); }
    NginxServer(const NginxServer&) = delete;
    NginxServer& operator=(const NginxServer&) = delete;

    bool IsListening() const { return m_Listening; }
    int GetPort() const { return m_Port; }
    std::string URL(const std::string& path) const
    {
        return "https://127.0.0.1:" + std::to_string(m_Port) + path;
    }
    /// The access log's lines ("PROTOCOL REQUEST STATUS") and the error log, complete once it has been
    /// stopped.
    std::string AccessLog() const { return ReadFile(m_AccessLog); }
    std::string ErrorLog() const { return ReadFile(m_ErrorLog); }
    void Stop()
    {
        if (m_Child <= 0)
            return;
        kill(m_Child, SIGTERM);
        WaitForChild(m_Child, std::chrono::seconds(10));
        m_Child = -1;
    }

private:
    void Start(const std::string& prefix, const std::string& config)
    {
        m_Child = fork();
        if (m_Child == 0)
        {
            const int log = open(m_ErrorLog.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            dup2(log, 1);
            dup2(log, 2);
            execlp("nginx", "nginx", "-e", m_ErrorLog.c_str(), "-p", prefix.c_str(), "-c", config.c_str(),
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (m_Child > 0 && std::chrono::steady_clock::now() < until)
        {
            if (Accepts(m_Port))
            {
                m_Listening = true;
                return;
            }
            int status = 0;
            if (waitpid(m_Child, &status, WNOHANG) == m_Child)
            {
                m_Child = -1;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        Stop();
    }

    std::string m_AccessLog;
    std::string m_ErrorLog;
    int m_Port = 0;
    pid_t m_Child = -1;
    bool m_Listening = false;
};

// The environment of a player with only the proxy variables given (each "NAME=value"): whatever the
// machine's own settings are, none of them reaches the player.
std::string ProxyEnvironment(const std::string& variables)
{
    return "env -u no_proxy -u NO_PROXY -u http_proxy -u https_proxy -u HTTPS_PROXY -u all_proxy -u "
           "ALL_PROXY " +
           variables;
}

// The environment of a player whose movies go through the proxy, at http and https addresses alike.
std::string ThroughProxy(const std::string& proxy)
{
    return ProxyEnvironment("http_proxy=" + proxy + " https_proxy=" + proxy);
}

// Plays the fixture for the frames with the movie served by the reply at the address the probe reads, the
// input script's lines (if any) given, every frame written to the folder's "frames" and the audio, when asked
// for, to its "stream.wav".
RunResult PlayStream(const TemporaryFolder& folder, const HTTPReply& reply, int frames,
                     const std::string& input = "", bool audio = false)
{
    LocalHTTPServer server;
    server.Serve(kPath, reply);
    std::string extra = " --write-frames " + folder.Path() + "/frames --frame-interval 1";
    if (!input.empty())
    {
        std::ofstream(folder.Path() + "/input.txt") << input;
        extra += " --input-script " + folder.Path() + "/input.txt";
    }
    if (audio)
        extra += " --write-audio " + folder.Path() + "/stream.wav";
    // A player that freezes on the network is ended (and fails the test) instead of holding up the program.
    return RunPlayer("--headless --data '" + std::string(ZELVO_PLAYER_MOVIESTREAMS_DATA) + "' --frames " +
                         std::to_string(frames) + " --fixed-fps 30" + extra,
                     PreferencesIn(folder) + " MOVIE_STREAM_URL=" + server.URL(kPath) + " timeout 120");
}

// A run of frames that show one picture in the middle of the screen: the game's, the movie's yellow
// background, its red or its green.
struct PictureRun
{
    std::string picture;
    int first, last;
    int Frames() const { return last - first + 1; }
};

std::vector<PictureRun> PicturesShown(const TemporaryFolder& folder)
{
    const struct
    {
        const char* name;
        std::vector<int> colour;
    } pictures[] = {{"game", {51, 102, 153}},
                    {"yellow", {255, 255, 0}},
                    {"red", {224, 32, 32}},
                    {"green", {32, 192, 32}}};
    std::vector<PictureRun> runs;
    int frame = 0;
    for (const std::vector<int>& colour : ColoursAt(folder.Path() + "/frames", 160, 240))
    {
        ++frame;
        std::string name = "other";
        for (const auto& picture : pictures)
            if (ShowsColour({colour}, picture.colour, 6))
                name = picture.name;
        if (runs.empty() || runs.back().picture != name)
            runs.push_back({name, frame, frame});
        runs.back().last = frame;
    }
    return runs;
}

std::string Describe(const std::vector<PictureRun>& runs)
{
    std::string text;
    for (const PictureRun& run : runs)
        text += run.picture + " " + std::to_string(run.first) + "-" + std::to_string(run.last) + "; ";
    return text;
}

// The runs without the movie's background between the game's picture and the movie's first one: a loaded
// machine may show it for a frame or more while the movie opens (a frame waits at most 0.5 s for it).
std::vector<PictureRun> WithoutTheOpeningsBackground(const std::vector<PictureRun>& runs)
{
    std::vector<PictureRun> pictures = runs;
    if (pictures.size() > 2 && pictures[0].picture == "game" && pictures[1].picture == "yellow")
        pictures.erase(pictures.begin() + 1);
    return pictures;
}

std::vector<std::string> Told(const RunResult& result)
{
    return LinesStartingWith(result.output, {"stream probe", "-> movie", "The movie", "-> application"});
}

const std::string kErrorPlace = " (Filename: PlatformDependent/iPhonePlayer/iPhoneVideo Line: 160)";

// A movie asked for at frame 3 that cannot be opened: the game paused, the movie's end with the error (told
// once, where the player tells it), the game resumed at once.
void ExpectOpenFailedAtFrame3(const RunResult& result, const std::string& error)
{
    const std::vector<std::string> expected = {
        "stream probe: OnApplicationPause(True) at frame 3",
        "stream probe: movie asked for at frame 3",
        "-> moviePreloadDidFinish()",
        error,
        "stream probe: OnApplicationPause(False) at frame 3",
        "-> applicationWillTerminate()",
    };
    EXPECT_EQ(Told(result), expected) << result.output;
    EXPECT_EQ(CountOf(result.output, error + kErrorPlace), 1u) << result.output;
}

// What a run tells of a movie that a touch cancels: the game paused, the movie ready, its cancel and end,
// the game resumed.
std::vector<std::string> CancelledByATouch()
{
    return {
        "stream probe: OnApplicationPause(True) at frame 3",
        "stream probe: movie asked for at frame 3",
        "-> moviePreloadDidFinish()",
        "-> moviePlayBackCancelled()",
        "-> moviePlayBackDidFinish()",
        "stream probe: OnApplicationPause(False) at frame 3",
        "-> applicationWillTerminate()",
    };
}

} // namespace

// A server that takes the request and never answers: the frames go on, each waiting 0.5 s at most for the
// movie's thread, the movie's yellow background shown; after 10 s the preload ends with the error, logged
// where the platform's player logs it, and the game resumes.
TEST(PlayerMovieStreams, AnAddressThatNeverAnswersGivesUpAfterTenSeconds)
{
    TemporaryFolder folder;
    HTTPReply silent;
    silent.neverAnswer = true;
    // Some 20 frames wait out the 10 s from frame 3; the rest show the game again.
    const RunResult result = PlayStream(folder, silent, 40);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::string error =
        "The movie could not be opened (no complete answer from the address within 10 s).";
    ExpectOpenFailedAtFrame3(result, error);

    const std::vector<PictureRun> runs = PicturesShown(folder);
    ASSERT_EQ(runs.size(), 3u) << Describe(runs);
    EXPECT_EQ(runs[0].picture, "game") << Describe(runs);
    EXPECT_EQ(runs[1].picture, "yellow") << Describe(runs);
    EXPECT_EQ(runs[2].picture, "game") << Describe(runs);
    // About 20 frames of half a second each in the 10 s; a busy machine runs fewer, slower ones.
    EXPECT_GE(runs[1].Frames(), 10) << Describe(runs);
    EXPECT_LE(runs[1].Frames(), 30) << Describe(runs);
}

// Opens that never get through though bytes keep coming: a head that comes a byte every 0.3 s (its bytes are
// not seen, so the open runs out 10 s after it began, told for what was seen), and a movie that comes a byte
// every 3 s after its head (never silent for 10 s: the open's own bound of 20 s ends it). Either way the
// preload ends with the error and the game resumes.
TEST(PlayerMovieStreams, AnOpenThatDoesNotGetThroughEndsWithThePreloadError)
{
    HTTPReply slowHead;
    slowHead.body = StreamMovie();
    slowHead.headPauseMilliseconds = 300;
    HTTPReply trickle;
    trickle.body = StreamMovie();
    trickle.pieceSize = 1;
    trickle.pauseMilliseconds = 3000;
    const struct
    {
        const char* name;
        HTTPReply reply;
        std::string error;
        int frames;
        // The frames of the movie's background: at most 0.5 s each for the open's time.
        int fewest, most;
    } cases[] = {
        {"a slow head", slowHead,
         "The movie could not be opened (no complete answer from the address within 10 s).", 40, 10, 30},
        {"a trickle", trickle,
         "The movie could not be opened (the address sent too little to start it within 20 s).", 70, 20, 55},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TemporaryFolder folder;
        const RunResult result = PlayStream(folder, c.reply, c.frames);
        ASSERT_EQ(result.exitCode, 0) << result.output;
        ExpectOpenFailedAtFrame3(result, c.error);
        const std::vector<PictureRun> runs = PicturesShown(folder);
        ASSERT_EQ(runs.size(), 3u) << Describe(runs);
        EXPECT_EQ(runs[1].picture, "yellow") << Describe(runs);
        EXPECT_EQ(runs[2].picture, "game") << Describe(runs);
        EXPECT_GE(runs[1].Frames(), c.fewest) << Describe(runs);
        EXPECT_LE(runs[1].Frames(), c.most) << Describe(runs);
    }
}

// The movie that trickles in never opens, but the touch that ends in frame 21, 0.6 s after the movie was
// asked for, cancels it while it opens: the game comes back at once, no preload told.
TEST(PlayerMovieStreams, ATouchCancelsAMovieWhileItOpens)
{
    TemporaryFolder folder;
    HTTPReply trickle;
    trickle.body = StreamMovie();
    trickle.pieceSize = 1;
    trickle.pauseMilliseconds = 3000;
    const RunResult result =
        PlayStream(folder, trickle, 26, "20 touch 1 began 160 240\n21 touch 1 ended 160 240\n");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::vector<std::string> expected = {
        "stream probe: OnApplicationPause(True) at frame 3",
        "stream probe: movie asked for at frame 3",
        "-> moviePlayBackCancelled()",
        "-> moviePlayBackDidFinish()",
        "stream probe: OnApplicationPause(False) at frame 3",
        "-> applicationWillTerminate()",
    };
    EXPECT_EQ(Told(result), expected) << result.output;
    // The reader let go ended with the player, its wait inside FFmpeg given up.
    EXPECT_EQ(CountOf(result.output, "Movie readers still running"), 0u) << result.output;
    const std::vector<PictureRun> runs = PicturesShown(folder);
    ASSERT_EQ(runs.size(), 3u) << Describe(runs);
    EXPECT_EQ(runs[1].picture, "yellow") << Describe(runs);
    EXPECT_EQ(runs[2].picture, "game") << Describe(runs);
    EXPECT_LE(runs[1].last, 22) << Describe(runs);
}

// A movie whose reader is stuck where no interrupt reaches it (the open of a pipe no one writes) is
// cancelled by the touch that ends in frame 40: the frames after it go on without waiting for the reader's
// thread, which ends once the pipe gets its writer, before the player's end. The writer comes when frame 43
// is written, or 1.5 s after frame 39 without it: had the frame that lets the movie go waited for the thread
// (which cannot end before), the writer would have come first. The clock runs free here, so that no frame
// waits for the file's open either.
TEST(PlayerMovieStreams, TheFrameThatLetsAStuckMovieGoDoesNotWaitForItsReader)
{
    TemporaryFolder folder;
    const std::string data = folder.Path() + "/data";
    std::filesystem::copy(ZELVO_PLAYER_MOVIESTREAMS_DATA, data, std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(data + "/Raw");
    const std::string pipe = data + "/Raw/pipe.mov";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    std::ofstream(folder.Path() + "/input.txt") << "39 touch 1 began 160 240\n40 touch 1 ended 160 240\n";
    const std::string frames = folder.Path() + "/frames";
    RunResult result;
    std::thread player(
        [&]
        {
            result = RunPlayer("--headless --data '" + data + "' --frames 60 --write-frames " + frames +
                                   " --frame-interval 1 --input-script " + folder.Path() + "/input.txt",
                               PreferencesIn(folder) + " MOVIE_STREAM_FILE=pipe.mov timeout 120");
        });
    auto written = [&](int frame)
    {
        char name[32];
        std::snprintf(name, sizeof(name), "/frame-%05d.png", frame);
        return std::filesystem::exists(frames + name);
    };
    std::vector<std::string> events;
    const auto givesUp = std::chrono::steady_clock::now() + std::chrono::seconds(100);
    auto fallback = givesUp;
    while (std::chrono::steady_clock::now() < givesUp)
    {
        if (written(43))
        {
            events.push_back("frame 43 written");
            break;
        }
        if (fallback == givesUp && written(39))
            fallback = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
        if (std::chrono::steady_clock::now() >= fallback)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    events.push_back("the pipe's writer comes");
    // The reader's side is open (or opening) once this succeeds; closed at once, it reads the end.
    int writer = -1;
    while ((writer = open(pipe.c_str(), O_WRONLY | O_NONBLOCK)) < 0 &&
           std::chrono::steady_clock::now() < givesUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (writer >= 0)
        close(writer);
    player.join();
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(events, std::vector<std::string>({"frame 43 written", "the pipe's writer comes"}))
        << result.output;
    const std::vector<std::string> expected = {
        "stream probe: OnApplicationPause(True) at frame 3",
        "stream probe: movie asked for at frame 3",
        "-> moviePlayBackCancelled()",
        "-> moviePlayBackDidFinish()",
        "stream probe: OnApplicationPause(False) at frame 3",
        "-> applicationWillTerminate()",
    };
    EXPECT_EQ(Told(result), expected) << result.output;
    EXPECT_EQ(CountOf(result.output, "Movie readers still running"), 0u) << result.output;
}

// The movie stops arriving at 85 %: what came plays, red and then green, and the last picture stays while
// the frames go on; the touch that ends in frame 29, half-way through the wait and 26 frames after the first
// picture, cancels it.
TEST(PlayerMovieStreams, ATouchEndsAStalledMovieShowingItsLastPicture)
{
    TemporaryFolder folder;
    const RunResult result =
        PlayStream(folder, Stalling(), 36, "28 touch 1 began 160 240\n29 touch 1 ended 160 240\n");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(Told(result), CancelledByATouch()) << result.output;

    const std::vector<PictureRun> shown = PicturesShown(folder);
    const std::vector<PictureRun> runs = WithoutTheOpeningsBackground(shown);
    ASSERT_EQ(runs.size(), 4u) << Describe(shown);
    EXPECT_EQ(runs[0].picture, "game") << Describe(shown);
    EXPECT_EQ(runs[1].picture, "red") << Describe(shown);
    EXPECT_EQ(runs[2].picture, "green") << Describe(shown);
    EXPECT_EQ(runs[3].picture, "game") << Describe(shown);
    // Half a second of red; the green from 0.5 s held until the touch.
    EXPECT_GE(runs[1].Frames(), 14) << Describe(shown);
    EXPECT_GE(runs[2].last, 28) << Describe(shown);
}

// Without a touch, the movie stalled at 85 % ends 10 s after its last byte with its error, its last picture
// shown meanwhile, and the game resumes.
TEST(PlayerMovieStreams, AStalledMovieStopsAfterTenSecondsWithoutData)
{
    TemporaryFolder folder;
    const RunResult result = PlayStream(folder, Stalling(), 70);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::vector<std::string> told = Told(result);
    ASSERT_EQ(told.size(), 7u) << result.output;
    EXPECT_EQ(told[0], "stream probe: OnApplicationPause(True) at frame 3");
    EXPECT_EQ(told[1], "stream probe: movie asked for at frame 3");
    EXPECT_EQ(told[2], "-> moviePreloadDidFinish()");
    // The address (of a port the system chose) is the only part of the line the test does not know.
    EXPECT_EQ(told[3].rfind("The movie 'http://127.0.0.1:", 0), 0u) << told[3];
    const std::string stopped =
        std::string(kPath) +
        "' stopped: The movie's file cannot be read on (the address sent nothing for 10 s).";
    EXPECT_EQ(told[3].substr(told[3].size() - std::min(told[3].size(), stopped.size())), stopped);
    EXPECT_EQ(told[4], "-> moviePlayBackDidFinish()");
    EXPECT_EQ(told[5], "stream probe: OnApplicationPause(False) at frame 3");
    EXPECT_EQ(told[6], "-> applicationWillTerminate()");

    const std::vector<PictureRun> shown = PicturesShown(folder);
    const std::vector<PictureRun> runs = WithoutTheOpeningsBackground(shown);
    ASSERT_EQ(runs.size(), 4u) << Describe(shown);
    EXPECT_EQ(runs[0].picture, "game") << Describe(shown);
    EXPECT_EQ(runs[1].picture, "red") << Describe(shown);
    EXPECT_EQ(runs[2].picture, "green") << Describe(shown);
    EXPECT_EQ(runs[3].picture, "game") << Describe(shown);
    // What came plays out in the movie's own clock before the failure is told, however few frames the 10 s
    // of the wait give a loaded machine: its 26 pictures reach 0.87 s, so the movie shows for at least the 26
    // frames to there from its first frame (its background among them while its clock starts without a
    // picture). How many of them are green is left open: a frame waits at most 0.5 s for a picture, and the
    // clock stalls for a starved reader's late ones. The frames of the wait then hold the green, as many as
    // the machine draws in the 10 s.
    EXPECT_GE(runs[2].last - runs[0].last, 26) << Describe(shown);
}

// SIGTERM while the movie waits for bytes that never come ends the player through the terminate event, at
// once and cleanly: the movie is let go without its finish.
TEST(PlayerMovieStreams, SIGTERMEndsAPlayerWhoseMovieStalled)
{
    TemporaryFolder folder;
    LocalHTTPServer server;
    server.Serve(kPath, Stalling());
    const std::string player = BuildFolder() + "/Player/Dravenholt";
    const std::string log = folder.Path() + "/player.log";
    const std::string frames = folder.Path() + "/frames";
    const std::string url = server.URL(kPath);
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0)
    {
        setenv("XDG_DATA_HOME", folder.Path().c_str(), 1);
        setenv("MOVIE_STREAM_URL", url.c_str(), 1);
        execl(player.c_str(), player.c_str(), "--headless", "--data", ZELVO_PLAYER_MOVIESTREAMS_DATA,
              "--frames", "200", "--fixed-fps", "30", "--write-frames", frames.c_str(), "--frame-interval",
              "1", "--log-file", log.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // Frame 25 is written some 2.5 s into the wait, well before its 10 s are out.
    const auto startedBy = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!std::filesystem::exists(frames + "/frame-00025.png") &&
           std::chrono::steady_clock::now() < startedBy)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    kill(child, SIGTERM);
    const int status = WaitForChild(child, std::chrono::seconds(30));
    const std::string text = ReadFile(log);
    ASSERT_NE(status, -1) << "the player ignored SIGTERM\n" << text;
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << "\n" << text;
    EXPECT_EQ(WEXITSTATUS(status), 0) << text;
    const std::vector<std::string> expected = {
        "stream probe: OnApplicationPause(True) at frame 3",
        "stream probe: movie asked for at frame 3",
        "-> moviePreloadDidFinish()",
        "-> applicationWillTerminate()",
    };
    EXPECT_EQ(Told({0, text}), expected) << text;
}

// A movie served whole plays its 1 kHz tone with its pictures while the game's chord (110 Hz and up) is
// paused; the touch that ends in frame 21, 0.6 s into the movie, cancels picture and sound, and the chord
// comes back with the game.
TEST(PlayerMovieStreams, AServedMovieSoundsUntilATouchCancelsIt)
{
    TemporaryFolder folder;
    HTTPReply whole;
    whole.body = StreamMovie();
    const RunResult result =
        PlayStream(folder, whole, 33, "20 touch 1 began 160 240\n21 touch 1 ended 160 240\n", true);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(Told(result), CancelledByATouch()) << result.output;

    const std::vector<PictureRun> runs = PicturesShown(folder);
    ASSERT_EQ(runs.size(), 4u) << Describe(runs);
    ASSERT_EQ(runs[1].picture, "red") << Describe(runs);
    ASSERT_EQ(runs[2].picture, "green") << Describe(runs);
    ASSERT_EQ(runs[3].picture, "game") << Describe(runs);
    WavData wav;
    std::string error;
    ASSERT_TRUE(ReadWavFile(folder.Path() + "/stream.wav", wav, error)) << error;
    ASSERT_EQ(wav.channels, 2);
    // ffmpeg's sine is an eighth of full scale, 4096; the chord's 110 Hz is some 3500 to 4000. The windows
    // leave out the frame at either end of the movie.
    const double kHeard = 400.0, kUnheard = 50.0;
    const int movieFrom = runs[1].first + 1, movieTo = runs[2].last - 1, gameFrom = runs[3].first + 1;
    for (int channel = 0; channel < 2; ++channel)
    {
        SCOPED_TRACE(channel == 0 ? "left" : "right");
        EXPECT_GT(ToneAmplitude(wav, channel, 1000.0, movieFrom, movieTo), kHeard) << "the movie's tone";
        EXPECT_LT(ToneAmplitude(wav, channel, 110.0, movieFrom, movieTo), kUnheard) << "the chord under it";
        EXPECT_LT(ToneAmplitude(wav, channel, 1000.0, gameFrom, 33), kUnheard) << "the tone after the cancel";
        EXPECT_GT(ToneAmplitude(wav, channel, 110.0, gameFrom, 33), kHeard) << "the chord after it";
    }
}

// With the variable the address's scheme reads naming Debian's tinyproxy (http_proxy for http, https_proxy or
// HTTPS_PROXY for https), open or asking for credentials that the address carries, a movie at an http address
// is asked of the proxy and one at an https address tunnels through it (CONNECT). As for a download, an https
// movie does not take http_proxy's proxy, and an address no_proxy or NO_PROXY leaves out goes direct: the
// proxy sees nothing of it. Either way the movie plays whole, red and then green, and the game resumes. The
// proxy's credentials reach no line the player writes. The https server's certificate is checked: the player
// trusts its test root.
TEST(PlayerMovieStreams, AMovieComesThroughAProxyOverHttpAndHttps)
{
    if (!HasTinyproxy())
        GTEST_SKIP() << "tinyproxy is not installed (scripts/packages.txt)";
    const bool trusting = CanMakeMountNamespace();
    const std::string user = "mover", password = "Pa55-w0rd-7";
    const struct
    {
        const char* name;
        bool secure;
        bool credentials;
        // The variables naming the proxy, and what else the environment holds.
        std::vector<std::string> named;
        std::string others;
        bool proxied;
    } cases[] = {
        {"http through an open proxy", false, false, {"http_proxy"}, "", true},
        {"https through an open proxy, https_proxy alone", true, false, {"https_proxy"}, "", true},
        {"http with the proxy's credentials", false, true, {"http_proxy"}, "", true},
        {"https with the proxy's credentials, HTTPS_PROXY alone", true, true, {"HTTPS_PROXY"}, "", true},
        {"https with http_proxy alone goes direct", true, false, {"http_proxy"}, "", false},
        {"https left out by no_proxy",
         true,
         true,
         {"http_proxy", "https_proxy"},
         "no_proxy=127.0.0.1",
         false},
        {"http left out by NO_PROXY's range", false, false, {"http_proxy"}, "NO_PROXY=127.0.0.0/8", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.secure && !trusting)
            continue;
        TemporaryFolder folder;
        Proxy proxy(folder.Path(), c.credentials ? user : "", c.credentials ? password : "");
        ASSERT_TRUE(proxy.IsListening()) << proxy.Log();
        LocalHTTPServer plain;
        HTTPReply whole;
        whole.body = StreamMovie();
        plain.Serve(kPath, whole);
        SecureServer secure(folder.Path());
        ASSERT_NE(secure.GetPort(), 0) << "the TLS server did not start";
        const std::string address = c.secure ? secure.URL(kPath) : plain.URL(kPath);
        std::string variables = c.others;
        for (const std::string& name : c.named)
            variables += " " + name + "=" + proxy.Address(c.credentials ? user + ":" + password : "");
        const RunResult result = PlayAddress(folder, address, 45, ProxyEnvironment(variables), c.secure);
        proxy.Stop();
        const std::string log = proxy.Log();
        ASSERT_NE(result.exitCode, kTestRootNotTrusted) << result.output;
        ASSERT_EQ(result.exitCode, 0) << result.output;
        const std::vector<std::string> expected = {
            "stream probe: OnApplicationPause(True) at frame 3",
            "stream probe: movie asked for at frame 3",
            "-> moviePreloadDidFinish()",
            "-> moviePlayBackDidFinish()",
            "stream probe: OnApplicationPause(False) at frame 3",
            "-> applicationWillTerminate()",
        };
        EXPECT_EQ(Told(result), expected) << result.output;
        if (c.proxied)
        {
            const std::string asked = c.secure
                                          ? "CONNECT 127.0.0.1:" + std::to_string(secure.GetPort()) + " HTTP/"
                                          : "GET " + address + " HTTP/";
            // With credentials the first request goes without them and is answered with the proxy's
            // challenge.
            EXPECT_EQ(CountOf(log, asked), c.credentials ? 2u : 1u) << log;
            EXPECT_EQ(CountOf(log, "Established connection to host \"127.0.0.1\""), 1u) << log;
        }
        else // (the only connection it saw is the test's own, asking whether it listens)
            EXPECT_EQ(CountOf(log, "Request (file descriptor"), 0u) << log;

        std::vector<std::string> shown;
        for (const PictureRun& run : PicturesShown(folder))
            if (run.picture != "yellow")
                shown.push_back(run.picture);
        EXPECT_EQ(shown, std::vector<std::string>({"game", "red", "green", "game"}))
            << Describe(PicturesShown(folder));
        // Every line the player wrote, to its output or to a file of its own.
        EXPECT_EQ(CountOf(result.output, password), 0u) << result.output;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.Path()))
        {
            const std::string name = entry.path().filename().string();
            if (!entry.is_regular_file() || name.rfind("tinyproxy", 0) == 0 ||
                entry.path().extension() == ".png")
                continue;
            EXPECT_EQ(CountOf(ReadFile(entry.path().string()), password), 0u) << entry.path();
        }
    }
    if (!trusting)
        GTEST_SKIP() << kNoMountNamespace;
}

// A movie refused is told with the refusal's status, as a download's is: the proxy's 407 for an address
// without its credentials (asked of it over http, or its tunnel over https), the server's 401 for a request
// without credentials and its 403. An https server whose certificate no root of the system's signed (the
// player not given the test root) is refused by the player, direct or through the proxy's tunnel. The
// preload error is logged where the platform's player logs it, and the game resumes.
TEST(PlayerMovieStreams, ARefusedMovieIsToldWithItsStatus)
{
    if (!HasTinyproxy())
        GTEST_SKIP() << "tinyproxy is not installed (scripts/packages.txt)";
    const bool trusting = CanMakeMountNamespace();
    auto refused = [](int status)
    {
        return "The movie could not be opened (The requested URL returned error: " + std::to_string(status) +
               ").";
    };
    const std::string untrusted =
        "The movie could not be opened (the server's certificate failed its check against the system's "
        "roots).";
    HTTPReply whole;
    whole.body = StreamMovie();
    HTTPReply asksForCredentials = whole;
    asksForCredentials.basicCredentials = "viewer:secret";
    HTTPReply forbidden;
    forbidden.status = 403;
    const struct
    {
        const char* name;
        // Through the proxy, and with its credentials.
        bool proxied, credentials;
        bool secure;
        // Whether the player trusts the test root that signed the TLS server's certificate.
        bool trusted;
        HTTPReply reply;
        std::string error;
    } cases[] = {
        {"the proxy's credentials missing over http", true, false, false, false, whole, refused(407)},
        {"the proxy's credentials missing over https", true, false, true, true, whole, refused(407)},
        {"the server's credentials missing", false, false, false, false, asksForCredentials, refused(401)},
        {"the server forbidding", false, false, false, false, forbidden, refused(403)},
        {"an https server's certificate not trusted", false, false, true, false, whole, untrusted},
        {"an https server's certificate not trusted, through the proxy's tunnel", true, true, true, false,
         whole, untrusted},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.trusted && !trusting)
            continue;
        TemporaryFolder folder;
        const std::string user = "mover", password = "Pa55-w0rd-7";
        Proxy proxy(folder.Path(), user, password);
        ASSERT_TRUE(proxy.IsListening()) << proxy.Log();
        LocalHTTPServer plain;
        plain.Serve(kPath, c.reply);
        SecureServer secure(folder.Path());
        ASSERT_NE(secure.GetPort(), 0) << "the TLS server did not start";
        const std::string address = c.secure ? secure.URL(kPath) : plain.URL(kPath);
        const RunResult result =
            PlayAddress(folder, address, 20,
                        c.proxied ? ThroughProxy(proxy.Address(c.credentials ? user + ":" + password : ""))
                                  : ProxyEnvironment(""),
                        c.trusted);
        ASSERT_NE(result.exitCode, kTestRootNotTrusted) << result.output;
        ASSERT_EQ(result.exitCode, 0) << result.output;
        ExpectOpenFailedAtFrame3(result, c.error);
        // The proxy's refusal came from the proxy, asked for the address (or its tunnel).
        proxy.Stop();
        const std::string asked = c.secure
                                      ? "CONNECT 127.0.0.1:" + std::to_string(secure.GetPort()) + " HTTP/"
                                      : "GET " + address + " HTTP/";
        EXPECT_EQ(CountOf(proxy.Log(), asked) > 0, c.proxied) << proxy.Log();
    }
    if (!trusting)
        GTEST_SKIP() << kNoMountNamespace;
}

// An https playlist's parts are checked as a movie's address is: the playlist from a server the player
// trusts (given the test root) plays its part from that server, red and then green, and fails its open with
// the preload error when its part is at a server whose certificate signed itself or that offers only TLS 1.1.
// A second part at such a server is passed over once the first has played, and told with the same cause.
// The game resumes either way.
TEST(PlayerMovieStreams, AnHttpsPlaylistsPartIsCheckedAsAMovieIs)
{
    if (!CanMakeMountNamespace())
        GTEST_SKIP()
            << "no mount namespace can be made here: the player cannot be made to trust the test root";
    const std::string untrusted = "the server's certificate failed its check against the system's roots";
    const std::string oldVersion = "the server offers only an old TLS version, below 1.2, the lowest taken";
    const std::vector<std::string> opening = {"stream probe: OnApplicationPause(True) at frame 3",
                                              "stream probe: movie asked for at frame 3",
                                              "-> moviePreloadDidFinish()"};
    const std::vector<std::string> closing = {"stream probe: OnApplicationPause(False) at frame 3",
                                              "-> applicationWillTerminate()"};
    enum Server
    {
        Trusted,
        Untrusted,
        OldVersion
    };
    const struct
    {
        const char* name;
        std::vector<Server> parts;
        // Told between the preload and the game's resuming.
        std::vector<std::string> told;
    } cases[] = {
        {"the part at the trusted server", {Trusted}, {"-> moviePlayBackDidFinish()"}},
        {"the part at a server not trusted",
         {Untrusted},
         {"The movie could not be opened (" + untrusted + ")."}},
        {"the part at a server of TLS 1.1 alone",
         {OldVersion},
         {"The movie could not be opened (" + oldVersion + ")."}},
        {"the second part at a server not trusted",
         {Trusted, Untrusted},
         {"The movie 'LIST' plays on without a part that could not be had (" + untrusted + ").",
          "-> moviePlayBackDidFinish()"}},
        {"the second part at a server of TLS 1.1 alone",
         {Trusted, OldVersion},
         {"The movie 'LIST' plays on without a part that could not be had (" + oldVersion + ").",
          "-> moviePlayBackDidFinish()"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TemporaryFolder folder;
        const std::string served = folder.Path() + "/served";
        std::filesystem::create_directories(served);
        std::filesystem::copy_file(std::string(ZELVO_PLAYER_ENCODEDMOVIES_DATA) + "/Raw/stream.ts",
                                   served + "/stream.ts");
        SecureServer trusted(folder.Path(), kTrustedIdentity, served);
        SecureServer untrusted(folder.Path(), kUntrustedIdentity);
        SecureServer old(folder.Path(), kTrustedIdentity, "", "1.1");
        ASSERT_NE(trusted.GetPort(), 0) << "the TLS server did not start";
        ASSERT_NE(untrusted.GetPort(), 0) << "the TLS server did not start";
        ASSERT_NE(old.GetPort(), 0) << "the TLS server did not start";
        std::ofstream list(served + "/list.m3u8");
        list << "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:1\n";
        for (const Server part : c.parts)
            list << "#EXTINF:1.0,\n"
                 << (part == Trusted     ? trusted
                     : part == Untrusted ? untrusted
                                         : old)
                        .URL(kPath)
                 << "\n";
        list << "#EXT-X-ENDLIST\n";
        list.close();
        const std::string address = trusted.URL("/list.m3u8");
        const RunResult result = PlayAddress(folder, address, 60, ProxyEnvironment(""), true);
        ASSERT_NE(result.exitCode, kTestRootNotTrusted) << result.output;
        ASSERT_EQ(result.exitCode, 0) << result.output;
        std::vector<std::string> expected = opening;
        for (std::string line : c.told)
        {
            if (line.find("'LIST'") != std::string::npos)
                line.replace(line.find("LIST"), 4, address);
            expected.push_back(line);
        }
        expected.insert(expected.end(), closing.begin(), closing.end());
        EXPECT_EQ(Told(result), expected) << result.output;
        if (c.parts[0] != Trusted)
            continue;
        std::vector<std::string> shown;
        for (const PictureRun& run : PicturesShown(folder))
            if (run.picture != "yellow")
                shown.push_back(run.picture);
        EXPECT_EQ(shown, std::vector<std::string>({"game", "red", "green", "game"}))
            << Describe(PicturesShown(folder));
    }
}

// A movie asked for over https never reaches a plain http address, as a download's redirect never does: a
// part its playlist names there is passed over and told once with its address named (without its user part),
// and the parts around it play; a key or a variant's playlist there fails the open, and so does a playlist
// of such parts alone, the first named; the movie's own address redirected to a plain one fails the open in
// a download's words. The plain server is never asked, whatever it would have answered (the parts, the key,
// a variant of the secure server's parts); a redirect within the secure server plays, and the game resumes.
// Schemes are read without case: a part written "HTTPS://" at the secure server plays, and a part, key,
// variant or redirect written "HTTP://" is refused as the lower-case one is.
TEST(PlayerMovieStreams, AnHttpsMovieNeverReachesAPlainAddress)
{
    if (!CanMakeMountNamespace())
        GTEST_SKIP()
            << "no mount namespace can be made here: the player cannot be made to trust the test root";
    const std::string named = "it began over a secure connection and names a plain http address, PLAIN";
    const std::string notFollowed = ", which is not followed: its content would come unencrypted";
    const std::string played = "-> moviePlayBackDidFinish()";
    auto refused = [](const std::string& cause) { return "The movie could not be opened (" + cause + ")."; };
    const std::string header = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:1\n";
    const std::string end = "#EXT-X-ENDLIST\n";
    // SECURE and PLAIN stand for the two servers' addresses; a part of stream.ts lasts 1 s.
    auto part = [](const std::string& server) { return "#EXTINF:1.0,\n" + server + "/stream.ts\n"; };
    const struct
    {
        const char* name;
        // What the secure server's list.m3u8 holds; the movie asked for is at the path.
        std::string playlist;
        std::string path;
        std::vector<std::string> told;
    } cases[] = {
        {"the second of three parts at a plain address",
         header + part("SECURE") + part("http://mover:Pa55-w0rd@PLAIN_HOST") + part("SECURE") + end,
         "/list.m3u8",
         {"The movie 'LIST' plays on without a part that could not be had (" + named + "/stream.ts" +
              notFollowed + ").",
          played}},
        {"every part at a plain address",
         header + part("PLAIN") + part("PLAIN") + end,
         "/list.m3u8",
         {refused(named + "/stream.ts" + notFollowed)}},
        {"the key at a plain address",
         header + "#EXT-X-KEY:METHOD=AES-128,URI=\"PLAIN/key.bin\"\n" + part("SECURE") + end,
         "/list.m3u8",
         {refused(named + "/key.bin" + notFollowed)}},
        {"the variant's playlist at a plain address",
         "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=200000\nPLAIN/variant.m3u8\n",
         "/list.m3u8",
         {refused(named + "/variant.m3u8" + notFollowed)}},
        {"the movie redirected to a plain address",
         "",
         "/moved.ts",
         {refused("it began over a secure connection and was redirected to a plain http address" +
                  notFollowed)}},
        {"the movie redirected within the secure server", "", "/within.ts", {played}},
        // Schemes are read without case: written in capitals, the secure server's parts play, and a plain
        // address is refused as the lower-case one is, named in lower case.
        {"every part at the secure server written HTTPS://",
         header + part("HTTPS://SECURE_HOST") + part("HTTPS://SECURE_HOST") + end,
         "/list.m3u8",
         {played}},
        {"the second of three parts at a plain address written HTTP://",
         header + part("SECURE") + part("HTTP://mover:Pa55-w0rd@PLAIN_HOST") + part("HTTPS://SECURE_HOST") +
             end,
         "/list.m3u8",
         {"The movie 'LIST' plays on without a part that could not be had (" + named + "/stream.ts" +
              notFollowed + ").",
          played}},
        {"the key at a plain address written HTTP://",
         header + "#EXT-X-KEY:METHOD=AES-128,URI=\"HTTP://PLAIN_HOST/key.bin\"\n" + part("SECURE") + end,
         "/list.m3u8",
         {refused(named + "/key.bin" + notFollowed)}},
        {"the variant's playlist at a plain address written Http://",
         "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=200000\nHttp://PLAIN_HOST/variant.m3u8\n",
         "/list.m3u8",
         {refused(named + "/variant.m3u8" + notFollowed)}},
        {"the movie redirected to a plain address written HTTP://",
         "",
         "/movedInCapitals.ts",
         {refused("it began over a secure connection and was redirected to a plain http address" +
                  notFollowed)}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TemporaryFolder folder;
        const std::string served = folder.Path() + "/served";
        std::filesystem::create_directories(served);
        std::filesystem::copy_file(std::string(ZELVO_PLAYER_ENCODEDMOVIES_DATA) + "/Raw/stream.ts",
                                   served + "/stream.ts");
        SecureServer secure(folder.Path(), kTrustedIdentity, served);
        ASSERT_NE(secure.GetPort(), 0) << "the TLS server did not start";
        LocalHTTPServer plain;
        ASSERT_TRUE(plain.IsListening());
        HTTPReply movie;
        movie.body = StreamMovie();
        plain.Serve("/stream.ts", movie);
        HTTPReply key;
        key.body.assign(16, 0x5A);
        plain.Serve("/key.bin", key);
        HTTPReply variant;
        const std::string variantText = header + part(secure.URL("")) + end;
        variant.body.assign(variantText.begin(), variantText.end());
        plain.Serve("/variant.m3u8", variant);
        const std::string plainAddress = plain.URL("");
        const std::string plainHost = plainAddress.substr(std::string("http://").size());
        const std::string secureHost = secure.URL("").substr(std::string("https://").size());
        auto filledIn = [&](std::string text)
        {
            for (const auto& [placeholder, value] :
                 {std::pair<std::string, std::string>{"PLAIN_HOST", plainHost},
                  {"PLAIN", plainAddress},
                  {"SECURE_HOST", secureHost},
                  {"SECURE", secure.URL("")}})
                for (size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder))
                    text.replace(at, placeholder.size(), value);
            return text;
        };
        std::ofstream(served + "/list.m3u8") << filledIn(c.playlist);
        std::ofstream(served + "/moved.ts.location") << plain.URL("/stream.ts");
        std::ofstream(served + "/within.ts.location") << "/stream.ts";
        std::ofstream(served + "/movedInCapitals.ts.location") << "HTTP://" + plainHost + "/stream.ts";
        const std::string address = secure.URL(c.path);
        const RunResult result = PlayAddress(folder, address, 120, ProxyEnvironment(""), true);
        ASSERT_NE(result.exitCode, kTestRootNotTrusted) << result.output;
        ASSERT_EQ(result.exitCode, 0) << result.output;
        std::vector<std::string> expected = {"stream probe: OnApplicationPause(True) at frame 3",
                                             "stream probe: movie asked for at frame 3",
                                             "-> moviePreloadDidFinish()"};
        for (std::string line : c.told)
        {
            if (line.find("'LIST'") != std::string::npos)
                line.replace(line.find("LIST"), 4, address);
            expected.push_back(filledIn(line));
        }
        expected.insert(expected.end(), {"stream probe: OnApplicationPause(False) at frame 3",
                                         "-> applicationWillTerminate()"});
        EXPECT_EQ(Told(result), expected) << result.output;
        EXPECT_EQ(CountOf(result.output, "Pa55-w0rd"), 0u) << result.output;
        for (const char* path : {"/stream.ts", "/key.bin", "/variant.m3u8"})
            EXPECT_TRUE(plain.RequestsTo(path).empty()) << path;
    }
}

// A movie asked for at a plain address whose scheme is written in capitals plays as the lower-case one does,
// red and then green: the fixture's stream itself, and a playlist of it whose part is named relative to the
// playlist's address (which the playlist's reader resolves from the address given). The game resumes.
TEST(PlayerMovieStreams, AMovieAtAnAddressWrittenInCapitalsPlays)
{
    LocalHTTPServer plain;
    ASSERT_TRUE(plain.IsListening());
    HTTPReply movie;
    movie.body = StreamMovie();
    plain.Serve(kPath, movie);
    HTTPReply list;
    const std::string text = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:1\n#EXTINF:1.0,\nstream.ts\n"
                             "#EXT-X-ENDLIST\n";
    list.body.assign(text.begin(), text.end());
    plain.Serve("/list.m3u8", list);
    const std::string host = plain.URL("").substr(std::string("http://").size());
    const std::vector<std::string> played = {"stream probe: OnApplicationPause(True) at frame 3",
                                             "stream probe: movie asked for at frame 3",
                                             "-> moviePreloadDidFinish()",
                                             "-> moviePlayBackDidFinish()",
                                             "stream probe: OnApplicationPause(False) at frame 3",
                                             "-> applicationWillTerminate()"};
    for (const std::string& address : {"HTTP://" + host + kPath, "HTTP://" + host + "/list.m3u8"})
    {
        SCOPED_TRACE(address);
        TemporaryFolder folder;
        const RunResult result = PlayAddress(folder, address, 45, ProxyEnvironment(""));
        ASSERT_EQ(result.exitCode, 0) << result.output;
        EXPECT_EQ(Told(result), played) << result.output;
        std::vector<std::string> shown;
        for (const PictureRun& run : PicturesShown(folder))
            if (run.picture != "yellow")
                shown.push_back(run.picture);
        EXPECT_EQ(shown, std::vector<std::string>({"game", "red", "green", "game"}))
            << Describe(PicturesShown(folder));
    }
}

// A movie whose proxy it cannot take never goes around it: a socks proxy (which downloads would use, the
// movie reader cannot), or an http one that the movie reader's own reading of no_proxy would pass by while a
// download keeps to it. The open fails with a line that names the proxy without its credentials, neither the
// proxy nor the server is asked, and the game resumes.
TEST(PlayerMovieStreams, AMovieNeverGoesAroundAProxyItCannotTake)
{
    if (!HasTinyproxy())
        GTEST_SKIP() << "tinyproxy is not installed (scripts/packages.txt)";
    const std::string password = "Pa55-w0rd-7";
    const struct
    {
        const char* name;
        std::string scheme;
        std::string others;
        std::string reason;
    } cases[] = {
        {"a socks proxy", "socks5h", "",
         "its proxy socks5h://127.0.0.1:PORT is not one a movie can go through: "
         "only an http:// proxy is"},
        {"a wildcard among no_proxy's names", "http", "no_proxy=foo,*",
         "no_proxy's \"*\" would take it past its proxy http://127.0.0.1:PORT"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TemporaryFolder folder;
        Proxy proxy(folder.Path());
        ASSERT_TRUE(proxy.IsListening()) << proxy.Log();
        LocalHTTPServer plain;
        HTTPReply whole;
        whole.body = StreamMovie();
        plain.Serve(kPath, whole);
        const std::string port = proxy.Address().substr(proxy.Address().rfind(':') + 1);
        const std::string named = c.scheme + "://mover:" + password + "@127.0.0.1:" + port;
        const RunResult result =
            PlayAddress(folder, plain.URL(kPath), 20, ProxyEnvironment(c.others + " http_proxy=" + named));
        proxy.Stop();
        ASSERT_EQ(result.exitCode, 0) << result.output;
        std::string reason = c.reason;
        reason.replace(reason.find("PORT"), 4, port);
        const std::string error = "The movie could not be opened (" + reason + ").";
        ExpectOpenFailedAtFrame3(result, error);
        EXPECT_EQ(CountOf(result.output, password), 0u) << result.output;
        EXPECT_EQ(CountOf(proxy.Log(), "Request (file descriptor"), 0u) << proxy.Log();
        EXPECT_TRUE(plain.RequestsTo(kPath).empty());
    }
}

// An https open that fails after its TLS connection is made, or in its handshake. The player trusts the
// fixture's MovieRoot.pem, which signed Current.pem (valid to 2126) and Expired.pem (valid in January 2020
// alone), both for 127.0.0.1 and localhost: a server of Current.pem that answers with no movie (100,000 zero
// bytes), one of Expired.pem, one whose certificate signed itself, and the server of Current.pem at an
// address its certificate is not for (::ffff:127.0.0.1 reaches 127.0.0.1; 127.1 would be read as 127.0.0.1
// itself). The preload ends with the reason, logged where the platform's player logs it, no picture of the
// movie shown, and the game resumes. The sanitizer build watches the connection close after FFmpeg has let
// go of what it read through.
TEST(PlayerMovieStreams, AFailedHttpsOpenIsToldAndTheGameResumes)
{
    if (!CanMakeMountNamespace())
        GTEST_SKIP()
            << "no mount namespace can be made here: the player cannot be made to trust the test root";
    const std::string kFixture = ZELVO_PLAYER_MOVIESTREAMS_SOURCE;
    const std::string failed = "The movie could not be opened (the server's certificate failed its check "
                               "against the system's roots).";
    const struct
    {
        const char* name;
        std::string identity;
        std::string host;
        std::string error;
    } cases[] = {
        {"an answer that is no movie", kFixture + "/Current", "127.0.0.1",
         "The movie could not be opened (Invalid data found when processing input)."},
        {"a certificate whose time has passed", kFixture + "/Expired", "127.0.0.1", failed},
        {"a certificate that signed itself", kUntrustedIdentity, "127.0.0.1", failed},
        {"an address the certificate is not for", kFixture + "/Current", "[::ffff:127.0.0.1]",
         "The movie could not be opened (the server's certificate is not for ::ffff:127.0.0.1)."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TemporaryFolder folder;
        const std::string served = folder.Path() + "/served";
        std::filesystem::create_directories(served);
        std::ofstream(served + "/zeros.ts", std::ios::binary) << std::string(100000, '\0');
        SecureServer secure(folder.Path(), c.identity, served);
        ASSERT_NE(secure.GetPort(), 0) << "the TLS server did not start";
        const std::string address =
            "https://" + c.host + ":" + std::to_string(secure.GetPort()) + "/zeros.ts";
        const RunResult result =
            PlayAddress(folder, address, 20, ProxyEnvironment(""), true, {kFixture + "/MovieRoot.pem"});
        ASSERT_NE(result.exitCode, kTestRootNotTrusted) << result.output;
        ASSERT_EQ(result.exitCode, 0) << result.output;
        ExpectOpenFailedAtFrame3(result, c.error);
        for (const PictureRun& run : PicturesShown(folder))
            EXPECT_TRUE(run.picture == "game" || run.picture == "yellow") << Describe(PicturesShown(folder));
    }
}

// A movie's server is held to what a download's is, the lowest version of TLS among it: a server that offers
// only TLS 1.1 (Python's ssl module at its lowest security level, its key exchanged by RSA, which the
// system's TLS policy alone would take) is refused, direct or through the proxy's tunnel, with the cause
// named, and a download of the same address is refused with the cause named before the TLS library's own
// text, though the player trusts the test root that signed the server's certificate (where it can be made
// to); servers of TLS 1.2 alone and of TLS 1.3 alone play the movie whole, and their download comes whole.
// Each server is both the fixture's Python one and Debian's nginx, whose access log tells the version it
// spoke for every request (and that none came to a refused one).
TEST(PlayerMovieStreams, AServerOfAnOldTLSVersionIsRefusedAsADownloadsIs)
{
    if (!HasTinyproxy())
        GTEST_SKIP() << "tinyproxy is not installed (scripts/packages.txt)";
    const bool trusting = CanMakeMountNamespace();
    const bool hasNginx = HasNginx();
    const std::string oldVersion = "the server offers only an old TLS version, below 1.2, the lowest taken";
    const std::string movieRefused = "The movie could not be opened (" + oldVersion + ").";
    const std::string downloadRefused =
        "The server offers only an old TLS version, below 1.2, the lowest taken (";
    const std::vector<std::string> played = {"stream probe: OnApplicationPause(True) at frame 3",
                                             "stream probe: movie asked for at frame 3",
                                             "-> moviePreloadDidFinish()",
                                             "-> moviePlayBackDidFinish()",
                                             "stream probe: OnApplicationPause(False) at frame 3",
                                             "-> applicationWillTerminate()"};
    const struct
    {
        const char* name;
        std::string version;
        bool proxied;
        bool plays;
        bool nginx;
    } cases[] = {
        {"TLS 1.1, direct", "1.1", false, false, false},
        {"TLS 1.1, through the proxy's tunnel", "1.1", true, false, false},
        {"TLS 1.2 alone", "1.2", false, true, false},
        {"TLS 1.3 alone, through the proxy's tunnel", "1.3", true, true, false},
        {"nginx, TLS 1.1, direct", "1.1", false, false, true},
        {"nginx, TLS 1.1, through the proxy's tunnel", "1.1", true, false, true},
        {"nginx, TLS 1.2 alone", "1.2", false, true, true},
        {"nginx, TLS 1.3 alone, through the proxy's tunnel", "1.3", true, true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        if ((c.plays && !trusting) || (c.nginx && !hasNginx))
            continue;
        TemporaryFolder folder;
        Proxy proxy(folder.Path());
        ASSERT_TRUE(proxy.IsListening()) << proxy.Log();
        std::optional<SecureServer> secure;
        std::optional<NginxServer> nginx;
        if (c.nginx)
        {
            nginx.emplace(folder.Path(), kTrustedIdentity, c.version);
            ASSERT_TRUE(nginx->IsListening()) << nginx->ErrorLog();
        }
        else
        {
            secure.emplace(folder.Path(), kTrustedIdentity, "", c.version);
            ASSERT_NE(secure->GetPort(), 0) << "the TLS server did not start";
        }
        const int port = c.nginx ? nginx->GetPort() : secure->GetPort();
        const std::string address = c.nginx ? nginx->URL(kPath) : secure->URL(kPath);
        const RunResult result =
            PlayAddress(folder, address, 45,
                        (c.proxied ? ThroughProxy(proxy.Address()) : ProxyEnvironment("")) +
                            " DOWNLOAD_STREAM_URL=" + address,
                        trusting);
        ASSERT_NE(result.exitCode, kTestRootNotTrusted) << result.output;
        ASSERT_EQ(result.exitCode, 0) << result.output;
        const std::vector<std::string> downloaded =
            LinesStartingWith(result.output, {"download probe", "The download failed"});
        if (c.plays)
        {
            EXPECT_EQ(Told(result), played) << result.output;
            EXPECT_EQ(downloaded,
                      std::vector<std::string>(
                          {"download probe: " + std::to_string(StreamMovie().size()) + " bytes, error none"}))
                << result.output;
        }
        else
        {
            ExpectOpenFailedAtFrame3(result, movieRefused);
            ASSERT_EQ(downloaded.size(), 2u) << result.output;
            EXPECT_EQ(downloaded[0].rfind("The download failed: " + downloadRefused, 0), 0u) << downloaded[0];
            EXPECT_EQ(downloaded[1].rfind("download probe: 0 bytes, error '" + downloadRefused, 0), 0u)
                << downloaded[1];
        }
        proxy.Stop();
        EXPECT_EQ(CountOf(proxy.Log(), "CONNECT 127.0.0.1:" + std::to_string(port) + " HTTP/") > 0, c.proxied)
            << proxy.Log();
        if (c.nginx)
        {
            nginx->Stop();
            const std::string log = nginx->AccessLog();
            // Every request nginx answered came over the one version it was given; a refused one had none.
            // How many requests a played movie makes (its preload, a range asked again) is the reader's own.
            const size_t requests = CountOf(log, " GET " + std::string(kPath) + " HTTP/");
            EXPECT_EQ(requests > 0, c.plays) << log;
            EXPECT_EQ(CountOf(log, "TLSv" + c.version + " GET " + std::string(kPath) + " HTTP/"), requests)
                << log;
        }
    }
    if (!hasNginx)
        GTEST_SKIP() << "nginx is not installed (scripts/packages.txt): its rows were not run";
    if (!trusting)
        GTEST_SKIP() << kNoMountNamespace;
}
