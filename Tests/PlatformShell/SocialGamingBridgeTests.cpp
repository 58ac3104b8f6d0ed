#include "PlatformShell/Linux/SocialGamingBridge.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "External/SocialService/ValueListArchive.h"
#include "Runtime/Preferences/PreferenceStore.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class SocialGamingBridgeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/SocialGamingBridgeXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Folder = pattern;
        m_Documents = m_Folder + "/Documents";
        mkdir(m_Documents.c_str(), 0755);
        m_Store = std::make_unique<PreferenceStore>(m_Folder);
        m_Service = std::make_unique<SocialService>(m_Folder + "/SocialService");
        SocialGamingCallbacks callbacks;
        callbacks.generalEvent = [this](int code) { Record("general " + std::to_string(code)); };
        callbacks.deferredResult = [this](int kind, bool success)
        { Record("deferred " + std::to_string(kind) + " " + std::to_string(success)); };
        callbacks.notification = [this](const std::string& text, int category, int type)
        { Record("notification " + text + " " + std::to_string(category) + " " + std::to_string(type)); };
        callbacks.userLogIn = [this](int out, const std::string& id)
        { Record("login " + std::to_string(out) + " " + id); };
        callbacks.startedChallenge =
            [this](const std::string& title, std::int64_t id, const std::string& text, bool multi)
        { Record("started " + title + " " + std::to_string(id) + " " + text + " " + std::to_string(multi)); };
        callbacks.followingResult = [this](bool success, bool following)
        { Record("following " + std::to_string(success) + " " + std::to_string(following)); };
        callbacks.challengeDefinitionResult = [this](bool success)
        { Record("definition " + std::to_string(success)); };
        callbacks.downloadCloudBlobResult = [this](bool success)
        { Record("download " + std::to_string(success)); };
        m_Bridge = std::make_unique<SocialGamingBridge>(*m_Service, *m_Store, m_Documents, callbacks);
        m_Store->SetString("OFCommand", "stale");
        m_Store->SetInt("OFResult", 7);
        m_Bridge->Start(SocialServiceSettings());
    }
    void TearDown() override
    {
        m_Bridge.reset();
        m_Service.reset();
        m_Store.reset();
        std::system(("rm -rf '" + m_Folder + "'").c_str());
    }
    void Record(const std::string& call) { m_Calls.push_back(call); }
    void Send(const std::string& command) { m_Store->SetString("OFCommand", command); }
    std::string Result()
    {
        std::string text;
        return m_Store->GetText("OFResult", text) ? text : "<none>";
    }
    /// Sends the command and delivers the service's answers as the next frame does.
    std::vector<std::string> SendAndAnswer(const std::string& command)
    {
        m_Calls.clear();
        Send(command);
        EXPECT_TRUE(m_Calls.empty()) << "answered before the next frame: " << command;
        m_Service->DeliverAnswers();
        return m_Calls;
    }
    void WriteDocument(const std::string& name, const std::string& data)
    {
        std::ofstream(m_Documents + "/" + name, std::ios::binary) << data;
    }

    std::string m_Folder;
    std::string m_Documents;
    std::unique_ptr<PreferenceStore> m_Store;
    std::unique_ptr<SocialService> m_Service;
    std::unique_ptr<SocialGamingBridge> m_Bridge;
    std::vector<std::string> m_Calls;
};

TEST_F(SocialGamingBridgeTest, StartClearsCommandAndResultAndAllowsNotifications)
{
    EXPECT_FALSE(m_Store->HasKey("OFCommand"));
    EXPECT_FALSE(m_Store->HasKey("OFResult"));
    std::string allow;
    ASSERT_TRUE(m_Store->GetText("OFAllowNotifications", allow));
    EXPECT_EQ(allow, "1");
    EXPECT_TRUE(m_Service->IsInitialized());
}

