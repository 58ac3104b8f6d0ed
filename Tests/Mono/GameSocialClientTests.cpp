// The game's social-gaming client (the first-pass assembly) over the real bridge and service: commands the
// client writes are carried out inside the write, and every answer of the service reaches the client's
// callbacks and events. A listener of the game's test assembly records the events.
#include "PlatformShell/Linux/SocialGamingBridge.h"

#include "Managed/Tests/Support/ScriptingTestHost.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Preferences/PreferenceStore.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace
{
const char kFirstPass[] = "Game/Assembly - CSharp - first pass.dll";

// Builds the whole path for each test: the managed client writes commands to the bridge, the
// bridge carries them to a service kept in a temporary folder, and the answers come back through
// the bound callbacks to the client's events, which the listener writes down. m_Client and m_Tests
// belong to assemblies of m_Scene and are of use while it lives.
class GameSocialClientTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ScriptingTest::StartOnce());
        {
            LogCapture quiet;
            m_Scene = std::make_unique<ScriptingTest::Scene>(std::vector<std::pair<std::string, std::string>>{
                {kFirstPass, "Assembly - CSharp - first pass.dll"},
                {"Game/Assembly - CSharp.dll", "Assembly - CSharp.dll"},
                {"ZelvoGameTests.dll", "ZelvoGameTests.dll"}});
        }
        // The image index is the place in the list above, counted from 0, plus 2: the client at
        // place 0 is image 2, the test assembly at place 2 is image 4. Reordering the list shifts
        // both.
        m_Client = m_Scene->manager->GetAssemblyImage(2);
        m_Tests = m_Scene->manager->GetAssemblyImage(4);
        ASSERT_NE(m_Client, nullptr);
        ASSERT_NE(m_Tests, nullptr);
        char pattern[] = "/tmp/GameSocialClientXXXXXX";
        // mkdtemp writes the folder's name into the pattern, so it needs a writable array.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Folder = pattern;
        // Set before the bridge is given the preference store, so that the test works on its own
        // folder.
        SetPreferenceFolder(m_Folder);
        m_Service = std::make_unique<SocialService>(m_Folder + "/SocialService");
        SocialGamingCallbacks callbacks;
        {
            LogCapture log;
            ASSERT_TRUE(BindManagedSocialGamingCallbacks(
                AppendPathComponent(ScriptingTest::ManagedFolder(), kFirstPass), callbacks));
            EXPECT_FALSE(log.Contains("was not found")) << "every callback of the client is found by name";
        }
        m_Bridge = std::make_unique<SocialGamingBridge>(*m_Service, GetPreferenceStore(), m_Folder,
                                                        std::move(callbacks));
        m_Bridge->Start(SocialServiceSettings());
        Listener("Listen");
    }

    // The order matters: the listener and the client are called while the scene still holds their
    // assemblies, the bridge goes before the service it was given by reference, and the
    // preferences return to the default folder before the temporary one is deleted.
    void TearDown() override
    {
        Listener("Stop");
        Client("ClearPendingCallbacks");
        m_Bridge.reset();
        m_Service.reset();
        m_Scene.reset();
        SetPreferenceFolder(GetDefaultPreferenceFolder());
        std::system(("rm -rf '" + m_Folder + "'").c_str());
    }

    // Arguments follow Mono's convention: a value type is passed by its address, a managed object
    // as the pointer itself.
    MonoObject* Client(const char* method, std::vector<void*> arguments = {})
    {
        return ScriptingTest::CallStatic(m_Client, "", "OpenFeint", method,
                                         arguments.empty() ? nullptr : arguments.data(),
                                         static_cast<int>(arguments.size()));
    }

    MonoObject* Listener(const char* method, std::vector<void*> arguments = {})
    {
        return ScriptingTest::CallStatic(m_Tests, "ZelvoTests", "OpenFeintListener", method,
                                         arguments.empty() ? nullptr : arguments.data(),
                                         static_cast<int>(arguments.size()));
    }

    // Taking the record empties it; each event in it ends with a semicolon.
    std::string Heard() { return MonoStringToStdString(reinterpret_cast<MonoString*>(Listener("Take"))); }

    static bool Unbox(MonoObject* value)
    {
        return value != nullptr && *static_cast<ScriptingBool*>(mono_object_unbox(value));
    }

    std::unique_ptr<ScriptingTest::Scene> m_Scene;
    MonoImage* m_Client = nullptr;
    MonoImage* m_Tests = nullptr;
    std::string m_Folder;
    std::unique_ptr<SocialService> m_Service;
    std::unique_ptr<SocialGamingBridge> m_Bridge;
};

// DeliverAnswers is not called here: a query has its result when the managed call returns. Going
// offline changes the next query but raises no event, so just the log-in is heard.
TEST_F(GameSocialClientTest, QueriesAreAnsweredInsideTheWrite)
{
    m_Service->SimulateUserLogIn("u-77", "Ann");
    EXPECT_EQ(MonoStringToStdString(reinterpret_cast<MonoString*>(Client("LocalUserID"))), "u-77");
    EXPECT_EQ(MonoStringToStdString(reinterpret_cast<MonoString*>(Client("LocalUserName"))), "Ann");
    EXPECT_TRUE(Unbox(Client("IsOnline")));
    m_Service->SetOnline(false);
    EXPECT_FALSE(Unbox(Client("IsOnline")));
    EXPECT_EQ(Heard(), "logged in u-77;");
}

TEST_F(GameSocialClientTest, ServiceAnswersReachTheClientsEvents)
{
    std::int64_t score = 1234;
    std::int64_t board = 416264;
    ScriptingBool silently = 0;
    MonoString* text = CreateMonoString("1234");
    Client("SubmitHighScoreWithLeaderboardNumber", {&score, text, &board, &silently});
    std::int64_t achievement = 475574;
    Client("UnlockAchievementNumber", {&achievement});
    EXPECT_EQ(Heard(), "") << "deferred answers come with the next frame";
    m_Service->DeliverAnswers();
    EXPECT_EQ(Heard(), "highscore True;achievement True;");

    // The challenge and the log-out reach the listener without DeliverAnswers, unlike the answers
    // to the two commands above.
    SocialChallengeToUser challenge;
    challenge.resourceId = "ctu-5";
    challenge.definition = {"Race", "6000000001", "Beat me", "http://icon", true};
    m_Service->SimulateChallengeLaunch(challenge, std::string());
    m_Bridge->UserSentChallenges();
    m_Service->SimulateUserLogOut();
    EXPECT_EQ(Heard(), "started Race 6000000001 Beat me True;sent;logged out ;");
}

// The definition's 64-bit id survives the trip through the preference store.
TEST_F(GameSocialClientTest, ChallengeDefinitionArrivesWhole)
{
    // 4294967301 is 2^32 + 5: cut to 32 bits anywhere on the way, it would arrive as 5.
    m_Service->AddChallengeDefinition("def-2", {"Sprint", "4294967301", "Fast", "http://i/2", true});
    Listener("RequestDefinition", {CreateMonoString("def-2")});
    m_Service->DeliverAnswers();
    EXPECT_EQ(Heard(), "definition True Sprint 4294967301 http://i/2 True;");
    // A failed answer reports False, while the other fields still show the definition received
    // before.
    Listener("RequestDefinition", {CreateMonoString("unknown")});
    m_Service->DeliverAnswers();
    EXPECT_EQ(Heard(), "definition False Sprint 4294967301 http://i/2 True;");
}
} // namespace
