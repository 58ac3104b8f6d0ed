// The literal texts of the social-gaming client. The client is in the first-pass assembly, which the rest of
// the game builds on, so its texts cannot join the game's own table and stand here beside it.
public static class FirstPassLiterals
{
    public const string TextCommandLogPrefix = "OpenFeint: ";
    public const string TextDefinitionPending =
        "OpenFeint error: GetChallengeDefinition was called while an earlier request still waits for its answers.";
    public const string TextDefinitionNoCallback = "OpenFeint error: GetChallengeDefinition needs a result callback.";
    public const string TextDownloadToPrefsPending =
        "OpenFeint error: DownloadBlobToPlayerPrefs was called while the earlier cloud blob download still waits for " +
        "its answers.";
    public const string TextDownloadToPrefsNoCallback =
        "OpenFeint error: DownloadBlobToPlayerPrefs needs its download callback.";
    public const string TextDownloadToFilePending =
        "OpenFeint error: DownloadBlobToFile was called while the earlier cloud blob download still waits for its " +
        "answers.";
    public const string TextDownloadToFileNoCallback = "OpenFeint error: DownloadBlobToFile needs its download callback.";
    public const string TextFollowingPending =
        "OpenFeint error: IsLocalUserFollowingAnyone was called while an earlier request still waits for its answers.";
    public const string TextFollowingNoCallback =
        "OpenFeint error: IsLocalUserFollowingAnyone needs a result callback.";
}
