/*
 * Stands in for an online social service on the local machine: requests are answered from a
 * preference store, and screens that would open are written to the log instead. A request that
 * reports back puts a closure in a queue, and DeliverAnswers later runs it, which is when it reads
 * or writes the store and calls the caller's callback. Setters and plain getters go to the store
 * directly. The Simulate methods play the service's own events to the delegate, and the failing
 * flag turns the queued requests that check it into failures.
 */
#include "External/SocialService/SocialService.h"

#include <charconv>

#include "External/SocialService/ValueListArchive.h"
#include "Runtime/Preferences/PreferenceStore.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// LaunchDashboard indexes this by page value, so the order has to follow the page constants.
const char* const kPageNames[] = {"main",         "leaderboards",   "achievements",      "challenges",
                                  "find friends", "who is playing", "global chat rooms", "game chat rooms",
                                  "switch user"};

// Wraps a string as an archive field. Numbers and flags are turned into text too, since the
// readers below look at the text member alone.
PreferenceValue Text(const std::string& text)
{
    PreferenceValue value;
    value.text = text;
    return value;
}

bool ReadWholeFile(const std::string& path, std::string& data)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    data.clear();
    char buffer[4096];
    size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
        data.append(buffer, read);
    // A read of 0 bytes means either the end or an error, so the stream's error flag decides, and
    // it has to be asked before the file is closed. After a failed read, data holds what came
    // before it.
    const bool ok = std::ferror(file) == 0;
    std::fclose(file);
    return ok;
}
} // namespace

SocialService::SocialService(const std::string& folder) : m_Store(std::make_unique<PreferenceStore>(folder))
{
}

SocialService::~SocialService() = default;

// The delegate is called until Shutdown clears it, so it has to live that long. Null is accepted:
// events are then dropped, and queued answers are delivered without asking anyone.
void SocialService::Initialize(const SocialServiceSettings& settings, SocialServiceDelegate* delegate)
{
    m_Settings = settings;
    m_Delegate = delegate;
    Log("started for '" + settings.displayName + "'");
}

// Answers still in the queue are discarded, not run: their callbacks are not called and the store
// writes inside them do not happen. Call DeliverAnswers first if they matter.
void SocialService::Shutdown()
{
    m_Store->Synchronize();
    m_Answers.clear();
    m_Delegate = nullptr;
}

void SocialService::Log(const std::string& text) const
{
    ConsolePrintf("Social service: %s\n", text.c_str());
}

void SocialService::ApplicationDidBecomeActive() {}
void SocialService::ApplicationWillResignActive()
{
    m_Store->SynchronizeInBackground();
}
void SocialService::ApplicationLaunchedWithOptions(const std::string&) {}
void SocialService::ApplicationReceivedRemoteNotification(const std::string&) {}
void SocialService::ApplicationFailedToRegisterForRemoteNotifications(const std::string&) {}
void SocialService::ApplicationRegisteredForRemoteNotifications(const std::string&) {}

void SocialService::LaunchDashboard(DashboardPage page)
{
    // A value outside the known pages falls back to the main page, which also keeps the index
    // inside the table.
    const int index = page >= kMainPage && page <= kSwitchUserPage ? page : kMainPage;
    Log(std::string("would open the dashboard on the ") + kPageNames[index] + " page");
}

void SocialService::LaunchDashboardWithLeaderboard(const std::string& leaderboardId)
{
    Log("would open the dashboard on the high scores of leaderboard '" + leaderboardId + "'");
}

void SocialService::SetDashboardOrientation(int orientation)
{
    m_Settings.dashboardOrientation = orientation;
}

// The simulated user agrees whatever the failing flag says, so the second callback goes unused.
// The approval is stored on delivery, before the callback, and HasUserApproved reads it from
// there.
void SocialService::PresentUserApprovalModal(Done approved, Done)
{
    Log("would show the approval screen");
    Queue(
        [this, approved]()
        {
            SetValue("approved", "1");
            if (approved)
                approved(true);
        });
}

