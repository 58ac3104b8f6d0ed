#pragma once
// The bridge between the game's scripts and the social-gaming service. Scripts write a command ("Name|field|
// field...") under the preference key "OFCommand"; the bridge runs it inside that write, answers queries
// under "OFResult" before the write returns, and answers the service's later results through the managed
// callbacks. Challenge data and downloaded blobs are kept as files of the documents folder, written whole.
#include <cstdint>
#include <functional>
#include <string>

#include "External/SocialService/SocialService.h"

class PreferenceStore;

/// The eight managed callbacks (static methods of the game's OpenFeint class); an empty one is skipped.
struct SocialGamingCallbacks
{
    std::function<void(int code)> generalEvent;
    std::function<void(int kind, bool success)> deferredResult;
    std::function<void(const std::string& text, int category, int type)> notification;
    std::function<void(int loggedOut, const std::string& userId)> userLogIn;
    std::function<void(const std::string& title, std::int64_t id, const std::string& description, bool multi)>
        startedChallenge;
    std::function<void(bool success, bool following)> followingResult;
    std::function<void(bool success)> challengeDefinitionResult;
    std::function<void(bool success)> downloadCloudBlobResult;
};

/// Finds the callbacks in the assembly at assemblyPath in the current managed domain; false (logged) when
/// the assembly cannot be opened. Methods that are not found stay empty (each one logged).
bool BindManagedSocialGamingCallbacks(const std::string& assemblyPath, SocialGamingCallbacks& callbacks);

/// The leading-number reads of command fields: leading spaces, a sign and digits; out-of-range values
/// saturate, no digits read 0.
int ParseCommandInt(const std::string& text);
std::int64_t ParseCommandInt64(const std::string& text);
/// True when the text, after leading spaces, begins with Y, y, T, t or a digit 1 to 9.
bool ParseCommandBool(const std::string& text);

class SocialGamingBridge : public SocialServiceDelegate
{
public:
    SocialGamingBridge(SocialService& service, PreferenceStore& store, const std::string& documentsFolder,
                       SocialGamingCallbacks callbacks);
    ~SocialGamingBridge() override;

    /// The start-up after the shell's own: clears "OFCommand" and "OFResult", starts the service, allows
    /// notifications and observes "OFCommand".
    void Start(const SocialServiceSettings& settings);
    /// Runs the command stored under "OFCommand" (the observer calls it).
    void HandleCommand();

    void ApplicationWillResignActive();
    void ApplicationDidBecomeActive();
    void ApplicationWillTerminate();

    // Service events.
    void DashboardWillAppear() override;
    void DashboardDidDisappear() override;
    bool CanReceiveCallbacksNow() override { return true; }
    bool IsNotificationAllowed() override;
    void NotificationWillShow(const std::string& text, int category, int type) override;
    void NotificationWasDenied(const std::string& text, int category, int type) override;
    void UserLoggedIn(const std::string& userId) override;
    void UserLoggedOut(const std::string& userId) override;
    void LaunchedWithUnviewedChallenges(int count) override;
    void UserLaunchedChallenge(const SocialChallengeToUser& challenge, const std::string& data) override;
    void UserRestartedChallenge() override;
    void CompletedChallengeScreenClosed() override;
    void SendChallengeScreenClosed() override;
    void UserSentChallenges() override;

private:
    /// The path of a file of the documents folder; empty (logged) for a name that is not a plain file name.
    std::string DocumentPath(const std::string& name) const;
    std::string ReadDocument(const std::string& name) const;
    bool WriteDocument(const std::string& name, const std::string& data) const;
    /// The archived values of the keys fields[first...].
    std::string ArchiveKeys(const std::vector<std::string>& fields, size_t first) const;
    /// Writes the archived list to the keys, warning with the given message when the counts differ.
    void UnarchiveToKeys(const std::string& data, const std::vector<std::string>& keys, const char* warning);

    SocialService& m_Service;
    PreferenceStore& m_Store;
    std::string m_DocumentsFolder;
    SocialGamingCallbacks m_Callbacks;
    int m_Observer = 0;
};

/// Makes the player's bridge: the service with its store beside the preferences, the managed callbacks of
/// the game's first-pass assembly, and the shell's hooks that launch it, forward the life cycle and deliver
/// the service's answers once a frame.
void InstallSocialGamingBridge();
/// The player's service (null before InstallSocialGamingBridge launched it).
SocialService* GetSocialService();
