/*
 * Lets game scripts drive a social service through the preference store. A script writes a command
 * such as "Name|field|field" under one key; the store's observer calls HandleCommand, which splits
 * it and calls the service. Quick queries answer under a result key, slower ones through callbacks
 * bound to managed methods. The service in turn reports logins, challenges and notifications to
 * the bridge, which passes them on to the same set of callbacks. The application hooks at the end
 * create, feed and destroy the one bridge and service the player uses.
 */
#include "PlatformShell/Linux/SocialGamingBridge.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <tuple>
#include <type_traits>
#include <vector>

#include "External/SocialService/ValueListArchive.h"
#include "PlatformShell/Linux/AppController.h"
#include "Runtime/Misc/PlayerPlatform.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Preferences/PreferenceStore.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"

namespace
{
// Scripts write a command under the first key and read a query's answer from the second. Both
// names begin with "OF", which UnarchiveToKeys refuses to write.
const char kCommandKey[] = "OFCommand";
const char kResultKey[] = "OFResult";
const char kAllowNotificationsKey[] = "OFAllowNotifications";
const char kChallengeDataFile[] = "OFChallengeData.dat";
const char kChallengeToUserFile[] = "OFChallengeToUser.dat";
// Both warnings are format strings for UnarchiveToKeys and must take two ints: the number of keys,
// then the number of values.
const char kChallengeDataWarning[] = "OpenFeint warning: Number of PlayerPrefs keys passed to "
                                     "GetChallengeDataToPlayerPrefs (%d) does not equal number of keys "
                                     "downloaded (%d).";
const char kDownloadWarning[] = "OpenFeint warning: Number of PlayerPrefs keys passed to "
                                "DownloadBlobToPlayerPrefsKeys (%d) does not equal number of keys downloaded "
                                "(%d).";

// Queries that only answer in "OFResult"; the game asks them on every access to a per-user key, so they
// are not logged.
bool IsQuietQuery(const std::string& name)
{
    return name == "HasUserApprovedFeint" || name == "IsOnline" || name == "LocalUserID" ||
           name == "LocalUserName" || name == "UserAllowsNotifications";
}

// These numbers reach the managed side as a plain int, so they must agree with what
// TriggerDeferredResultEvent expects there.
enum DeferredKind
{
    kHighScoreResult = 0,
    kAchievementResult = 1,
    kChallengeResult = 2,
    kBlobUploadResult = 3,
};

// Returns at least one field, so fields[0] exists even for empty text. Empty fields are kept to
// hold the positions: "a||b" gives "a", "" and "b", and "a|" gives "a" and "".
std::vector<std::string> SplitFields(const std::string& text)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;)
    {
        const size_t bar = text.find('|', start);
        fields.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos)
            return fields;
        start = bar + 1;
    }
}

// A field the command does not carry reads as empty text.
const std::string& Field(const std::vector<std::string>& fields, size_t index)
{
    // Static, because the function returns a reference that must outlive the call.
    static const std::string empty;
    return index < fields.size() ? fields[index] : empty;
}

// Undoes SplitFields from the field first onwards: the fields of "Name|5|A|B" joined from 2 give
// "A|B". If first lies past the end the result is empty.
std::string JoinFields(const std::vector<std::string>& fields, size_t first)
{
    std::string joined;
    for (size_t i = first; i < fields.size(); ++i)
    {
        if (i > first)
            joined += '|';
        joined += fields[i];
    }
    return joined;
}

// Reads optional blanks, a sign and digits, and stops at the first other character: "12abc" gives
// 12 and "abc" gives 0. A number out of range is clamped to low or high instead of overflowing.
template <class T>
T ParseLeadingNumber(const std::string& text, T low, T high)
{
    size_t i = 0;
    // The cast matters: the character functions of the C library are undefined for negative
    // values, which a plain char can hold.
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    // Accumulated towards the sign's side, so the lowest value parses without overflow.
    T value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
    {
        const int digit = text[i] - '0';
        if (!negative)
        {
            // Tests before multiplying. For int and "2147483648", value is 214748364 and the last
            // digit 8; (2147483647 - 8) / 10 is 214748363, so high is returned. A last digit of 7
            // gives 214748364 and passes.
            if (value > (high - digit) / 10)
                return high;
            value = value * 10 + digit;
        }
        else
        {
            // The mirror case: "-2147483648" passes, because (-2147483648 + 8) / 10 is -214748364
            // and value is not below it; a last digit of 9 returns low.
            if (value < (low + digit) / 10)
                return low;
            value = value * 10 - digit;
        }
    }
    return value;
}