// Holds an answer back until DeliverAnswers, so a callback does not run inside the call that made
// the request.
void SocialService::Queue(std::function<void()> answer)
{
    m_Answers.push_back(std::move(answer));
}

void SocialService::DeliverAnswers()
{
    // While the delegate declines callbacks the queue is kept whole, and a later call delivers it
    // in the order of the requests.
    if (m_Delegate != nullptr && !m_Delegate->CanReceiveCallbacksNow())
        return;
    // The queue is emptied into a local list first, because a callback may make a new request.
    // Adding that to the list being walked could invalidate the loop; this way it waits for the
    // next delivery.
    std::vector<std::function<void()>> answers;
    answers.swap(m_Answers);
    for (const std::function<void()>& answer : answers)
        answer();
}

void SocialService::SetValue(const std::string& key, const std::string& value)
{
    // Written through at once: what the service accepted survives the player's end. Within a frame (a
    // score submitted as the results show): replaced on the store's writer, not waited for; its shutdown
    // waits for it and syncs it.
    m_Store->SetString(key, value);
    m_Store->SynchronizeInBackground(FileDurability::kReplaced);
}

bool SocialService::GetValue(const std::string& key, std::string& value) const
{
    return m_Store->GetText(key, value);
}

void SocialService::SubmitHighScore(std::int64_t score, const std::string& displayText,
                                    const std::string& leaderboardId, bool silently, Done done)
{
    // Copies the arguments, since the caller's strings may be gone by the time of delivery. The
    // service itself is held by bare pointer, so it has to outlive its queue. The other queued
    // requests work the same way.
    Queue(
        [=, this]()
        {
            // Checked at delivery, not at the request, so a change of the flag in between decides
            // the outcome.
            if (m_Failing)
                return done(false);
            std::int64_t best = 0;
            // Keeps the highest score: with 500 stored, 400 or another 500 changes neither the
            // number nor its text, yet still reports success. The first score is stored whatever
            // its value, even a negative one.
            if (!GetHighScore(leaderboardId, best) || score > best)
            {
                SetValue("score/" + leaderboardId, std::to_string(score));
                SetValue("scoreText/" + leaderboardId, displayText);
            }
            if (!silently)
                Log("new score " + displayText + " on leaderboard '" + leaderboardId + "'");
            done(true);
        });
}

void SocialService::UnlockAchievement(const std::string& achievementId, Done done)
{
    Queue(
        [=, this]()
        {
            if (m_Failing)
                return done(false);
            // Unlocking again stores the same mark and succeeds again.
            SetValue("achievement/" + achievementId, "1");
            done(true);
        });
}

void SocialService::SendSocialNotification(const std::string& text, const std::string& imageName)
{
    if (imageName.empty())
        Log("would post '" + text + "'");
    else
        Log("would post '" + text + "' with the image '" + imageName + "'");
}

void SocialService::DisplaySendChallengeModal(const std::string& definitionId, const std::string& text,
                                              const std::string& data)
{
    Log("would show the send-challenge screen for '" + definitionId + "' with '" + text + "' and " +
        std::to_string(data.size()) + " bytes of challenge data");
}

void SocialService::SubmitChallengeResult(const std::string& challengeToUserId, int result,
                                          const std::string& description, Done done)
{
    Queue(
        [=, this]()
        {
            if (m_Failing)
                return done(false);
            // Number and description share one value, separated by a space: result 3 with "won" is
            // stored as "3 won".
            SetValue("challengeResult/" + challengeToUserId, std::to_string(result) + " " + description);
            done(true);
        });
}

void SocialService::DisplayChallengeCompletedModal(const SocialChallengeToUser& challenge,
                                                   const std::string& resultData, int result,
                                                   const std::string& resultDescription,
                                                   const std::string& reChallengeDescription)
{
    Log("would show the completed-challenge screen for '" + challenge.resourceId + "': result " +
        std::to_string(result) + ", '" + resultDescription + "', '" + reChallengeDescription + "', " +
        std::to_string(resultData.size()) + " bytes of result data");
}

