using System.Globalization;
using ZelvoEngine;
using static FirstPassLiterals;

// The managed client of the social-gaming bridge: every request is one command text ("Name|field|field...")
// written under "OFCommand", which the bridge carries out inside that write; query answers are then in
// "OFResult". Later results come back through the static Trigger... methods, which the bridge calls by name.
public class OpenFeint
{
    public delegate void EventHandler();
    public delegate void ResultHandler(bool success);
    public delegate void NotificationHandler(string text, eNotificationCategory category, eNotificationType type);
    public delegate void UserHandler(string userId);
    public delegate void ChallengeHandler(ChallengeDefinition definition);
    public delegate void FollowingResultCallback(bool success, bool isFollowing);
    public delegate void ChallengeDefinitionResultCallback(bool success, ChallengeDefinition definition);
    public delegate void DownloadBlobResultCallback(bool success);

    // The service's notification category and type numbers, passed through unchanged.
    public enum eNotificationCategory
    {
        Foreground = 0,
        Login = 1,
        Challenge = 2,
        HighScore = 3,
        Leaderboard = 4,
        Achievement = 5,
        SocialNotification = 6,
        Presence = 7,
        Multiplayer = 8,
    }

    public enum eNotificationType
    {
        None = 0,
        Success = 1,
        Error = 2,
        Downloading = 3,
        Uploading = 4,
        Pending = 5,
        NewResubmission = 6,
    }

    public struct ChallengeDefinition
    {
        public string title;
        public long challengeId;
        public string iconUrl;
        public bool multiAttempt;
    }

    const string CommandKey = "OFCommand";
    const string ResultKey = "OFResult";
    const string AllowNotificationsKey = "OFAllowNotifications";
    const string UnviewedChallengesKey = "OFBootedWithUnviewedChallenges";
    const string DefinitionTitleKey = "OFChallengeDefinition_title";
    const string DefinitionIdKey = "OFChallengeDefinition_challengeId";
    const string DefinitionIconKey = "OFChallengeDefinition_iconUrl";
    const string DefinitionMultiAttemptKey = "OFChallengeDefinition_multiAttempt";

    static FollowingResultCallback pendingFollowingCallback;
    static ChallengeDefinitionResultCallback pendingDefinitionCallback;
    static DownloadBlobResultCallback pendingDownloadCallback;

#pragma warning disable 0067 // subscribable, never raised
    public static event EventHandler OnSpareEvent;
#pragma warning restore 0067
    public static event NotificationHandler OnNotification;
    public static event ResultHandler OnHighScoreSubmitResult;
    public static event ResultHandler OnAchievementUnlockResult;
    public static event ChallengeHandler OnChallengeStarted;
    public static event EventHandler OnUserRestartedChallenge;
    public static event EventHandler OnGeneralEvent1;
    public static event EventHandler OnCompletedChallengeScreenClosed;
    public static event EventHandler OnSendChallengeScreenClosed;
    public static event EventHandler OnUserSentChallenges;
    public static event ResultHandler OnChallengeResultSubmitResult;
    public static event ResultHandler OnBlobUploadResult;
    public static event UserHandler OnUserLoggedIn;
    public static event UserHandler OnUserLoggedOut;

    public OpenFeint()
    {
    }

    // Command texts.

    static string Number(long value)
    {
        return value.ToString(CultureInfo.InvariantCulture);
    }

    static string Flag(bool value)
    {
        return value ? "True" : "False";
    }

    static string Command(string name, params string[] fields)
    {
        string text = name;
        foreach (string field in fields)
            text += "|" + field;
        return text;
    }

    static string WithKeys(string text, string[] keys)
    {
        if (keys != null)
            foreach (string key in keys)
                text += "|" + key;
        return text;
    }

    public static void LaunchDashboard(int page)
    {
        SendCommand(Command("LaunchDashboard", Number(page)));
    }

    public static void LaunchDashboardDefault()
    {
        LaunchDashboard(0);
    }

    public static void LaunchDashboardWithLeaderboardID(string leaderboardId)
    {
        SendCommand(Command("LaunchDashboardWithLeaderboardID", leaderboardId));
    }