// Reads in binary and appends by length, so zero bytes survive. A file that cannot be opened gives
// the same empty result as an empty file.
std::string ReadFileBytes(const std::string& path)
{
    std::string data;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return data;
    char buffer[8192];
    size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
        data.append(buffer, read);
    std::fclose(file);
    return data;
}
} // namespace

int ParseCommandInt(const std::string& text)
{
    return ParseLeadingNumber<int>(text, INT_MIN, INT_MAX);
}

std::int64_t ParseCommandInt64(const std::string& text)
{
    return ParseLeadingNumber<std::int64_t>(text, INT64_MIN, INT64_MAX);
}

// Decides by the first character that is not blank: "yes", "True" and "10" are true, while "no",
// "0" and empty text are false.
bool ParseCommandBool(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    if (i == text.size())
        return false;
    const char c = text[i];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

SocialGamingBridge::SocialGamingBridge(SocialService& service, PreferenceStore& store,
                                       const std::string& documentsFolder, SocialGamingCallbacks callbacks)
    : m_Service(service), m_Store(store), m_DocumentsFolder(documentsFolder),
      m_Callbacks(std::move(callbacks))
{
}

// The observer's function holds this, so it must be gone from the store before the bridge is.
SocialGamingBridge::~SocialGamingBridge()
{
    if (m_Observer != 0)
        m_Store.RemoveObserver(m_Observer);
}

// Clears both keys before observing, so a command left in the store from an earlier run is not
// carried out.
void SocialGamingBridge::Start(const SocialServiceSettings& settings)
{
    m_Store.Remove(kCommandKey);
    m_Store.Remove(kResultKey);
    m_Service.Initialize(settings, this);
    m_Store.SetInt(kAllowNotificationsKey, 1);
    // An observer of 0 means none is registered; the test keeps a second Start from handling each
    // command twice.
    if (m_Observer == 0)
        m_Observer = m_Store.AddObserver(kCommandKey, [this](const std::string&) { HandleCommand(); });
}

// Returns an empty path for a refused name, after logging it. ReadDocument then yields empty data
// and WriteDocument false, without touching a file.
std::string SocialGamingBridge::DocumentPath(const std::string& name) const
{
    // Scripts name documents; a name with folders in it could reach any file the player may write.
    if (!IsPlainFileName(name))
    {
        ErrorString(Format("OpenFeint error: '%s' is not a file name of the documents folder", name.c_str()));
        return std::string();
    }
    return AppendPathComponent(m_DocumentsFolder, name);
}

std::string SocialGamingBridge::ReadDocument(const std::string& name) const
{
    const std::string path = DocumentPath(name);
    return path.empty() ? std::string() : ReadFileBytes(path);
}

bool SocialGamingBridge::WriteDocument(const std::string& name, const std::string& data) const
{
    const std::string path = DocumentPath(name);
    if (path.empty())
        return false;
    std::string why;
    if (WriteFileAtomically(path, data.data(), data.size(), &why))
        return true;
    ErrorString(Format("OpenFeint error: could not write '%s': %s", path.c_str(), why.c_str()));
    return false;
}

// The archive holds values without their key names, so whoever unpacks it must name the keys in
// the same order as they were packed.
std::string SocialGamingBridge::ArchiveKeys(const std::vector<std::string>& fields, size_t first) const
{
    std::vector<PreferenceValue> values;
    values.reserve(fields.size() > first ? fields.size() - first : 0);
    for (size_t i = first; i < fields.size(); ++i)
    {
        // An absent key has no object to put in the list; its place is left out, as the list skips nothing
        // else.
        PreferenceValue value;
        if (m_Store.GetValue(fields[i], value))
            values.push_back(value);
    }
    return ArchiveValueList(values);
}

// Pairs the values with the keys by position. Different counts only cause a warning, and the
// shorter list sets the limit: with 3 keys and 2 values, the first two keys are written and the
// third keeps what it had.
void SocialGamingBridge::UnarchiveToKeys(const std::string& data, const std::vector<std::string>& keys,
                                         const char* warning)
{
    std::vector<PreferenceValue> values;
    // Empty data is not reported as damage, but as no values at all, so it leads to the count
    // warning if keys were named.
    if (!data.empty() && !UnarchiveValueList(data, values))
        ErrorString("OpenFeint error: the value list is damaged; no keys are written");
    if (values.size() != keys.size())
        WarningString(Format(warning, static_cast<int>(keys.size()), static_cast<int>(values.size())));
    for (size_t i = 0; i < keys.size() && i < values.size(); ++i)
    {
        // The "OF" keys are the bridge's own: a command written there would run, a result be forged.
        if (keys[i].compare(0, 2, "OF") == 0)
        {
            ErrorString(
                Format("OpenFeint error: the key '%s' belongs to the bridge; the value is not written",
                       keys[i].c_str()));
            continue;
        }
        m_Store.SetValue(keys[i], values[i]);
    }
}

void SocialGamingBridge::HandleCommand()
{
    std::string command;
    // An absent or empty command is ignored, and an earlier result stays in place.
    if (!m_Store.GetText(kCommandKey, command) || command.empty())
        return;
    // Removed before the dispatch, so a command that gives no result cannot leave the previous
    // answer to be read as its own.
    m_Store.Remove(kResultKey);
    const std::vector<std::string> fields = SplitFields(command);
    const std::string& name = fields[0];
    // The same line the game's client logs where no bridge runs, so that a session's reports can be read
    // from the log.
    if (!IsQuietQuery(name))
        ConsolePrintf("OpenFeint: %s\n", command.c_str());
    // Makes the completion function for a request whose answer may come after this call has
    // returned. The kind is captured by value, because it tells the script which request was
    // answered; the callback is looked up when the answer comes and may be empty.
    auto deferred = [this](int kind)
    {
        return [this, kind](bool success)
        {
            if (m_Callbacks.deferredResult)
                m_Callbacks.deferredResult(kind, success);
        };
    };

    if (name == "LaunchDashboard")
    {
        const int page = ParseCommandInt(Field(fields, 1));
        // Only 1 to 8 are converted to the enum. A missing field, "abc" or "9" opens the main
        // page.
        m_Service.LaunchDashboard(page >= 1 && page <= 8 ? static_cast<SocialService::DashboardPage>(page)
                                                         : SocialService::kMainPage);
    }
    else if (name == "LaunchDashboardWithLeaderboardID")
        m_Service.LaunchDashboardWithLeaderboard(Field(fields, 1));
    else if (name == "SubmitHighScore")
        m_Service.SubmitHighScore(ParseCommandInt64(Field(fields, 1)), Field(fields, 2), Field(fields, 3),
                                  ParseCommandBool(Field(fields, 4)), deferred(kHighScoreResult));
    else if (name == "UnlockAchievement")
        m_Service.UnlockAchievement(Field(fields, 1), deferred(kAchievementResult));
    else if (name == "SendSocialNotification")
        m_Service.SendSocialNotification(Field(fields, 1), Field(fields, 2));
    else if (name == "GetChallengeDataToPlayerPrefs")
        UnarchiveToKeys(ReadDocument(kChallengeDataFile),
                        std::vector<std::string>(fields.begin() + 1, fields.end()), kChallengeDataWarning);
    else if (name == "GetChallengeDataToFile")
        WriteDocument(Field(fields, 1), ReadDocument(kChallengeDataFile));
    else if (name == "DisplaySendChallengeModalWithPlayerPrefs")
        m_Service.DisplaySendChallengeModal(Field(fields, 1), Field(fields, 2), ArchiveKeys(fields, 3));
    else if (name == "DisplaySendChallengeModalWithFile")
        m_Service.DisplaySendChallengeModal(Field(fields, 1), Field(fields, 2),
                                            ReadDocument(Field(fields, 3)));
    else if (name == "SubmitChallengeResult")
    {
        SocialChallengeToUser challenge;
        // The challenge comes from the file that UserLaunchedChallenge wrote, not from memory, so
        // it can still be found after a restart.
        const std::string path = DocumentPath(kChallengeToUserFile);
        m_Service.ReadChallengeToUser(path, challenge);
        m_Service.SubmitChallengeResult(challenge.resourceId, ParseCommandInt(Field(fields, 1)),
                                        Field(fields, 2), deferred(kChallengeResult));
    }
    else if (name == "DisplayChallengeCompletedModalWithPlayerPrefs" ||
             name == "DisplayChallengeCompletedModalWithFile")
    {
        SocialChallengeToUser challenge;
        m_Service.ReadChallengeToUser(DocumentPath(kChallengeToUserFile), challenge);
        // Fields 1 to 3 have the same meaning in both forms. Field 4 names a document in one, and
        // is the first of any number of preference keys in the other.
        const std::string data = name == "DisplayChallengeCompletedModalWithFile"
                                     ? ReadDocument(Field(fields, 4))
                                     : ArchiveKeys(fields, 4);
        m_Service.DisplayChallengeCompletedModal(challenge, data, ParseCommandInt(Field(fields, 1)),
                                                 Field(fields, 2), Field(fields, 3));
    }
    else if (name == "GetChallengeDefinition")
        m_Service.GetChallengeDefinition(
            Field(fields, 1),
            [this](bool success, const std::vector<SocialChallengeDefinition>& definitions)
            {
                // An answer without any definition counts as a failure, which also protects the
                // call to front below.
                success = success && !definitions.empty();
                if (success)
                {
                    const SocialChallengeDefinition& definition = definitions.front();
                    // The values are stored before the callback below runs, so a script can read
                    // them as soon as it hears of the success.
                    m_Store.SetString("OFChallengeDefinition_title", definition.title);
                    // As decimal text: an integer value would keep only 32 of the id's 64 bits.
                    m_Store.SetString("OFChallengeDefinition_challengeId",
                                      std::to_string(ParseCommandInt64(definition.resourceId)));
                    m_Store.SetString("OFChallengeDefinition_iconUrl", definition.iconUrl);
                    m_Store.SetInt("OFChallengeDefinition_multiAttempt", definition.multiAttempt ? 1 : 0);
                }
                if (m_Callbacks.challengeDefinitionResult)
                    m_Callbacks.challengeDefinitionResult(success);
            });
    else if (name == "UploadBlobFromPlayerPrefs")
        m_Service.UploadBlob(Field(fields, 1), ArchiveKeys(fields, 2), deferred(kBlobUploadResult));
    else if (name == "UploadBlobFromFile")
        m_Service.UploadBlob(Field(fields, 1), ReadDocument(Field(fields, 2)), deferred(kBlobUploadResult));
    else if (name == "DownloadBlobToPlayerPrefs" || name == "DownloadBlobToFile")
    {
        const bool toFile = name == "DownloadBlobToFile";
        // Each download keeps its own target: a second one while the first is pending must not send the
        // first answer to the second target.
        const std::string target = toFile ? Field(fields, 2) : JoinFields(fields, 2);
        m_Service.DownloadBlob(
            Field(fields, 1),
            [this, toFile, target](bool success, const std::string& data)
            {
                if (success && toFile)
                    success = WriteDocument(target, data);
                else if (success)
                    UnarchiveToKeys(data, target.empty() ? std::vector<std::string>() : SplitFields(target),
                                    kDownloadWarning);
                if (m_Callbacks.downloadCloudBlobResult)
                    m_Callbacks.downloadCloudBlobResult(success);
            });
    }
    else if (name == "SetDashboardOrientation")
        m_Service.SetDashboardOrientation(ParseCommandInt(Field(fields, 1)));
    else if (name == "PresentUserFeintApprovalModal")
        m_Service.PresentUserApprovalModal([](bool) {}, [](bool) {});
    else if (name == "IsLocalUserFollowingAnyone")
        m_Service.IsLocalUserFollowingAnyone(
            [this](bool success, int following)
            {
                if (m_Callbacks.followingResult)
                    m_Callbacks.followingResult(success, success && following != 0);
            });
    else if (name == "HasUserApprovedFeint")
        m_Store.SetInt(kResultKey, m_Service.HasUserApproved() ? 1 : 0);
    else if (name == "IsOnline")
        m_Store.SetInt(kResultKey, m_Service.IsOnline() ? 1 : 0);
    else if (name == "LocalUserID")
        m_Store.SetString(kResultKey, m_Service.GetLastLoggedInUserId());
    else if (name == "LocalUserName")
        m_Store.SetString(kResultKey, m_Service.GetLastLoggedInUserName());
    else if (name == "UserAllowsNotifications")
        m_Store.SetInt(kResultKey, m_Service.UserAllowsNotifications() ? 1 : 0);
    else
        ErrorString(Format("OpenFeint error: Invalid Zelvo command - %s", name.c_str()));
}

void SocialGamingBridge::ApplicationWillResignActive()
{
    m_Service.ApplicationWillResignActive();
}

void SocialGamingBridge::ApplicationDidBecomeActive()
{
    m_Service.ApplicationDidBecomeActive();
}

void SocialGamingBridge::ApplicationWillTerminate()
{
    m_Service.Shutdown();
}

// Silences and pauses the game while the dashboard covers it. DashboardDidDisappear must follow to
// undo both; it activates the audio session before the player resumes.
void SocialGamingBridge::DashboardWillAppear()
{
    iPhoneSetAudioSessionActive(false);
    iPhonePlayerPause(true);
}

void SocialGamingBridge::DashboardDidDisappear()
{
    iPhoneSetAudioSessionActive(true);
    iPhonePlayerPause(false);
}

// Start sets the key to 1, and a script may change it. An absent key means no, and only the low
// byte of the number counts: 1 allows, 0 and 256 do not.
bool SocialGamingBridge::IsNotificationAllowed()
{
    std::string text;
    if (!m_Store.GetText(kAllowNotificationsKey, text))
        return false;
    return (ParseCommandInt(text) & 0xFF) != 0;
}

void SocialGamingBridge::NotificationWillShow(const std::string& text, int category, int type)
{
    if (m_Callbacks.notification)
        m_Callbacks.notification(text, category, type);
}

// Forwarded exactly like a shown notification, so scripts hear of it too but cannot tell the two
// cases apart.
void SocialGamingBridge::NotificationWasDenied(const std::string& text, int category, int type)
{
    NotificationWillShow(text, category, type);
}

void SocialGamingBridge::UserLoggedIn(const std::string& userId)
{
    // Login and logout share one callback: 0 marks a login, 1 a logout.
    if (m_Callbacks.userLogIn)
        m_Callbacks.userLogIn(0, userId);
}

void SocialGamingBridge::UserLoggedOut(const std::string& userId)
{
    if (m_Callbacks.userLogIn)
        m_Callbacks.userLogIn(1, userId);
}

void SocialGamingBridge::LaunchedWithUnviewedChallenges(int count)
{
    m_Store.SetInt("OFBootedWithUnviewedChallenges", count);
}

void SocialGamingBridge::UserLaunchedChallenge(const SocialChallengeToUser& challenge,
                                               const std::string& data)
{
    // Both files are written before the callback runs, so a script that reacts to it at once can
    // already ask for the challenge's data or submit a result.
    m_Service.WriteChallengeToUser(DocumentPath(kChallengeToUserFile), challenge);
    WriteDocument(kChallengeDataFile, data);
    const SocialChallengeDefinition& definition = challenge.definition;
    if (m_Callbacks.startedChallenge)
        m_Callbacks.startedChallenge(definition.title, ParseCommandInt64(definition.resourceId),
                                     definition.description, definition.multiAttempt);
}

void SocialGamingBridge::UserRestartedChallenge()
{
    // The general events carry only a number, which the managed TriggerGeneralEvent must read the
    // same way; 0, 2, 3 and 4 are sent from this bridge.
    if (m_Callbacks.generalEvent)
        m_Callbacks.generalEvent(0);
}

void SocialGamingBridge::CompletedChallengeScreenClosed()
{
    if (m_Callbacks.generalEvent)
        m_Callbacks.generalEvent(2);
}

void SocialGamingBridge::SendChallengeScreenClosed()
{
    if (m_Callbacks.generalEvent)
        m_Callbacks.generalEvent(3);
}

void SocialGamingBridge::UserSentChallenges()
{
    if (m_Callbacks.generalEvent)
        m_Callbacks.generalEvent(4);
}

namespace
{
// Wraps one static managed method in a C++ function. The description has the form
// "Class:Method(types)", and Args must match those types in order and width, because the values
// are passed as untyped pointers. A method that is not found gives an empty function, which the
// bridge tests for before each call.
template <class... Args>
std::function<void(Args...)> ManagedCallback(MonoImage* image, const char* description)
{
    MonoMethodDesc* desc = mono_method_desc_new(description, false);
    MonoMethod* method = desc != nullptr ? mono_method_desc_search_in_image(desc, image) : nullptr;
    if (desc != nullptr)
        mono_method_desc_free(desc);
    if (method == nullptr)
    {
        ErrorString(Format("OpenFeint error: the managed method %s was not found", description));
        return {};
    }
    return [method](Args... args)
    {
        // Each argument as a pointer to its value; texts become managed strings of the current domain.
        auto box = [](auto& value) -> void*
        {
            using T = std::decay_t<decltype(value)>;
            // Mono takes a reference type as the object itself and a value type as a pointer to
            // its storage, hence the two branches.
            if constexpr (std::is_same_v<T, std::string>)
                return CreateMonoStringFromStdString(value);
            else
                return &value;
        };
        // Holds a copy of each argument, so the pointers stay valid until the managed call
        // returns. A bool is stored as a ScriptingBool because the callee reads the storage
        // directly and no conversion happens later.
        std::tuple<std::conditional_t<std::is_same_v<std::decay_t<Args>, bool>, ScriptingBool,
                                      std::decay_t<Args>>...>
        values(args...);
        std::apply(
            [&](auto&... value)
            {
                // The trailing null also keeps the array from having no elements when a callback
                // takes no arguments.
                void* arguments[] = {box(value)..., nullptr};
                CallStaticMethod(method, arguments);
            },
            values);
    };
}

// The array must list every callback, and its length must match the "of 8" in the message of
// LaunchPlayerBridge.
int CountBoundCallbacks(const SocialGamingCallbacks& callbacks)
{
    const bool bound[] = {static_cast<bool>(callbacks.generalEvent),
                          static_cast<bool>(callbacks.deferredResult),
                          static_cast<bool>(callbacks.notification),
                          static_cast<bool>(callbacks.userLogIn),
                          static_cast<bool>(callbacks.startedChallenge),
                          static_cast<bool>(callbacks.followingResult),
                          static_cast<bool>(callbacks.challengeDefinitionResult),
                          static_cast<bool>(callbacks.downloadCloudBlobResult)};
    int count = 0;
    for (bool one : bound)
        count += one ? 1 : 0;
    return count;
}

struct PlayerBridge
{
    // Declared before the bridge and so destroyed after it, because the bridge holds a reference
    // to the service.
    std::unique_ptr<SocialService> service;
    std::unique_ptr<SocialGamingBridge> bridge;
};
PlayerBridge gPlayerBridge;

// Builds the callbacks, then the service, then the bridge that needs both, and starts it last.
// Missing callbacks do not stop the launch: commands and queries still work, but scripts get no
// events.
void LaunchPlayerBridge()
{
    const std::string folder = GetPreferenceFolder();
    SocialGamingCallbacks callbacks;
    // The game's first-pass assembly lies in the data folder the player plays, wherever that is.
    const std::string assembly =
        AppendPathComponent(GetDataFolderPath(), "Assembly - CSharp - first pass.dll");
    if (!FileExists(assembly))
        ConsolePrintf("OpenFeint: no callbacks reach the scripts: '%s' was not found\n", assembly.c_str());
    else if (BindManagedSocialGamingCallbacks(assembly, callbacks))
        ConsolePrintf("OpenFeint: %d of 8 callbacks bound from '%s'\n", CountBoundCallbacks(callbacks),
                      assembly.c_str());
    // The service gets a folder of its own below the preferences; the bridge's documents lie in
    // the documents folder.
    gPlayerBridge.service = std::make_unique<SocialService>(AppendPathComponent(folder, "SocialService"));
    gPlayerBridge.bridge = std::make_unique<SocialGamingBridge>(*gPlayerBridge.service, GetPreferenceStore(),
                                                                GetDocumentsFolder(), std::move(callbacks));
    SocialServiceSettings settings;
    // The service's product key and secret are not part of the build: they come from the environment.
    if (const char* key = std::getenv("ZELVO_SOCIAL_PRODUCT_KEY"))
        settings.productKey = key;
    if (const char* secret = std::getenv("ZELVO_SOCIAL_PRODUCT_SECRET"))
        settings.productSecret = secret;
    const PlayerSettings* playerSettings = GetPlayerSettings();
    // Without player settings the name shown is empty.
    settings.displayName = playerSettings != nullptr ? playerSettings->GetProductName() : std::string();
    settings.shortDisplayName = settings.displayName;
    gPlayerBridge.bridge->Start(settings);
}

void PlayerBridgeResign()
{
    if (gPlayerBridge.bridge)
        gPlayerBridge.bridge->ApplicationWillResignActive();
}

void PlayerBridgeActive()
{
    if (gPlayerBridge.bridge)
        gPlayerBridge.bridge->ApplicationDidBecomeActive();
}

// Shuts the service down while both objects still exist, then destroys the bridge before the
// service it refers to. The other hooks test the pointers, so they do nothing after this or before
// the launch.
void PlayerBridgeTerminate()
{
    if (gPlayerBridge.bridge)
        gPlayerBridge.bridge->ApplicationWillTerminate();
    gPlayerBridge.bridge.reset();
    gPlayerBridge.service.reset();
}

void PlayerBridgeFrame()
{
    if (gPlayerBridge.service)
        gPlayerBridge.service->DeliverAnswers();
}
} // namespace

// Returns true once the assembly is open, even if some methods are missing; those callbacks are
// logged and stay empty. On false, callbacks is left as it was.
bool BindManagedSocialGamingCallbacks(const std::string& assemblyPath, SocialGamingCallbacks& callbacks)
{
    // Without a current Mono domain nothing can be opened; the null passes down the chain to the
    // single test of image.
    MonoDomain* domain = mono_domain_get();
    MonoAssembly* assembly =
        domain != nullptr ? mono_domain_assembly_open(domain, assemblyPath.c_str()) : nullptr;
    MonoImage* image = assembly != nullptr ? mono_assembly_get_image(assembly) : nullptr;
    if (image == nullptr)
    {
        ErrorString(Format("OpenFeint error: could not open the assembly '%s'", assemblyPath.c_str()));
        return false;
    }
    // Each template argument list repeats the types in the text beside it, where a managed long is
    // a std::int64_t; change both together.
    callbacks.generalEvent = ManagedCallback<int>(image, "OpenFeint:TriggerGeneralEvent(int)");
    callbacks.deferredResult =
        ManagedCallback<int, bool>(image, "OpenFeint:TriggerDeferredResultEvent(int,bool)");
    callbacks.notification =
        ManagedCallback<std::string, int, int>(image, "OpenFeint:TriggerNotificationEvent(string,int,int)");
    callbacks.userLogIn =
        ManagedCallback<int, std::string>(image, "OpenFeint:TriggerUserLogInEvent(int,string)");
    callbacks.startedChallenge = ManagedCallback<std::string, std::int64_t, std::string, bool>(
        image, "OpenFeint:TriggerStartedChallengeEvent(string,long,string,bool)");
    callbacks.followingResult =
        ManagedCallback<bool, bool>(image, "OpenFeint:TriggerFollowingResultCallback(bool,bool)");
    callbacks.challengeDefinitionResult =
        ManagedCallback<bool>(image, "OpenFeint:TriggerChallengeDefinitionResultCallback(bool)");
    callbacks.downloadCloudBlobResult =
        ManagedCallback<bool>(image, "OpenFeint:TriggerDownloadCloudBlobResultCallback(bool)");
    return true;
}

// Only registers the hooks. The service and the bridge come into being when the launched hook
// runs.
void InstallSocialGamingBridge()
{
    AppDelegateHooks hooks;
    hooks.launched = LaunchPlayerBridge;
    hooks.willResignActive = PlayerBridgeResign;
    hooks.didBecomeActive = PlayerBridgeActive;
    hooks.willTerminate = PlayerBridgeTerminate;
    hooks.beforeFrame = PlayerBridgeFrame;
    SetAppDelegateHooks(hooks);
}

// Gives a pointer without ownership: null before the launch and after termination, so callers must
// test it and not keep it.
SocialService* GetSocialService()
{
    return gPlayerBridge.service.get();
}