void SocialService::GetChallengeDefinition(
    const std::string& definitionId,
    std::function<void(bool, const std::vector<SocialChallengeDefinition>&)> done)
{
    Queue(
        [=, this]()
        {
            std::string archive;
            std::vector<PreferenceValue> fields;
            // The tests run in this order because each needs the one before: the archive must be
            // found before it is unpacked, and unpacked before its fields are counted. A failure
            // at any of them gives false and an empty list.
            if (m_Failing || !GetValue("definition/" + definitionId, archive) ||
                !UnarchiveValueList(archive, fields) || fields.size() != 5)
                return done(false, {});
            SocialChallengeDefinition definition;
            definition.title = fields[0].text;
            definition.resourceId = fields[1].text;
            definition.description = fields[2].text;
            definition.iconUrl = fields[3].text;
            definition.multiAttempt = fields[4].text == "1";
            done(true, {definition});
        });
}

void SocialService::AddChallengeDefinition(const std::string& definitionId,
                                           const SocialChallengeDefinition& definition)
{
    // The field order is the storage format, and GetChallengeDefinition reads the five back by
    // position, so both have to change together. The write is not queued, so a definition added
    // before the delivery can still answer an earlier request.
    SetValue(
        "definition/" + definitionId,
        ArchiveValueList({Text(definition.title), Text(definition.resourceId), Text(definition.description),
                          Text(definition.iconUrl), Text(definition.multiAttempt ? "1" : "0")}));
}

void SocialService::UploadBlob(const std::string& key, const std::string& data, Done done)
{
    Queue(
        [=, this]()
        {
            if (m_Failing)
                return done(false);
            SetValue("blob/" + key, data);
            done(true);
        });
}

void SocialService::DownloadBlob(const std::string& key, std::function<void(bool, const std::string&)> done)
{
    Queue(
        [=, this]()
        {
            std::string data;
            // A key with no stored blob is reported as a failure, which tells it apart from a blob
            // that is stored but empty.
            if (m_Failing || !GetValue("blob/" + key, data))
                return done(false, std::string());
            done(true, data);
        });
}

void SocialService::IsLocalUserFollowingAnyone(std::function<void(bool, int)> done)
{
    Queue(
        [=, this]()
        {
            if (m_Failing)
                return done(false, 0);
            std::string count;
            // With no count stored, the request still succeeds and reports 0.
            done(true, GetValue("following", count) ? std::atoi(count.c_str()) : 0);
        });
}

bool SocialService::HasUserApproved() const
{
    std::string value;
    // Approval is assumed until something is stored: a fresh store answers yes, and
    // SetUserApproved(false) stores the "0" that makes it no.
    return !GetValue("approved", value) || value == "1";
}

bool SocialService::IsOnline() const
{
    std::string value;
    // The failing flag overrides the stored state; without it, a store that says nothing counts as
    // online.
    return !m_Failing && (!GetValue("online", value) || value == "1");
}

// SimulateUserLogOut leaves the stored id in place, so this goes on naming the last user after a
// log-out.
std::string SocialService::GetLastLoggedInUserId() const
{
    std::string value;
    GetValue("user/id", value);
    return value;
}

std::string SocialService::GetLastLoggedInUserName() const
{
    std::string value;
    GetValue("user/name", value);
    return value;
}

bool SocialService::UserAllowsNotifications() const
{
    std::string value;
    return !GetValue("allowNotifications", value) || value == "1";
}

bool SocialService::WriteChallengeToUser(const std::string& path,
                                         const SocialChallengeToUser& challenge) const
{
    const SocialChallengeDefinition& definition = challenge.definition;
    // Six fields: the challenge's own id, then the definition's five in the order
    // AddChallengeDefinition uses. ReadChallengeToUser takes them by position.
    const std::string data = ArchiveValueList(
        {Text(challenge.resourceId), Text(definition.title), Text(definition.resourceId),
         Text(definition.description), Text(definition.iconUrl), Text(definition.multiAttempt ? "1" : "0")});
    std::string why;
    if (WriteFileAtomically(path, data.data(), data.size(), &why))
        return true;
    ErrorString("Social service: could not write the challenge record '" + path + "': " + why);
    return false;
}

