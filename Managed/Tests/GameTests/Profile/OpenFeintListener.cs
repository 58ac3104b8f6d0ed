namespace ZelvoTests
{
    // Hears every event of the social-gaming client and the answer of a definition request, as one text of
    // calls ("name args;"). The native bridge tests drive it as well.
    public static class OpenFeintListener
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

        public static void Listen()
        {
            Stop();
            OpenFeint.OnSpareEvent += Spare;
            OpenFeint.OnNotification += Notification;
            OpenFeint.OnHighScoreSubmitResult += HighScore;
            OpenFeint.OnAchievementUnlockResult += Achievement;
            OpenFeint.OnChallengeStarted += Started;
            OpenFeint.OnUserRestartedChallenge += Restarted;
            OpenFeint.OnGeneralEvent1 += General1;
            OpenFeint.OnCompletedChallengeScreenClosed += CompletedClosed;
            OpenFeint.OnSendChallengeScreenClosed += SendClosed;
            OpenFeint.OnUserSentChallenges += Sent;
            OpenFeint.OnChallengeResultSubmitResult += ChallengeResult;
            OpenFeint.OnBlobUploadResult += BlobUpload;
            OpenFeint.OnUserLoggedIn += LoggedIn;
            OpenFeint.OnUserLoggedOut += LoggedOut;
            Take();
        }

        public static void Stop()
        {
            OpenFeint.OnSpareEvent -= Spare;
            OpenFeint.OnNotification -= Notification;
            OpenFeint.OnHighScoreSubmitResult -= HighScore;
            OpenFeint.OnAchievementUnlockResult -= Achievement;
            OpenFeint.OnChallengeStarted -= Started;
            OpenFeint.OnUserRestartedChallenge -= Restarted;
            OpenFeint.OnGeneralEvent1 -= General1;
            OpenFeint.OnCompletedChallengeScreenClosed -= CompletedClosed;
            OpenFeint.OnSendChallengeScreenClosed -= SendClosed;
            OpenFeint.OnUserSentChallenges -= Sent;
            OpenFeint.OnChallengeResultSubmitResult -= ChallengeResult;
            OpenFeint.OnBlobUploadResult -= BlobUpload;
            OpenFeint.OnUserLoggedIn -= LoggedIn;
            OpenFeint.OnUserLoggedOut -= LoggedOut;
        }

        public static void RequestDefinition(string definitionId)
        {
            OpenFeint.GetChallengeDefinition(definitionId, Definition);
        }

        public static string Describe(OpenFeint.ChallengeDefinition d)
        {
            return d.title + " " + d.challengeId + " " + d.iconUrl + " " + d.multiAttempt;
        }

        static void Definition(bool success, OpenFeint.ChallengeDefinition d)
        {
            Add("definition " + success + " " + Describe(d));
        }

        static void Spare() { Add("spare"); }
        static void Notification(string text, OpenFeint.eNotificationCategory category, OpenFeint.eNotificationType type)
        {
            Add("notification " + text + " " + (int)category + " " + (int)type);
        }
        static void HighScore(bool success) { Add("highscore " + success); }
        static void Achievement(bool success) { Add("achievement " + success); }
        static void Started(OpenFeint.ChallengeDefinition d) { Add("started " + Describe(d)); }
        static void Restarted() { Add("restarted"); }
        static void General1() { Add("general1"); }
        static void CompletedClosed() { Add("completed closed"); }
        static void SendClosed() { Add("send closed"); }
        static void Sent() { Add("sent"); }
        static void ChallengeResult(bool success) { Add("challenge result " + success); }
        static void BlobUpload(bool success) { Add("blob upload " + success); }
        static void LoggedIn(string id) { Add("logged in " + id); }
        static void LoggedOut(string id) { Add("logged out " + id); }
    }
}
