// The game's social-gaming client as the native bridge calls it: every callback appends what it received.
public class OpenFeint
{
    static string calls = "";

    public static string Take()
    {
        string taken = calls;
        calls = "";
        return taken;
    }

    static void Add(string call)
    {
        calls += call + ";";
    }

    public static void TriggerGeneralEvent(int code)
    {
        Add("general " + code);
    }

    public static void TriggerDeferredResultEvent(int kind, bool success)
    {
        Add("deferred " + kind + " " + success);
    }

    public static void TriggerNotificationEvent(string text, int category, int type)
    {
        Add("notification " + text + " " + category + " " + type);
    }

    public static void TriggerUserLogInEvent(int loggedOut, string userId)
    {
        Add("login " + loggedOut + " " + userId);
    }

    public static void TriggerStartedChallengeEvent(string title, long id, string description, bool multiAttempt)
    {
        Add("started " + title + " " + id + " " + description + " " + multiAttempt);
    }

    public static void TriggerFollowingResultCallback(bool success, bool following)
    {
        Add("following " + success + " " + following);
    }

    public static void TriggerChallengeDefinitionResultCallback(bool success)
    {
        Add("definition " + success);
    }

    public static void TriggerDownloadCloudBlobResultCallback(bool success)
    {
        Add("download " + success);
        throw new System.InvalidOperationException("thrown by a callback");
    }
}