TEST_F(SocialGamingBridgeTest, QueriesAnswerInResultBeforeTheWriteReturns)
{
    m_Service->SimulateUserLogIn("u-77", "Ann");
    const std::pair<const char*, const char*> cases[] = {
        {"IsOnline", "1"},        {"HasUserApprovedFeint", "1"},    {"LocalUserID", "u-77"},
        {"LocalUserName", "Ann"}, {"UserAllowsNotifications", "1"},
    };
    for (const auto& [command, answer] : cases)
    {
        Send(command);
        EXPECT_EQ(Result(), answer) << command;
    }
    m_Service->SetOnline(false);
    m_Service->SetUserApproved(false);
    Send("IsOnline");
    EXPECT_EQ(Result(), "0");
    Send("HasUserApprovedFeint");
    EXPECT_EQ(Result(), "0");
    // Any next command removes the answer first.
    Send("SetDashboardOrientation|1");
    EXPECT_EQ(Result(), "<none>");
}

TEST_F(SocialGamingBridgeTest, DeferredCommandsAnswerOnTheNextFrameWithTheirKind)
{
    WriteDocument("upload.bin", "bytes");
    m_Store->SetInt("level", 3);
    const std::pair<const char*, const char*> cases[] = {
        {"SubmitHighScore|5000000000|5 billion|board-1|0", "deferred 0 1"},
        {"UnlockAchievement|first-blood", "deferred 1 1"},
        {"SubmitChallengeResult|2|won", "deferred 2 1"},
        {"UploadBlobFromPlayerPrefs|save|level", "deferred 3 1"},
        {"UploadBlobFromFile|raw|upload.bin", "deferred 3 1"},
    };
    for (const auto& [command, answer] : cases)
        EXPECT_EQ(SendAndAnswer(command), std::vector<std::string>{answer}) << command;
    // The score keeps all 64 bits.
    std::int64_t score = 0;
    ASSERT_TRUE(m_Service->GetHighScore("board-1", score));
    EXPECT_EQ(score, 5000000000LL);
    EXPECT_TRUE(m_Service->IsAchievementUnlocked("first-blood"));
    std::string blob;
    ASSERT_TRUE(m_Service->GetBlob("raw", blob));
    EXPECT_EQ(blob, "bytes");

    m_Service->SetFailing(true);
    for (const auto& [command, answer] : cases)
    {
        std::string failed = answer;
        failed.back() = '0';
        EXPECT_EQ(SendAndAnswer(command), std::vector<std::string>{failed}) << command;
    }
}

TEST_F(SocialGamingBridgeTest, DashboardAndPostsAreLoggedAsTheScreensTheyWouldOpen)
{
    const std::pair<const char*, const char*> cases[] = {
        {"LaunchDashboard|0", "dashboard on the main page"},
        {"LaunchDashboard|9", "dashboard on the main page"},
        {"LaunchDashboard|3", "dashboard on the challenges page"},
        {"LaunchDashboard|8", "dashboard on the switch user page"},
        {"LaunchDashboardWithLeaderboardID|board-9", "high scores of leaderboard 'board-9'"},
        {"SendSocialNotification|Hello|", "would post 'Hello'\n"},
        {"SendSocialNotification|Hello|trophy", "would post 'Hello' with the image 'trophy'"},
    };
    for (const auto& [command, line] : cases)
    {
        LogCapture log;
        Send(command);
        EXPECT_TRUE(log.Contains(line)) << command;
    }
}