bool SocialService::ReadChallengeToUser(const std::string& path, SocialChallengeToUser& challenge) const
{
    // Reset before anything can fail, so a false return leaves an empty challenge rather than the
    // caller's old one.
    challenge = SocialChallengeToUser();
    std::string data;
    std::vector<PreferenceValue> fields;
    // A file that cannot be read fails without a message, unlike a damaged one, which is logged as
    // an error.
    if (!ReadWholeFile(path, data))
        return false;
    // The count also refuses a bare definition archive, which has five fields where a challenge
    // record has six.
    if (!UnarchiveValueList(data, fields) || fields.size() != 6)
    {
        ErrorString("Social service: the challenge record '" + path + "' is damaged");
        return false;
    }
    challenge.resourceId = fields[0].text;
    challenge.definition.title = fields[1].text;
    challenge.definition.resourceId = fields[2].text;
    challenge.definition.description = fields[3].text;
    challenge.definition.iconUrl = fields[4].text;
    challenge.definition.multiAttempt = fields[5].text == "1";
    return true;
}

void SocialService::SimulateUserLogIn(const std::string& userId, const std::string& userName)
{
    // Both values are stored before the delegate hears of the log-in, so it can ask the service
    // who the user is from inside the call.
    SetValue("user/id", userId);
    SetValue("user/name", userName);
    if (m_Delegate != nullptr)
        m_Delegate->UserLoggedIn(userId);
}

void SocialService::SimulateUserLogOut()
{
    if (m_Delegate != nullptr)
        m_Delegate->UserLoggedOut(GetLastLoggedInUserId());
}

void SocialService::SimulateNotification(const std::string& text, int category, int type)
{
    if (m_Delegate == nullptr)
        return;
    // The delegate decides, and it is told either way: that the notification will show, which is
    // also logged, or that it was denied.
    if (m_Delegate->IsNotificationAllowed())
    {
        m_Delegate->NotificationWillShow(text, category, type);
        Log("notification '" + text + "'");
    }
    else
        m_Delegate->NotificationWasDenied(text, category, type);
}

void SocialService::SimulateChallengeLaunch(const SocialChallengeToUser& challenge, const std::string& data)
{
    if (m_Delegate != nullptr)
        m_Delegate->UserLaunchedChallenge(challenge, data);
}

void SocialService::SimulateLaunchWithUnviewedChallenges(int count)
{
    if (m_Delegate != nullptr)
        m_Delegate->LaunchedWithUnviewedChallenges(count);
}

void SocialService::SetFollowingCount(int count)
{
    SetValue("following", std::to_string(count));
}

void SocialService::SetOnline(bool online)
{
    SetValue("online", online ? "1" : "0");
}

void SocialService::SetUserApproved(bool approved)
{
    // Shares its key with PresentUserApprovalModal, so an approval delivered later replaces a
    // refusal set here.
    SetValue("approved", approved ? "1" : "0");
}

bool SocialService::GetHighScore(const std::string& leaderboardId, std::int64_t& score) const
{
    std::string text;
    if (!GetValue("score/" + leaderboardId, text))
        return false;
    // Text that is not a number, or one too large for 64 bits, gives false and leaves score as it
    // was. SubmitHighScore then treats the leaderboard as having no score.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), score);
    return error == std::errc();
}

bool SocialService::IsAchievementUnlocked(const std::string& achievementId) const
{
    std::string value;
    // A missing value means locked here, the opposite of the approval and online checks, where a
    // missing value means yes.
    return GetValue("achievement/" + achievementId, value) && value == "1";
}

// Reads the store at once, past the queue and the failing flag, unlike DownloadBlob. A blob still
// waiting in UploadBlob's queued answer is not seen yet.
bool SocialService::GetBlob(const std::string& key, std::string& data) const
{
    return GetValue("blob/" + key, data);
}

std::string SocialService::GetStoreFilePath() const
{
    return m_Store->GetFilePath();
}