    public static void LaunchDashboardWithLeaderboardNumber(long leaderboardId)
    {
        LaunchDashboardWithLeaderboardID(Number(leaderboardId));
    }

    public static void SubmitHighScore(long score, string displayText, string leaderboardId, bool silently)
    {
        SendCommand(Command("SubmitHighScore", Number(score), displayText, leaderboardId, Flag(silently)));
    }

    public static void SubmitHighScoreWithLeaderboardNumber(long score, string displayText, long leaderboardId,
                                                            bool silently)
    {
        SubmitHighScore(score, displayText, Number(leaderboardId), silently);
    }

    public static void SubmitHighScoreDefault(long score, string displayText, string leaderboardId)
    {
        SubmitHighScore(score, displayText, leaderboardId, false);
    }

    public static void SubmitHighScoreVariantA(long score, string displayText, long leaderboardId)
    {
        SubmitHighScore(score, displayText, Number(leaderboardId), false);
    }

    public static void SubmitHighScoreVariantB(long score, string leaderboardId)
    {
        SubmitHighScore(score, Number(score), leaderboardId, false);
    }

    public static void SubmitHighScoreVariantC(long score, long leaderboardId)
    {
        SubmitHighScore(score, Number(score), Number(leaderboardId), false);
    }

    public static void UnlockAchievement(string achievementId)
    {
        SendCommand(Command("UnlockAchievement", achievementId));
    }

    public static void UnlockAchievementNumber(long achievementId)
    {
        UnlockAchievement(Number(achievementId));
    }

    public static void SendSocialNotification(string text, string imageName)
    {
        SendCommand(Command("SendSocialNotification", text, imageName));
    }

    public static void SendSocialNotificationText(string text)
    {
        SendSocialNotification(text, "");
    }

    public static void GetChallengeDataToPlayerPrefs(string[] keys)
    {
        SendCommand(WithKeys("GetChallengeDataToPlayerPrefs", keys));
    }

    public static void GetChallengeDataToFile(string fileName)
    {
        SendCommand(Command("GetChallengeDataToFile", fileName));
    }

    public static void DisplaySendChallengeModalWithPlayerPrefs(string definitionId, string challengeText, string[] keys)
    {
        SendCommand(WithKeys(Command("DisplaySendChallengeModalWithPlayerPrefs", definitionId, challengeText), keys));
    }

    public static void DisplaySendChallengeModalWithPlayerPrefsNumber(long definitionId, string challengeText,
                                                                      string[] keys)
    {
        DisplaySendChallengeModalWithPlayerPrefs(Number(definitionId), challengeText, keys);
    }

    public static void DisplaySendChallengeModalWithFile(string definitionId, string challengeText, string fileName)
    {
        SendCommand(Command("DisplaySendChallengeModalWithFile", definitionId, challengeText, fileName));
    }

    public static void DisplaySendChallengeModalWithFileNumber(long definitionId, string challengeText,
                                                               string fileName)
    {
        DisplaySendChallengeModalWithFile(Number(definitionId), challengeText, fileName);
    }

    public static void SubmitChallengeResult(int result, string resultDescription)
    {
        SendCommand(Command("SubmitChallengeResult", Number(result), resultDescription));
    }

    // A null key list sends no keys.
    public static void DisplayChallengeCompletedModalWithPlayerPrefs(int result, string resultDescription,
                                                                     string reChallengeDescription, string[] keys)
    {
        SendCommand(WithKeys(Command("DisplayChallengeCompletedModalWithPlayerPrefs", Number(result),
                                     resultDescription, reChallengeDescription),
                             keys));
    }

    public static void DisplayChallengeCompletedModalWithFile(int result, string resultDescription,
                                                              string reChallengeDescription, string fileName)
    {
        SendCommand(Command("DisplayChallengeCompletedModalWithFile", Number(result), resultDescription,
                            reChallengeDescription, fileName));
    }

