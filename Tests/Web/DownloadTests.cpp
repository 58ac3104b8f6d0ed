#include "Runtime/Misc/AssetBundle.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/WebStreamWriter.h"
#include "Runtime/Serialize/ZelvoWebStream.h"
#include "Runtime/Web/CurlLibrary.h"
#include "Runtime/Web/WWW.h"
#include "Tests/Mono/MonoTestFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Web/LocalHTTPServer.h"

#include <gtest/gtest.h>

#include "Tests/Support/MappedLibraries.h"
#include "Tests/Support/PlayerRun.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>
#include <zlib.h>

namespace
{
std::vector<UInt8> Bytes(const std::string& text)
{
    return std::vector<UInt8>(text.begin(), text.end());
}

// Bytes that compress, but not to nothing, so that a stream spans many blocks.
std::vector<UInt8> Pattern(size_t size)
{
    std::vector<UInt8> bytes(size);
    UInt32 seed = 7;
    for (size_t i = 0; i < size; ++i)
    {
        seed = seed * 1103515245u + 12345u;
        bytes[i] = UInt8((seed >> 16) % 16 + 'a');
    }
    return bytes;
}

PersistentManager& Persistent()
{
    static PathNamePersistentManager manager(0, 2);
    return manager;
}

// A serialized file holding a bundle (local ID 1) whose main asset and entry "greeting" is a text asset
// (local ID 2) reading "hello", and a second entry under a capitalised name.
std::vector<UInt8> BundleFile()
{
    TextAsset* text = static_cast<TextAsset*>(Object::Produce(CLASS_TextAsset));
    text->SetName("greeting");
    text->SetScript("hello");
    TextAsset* other = static_cast<TextAsset*>(Object::Produce(CLASS_TextAsset));
    other->SetName("other");
    AssetBundle* bundle = static_cast<AssetBundle*>(Object::Produce(CLASS_AssetBundle));
    AssetInfo info;
    info.asset = text;
    bundle->AddAsset("greeting", info);
    bundle->SetMainAsset(info);
    info.asset = other;
    bundle->AddAsset("Other", info);
    SerializedFileWriter writer;
    writer.AddObject(*bundle, 1);
    writer.AddObject(*text, 2);
    writer.AddObject(*other, 3);
    std::vector<UInt8> file;
    EXPECT_TRUE(writer.WriteToMemory(file));
    DeleteObject(bundle);
    DeleteObject(text);
    DeleteObject(other);
    return file;
}

// A web stream with the bundle file under name and a large second file, so that it arrives in many blocks.
std::vector<UInt8> BundleStream(const std::string& name)
{
    std::vector<UInt8> stream;
    WebStreamWriteOptions options;
    options.preset = 0;
    EXPECT_TRUE(
        WriteWebStream({{{name, BundleFile()}, {name + ".padding", Pattern(400000)}}}, options, stream));
    return stream;
}

// Runs the main thread's side until the download is done (at most 20 s).
bool WaitUntilDone(iPhoneWWW& download, const std::function<void()>& eachPoll = {})
{
    for (int i = 0; i < 2000 && !download.IsDone(); ++i)
    {
        if (eachPoll)
            eachPoll();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return download.IsDone();
}

struct DownloadRef
{
    explicit DownloadRef(const std::string& url, const std::vector<UInt8>& post = {})
        : www(iPhoneWWW::Create(url, post))
    {
    }
    ~DownloadRef() { www->Release(); }
    iPhoneWWW* operator->() { return www; }
    iPhoneWWW* www;
};

class Downloads : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ScriptingTest::StartOnce());
        Persistent();
        ASSERT_TRUE(m_Server.IsListening());
    }
    LocalHTTPServer m_Server;
};

TEST_F(Downloads, BodyArrivesWithRisingProgressAndNoError)
{
    HTTPReply reply;
    reply.body = Pattern(64 * 1024);
    reply.pieceSize = 4096;
    reply.pauseMilliseconds = 5;
    m_Server.Serve("/file", reply);
    DownloadRef download(m_Server.URL("/file"));
    std::vector<float> progress;
    ASSERT_TRUE(WaitUntilDone(*download.www, [&] { progress.push_back(download->GetProgress()); }));
    EXPECT_EQ(download->GetError(), "");
    EXPECT_EQ(download->CopyBytes(), reply.body);
    EXPECT_EQ(download->GetProgress(), 1.0f);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_TRUE(std::any_of(progress.begin(), progress.end(), [](float p) { return p > 0.0f && p < 1.0f; }));
    EXPECT_EQ(download->GetWebStream(), nullptr) << "plain bytes are no web stream";
    // Bytes without a 0 that do not begin with the signature are set aside at once, not searched again.
    EXPECT_TRUE(download->m_Examined);
}

