#pragma once
// The local social-gaming service (see README.md). Main thread only: operations queue their answers, and
// DeliverAnswers (once a frame) runs the handlers of the operations made before it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class PreferenceStore;

struct SocialServiceSettings
{
    std::string productKey;
    std::string productSecret;
    std::string displayName;
    std::string shortDisplayName;
    /// The interface orientation the dashboard shows in (4: landscape, the home button on the left).
    int dashboardOrientation = 4;
    bool invertNotifications = false;
    bool enablePushNotifications = false;
    bool disableUserGeneratedContent = false;
    bool promptToPostAchievementUnlock = false;
    bool alwaysAskForApprovalInDebug = false;
};

struct SocialChallengeDefinition
{
    std::string title;
    /// The resource id as the service gives it: decimal text of a 64-bit number.
    std::string resourceId;
    std::string description;
    std::string iconUrl;
    bool multiAttempt = false;
};

/// A challenge sent to the user, as the service hands it over at a challenge launch.
struct SocialChallengeToUser
{
    std::string resourceId;
    SocialChallengeDefinition definition;
};

/// The events the service raises towards the game; every method may be left as it is.
class SocialServiceDelegate
{
public:
    virtual ~SocialServiceDelegate() = default;
    virtual void DashboardWillAppear() {}
    virtual void DashboardDidDisappear() {}
    virtual bool CanReceiveCallbacksNow() { return true; }
    virtual bool IsNotificationAllowed() { return true; }
    virtual void NotificationWillShow(const std::string& /*text*/, int /*category*/, int /*type*/) {}
    virtual void NotificationWasDenied(const std::string& /*text*/, int /*category*/, int /*type*/) {}
    virtual void UserLoggedIn(const std::string& /*userId*/) {}
    virtual void UserLoggedOut(const std::string& /*userId*/) {}
    virtual void LaunchedWithUnviewedChallenges(int /*count*/) {}
    virtual void UserLaunchedChallenge(const SocialChallengeToUser& /*challenge*/,
                                       const std::string& /*data*/)
    {
    }
    virtual void UserRestartedChallenge() {}
    virtual void CompletedChallengeScreenClosed() {}
    virtual void SendChallengeScreenClosed() {}
    virtual void UserSentChallenges() {}
};

class SocialService
{
public:
    using Done = std::function<void(bool success)>;

    /// The service keeps its store file in folder (made on the first write).
    explicit SocialService(const std::string& folder);
    ~SocialService();

    /// Starts the service; the delegate must outlive it (or the next Shutdown).
    void Initialize(const SocialServiceSettings& settings, SocialServiceDelegate* delegate);
    void Shutdown();
    bool IsInitialized() const { return m_Delegate != nullptr; }
    const SocialServiceSettings& GetSettings() const { return m_Settings; }

    void ApplicationDidBecomeActive();
    void ApplicationWillResignActive();
    void ApplicationLaunchedWithOptions(const std::string& options);
    void ApplicationReceivedRemoteNotification(const std::string& notification);
    void ApplicationFailedToRegisterForRemoteNotifications(const std::string& error);
    void ApplicationRegisteredForRemoteNotifications(const std::string& deviceToken);

    enum DashboardPage
    {
        kMainPage,
        kLeaderboardsPage,
        kAchievementsPage,
        kChallengesPage,
        kFindFriendsPage,
        kWhoIsPlayingPage,
        kGlobalChatRoomsPage,
        kGameChatRoomsPage,
        kSwitchUserPage,
    };
    void LaunchDashboard(DashboardPage page);
    void LaunchDashboardWithLeaderboard(const std::string& leaderboardId);
    void SetDashboardOrientation(int orientation);
    void PresentUserApprovalModal(Done approved, Done denied);

    void SubmitHighScore(std::int64_t score, const std::string& displayText, const std::string& leaderboardId,
                         bool silently, Done done);
    void UnlockAchievement(const std::string& achievementId, Done done);
    void SendSocialNotification(const std::string& text, const std::string& imageName);
    void DisplaySendChallengeModal(const std::string& definitionId, const std::string& text,
                                   const std::string& data);
    void SubmitChallengeResult(const std::string& challengeToUserId, int result,
                               const std::string& description, Done done);
    void DisplayChallengeCompletedModal(const SocialChallengeToUser& challenge, const std::string& resultData,
                                        int result, const std::string& resultDescription,
                                        const std::string& reChallengeDescription);
    void GetChallengeDefinition(
        const std::string& definitionId,
        std::function<void(bool success, const std::vector<SocialChallengeDefinition>& definitions)> done);
    void UploadBlob(const std::string& key, const std::string& data, Done done);
    void DownloadBlob(const std::string& key,
                      std::function<void(bool success, const std::string& data)> done);
    void IsLocalUserFollowingAnyone(std::function<void(bool success, int following)> done);

    bool HasUserApproved() const;
    bool IsOnline() const;
    /// The id and name of the user that logged in last ("" before any log-in).
    std::string GetLastLoggedInUserId() const;
    std::string GetLastLoggedInUserName() const;
    bool UserAllowsNotifications() const;

    /// The record writer and reader of challenge-to-user records (files written whole).
    bool WriteChallengeToUser(const std::string& path, const SocialChallengeToUser& challenge) const;
    bool ReadChallengeToUser(const std::string& path, SocialChallengeToUser& challenge) const;

    /// Runs the handlers of the answers queued before this call, in order.
    void DeliverAnswers();
    size_t GetPendingAnswerCount() const { return m_Answers.size(); }
    /// Every later answer reports failure.
    void SetFailing(bool failing) { m_Failing = failing; }

    // What a real service learns from its servers.
    void SimulateUserLogIn(const std::string& userId, const std::string& userName);
    void SimulateUserLogOut();
    void SimulateNotification(const std::string& text, int category, int type);
    void SimulateChallengeLaunch(const SocialChallengeToUser& challenge, const std::string& data);
    void SimulateLaunchWithUnviewedChallenges(int count);
    void AddChallengeDefinition(const std::string& definitionId, const SocialChallengeDefinition& definition);
    void SetFollowingCount(int count);
    void SetOnline(bool online);
    void SetUserApproved(bool approved);

    /// The saved state, for checks: the best score of a leaderboard (false when none), an unlocked
    /// achievement, a stored blob.
    bool GetHighScore(const std::string& leaderboardId, std::int64_t& score) const;
    bool IsAchievementUnlocked(const std::string& achievementId) const;
    bool GetBlob(const std::string& key, std::string& data) const;
    std::string GetStoreFilePath() const;

private:
    void Queue(std::function<void()> answer);
    void SetValue(const std::string& key, const std::string& value);
    bool GetValue(const std::string& key, std::string& value) const;
    void Log(const std::string& text) const;

    std::unique_ptr<PreferenceStore> m_Store;
    SocialServiceSettings m_Settings;
    SocialServiceDelegate* m_Delegate = nullptr;
    std::vector<std::function<void()>> m_Answers;
    bool m_Failing = false;
};
