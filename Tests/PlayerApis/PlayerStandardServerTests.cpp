// Downloads from a server that no one on this project wrote: a short script over Python's standard
// http.server, the way sites run one, on a free port of its own.
#include "Tests/PlayerApis/PlayerApiRun.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace
{
const std::string kFixture = ZELVO_PLAYER_STANDARDSERVER_SOURCE;

// The fixture's Server.py, started on a free port (with a certificate, its TLS twin on another); stopped and
// waited for at the end of the scope.
class StandardServer
{
public:
    StandardServer(const std::string& folder, const std::string& record, bool secure = false)
        : m_Record(record)
    {
        const std::string portFile = folder + "/port";
        m_Child = fork();
        if (m_Child == 0)
        {
            const std::string script = kFixture + "/Server.py";
            const std::string certificate = kFixture + "/Server.pem", key = kFixture + "/Server.key";
            if (secure)
                execl(ZELVO_PYTHON3, ZELVO_PYTHON3, script.c_str(), folder.c_str(), record.c_str(),
                      portFile.c_str(), certificate.c_str(), key.c_str(), static_cast<char*>(nullptr));
            else
                execl(ZELVO_PYTHON3, ZELVO_PYTHON3, script.c_str(), folder.c_str(), record.c_str(),
                      portFile.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        for (int tries = 0; m_Child > 0 && tries < 200 && m_Port == 0; ++tries)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            std::istringstream(ReadFile(portFile)) >> m_Port >> m_SecurePort;
        }
    }
    ~StandardServer()
    {
        if (m_Child > 0)
        {
            kill(m_Child, SIGTERM);
            WaitForChild(m_Child, std::chrono::seconds(10));
        }
    }
    StandardServer(const StandardServer&) = delete;
    StandardServer& operator=(const StandardServer&) = delete;

    int GetPort() const { return m_Port; }
    int GetSecurePort() const { return m_SecurePort; }
    std::string URL() const { return "http://127.0.0.1:" + std::to_string(m_Port); }
    std::string SecureURL() const { return "https://127.0.0.1:" + std::to_string(m_SecurePort); }
    /// The requests the server wrote down, in order.
    std::vector<std::string> Record() const
    {
        std::vector<std::string> lines;
        std::istringstream text(ReadFile(m_Record));
        for (std::string line; std::getline(text, line);)
            lines.push_back(line);
        return lines;
    }

private:
    std::string m_Record;
    pid_t m_Child = -1;
    int m_Port = 0;
    int m_SecurePort = 0;
};

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// The largest send buffer a socket grows to by the system's settings: bytes that the download library has
// handed over but the server has not read yet wait there (or in the server's small receive buffer).
size_t LargestSendBuffer()
{
    std::istringstream settings(ReadFile("/proc/sys/net/ipv4/tcp_wmem"));
    size_t least = 0, initial = 0, largest = 4 * 1024 * 1024;
    settings >> least >> initial >> largest;
    return largest;
}

void WritePattern(const TemporaryFolder& folder)
{
    std::ofstream file(folder.Path() + "/pattern.bin", std::ios::binary);
    for (size_t i = 0; i < 200000; ++i)
        file.put(char(i * 7 % 251));
}

// A file, a large upload read slowly, and a challenge answered only with the address's own user part. The
// upload's body goes only after the server's interim "100 Continue", which is not the response: its
// progress reads 1 only once the library has sent every byte, so at every sample the fraction sent is at
// most what the server had read plus what waits in the buffers between them.
TEST(PlayerStandardServer, DownloadsUploadsAndChallengesOfAStandardServer)
{
    TemporaryFolder folder;
    WritePattern(folder);
    StandardServer server(folder.Path(), folder.Path() + "/record");
    ASSERT_NE(server.GetPort(), 0) << "the server did not start";

    const RunResult result = RunPlayer(std::string("--headless --data '") + ZELVO_PLAYER_STANDARDSERVER_DATA +
                                           "' --frames 3000 --fixed-fps 30",
                                       PreferencesIn(folder) + " STANDARD_SERVER=" + server.URL());
    ASSERT_EQ(result.exitCode, 0) << result.output;

    const size_t uploadSize = 16 * 1024 * 1024;
    const std::vector<std::string> expected = {
        "server: file error null, 200000 bytes, pattern True, progress 1",
        "server: upload error null, answer 'read 16777216', progress 1, sampled True",
        // The challenge ends the download with its status: there is nothing to answer it with.
        "server: auth error 'The requested URL returned error: 401', answer ''",
        "server: private error null, answer 'private'",
        "server: done",
    };
    std::vector<std::string> lines;
    std::vector<std::pair<double, size_t>> samples;
    for (const std::string& line : LinesStartingWith(result.output, {"server: "}))
    {
        double progress = 0.0;
        unsigned long long read = 0;
        if (std::sscanf(line.c_str(), "server: sample %lf read %llu", &progress, &read) == 2)
            samples.emplace_back(progress, size_t(read));
        else
            lines.push_back(line);
    }
    EXPECT_EQ(Joined(lines), Joined(expected)) << result.output;

    // A bound on the bytes sent but not yet read: the sender's buffer, and 2 MB for the server's (its 512 KB
    // receive buffer, which the system doubles, and the reader's own).
    const size_t inFlight = LargestSendBuffer() + 2 * 1024 * 1024;
    ASSERT_LT(inFlight, uploadSize / 2) << "the system's send buffers hide a slow server";
    size_t partway = 0, ahead = 0;
    std::string firstAhead;
    bool rising = true;
    double last = 0.0;
    for (const auto& [progress, read] : samples)
    {
        if (progress * double(uploadSize) > double(read + inFlight) && ahead++ == 0)
            firstAhead = "progress " + std::to_string(progress) + " when the server had read " +
                         std::to_string(read) + " bytes";
        rising = rising && progress >= last;
        last = progress;
        partway += progress > 0.0 && progress < 1.0 ? 1 : 0;
    }
    EXPECT_EQ(ahead, 0u) << "of " << samples.size() << " samples, the first: " << firstAhead;
    EXPECT_TRUE(rising);
    EXPECT_GE(partway, 3u) << "the progress climbs while the body goes";

    // Each request as the server saw it: the upload asked "Expect: 100-continue" and got the stock interim
    // answer before its body was read; the address without a user part sent no credentials, not even on
    // the challenge, and the one with "player:s3cret@" answered the challenge with them.
    const std::vector<std::string> record = {
        "GET /pattern.bin credentials none",
        "POST /upload credentials none expect '100-continue' continued True read 16777216 of 16777216",
        "GET /auth credentials none",
        "GET /private credentials none",
        "GET /private credentials 'player:s3cret'",
    };
    EXPECT_EQ(Joined(server.Record()), Joined(record)) << result.output;
    EXPECT_EQ(CountOf(result.output, "s3cret"), 0u) << "the password is never logged\n" << result.output;
}

// A text sent gzip-encoded whatever the request asked, as a site sends the files it keeps compressed, with
// its length and in chunks: the script reads the text. Redirects between the plain server and its TLS twin:
// what began over TLS is not followed to the plain server, which is never asked; the other ways are
// followed. The player trusts the twin's certificate through a bundle of the system's roots and the
// fixture's test root, bound over the system's bundle in a mount namespace of the player's own.
TEST(PlayerStandardServer, CodedAnswersAndRedirectsBetweenSchemes)
{
    // Without the right to make a mount namespace the test root cannot be trusted, and there is nothing to
    // see.
    if (!CanMakeMountNamespace())
        GTEST_SKIP()
            << "no mount namespace can be made here: the player cannot be made to trust the test root";
    TemporaryFolder folder;
    WritePattern(folder);
    StandardServer server(folder.Path(), folder.Path() + "/record", true);
    ASSERT_NE(server.GetSecurePort(), 0) << "the servers did not start";

    const RunResult result = RunPlayer(std::string("--headless --data '") + ZELVO_PLAYER_STANDARDSERVER_DATA +
                                           "' --frames 600 --fixed-fps 30",
                                       PreferencesIn(folder) + " STANDARD_SERVER=" + server.URL() +
                                           " SECURE_SERVER=" + server.SecureURL() + " SERVER_PROBE=codings " +
                                           TrustingTestRoot(folder));
    ASSERT_NE(result.exitCode, kTestRootNotTrusted)
        << "the test root could not be trusted in a mount namespace\n"
        << result.output;
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::vector<std::string> expected = {
        "coded: /coded.txt error null, 28500 bytes, text True, progress 1",
        "coded: /coded-chunked.txt error null, 28500 bytes, text True, progress 1",
        "redirect: https:/pattern.bin error null, 200000 bytes",
        "redirect: https:/down error 'The download began over a secure connection and was redirected to a "
        "plain http address, which is not followed: its content would come unencrypted.', 0 bytes",
        "redirect: https:/across error null, 200000 bytes",
        "redirect: http:/up error null, 200000 bytes",
        "coded: done",
    };
    EXPECT_EQ(Joined(LinesStartingWith(result.output, {"coded: ", "redirect: "})), Joined(expected))
        << result.output;
    // Every download asked for the codings the library undoes; the plain server's file was never asked for
    // after the refused redirect.
    const std::string accepts = " credentials none accepts gzip True deflate True";
    const std::vector<std::string> record = {
        "GET /text.txt" + accepts,
        "GET /coded.txt" + accepts,
        "GET /coded-chunked.txt" + accepts,
        "tls GET /pattern.bin credentials none",
        "tls GET /down credentials none",
        "tls GET /across credentials none",
        "tls GET /pattern.bin credentials none",
        "GET /up credentials none",
        "tls GET /pattern.bin credentials none",
    };
    EXPECT_EQ(Joined(server.Record()), Joined(record)) << result.output;
}
} // namespace