// A session's reports can be read from the log; the queries the game asks on every per-user key are not.
TEST_F(SocialGamingBridgeTest, CommandsAreLoggedButTheQueries)
{
    LogCapture log;
    Send("UnlockAchievement|475354");
    Send("SubmitHighScore|120|120|416264|False");
    Send("LocalUserID");
    Send("IsOnline");
    const std::string text = log.Take();
    EXPECT_NE(text.find("OpenFeint: UnlockAchievement|475354\n"), std::string::npos) << text;
    EXPECT_NE(text.find("OpenFeint: SubmitHighScore|120|120|416264|False\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("LocalUserID"), std::string::npos) << text;
    EXPECT_EQ(text.find("IsOnline"), std::string::npos) << text;
}

TEST_F(SocialGamingBridgeTest, BlobsTravelBetweenKeysWithTheirTypes)
{
    m_Store->SetInt("coins", 12);
    m_Store->SetFloat("speed", 2.5f);
    m_Store->SetString("name", "Ann|na");
    EXPECT_EQ(SendAndAnswer("UploadBlobFromPlayerPrefs|save|coins|speed|name"),
              std::vector<std::string>{"deferred 3 1"});
    EXPECT_EQ(SendAndAnswer("DownloadBlobToPlayerPrefs|save|a|b|c"), std::vector<std::string>{"download 1"});
    PreferenceValue value;
    ASSERT_TRUE(m_Store->GetValue("a", value));
    EXPECT_EQ(value.type, PreferenceValue::kInt);
    EXPECT_EQ(value.text, "12");
    ASSERT_TRUE(m_Store->GetValue("b", value));
    EXPECT_EQ(value.type, PreferenceValue::kFloat);
    EXPECT_EQ(value.text, "2.5");
    ASSERT_TRUE(m_Store->GetValue("c", value));
    EXPECT_EQ(value.text, "Ann|na");

    // Two keys for three values: two are written, and the counts are told.
    LogCapture log;
    EXPECT_EQ(SendAndAnswer("DownloadBlobToPlayerPrefs|save|x|y"), std::vector<std::string>{"download 1"});
    EXPECT_TRUE(
        log.Contains("Number of PlayerPrefs keys passed to DownloadBlobToPlayerPrefsKeys (2) does not "
                     "equal number of keys downloaded (3)."));
    EXPECT_TRUE(m_Store->HasKey("x") && m_Store->HasKey("y"));

    EXPECT_EQ(SendAndAnswer("DownloadBlobToFile|save|copy.dat"), std::vector<std::string>{"download 1"});
    std::string stored;
    ASSERT_TRUE(m_Service->GetBlob("save", stored));
    EXPECT_EQ(ReadFile(m_Documents + "/copy.dat"), stored);

    EXPECT_EQ(SendAndAnswer("DownloadBlobToFile|missing|never.dat"), std::vector<std::string>{"download 0"});
    EXPECT_FALSE(std::ifstream(m_Documents + "/never.dat").good());
}

TEST_F(SocialGamingBridgeTest, TwoPendingDownloadsAnswerEachToItsOwnTarget)
{
    m_Store->SetInt("coins", 12);
    SendAndAnswer("UploadBlobFromPlayerPrefs|save|coins");
    m_Store->SetInt("coins", 30);
    SendAndAnswer("UploadBlobFromPlayerPrefs|other|coins");
    m_Calls.clear();
    // Both are sent before the next frame delivers either answer.
    Send("DownloadBlobToPlayerPrefs|save|first");
    Send("DownloadBlobToFile|other|second.dat");
    m_Service->DeliverAnswers();
    EXPECT_EQ(m_Calls, (std::vector<std::string>{"download 1", "download 1"}));
    std::string text;
    EXPECT_TRUE(m_Store->GetText("first", text) && text == "12") << text;
    std::string stored;
    ASSERT_TRUE(m_Service->GetBlob("other", stored));
    EXPECT_EQ(ReadFile(m_Documents + "/second.dat"), stored);
}

TEST_F(SocialGamingBridgeTest, ValuesAreNeverWrittenToTheBridgesOwnKeys)
{
    m_Store->SetInt("coins", 12);
    m_Store->SetString("name", "LocalUserID");
    m_Store->SetString("score", "3");
    SendAndAnswer("UploadBlobFromPlayerPrefs|save|coins|name|score");
    LogCapture log;
    EXPECT_EQ(SendAndAnswer("DownloadBlobToPlayerPrefs|save|a|OFCommand|OFResult"),
              std::vector<std::string>{"download 1"});
    EXPECT_TRUE(log.Contains("the key 'OFCommand' belongs to the bridge"));
    EXPECT_TRUE(log.Contains("the key 'OFResult' belongs to the bridge"));
    std::string text;
    EXPECT_TRUE(m_Store->GetText("a", text) && text == "12");
    EXPECT_TRUE(m_Store->GetText("OFCommand", text) &&
                text == "DownloadBlobToPlayerPrefs|save|a|OFCommand|OFResult");
    EXPECT_FALSE(m_Store->HasKey("OFResult"));

    WriteDocument("OFChallengeData.dat", ArchiveValueList({{PreferenceValue::kInt, "0"}}));
    Send("GetChallengeDataToPlayerPrefs|OFAllowNotifications");
    EXPECT_TRUE(m_Store->GetText("OFAllowNotifications", text) && text == "1");
}

TEST_F(SocialGamingBridgeTest, ChallengeLaunchKeepsItsFilesForTheChallengeCommands)
{
    SocialChallengeToUser challenge;
    challenge.resourceId = "ctu-5";
    challenge.definition = {"Race", "6000000001", "Beat me", "http://icon", true};
    m_Store->SetInt("lap", 4);
    m_Store->SetString("car", "red");
    SendAndAnswer("UploadBlobFromPlayerPrefs|unused|lap|car");
    std::vector<PreferenceValue> values = {{PreferenceValue::kInt, "4"}, {PreferenceValue::kString, "red"}};
    m_Calls.clear();
    m_Service->SimulateChallengeLaunch(challenge, ArchiveValueList(values));
    // The id travels with all 64 bits.
    EXPECT_EQ(m_Calls, std::vector<std::string>{"started Race 6000000001 Beat me 1"});
    SocialChallengeToUser stored;
    ASSERT_TRUE(m_Service->ReadChallengeToUser(m_Documents + "/OFChallengeToUser.dat", stored));
    EXPECT_EQ(stored.resourceId, "ctu-5");

    {
        LogCapture log;
        Send("GetChallengeDataToPlayerPrefs|k1|k2|k3");
        EXPECT_TRUE(
            log.Contains("Number of PlayerPrefs keys passed to GetChallengeDataToPlayerPrefs (3) does not "
                         "equal number of keys downloaded (2)."));
    }
    std::string text;
    EXPECT_TRUE(m_Store->GetText("k1", text) && text == "4");
    EXPECT_TRUE(m_Store->GetText("k2", text) && text == "red");
    EXPECT_FALSE(m_Store->HasKey("k3"));

    Send("GetChallengeDataToFile|mine.dat");
    EXPECT_EQ(ReadFile(m_Documents + "/mine.dat"), ArchiveValueList(values));

    {
        // Four fields: the result data is an archived empty list (8 bytes).
        LogCapture log;
        Send("DisplayChallengeCompletedModalWithPlayerPrefs|1|won|again");
        EXPECT_TRUE(
            log.Contains("completed-challenge screen for 'ctu-5': result 1, 'won', 'again', 8 bytes"));
    }
    {
        LogCapture log;
        Send("DisplaySendChallengeModalWithFile|def-1|Try this|mine.dat");
        EXPECT_TRUE(log.Contains("send-challenge screen for 'def-1' with 'Try this' and " +
                                 std::to_string(ArchiveValueList(values).size()) + " bytes"));
    }
    m_Service->SetFailing(false);
    EXPECT_EQ(SendAndAnswer("SubmitChallengeResult|1|done"), std::vector<std::string>{"deferred 2 1"});
}

TEST_F(SocialGamingBridgeTest, DefinitionAnswerWritesItsKeys)
{
    m_Service->AddChallengeDefinition("def-2", {"Sprint", "4294967301", "Fast", "http://i/2", true});
    EXPECT_EQ(SendAndAnswer("GetChallengeDefinition|def-2"), std::vector<std::string>{"definition 1"});
    std::string text;
    EXPECT_TRUE(m_Store->GetText("OFChallengeDefinition_title", text) && text == "Sprint");
    // 4294967301 = 2^32 + 5: all 64 bits are kept, as text.
    PreferenceValue id;
    ASSERT_TRUE(m_Store->GetValue("OFChallengeDefinition_challengeId", id));
    EXPECT_EQ(id.type, PreferenceValue::kString);
    EXPECT_EQ(id.text, "4294967301");
    EXPECT_TRUE(m_Store->GetText("OFChallengeDefinition_iconUrl", text) && text == "http://i/2");
    EXPECT_TRUE(m_Store->GetText("OFChallengeDefinition_multiAttempt", text) && text == "1");
    EXPECT_EQ(SendAndAnswer("GetChallengeDefinition|unknown"), std::vector<std::string>{"definition 0"});
}

TEST_F(SocialGamingBridgeTest, FollowingAnswerCarriesTheTruthOfTheCount)
{
    m_Service->SetFollowingCount(2);
    EXPECT_EQ(SendAndAnswer("IsLocalUserFollowingAnyone"), std::vector<std::string>{"following 1 1"});
    m_Service->SetFollowingCount(0);
    EXPECT_EQ(SendAndAnswer("IsLocalUserFollowingAnyone"), std::vector<std::string>{"following 1 0"});
    m_Service->SetFailing(true);
    EXPECT_EQ(SendAndAnswer("IsLocalUserFollowingAnyone"), std::vector<std::string>{"following 0 0"});
}

TEST_F(SocialGamingBridgeTest, UnknownEmptyAndUnsafeCommands)
{
    Send("IsOnline");
    {
        LogCapture log;
        Send("Teleport|home");
        EXPECT_TRUE(log.Contains("OpenFeint error: Invalid Zelvo command - Teleport"));
    }
    EXPECT_EQ(Result(), "<none>");
    Send("IsOnline");
    Send("");
    EXPECT_EQ(Result(), "1");
    // Documents are named by plain file names only.
    WriteDocument("OFChallengeData.dat", "data");
    LogCapture log;
    Send("GetChallengeDataToFile|../escaped.dat");
    EXPECT_TRUE(log.Contains("is not a file name of the documents folder"));
    EXPECT_FALSE(std::ifstream(m_Folder + "/escaped.dat").good());
}

TEST_F(SocialGamingBridgeTest, ServiceEventsReachTheCallbacks)
{
    m_Calls.clear();
    m_Service->SimulateUserLogIn("u1", "Bo");
    m_Service->SimulateUserLogOut();
    m_Service->SimulateNotification("Hi", 2, 3);
    m_Store->SetInt("OFAllowNotifications", 256); // the low 8 bits are all zero: not shown, still delivered
    {
        LogCapture log;
        m_Service->SimulateNotification("Quiet", 1, 1);
        EXPECT_FALSE(log.Contains("notification 'Quiet'"));
    }
    m_Bridge->UserRestartedChallenge();
    m_Bridge->CompletedChallengeScreenClosed();
    m_Bridge->SendChallengeScreenClosed();
    m_Bridge->UserSentChallenges();
    EXPECT_EQ(m_Calls, (std::vector<std::string>{"login 0 u1", "login 1 u1", "notification Hi 2 3",
                                                 "notification Quiet 1 1", "general 0", "general 2",
                                                 "general 3", "general 4"}));
    m_Service->SimulateLaunchWithUnviewedChallenges(6);
    std::string count;
    EXPECT_TRUE(m_Store->GetText("OFBootedWithUnviewedChallenges", count) && count == "6");
}

TEST(SocialGamingCommandFields, LeadingNumberReads)
{
    EXPECT_EQ(ParseCommandInt("  42abc"), 42);
    EXPECT_EQ(ParseCommandInt("-17"), -17);
    EXPECT_EQ(ParseCommandInt("x1"), 0);
    EXPECT_EQ(ParseCommandInt("99999999999"), 2147483647);
    EXPECT_EQ(ParseCommandInt64("5000000000"), 5000000000LL);
    EXPECT_EQ(ParseCommandInt64("-9223372036854775808"), INT64_MIN);
    const std::pair<const char*, bool> truths[] = {{"Yes", true}, {" true", true}, {"7", true}, {"0", false},
                                                   {"no", false}, {"", false},     {"F", false}};
    for (const auto& [text, truth] : truths)
        EXPECT_EQ(ParseCommandBool(text), truth) << text;
}

TEST(ValueListArchive, RefusesAnythingButOneWholeArchive)
{
    const std::string good =
        ArchiveValueList({{PreferenceValue::kInt, "1"}, {PreferenceValue::kString, "ab"}});
    std::vector<PreferenceValue> values;
    ASSERT_TRUE(UnarchiveValueList(good, values));
    EXPECT_EQ(values.size(), 2u);
    std::string hugeCount = good;
    hugeCount[7] = '\x7f';
    std::string badType = good;
    badType[8] = 'q';
    const std::string cases[] = {"",         "ZVL",     "XVL1\0\0\0\0", good.substr(0, good.size() - 1),
                                 good + "x", hugeCount, badType};
    for (const std::string& data : cases)
    {
        EXPECT_FALSE(UnarchiveValueList(data, values)) << testing::PrintToString(data);
        EXPECT_TRUE(values.empty());
    }
}
} // namespace