    public static void GetChallengeDefinition(string definitionId, ChallengeDefinitionResultCallback callback)
    {
        if (!MayWait(callback, pendingDefinitionCallback, TextDefinitionNoCallback, TextDefinitionPending))
            return;
        pendingDefinitionCallback = callback;
        SendCommand(Command("GetChallengeDefinition", definitionId));
    }

    public static void GetChallengeDefinitionNumber(long definitionId, ChallengeDefinitionResultCallback callback)
    {
        GetChallengeDefinition(Number(definitionId), callback);
    }

    public static void UploadBlobFromPlayerPrefs(string blobKey, string[] keys)
    {
        SendCommand(WithKeys(Command("UploadBlobFromPlayerPrefs", blobKey), keys));
    }

    public static void UploadBlobFromFile(string blobKey, string fileName)
    {
        SendCommand(Command("UploadBlobFromFile", blobKey, fileName));
    }

    // The two downloads share one waiting caller.
    public static void DownloadBlobToPlayerPrefs(string blobKey, string[] keys, DownloadBlobResultCallback callback)
    {
        if (!MayWait(callback, pendingDownloadCallback, TextDownloadToPrefsNoCallback, TextDownloadToPrefsPending))
            return;
        pendingDownloadCallback = callback;
        SendCommand(WithKeys(Command("DownloadBlobToPlayerPrefs", blobKey), keys));
    }

    public static void DownloadBlobToFile(string blobKey, string fileName, DownloadBlobResultCallback callback)
    {
        if (!MayWait(callback, pendingDownloadCallback, TextDownloadToFileNoCallback, TextDownloadToFilePending))
            return;
        pendingDownloadCallback = callback;
        SendCommand(Command("DownloadBlobToFile", blobKey, fileName));
    }

    // A request that waits for its answer needs a callback and no other request of its kind still waiting.
    static bool MayWait(System.Delegate callback, System.Delegate pending, string noCallback, string stillPending)
    {
        if (callback == null)
        {
            Debug.LogError(noCallback);
            return false;
        }
        if (pending != null)
        {
            Debug.LogError(stillPending);
            return false;
        }
        return true;
    }

    public static void SetDashboardOrientation(int orientation)
    {
        SendCommand(Command("SetDashboardOrientation", Number(orientation)));
    }

    public static void PresentUserFeintApprovalModal()
    {
        SendCommand("PresentUserFeintApprovalModal");
    }

    public static void IsLocalUserFollowingAnyone(FollowingResultCallback callback)
    {
        if (!MayWait(callback, pendingFollowingCallback, TextFollowingNoCallback, TextFollowingPending))
            return;
        pendingFollowingCallback = callback;
        SendCommand("IsLocalUserFollowingAnyone");
    }

    // Queries: the bridge has answered when the write returns.

    public static bool HasUserApprovedFeint()
    {
        SendCommand("HasUserApprovedFeint");
        return ReadResultBool();
    }

    public static bool IsOnline()
    {
        SendCommand("IsOnline");
        return ReadResultBool();
    }

    public static string LocalUserName()
    {
        SendCommand("LocalUserName");
        return ReadResultString();
    }

    public static string LocalUserID()
    {
        SendCommand("LocalUserID");
        return ReadResultString();
    }

    public static bool GetAllowNotifications()
    {
        return PlayerPrefs.GetInt(AllowNotificationsKey) == 1;
    }

    public static void SetAllowNotifications(bool allow)
    {
        PlayerPrefs.SetInt(AllowNotificationsKey, allow ? 1 : 0);
    }

    public static int BootedWithUnviewedChallenges()
    {
        return PlayerPrefs.GetInt(UnviewedChallengesKey);
    }

    // Support.

    // On the device the bridge carries the command out inside the write; elsewhere there is no bridge and the
    // command is only logged.
    public static void SendCommand(string command)
    {
        if (Application.IsNotPlayer)
            Debug.Log(TextCommandLogPrefix + command);
        else
            PlayerPrefs.SetString(CommandKey, command);
    }

    public static bool ReadResultBool()
    {
        return PlayerPrefs.GetInt(ResultKey) == 1;
    }

    public static int ReadResultInt()
    {
        return PlayerPrefs.GetInt(ResultKey);
    }