// Stopping the downloads aborts those still running, the one whose connection has not begun yet with them,
// and returns once every connection has ended; a download done before is left as it was.
TEST_F(Downloads, StoppingTheDownloadsEndsEveryConnectionStillRunning)
{
    HTTPReply done;
    done.body = Pattern(100);
    m_Server.Serve("/done", done);
    HTTPReply slow;
    slow.body = Pattern(64 * 1024);
    slow.pieceSize = 1024;
    slow.pauseMilliseconds = 100; // six seconds of it
    m_Server.Serve("/slow", slow);
    DownloadRef finished(m_Server.URL("/done"));
    ASSERT_TRUE(WaitUntilDone(*finished.www));
    DownloadRef running(m_Server.URL("/slow"));
    for (int i = 0; i < 500 && running->GetSize() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    DownloadRef starting(m_Server.URL("/slow"));
    EXPECT_TRUE(StopDownloads(5.0));
    for (DownloadRef* stopped : {&running, &starting})
    {
        EXPECT_TRUE((*stopped)->IsDone());
        std::string error;
        {
            LogCapture log;
            error = (*stopped)->GetError();
        }
        EXPECT_EQ(error, "The download was aborted.");
    }
    EXPECT_EQ(finished->GetError(), "");
    EXPECT_EQ(finished->CopyBytes(), done.body);
    EXPECT_TRUE(StopDownloads(0.0)) << "nothing is left running";
}

// A process opens the library once, so this test needs a process where no download ran before: it runs
// itself again in a child of its own, whatever ran before it here, and the child's checks decide.
const char* const kFirstDownloadChild = "ZELVO_FIRST_DOWNLOAD_CHILD";

TEST_F(Downloads, TheFirstDownloadOpensTheLibrary)
{
    if (std::getenv(kFirstDownloadChild) == nullptr)
    {
        char self[4096] = {};
        ASSERT_GT(readlink("/proc/self/exe", self, sizeof(self) - 1), 0);
        // Without the sharding and output settings a runner may have given this process.
        const RunResult child =
            RunCommand(std::string("env -u GTEST_SHARD_INDEX -u GTEST_TOTAL_SHARDS -u GTEST_OUTPUT ") +
                       kFirstDownloadChild + "=1 '" + self +
                       "' --gtest_filter=Downloads.TheFirstDownloadOpensTheLibrary");
        EXPECT_EQ(child.exitCode, 0) << child.output;
        EXPECT_NE(child.output.find("[  PASSED  ] 1 test."), std::string::npos) << child.output;
        EXPECT_EQ(child.output.find("[  SKIPPED ]"), std::string::npos) << child.output;
        return;
    }
    ASSERT_FALSE(IsCurlLibraryLoaded()) << "the library was opened before any download";
    EXPECT_FALSE(IsMapped("libcurl")) << "libcurl is mapped before any download";
    HTTPReply reply;
    reply.body = Pattern(1000);
    m_Server.Serve("/first", reply);
    DownloadRef download(m_Server.URL("/first"));
    ASSERT_TRUE(WaitUntilDone(*download.www));
    EXPECT_EQ(download->GetError(), "");
    EXPECT_EQ(download->CopyBytes(), reply.body);
    EXPECT_TRUE(IsCurlLibraryLoaded());
    EXPECT_TRUE(IsMapped(CurlLibraryName().c_str()));
}

TEST(CurlLibrary, AMissingLibraryIsNamedInTheError)
{
    CurlLibrary functions;
    std::string error;
    EXPECT_FALSE(LoadCurlLibrary("libzelvo-missing-curl.so.4", functions, error));
    EXPECT_NE(error.find("The download library libzelvo-missing-curl.so.4 could not be loaded"),
              std::string::npos)
        << error;
    EXPECT_NE(error.find("downloads cannot be made"), std::string::npos) << error;
    EXPECT_EQ(functions.curl_easy_perform, nullptr);
}

struct FailureCase
{
    const char* name;
    const char* path;
    const char* errorPart;
};

class DownloadFailures : public Downloads, public testing::WithParamInterface<FailureCase>
{
};

TEST_P(DownloadFailures, EndDoneWithTheErrorText)
{
    HTTPReply slow;
    slow.body = Pattern(200000);
    slow.pieceSize = 1000;
    slow.pauseMilliseconds = 10;
    m_Server.Serve("/slow", slow);
    HTTPReply cut;
    cut.body = Pattern(100000);
    cut.stopAfter = 30000;
    m_Server.Serve("/cut", cut);

    const FailureCase& c = GetParam();
    DownloadRef download(m_Server.URL(c.path));
    if (std::strcmp(c.name, "Aborted") == 0)
    {
        while (download->GetSize() == 0 && !download->IsDone())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        download->Abort();
    }
    ASSERT_TRUE(WaitUntilDone(*download.www));
    LogCapture log;
    const std::string error = download->GetError();
    EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
    EXPECT_NE(log.Take().find(error), std::string::npos) << "a failed download is logged";
    EXPECT_EQ(download->GetAssetBundle(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, DownloadFailures,
                         testing::Values(FailureCase{"NotFound", "/missing", "404"},
                                         FailureCase{"StopsMidBody", "/cut", "transfer closed"},
                                         FailureCase{"Aborted", "/slow", "The download was aborted."}),
                         [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

// Only the address's own user part answers a challenge; an address without one sends no credentials at all,
// neither its host nor its port and path.
TEST_F(Downloads, CredentialsOfTheAddressAnswerTheChallenge)
{
    HTTPReply reply;
    reply.body = Bytes("private");
    reply.basicCredentials = "player:s3cret";
    m_Server.Serve("/private", reply);
    m_Server.Serve("/auth", reply);
    DownloadRef allowed("http://player:s3cret@127.0.0.1:" + std::to_string(m_Server.GetPort()) + "/private");
    ASSERT_TRUE(WaitUntilDone(*allowed.www));
    DownloadRef refused(m_Server.URL("/auth"));
    ASSERT_TRUE(WaitUntilDone(*refused.www));
    LogCapture log;
    EXPECT_EQ(allowed->GetError(), "");
    EXPECT_EQ(allowed->CopyBytes(), Bytes("private"));
    EXPECT_NE(refused->GetError().find("401"), std::string::npos);
    EXPECT_EQ(log.Take().find("s3cret"), std::string::npos) << "the password is never logged";

    const auto credentials = [this](const char* path)
    {
        std::vector<std::string> sent;
        for (const HTTPRequestSeen& request : m_Server.RequestsTo(path))
            sent.push_back(request.sentCredentials ? "'" + request.credentials + "'" : "none");
        return sent;
    };
    // The first request asks unauthenticated; the challenge is answered once.
    EXPECT_EQ(credentials("/private"), (std::vector<std::string>{"none", "'player:s3cret'"}));
    EXPECT_EQ(credentials("/auth"), (std::vector<std::string>{"none"}));
}

// A large body is announced with "Expect: 100-continue"; the interim "100 Continue" lets it go but is not
// the response, so the upload's progress follows the bytes sent. The server reads slowly through a small
// receive buffer, and the sending side holds at most 4 MB: the progress may read 1 only once the server has
// read well over half of the 16 MB.
TEST_F(Downloads, UploadProgressFollowsASlowServerPastTheInterimAnswer)
{
    HTTPReply reply;
    reply.body = Bytes("stored");
    reply.readPieceSize = 64 * 1024;
    reply.readPauseMilliseconds = 3; // about a second for the 16 MB
    m_Server.Serve("/upload", reply);
    const std::vector<UInt8> body = Pattern(16 * 1024 * 1024);
    DownloadRef download(m_Server.URL("/upload"), body);
    bool partway = false;
    bool wholeBeforeTheServerReadIt = false;
    ASSERT_TRUE(WaitUntilDone(*download.www,
                              [&]
                              {
                                  // The progress first: the server's count read after it is no smaller.
                                  const float progress = download->GetUploadProgress();
                                  const size_t read = m_Server.BodyBytesReadFrom("/upload");
                                  partway = partway || (progress > 0.0f && progress < 1.0f);
                                  if (progress == 1.0f && read < body.size() / 2)
                                      wholeBeforeTheServerReadIt = true;
                              }));
    EXPECT_EQ(download->GetError(), "");
    EXPECT_EQ(download->CopyBytes(), Bytes("stored"));
    EXPECT_FALSE(wholeBeforeTheServerReadIt);
    EXPECT_TRUE(partway);
    EXPECT_EQ(m_Server.BodyBytesReadFrom("/upload"), body.size());
    const std::vector<HTTPRequestSeen> requests = m_Server.RequestsTo("/upload");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].continued) << "the body went after an interim answer";
    EXPECT_EQ(download->GetUploadProgress(), 1.0f);
}

TEST_F(Downloads, PostSendsTheBody)
{
    HTTPReply echo;
    echo.echoRequestBody = true;
    m_Server.Serve("/echo", echo);
    DownloadRef download(m_Server.URL("/echo"), Bytes("score=12"));
    ASSERT_TRUE(WaitUntilDone(*download.www));
    EXPECT_EQ(download->GetError(), "");
    EXPECT_EQ(download->CopyBytes(), Bytes("score=12"));
    EXPECT_EQ(download->GetUploadProgress(), 1.0f);
}

// The content in the coding's own format: gzip's wrapper or zlib's (the "deflate" coding).
std::vector<UInt8> Encoded(const std::vector<UInt8>& content, const std::string& coding)
{
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, coding == "gzip" ? 15 + 16 : 15, 8, Z_DEFAULT_STRATEGY),
              Z_OK);
    std::vector<UInt8> encoded(deflateBound(&stream, uLong(content.size())));
    stream.next_in = const_cast<Bytef*>(content.data());
    stream.avail_in = uInt(content.size());
    stream.next_out = encoded.data();
    stream.avail_out = uInt(encoded.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    encoded.resize(stream.total_out);
    deflateEnd(&stream);
    return encoded;
}

struct CodedAnswer
{
    const char* name;
    const char* coding;
    bool chunked;
};

void PrintTo(const CodedAnswer& answer, std::ostream* out)
{
    *out << answer.name;
}

class CodedAnswers : public Downloads, public testing::WithParamInterface<CodedAnswer>
{
};

// A server that encodes its answer hands over the content: the download asks for the codings the library
// undoes, and its bytes, text and progress are the content's. The progress is the share of the encoded
// body, whose length the answer gives: it stays below 1 until the last byte, though the decoded bytes
// pass that length half way.
TEST_P(CodedAnswers, HandTheScriptTheDecodedContent)
{
    // 28500 bytes of text that compresses to about half: sixteen letters, four bits each.
    const std::vector<UInt8> content = Pattern(28500);
    HTTPReply reply;
    reply.body = Encoded(content, GetParam().coding);
    ASSERT_LT(reply.body.size(), content.size() * 3 / 4);
    reply.headers = {std::string("Content-Encoding: ") + GetParam().coding};
    reply.chunked = GetParam().chunked;
    reply.pieceSize = 1024;
    reply.pauseMilliseconds = 10;
    m_Server.Serve("/coded", reply);
    DownloadRef download(m_Server.URL("/coded"));
    // The progress first, then the decoded bytes, which can only have grown meanwhile.
    std::vector<std::pair<float, int>> samples;
    ASSERT_TRUE(WaitUntilDone(*download.www,
                              [&]
                              {
                                  const float progress = download->GetProgress();
                                  samples.emplace_back(progress, download->GetSize());
                              }));
    EXPECT_EQ(download->GetError(), "");
    EXPECT_EQ(download->CopyBytes(), content);
    EXPECT_EQ(download->GetProgress(), 1.0f);
    float last = 0.0f;
    bool rising = true, early = false, halfWay = false;
    for (const auto& [progress, size] : samples)
    {
        rising = rising && progress >= last;
        last = progress;
        early = early || (progress >= 1.0f && size < int(content.size()));
        halfWay = halfWay || (progress >= 0.5f && progress < 1.0f);
    }
    EXPECT_TRUE(rising);
    EXPECT_FALSE(early) << "the progress reached 1 before the content had come";
    if (!GetParam().chunked)
    {
        EXPECT_TRUE(halfWay) << "the progress climbs with the encoded body";
    }
    const std::vector<HTTPRequestSeen> requests = m_Server.RequestsTo("/coded");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_NE(requests[0].acceptEncoding.find("gzip"), std::string::npos) << requests[0].acceptEncoding;
    EXPECT_NE(requests[0].acceptEncoding.find("deflate"), std::string::npos) << requests[0].acceptEncoding;
}

INSTANTIATE_TEST_SUITE_P(Cases, CodedAnswers,
                         testing::Values(CodedAnswer{"GzipWithLength", "gzip", false},
                                         CodedAnswer{"GzipChunked", "gzip", true},
                                         CodedAnswer{"DeflateWithLength", "deflate", false}),
                         [](const testing::TestParamInfo<CodedAnswer>& info) { return info.param.name; });

// An encoded answer that does not decode ends the download with the library's reason, logged.
TEST_F(Downloads, AnAnswerThatDoesNotDecodeFails)
{
    HTTPReply reply;
    reply.body = Encoded(Pattern(28500), "gzip");
    for (size_t i = reply.body.size() / 2; i < reply.body.size() / 2 + 64; ++i)
        reply.body[i] = UInt8(~reply.body[i]);
    reply.headers = {"Content-Encoding: gzip"};
    m_Server.Serve("/broken", reply);
    DownloadRef download(m_Server.URL("/broken"));
    ASSERT_TRUE(WaitUntilDone(*download.www));
    LogCapture log;
    const std::string error = download->GetError();
    EXPECT_NE(error.find("unencoding"), std::string::npos) << error;
    EXPECT_NE(log.Take().find(error), std::string::npos) << "a failed download is logged";
}

TEST(ConnectionDelegate, UserAndPasswordComeFromTheAddress)
{
    struct Case
    {
        const char* address;
        const char* user;
        const char* password;
    };
    const Case cases[] = {
        {"http://ann:pw@host/x", "ann", "pw"},
        {"http://ann:pw@127.0.0.1:8080/x", "ann", "pw"},
        {"https://ann@host", "ann", ""},
        // The password may hold a colon; the host begins after the last at sign.
        {"http://ann:a:b@c@host:1/x", "ann", "a:b@c"},
        // Without a user part nothing is a credential: not the host, its port or the path.
        {"http://127.0.0.1:8080/auth", "", ""},
        {"http://host/path", "", ""},
        {"http://host/x?to=ann:pw@elsewhere", "", ""},
        {"ftp-less:text", "", ""},
    };
    for (const Case& c : cases)
    {
        ConnectionDelegate delegate;
        std::strcpy(delegate.user, "old");
        std::strcpy(delegate.passwd, "old");
        delegate.ParseUserAndPassword(c.address);
        EXPECT_STREQ(delegate.user, c.user) << c.address;
        EXPECT_STREQ(delegate.passwd, c.password) << c.address;
    }
}

TEST(ConnectionDelegate, BufferGrowsToTheBlockPlusTwiceItsSize)
{
    iPhoneWWW* download = iPhoneWWW::Create("file:///nonexistent-zelvo-download", {});
    ASSERT_TRUE(WaitUntilDone(*download));
    ConnectionDelegate delegate;
    delegate.www = download;
    const std::vector<UInt8> block(100, 'x');
    std::vector<UInt32> sizes;
    for (int i = 0; i < 3; ++i)
    {
        delegate.DataReceived(block.data(), 100);
        sizes.push_back(delegate.alloc_size);
    }
    EXPECT_EQ(sizes, (std::vector<UInt32>{100, 300, 300}));
    EXPECT_EQ(delegate.size.load(), 300u);
    download->Release();
}

// Bad streams fail the download with the stream's error, and no bundle comes of them.
TEST_F(Downloads, CorruptOrLyingStreamsFailWithALoggedError)
{
    const std::vector<UInt8> good = BundleStream("bad/bundle");
    std::vector<UInt8> truncated(good.begin(), good.begin() + good.size() / 2);
    std::vector<UInt8> corrupt = good;
    for (size_t i = 200; i < corrupt.size(); i += 97)
        corrupt[i] ^= 0x5A;
    // The block header claims a decompressed size far beyond what the decoder may take.
    std::vector<UInt8> lying = good;
    const size_t block = size_t(good[22]) << 24 | size_t(good[23]) << 16 | size_t(good[24]) << 8 | good[25];
    lying[block + 5] = 0xFF;
    lying[block + 6] = 0xFF;
    lying[block + 7] = 0xFF;
    lying[block + 8] = 0x7F;
    const std::pair<const char*, std::vector<UInt8>> cases[] = {
        {"/truncated", truncated}, {"/corrupt", corrupt}, {"/lying", lying}};
    for (const auto& [path, body] : cases)
    {
        HTTPReply reply;
        reply.body = body;
        m_Server.Serve(path, reply);
        DownloadRef download(m_Server.URL(path));
        ASSERT_TRUE(WaitUntilDone(*download.www)) << path;
        LogCapture log;
        EXPECT_NE(download->GetError(), "") << path;
        EXPECT_EQ(download->GetAssetBundle(), nullptr) << path;
        EXPECT_NE(log.Take().find("The download failed"), std::string::npos) << path;
    }
}

// A downloaded stream names only its own files: a name or an external reference that reaches outside the
// data folder fails the download, and the persistent manager never looks for the local file.
TEST_F(Downloads, StreamsThatNameLocalFilesAreRefused)
{
    std::vector<UInt8> table;
    ASSERT_TRUE(
        WriteWebStream({{{"ok/bundle", BundleFile()}, {"/etc/passwd", BundleFile()}, {"../x", Bytes("x")}}},
                       WebStreamWriteOptions(), table));
    // A file whose own name is sound but whose externals name a local file.
    std::vector<UInt8> external;
    {
        TextAsset* text = static_cast<TextAsset*>(Object::Produce(CLASS_TextAsset));
        SerializedFileWriter writer;
        writer.AddObject(*text, 2);
        FileIdentifier passwd;
        passwd.pathName = "/etc/passwd";
        writer.AddExternalFile(passwd);
        std::vector<UInt8> file;
        ASSERT_TRUE(writer.WriteToMemory(file));
        DeleteObject(text);
        ASSERT_TRUE(WriteWebStream({{{"ext/bundle", file}}}, WebStreamWriteOptions(), external));
    }
    const struct
    {
        const char* path;
        const std::vector<UInt8>& body;
        const char* errorPart;
    } cases[] = {{"/names", table, "outside"}, {"/refers", external, "refers to '/etc/passwd'"}};
    for (const auto& c : cases)
    {
        HTTPReply reply;
        reply.body = c.body;
        m_Server.Serve(c.path, reply);
        DownloadRef download(m_Server.URL(c.path));
        ASSERT_TRUE(WaitUntilDone(*download.www)) << c.path;
        LogCapture log;
        EXPECT_EQ(download->GetAssetBundle(), nullptr) << c.path;
        const std::string error = download->GetError();
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
        EXPECT_NE(log.Take().find("The download failed: " + error), std::string::npos) << c.path;
    }
    // Neither local name was ever looked up, and no file of either stream stays registered.
    EXPECT_EQ(Persistent().InsertPathName("../x", false), -1);
    EXPECT_EQ(Persistent().InsertPathName("ok/bundle", false), -1);
    const int refused = Persistent().InsertPathName("ext/bundle", false);
    ASSERT_NE(refused, -1);
    EXPECT_EQ(Persistent().GetStreamEntry(refused).stream, nullptr);
}

// A bundle destroyed without UnloadAssetBundle after its download was released frees the stream's buffer:
// its memory files close with it instead of reading freed memory.
TEST_F(Downloads, ABundleDestroyedWithoutUnloadClosesItsFiles)
{
    HTTPReply reply;
    reply.body = BundleStream("dropped/bundle");
    m_Server.Serve("/dropped", reply);
    AssetBundle* bundle = nullptr;
    {
        DownloadRef download(m_Server.URL("/dropped"));
        ASSERT_TRUE(WaitUntilDone(*download.www));
        bundle = download->GetAssetBundle();
        ASSERT_NE(bundle, nullptr);
    }
    const int other = Persistent().GetInstanceIDFromPathAndLocalID("dropped/bundle", 3);
    ASSERT_EQ(Persistent().GetSerializedClassID(other), CLASS_TextAsset);
    DeleteObject(bundle);
    // The download's connection may hold the last reference a little longer; either way the file is gone.
    EXPECT_EQ(Persistent().GetSerializedClassID(other), -1);
    EXPECT_EQ(Persistent().LoadObject(other), nullptr);
}

bool IsOpen(const char* path)
{
    const int index = Persistent().InsertPathName(path, false);
    return index != -1 && Persistent().GetStreamEntry(index).stream != nullptr;
}

// Scripts download a bundle from a coroutine that waits for the download.
class BundleDownloads : public ScriptTest
{
protected:
    void SetUp() override
    {
        Persistent();
        ScriptTest::SetUp();
        ASSERT_TRUE(m_Server.IsListening());
        m_GameObject = MakeGameObject("downloader");
        m_Runner = AddScript(*m_GameObject, "DownloadRunner");
    }

    // Steps frames until the script logs an entry containing what, in real time (at most 20 s).
    std::string RunUntil(const char* what)
    {
        std::string log;
        for (int i = 0; i < 2000 && log.find(what) == std::string::npos; ++i)
        {
            StepFrames(1);
            const std::string entries = TakeLog();
            if (!entries.empty())
                log += (log.empty() ? "" : ",") + entries;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return log;
    }

    // The connection's thread lets go of its download a moment after the download is done: the check that
    // serves the download ends in the first frame after that.
    bool ClosesWithinFrames(const char* path)
    {
        for (int i = 0; i < 200 && IsOpen(path); ++i)
        {
            StepFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return !IsOpen(path);
    }

    LocalHTTPServer m_Server;
    Zelvo::GameObject* m_GameObject = nullptr;
    MonoBehaviour* m_Runner = nullptr;
};

TEST_F(BundleDownloads, AWaitingCoroutineLoadsTheBundleOverHTTPAndFromAFile)
{
    HTTPReply reply;
    reply.body = BundleStream("http/bundle");
    reply.pieceSize = 8192;
    reply.pauseMilliseconds = 2;
    m_Server.Serve("/bundle.zelvoweb", reply);
    Call(*m_Runner, "Fetch", m_Server.URL("/bundle.zelvoweb").c_str());
    EXPECT_EQ(RunUntil("unloaded"), "started,done,hello,main:greeting,all:2,unloaded");

    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("zelvo-web-" + std::to_string(getpid()) + ".zelvoweb");
    const std::vector<UInt8> stream = BundleStream("file/bundle");
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(stream.data()), stream.size());
    Call(*m_Runner, "Fetch", ("file://" + file.string()).c_str());
    EXPECT_EQ(RunUntil("unloaded"), "started,done,hello,main:greeting,all:2,unloaded");
    std::filesystem::remove(file);
}

// A download serves its stream's files once a frame as their levels complete. One whose bundle was taken
// and unloaded before that check ran (a script that polls in Update) is not served again, and the check
// closes what it served once the download is let go.
TEST_F(BundleDownloads, TheFramesAfterAnUnloadServeTheStreamsFilesNoMore)
{
    HTTPReply reply;
    reply.body = BundleStream("served/bundle");
    m_Server.Serve("/served.zelvoweb", reply);
    const auto isOpen = [](const char* path)
    {
        const int index = Persistent().InsertPathName(path, false);
        return index != -1 && Persistent().GetStreamEntry(index).stream != nullptr;
    };
    iPhoneWWW* download = iPhoneWWW::Create(m_Server.URL("/served.zelvoweb"), {});
    ServeStreamedLevels(download);
    ASSERT_TRUE(WaitUntilDone(*download));
    AssetBundle* bundle = download->GetAssetBundle();
    ASSERT_NE(bundle, nullptr);
    EXPECT_TRUE(isOpen("served/bundle"));
    UnloadAssetBundle(*bundle, false);
    EXPECT_FALSE(isOpen("served/bundle"));
    StepFrames(2);
    EXPECT_FALSE(isOpen("served/bundle")) << "served again after the unload";

    // Served by the check alone, and closed by it when nobody holds the download any more.
    iPhoneWWW* again = iPhoneWWW::Create(m_Server.URL("/served.zelvoweb"), {});
    ServeStreamedLevels(again);
    ASSERT_TRUE(WaitUntilDone(*again));
    StepFrames(2);
    EXPECT_TRUE(isOpen("served/bundle"));
    again->Release();
    download->Release();
    StepFrames(2);
    EXPECT_FALSE(isOpen("served/bundle"));
}

// Two downloads of one stream: the first holds its files, the second none. Unloading the first's bundle
// closes them; the second still holds them and serves them from the next frame, its bundle too.
TEST_F(BundleDownloads, AnotherDownloadOfTheStreamServesTheFilesABundleUnloadClosed)
{
    HTTPReply reply;
    reply.body = BundleStream("shared/bundle");
    m_Server.Serve("/shared.zelvoweb", reply);
    const auto isOpen = [](const char* path)
    {
        const int index = Persistent().InsertPathName(path, false);
        return index != -1 && Persistent().GetStreamEntry(index).stream != nullptr;
    };
    iPhoneWWW* first = iPhoneWWW::Create(m_Server.URL("/shared.zelvoweb"), {});
    ServeStreamedLevels(first);
    ASSERT_TRUE(WaitUntilDone(*first));
    iPhoneWWW* second = iPhoneWWW::Create(m_Server.URL("/shared.zelvoweb"), {});
    ServeStreamedLevels(second);
    ASSERT_TRUE(WaitUntilDone(*second));
    StepFrames(2);
    AssetBundle* bundle = first->GetAssetBundle();
    ASSERT_NE(bundle, nullptr);
    UnloadAssetBundle(*bundle, true);
    EXPECT_FALSE(isOpen("shared/bundle"));
    StepFrames(2);
    EXPECT_TRUE(isOpen("shared/bundle")) << "the second download's copy is not served";
    AssetBundle* again = second->GetAssetBundle();
    ASSERT_NE(again, nullptr);
    UnloadAssetBundle(*again, true);
    StepFrames(2);
    EXPECT_FALSE(isOpen("shared/bundle")) << "the first download serves what its own bundle unloaded";
    second->Release();
    first->Release();
    StepFrames(2);
}

// The download that registered the stream's files goes while another holds them too, whose check runs first
// in the frame: the other takes them over in that same frame, not one later.
TEST_F(BundleDownloads, ADownloadThatGoesHandsItsFilesOverAtOnce)
{
    HTTPReply reply;
    reply.body = BundleStream("handed/bundle");
    m_Server.Serve("/handed.zelvoweb", reply);
    const auto isOpen = [](const char* path)
    {
        const int index = Persistent().InsertPathName(path, false);
        return index != -1 && Persistent().GetStreamEntry(index).stream != nullptr;
    };
    iPhoneWWW* holder = iPhoneWWW::Create(m_Server.URL("/handed.zelvoweb"), {});
    ServeStreamedLevels(holder);
    iPhoneWWW* registrar = iPhoneWWW::Create(m_Server.URL("/handed.zelvoweb"), {});
    ServeStreamedLevels(registrar);
    ASSERT_TRUE(WaitUntilDone(*holder));
    ASSERT_TRUE(WaitUntilDone(*registrar));
    // Registered by the second before any check runs: the first's check then finds the files open.
    registrar->ServeCompletedLevels();
    StepFrames(1);
    ASSERT_TRUE(isOpen("handed/bundle"));
    registrar->Release();
    StepFrames(1);
    EXPECT_TRUE(isOpen("handed/bundle")) << "the files were closed for a frame";
    holder->Release();
    StepFrames(2);
    EXPECT_FALSE(isOpen("handed/bundle"));
}

// A text asset alone in a serialized file: a streamed level's file as far as the stream is concerned.
std::vector<UInt8> PlainFile()
{
    TextAsset* text = static_cast<TextAsset*>(Object::Produce(CLASS_TextAsset));
    text->SetName("plain");
    SerializedFileWriter writer;
    writer.AddObject(*text, 2);
    std::vector<UInt8> file;
    EXPECT_TRUE(writer.WriteToMemory(file));
    DeleteObject(text);
    return file;
}

// Asked for its asset bundle, a stream of levels that holds none answers null and keeps its levels served
// while its download lives. A second download of a stream whose bundle the first handed out says so.
TEST_F(BundleDownloads, AStreamAskedForABundleItLacksKeepsServingItsLevels)
{
    std::vector<UInt8> levels;
    ASSERT_TRUE(WriteWebStream({{{"alone/level", PlainFile()}}}, WebStreamWriteOptions(), levels));
    HTTPReply reply;
    reply.body = levels;
    m_Server.Serve("/alone.zelvoweb", reply);
    iPhoneWWW* download = iPhoneWWW::Create(m_Server.URL("/alone.zelvoweb"), {});
    ServeStreamedLevels(download);
    ASSERT_TRUE(WaitUntilDone(*download));
    StepFrames(1);
    ASSERT_TRUE(IsOpen("alone/level"));
    {
        LogCapture log;
        EXPECT_EQ(download->GetAssetBundle(), nullptr);
        EXPECT_NE(log.Take().find("The downloaded data holds no asset bundle."), std::string::npos);
    }
    EXPECT_TRUE(IsOpen("alone/level"));
    StepFrames(2);
    EXPECT_TRUE(IsOpen("alone/level")) << "the level is lost while its download lives";
    download->Release();
    EXPECT_TRUE(ClosesWithinFrames("alone/level"));

    reply.body = BundleStream("held/bundle");
    m_Server.Serve("/held.zelvoweb", reply);
    iPhoneWWW* first = iPhoneWWW::Create(m_Server.URL("/held.zelvoweb"), {});
    ServeStreamedLevels(first);
    ASSERT_TRUE(WaitUntilDone(*first));
    AssetBundle* bundle = first->GetAssetBundle();
    ASSERT_NE(bundle, nullptr);
    iPhoneWWW* second = iPhoneWWW::Create(m_Server.URL("/held.zelvoweb"), {});
    ServeStreamedLevels(second);
    ASSERT_TRUE(WaitUntilDone(*second));
    StepFrames(1);
    {
        LogCapture log;
        EXPECT_EQ(second->GetAssetBundle(), nullptr);
        const std::string logged = log.Take();
        EXPECT_NE(logged.find("The asset bundle of the downloaded data is held by another download of it."),
                  std::string::npos)
            << logged;
    }
    UnloadAssetBundle(*bundle, true);
    second->Release();
    first->Release();
    EXPECT_TRUE(ClosesWithinFrames("held/bundle"));
}

// A stream whose bytes turn bad after its first level: the level, complete before the decoder failed, is
// served, however the bytes came; the level after it never completes and the download ends with the error.
TEST_F(BundleDownloads, ALevelCompleteBeforeADecoderErrorIsServed)
{
    std::vector<UInt8> stream;
    WebStreamWriteOptions options;
    options.preset = 0;
    ASSERT_TRUE(WriteWebStream({{{"damaged/first", PlainFile()}}, {{"damaged/second", Pattern(400000)}}},
                               options, stream));
    for (size_t i = stream.size() * 7 / 10; i < stream.size() * 7 / 10 + 64; ++i)
        stream[i] = UInt8(~stream[i]);
    HTTPReply reply;
    reply.body = stream;
    m_Server.Serve("/damaged.zelvoweb", reply);
    iPhoneWWW* download = iPhoneWWW::Create(m_Server.URL("/damaged.zelvoweb"), {});
    ServeStreamedLevels(download);
    // No frame runs before the error is there.
    ASSERT_TRUE(WaitUntilDone(*download));
    ASSERT_NE(download->GetWebStream(), nullptr);
    ASSERT_EQ(download->GetWebStream()->GetLevelsDone(), 1);
    {
        LogCapture log;
        EXPECT_EQ(download->GetError(), "Invalid Zelvo Web File.");
    }
    StepFrames(1);
    EXPECT_TRUE(IsOpen("damaged/first"));
    EXPECT_FALSE(IsOpen("damaged/second"));
    download->Release();
    EXPECT_TRUE(ClosesWithinFrames("damaged/first"));
}

TEST_F(BundleDownloads, AFailedDownloadResumesTheCoroutineWithItsError)
{
    Call(*m_Runner, "Fetch", m_Server.URL("/missing").c_str());
    LogCapture quiet;
    const std::string entries = RunUntil("error:");
    EXPECT_EQ(entries.substr(0, 19), "started,done,error:");
    EXPECT_NE(entries.find("404"), std::string::npos);
}
} // namespace