    public static float ReadResultFloat()
    {
        return PlayerPrefs.GetFloat(ResultKey);
    }

    public static string ReadResultString()
    {
        return PlayerPrefs.GetString(ResultKey);
    }

    public static bool HasResult()
    {
        return PlayerPrefs.HasKey(ResultKey);
    }

    public static void ClearPendingCallbacks()
    {
        pendingFollowingCallback = null;
        pendingDefinitionCallback = null;
        pendingDownloadCallback = null;
    }

    // Callbacks of the bridge. A result callback is taken off its pending field before it runs, so that it may
    // send the next request of its kind and so that one that throws does not block that kind for good.

    public static void TriggerGeneralEvent(int kind)
    {
        EventHandler handler = null;
        switch (kind)
        {
            case 0: handler = OnUserRestartedChallenge; break;
            case 1: handler = OnGeneralEvent1; break;
            case 2: handler = OnCompletedChallengeScreenClosed; break;
            case 3: handler = OnSendChallengeScreenClosed; break;
            case 4: handler = OnUserSentChallenges; break;
        }
        if (handler != null)
            handler();
    }

    public static void TriggerDeferredResultEvent(int kind, bool success)
    {
        ResultHandler handler = null;
        switch (kind)
        {
            case 0: handler = OnHighScoreSubmitResult; break;
            case 1: handler = OnAchievementUnlockResult; break;
            case 2: handler = OnChallengeResultSubmitResult; break;
            case 3: handler = OnBlobUploadResult; break;
        }
        if (handler != null)
            handler(success);
    }

    public static void TriggerNotificationEvent(string text, int category, int type)
    {
        NotificationHandler handler = OnNotification;
        if (handler != null)
            handler(text, (eNotificationCategory)category, (eNotificationType)type);
    }

    public static void TriggerUserLogInEvent(int kind, string userId)
    {
        UserHandler handler = kind == 0 ? OnUserLoggedIn : kind == 1 ? OnUserLoggedOut : null;
        if (handler != null)
            handler(userId);
    }

    public static void TriggerStartedChallengeEvent(string title, long challengeId, string text, bool multiAttempt)
    {
        ChallengeHandler handler = OnChallengeStarted;
        if (handler != null)
            handler(MakeDefinition(title, challengeId, text, multiAttempt));
    }

    public static void TriggerFollowingResultCallback(bool success, bool isFollowing)
    {
        FollowingResultCallback callback = pendingFollowingCallback;
        if (callback == null)
            return;
        pendingFollowingCallback = null;
        callback(success, isFollowing);
    }

    // The definition's keys are read whatever success says. The bridge keeps the id as its decimal text, so all
    // 64 bits arrive; an integer stored there reads the same way.
    public static void TriggerChallengeDefinitionResultCallback(bool success)
    {
        ChallengeDefinitionResultCallback callback = pendingDefinitionCallback;
        if (callback == null)
            return;
        pendingDefinitionCallback = null;
        long id;
        if (!long.TryParse(PlayerPrefs.GetString(DefinitionIdKey), NumberStyles.AllowLeadingSign,
                           CultureInfo.InvariantCulture, out id))
            id = PlayerPrefs.GetInt(DefinitionIdKey);
        ChallengeDefinition definition =
            MakeDefinition(PlayerPrefs.GetString(DefinitionTitleKey), id, PlayerPrefs.GetString(DefinitionIconKey),
                           PlayerPrefs.GetInt(DefinitionMultiAttemptKey) == 1);
        callback(success, definition);
    }

    public static void TriggerDownloadCloudBlobResultCallback(bool success)
    {
        DownloadBlobResultCallback callback = pendingDownloadCallback;
        if (callback == null)
            return;
        pendingDownloadCallback = null;
        callback(success);
    }

    static ChallengeDefinition MakeDefinition(string title, long challengeId, string iconUrl, bool multiAttempt)
    {
        ChallengeDefinition definition;
        definition.title = title;
        definition.challengeId = challengeId;
        definition.iconUrl = iconUrl;
        definition.multiAttempt = multiAttempt;
        return definition;
    }
}
