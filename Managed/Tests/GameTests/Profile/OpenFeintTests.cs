using System;
using ZelvoEngine;

namespace ZelvoTests
{
    // The client as the bridge sees it: the command texts it writes under "OFCommand" (the test runner is the
    // player, so every command is written; no bridge answers), the answers it reads from "OFResult" and the
    // callbacks the bridge calls.
    public static class OpenFeintTests
    {
        const string None = "<none>";

        public static string Sent(Action send)
        {
            PlayerPrefs.SetString("OFCommand", None);
            send();
            return PlayerPrefs.GetString("OFCommand");
        }

        public static void TestEveryCommandText()
        {
            string[] keys = { "k1", "k2" };
            string[] noKeys = { };
            var cases = new[] {
                new { send = (Action)(() => OpenFeint.LaunchDashboard(3)), text = "LaunchDashboard|3" },
                new { send = (Action)(() => OpenFeint.LaunchDashboardDefault()), text = "LaunchDashboard|0" },
                new { send = (Action)(() => OpenFeint.LaunchDashboardWithLeaderboardID("lb")),
                      text = "LaunchDashboardWithLeaderboardID|lb" },
                new { send = (Action)(() => OpenFeint.LaunchDashboardWithLeaderboardNumber(416264)),
                      text = "LaunchDashboardWithLeaderboardID|416264" },
                new { send = (Action)(() => OpenFeint.SubmitHighScore(-7, "minus", "lb", true)),
                      text = "SubmitHighScore|-7|minus|lb|True" },
                new { send = (Action)(() => OpenFeint.SubmitHighScoreWithLeaderboardNumber(1234, "1234", 5, false)),
                      text = "SubmitHighScore|1234|1234|5|False" },
                new { send = (Action)(() => OpenFeint.SubmitHighScoreDefault(9000000000L, "big", "lb")),
                      text = "SubmitHighScore|9000000000|big|lb|False" },
                new { send = (Action)(() => OpenFeint.SubmitHighScoreVariantA(3, "three", 415854)),
                      text = "SubmitHighScore|3|three|415854|False" },
                new { send = (Action)(() => OpenFeint.SubmitHighScoreVariantB(12, "lb")),
                      text = "SubmitHighScore|12|12|lb|False" },
                new { send = (Action)(() => OpenFeint.SubmitHighScoreVariantC(12, 6)),
                      text = "SubmitHighScore|12|12|6|False" },
                new { send = (Action)(() => OpenFeint.UnlockAchievement("a1")), text = "UnlockAchievement|a1" },
                new { send = (Action)(() => OpenFeint.UnlockAchievementNumber(475574)),
                      text = "UnlockAchievement|475574" },
                new { send = (Action)(() => OpenFeint.SendSocialNotification("hi", "pic")),
                      text = "SendSocialNotification|hi|pic" },
                new { send = (Action)(() => OpenFeint.SendSocialNotificationText("hi")),
                      text = "SendSocialNotification|hi|" },
                new { send = (Action)(() => OpenFeint.GetChallengeDataToPlayerPrefs(noKeys)),
                      text = "GetChallengeDataToPlayerPrefs" },
                new { send = (Action)(() => OpenFeint.GetChallengeDataToPlayerPrefs(keys)),
                      text = "GetChallengeDataToPlayerPrefs|k1|k2" },
                new { send = (Action)(() => OpenFeint.GetChallengeDataToFile("f.dat")),
                      text = "GetChallengeDataToFile|f.dat" },
                new { send = (Action)(() => OpenFeint.DisplaySendChallengeModalWithPlayerPrefs("d", "go", keys)),
                      text = "DisplaySendChallengeModalWithPlayerPrefs|d|go|k1|k2" },
                new { send = (Action)(() => OpenFeint.DisplaySendChallengeModalWithPlayerPrefsNumber(8, "go", noKeys)),
                      text = "DisplaySendChallengeModalWithPlayerPrefs|8|go" },
                new { send = (Action)(() => OpenFeint.DisplaySendChallengeModalWithFile("d", "go", "f.dat")),
                      text = "DisplaySendChallengeModalWithFile|d|go|f.dat" },
                new { send = (Action)(() => OpenFeint.DisplaySendChallengeModalWithFileNumber(8, "go", "f.dat")),
                      text = "DisplaySendChallengeModalWithFile|8|go|f.dat" },
                new { send = (Action)(() => OpenFeint.SubmitChallengeResult(-2, "lost")),
                      text = "SubmitChallengeResult|-2|lost" },
                new { send = (Action)(() => OpenFeint.DisplayChallengeCompletedModalWithPlayerPrefs(1, "won", "again", null)),
                      text = "DisplayChallengeCompletedModalWithPlayerPrefs|1|won|again" },
                new { send = (Action)(() => OpenFeint.DisplayChallengeCompletedModalWithPlayerPrefs(1, "won", "again", keys)),
                      text = "DisplayChallengeCompletedModalWithPlayerPrefs|1|won|again|k1|k2" },
                new { send = (Action)(() => OpenFeint.DisplayChallengeCompletedModalWithFile(0, "r", "re", "f.dat")),
                      text = "DisplayChallengeCompletedModalWithFile|0|r|re|f.dat" },
                new { send = (Action)(() => OpenFeint.UploadBlobFromPlayerPrefs("save", keys)),
                      text = "UploadBlobFromPlayerPrefs|save|k1|k2" },
                new { send = (Action)(() => OpenFeint.UploadBlobFromFile("save", "f.dat")),
                      text = "UploadBlobFromFile|save|f.dat" },
                new { send = (Action)(() => OpenFeint.SetDashboardOrientation(-1)), text = "SetDashboardOrientation|-1" },
                new { send = (Action)(() => OpenFeint.PresentUserFeintApprovalModal()),
                      text = "PresentUserFeintApprovalModal" },
                new { send = (Action)(() => OpenFeint.HasUserApprovedFeint()), text = "HasUserApprovedFeint" },
                new { send = (Action)(() => OpenFeint.IsOnline()), text = "IsOnline" },
                new { send = (Action)(() => OpenFeint.LocalUserName()), text = "LocalUserName" },
                new { send = (Action)(() => OpenFeint.LocalUserID()), text = "LocalUserID" },
            };
            foreach (var c in cases)
                Check.Equal(c.text, Sent(c.send), "command");
        }

        // Each guarded request refuses a null callback and a second request while one waits; the waiting one
        // still gets its answer once, and then the kind is open again.
        public static void TestGuardedRequestsWaitForTheirAnswer()
        {
            string calls = "";
            OpenFeint.ChallengeDefinitionResultCallback definition = (ok, d) => calls += "definition " + ok + ";";
            OpenFeint.DownloadBlobResultCallback download = ok => calls += "download " + ok + ";";
            OpenFeint.FollowingResultCallback following = (ok, yes) => calls += "following " + ok + " " + yes + ";";
            var kinds = new[] {
                new { request = (Action<bool>)(withCallback => OpenFeint.GetChallengeDefinition("d", withCallback ? definition : null)),
                      text = "GetChallengeDefinition|d",
                      answer = (Action)(() => OpenFeint.TriggerChallengeDefinitionResultCallback(true)),
                      answered = "definition True;" },
                new { request = (Action<bool>)(withCallback => OpenFeint.DownloadBlobToPlayerPrefs("b", new[] { "k" }, withCallback ? download : null)),
                      text = "DownloadBlobToPlayerPrefs|b|k",
                      answer = (Action)(() => OpenFeint.TriggerDownloadCloudBlobResultCallback(false)),
                      answered = "download False;" },
                new { request = (Action<bool>)(withCallback => OpenFeint.DownloadBlobToFile("b", "f.dat", withCallback ? download : null)),
                      text = "DownloadBlobToFile|b|f.dat",
                      answer = (Action)(() => OpenFeint.TriggerDownloadCloudBlobResultCallback(true)),
                      answered = "download True;" },
                new { request = (Action<bool>)(withCallback => OpenFeint.IsLocalUserFollowingAnyone(withCallback ? following : null)),
                      text = "IsLocalUserFollowingAnyone",
                      answer = (Action)(() => OpenFeint.TriggerFollowingResultCallback(true, true)),
                      answered = "following True True;" },
            };
            OpenFeint.ClearPendingCallbacks();
            foreach (var kind in kinds)
            {
                Check.Equal(None, Sent(() => kind.request(false)), kind.text + " without a callback");
                Check.Equal(kind.text, Sent(() => kind.request(true)), kind.text + " sent");
                Check.Equal(None, Sent(() => kind.request(true)), kind.text + " while one waits");
                calls = "";
                kind.answer();
                kind.answer();
                Check.Equal(kind.answered, calls, kind.text + " answered once");
                Check.Equal(kind.text, Sent(() => kind.request(true)), kind.text + " after the answer");
                OpenFeint.ClearPendingCallbacks();
                calls = "";
                kind.answer();
                Check.Equal("", calls, kind.text + " cleared");
            }

            // The downloads share one waiting caller; a callback that throws does not block its kind.
            OpenFeint.DownloadBlobToFile("b", "f.dat", download);
            Check.Equal(None, Sent(() => OpenFeint.DownloadBlobToPlayerPrefs("b", new[] { "k" }, download)),
                        "one download at a time");
            OpenFeint.ClearPendingCallbacks();
            OpenFeint.DownloadBlobToFile("b", "f.dat", ok => { throw new InvalidOperationException("thrown"); });
            try
            {
                OpenFeint.TriggerDownloadCloudBlobResultCallback(true);
            }
            catch (InvalidOperationException)
            {
            }
            Check.Equal("DownloadBlobToFile|b|f.dat", Sent(() => OpenFeint.DownloadBlobToFile("b", "f.dat", download)),
                        "sent after a callback that threw");
            OpenFeint.ClearPendingCallbacks();
        }

        public static void TestQueriesAndPreferencesRead()
        {
            var answers = new[] {
                new { result = "1", flag = true, number = 1 }, new { result = "2", flag = false, number = 2 },
                new { result = "0", flag = false, number = 0 },
            };
            foreach (var a in answers)
            {
                PlayerPrefs.SetString("OFResult", a.result);
                Check.Equal(a.flag, OpenFeint.IsOnline(), "IsOnline for " + a.result);
                Check.Equal(a.flag, OpenFeint.HasUserApprovedFeint(), "approved for " + a.result);
                Check.Equal(a.number, OpenFeint.ReadResultInt(), "int " + a.result);
            }
            PlayerPrefs.SetString("OFResult", "u-77");
            Check.Equal("u-77", OpenFeint.LocalUserID(), "user id");
            Check.Equal("u-77", OpenFeint.LocalUserName(), "user name");
            PlayerPrefs.SetFloat("OFResult", 2.5f);
            Check.Equal(2.5f, OpenFeint.ReadResultFloat(), "float");
            Check.True(OpenFeint.HasResult(), "has a result");
            PlayerPrefs.DeleteKey("OFResult");
            Check.True(!OpenFeint.HasResult() && OpenFeint.ReadResultString() == "" && !OpenFeint.ReadResultBool(),
                       "no result");

            OpenFeint.SetAllowNotifications(false);
            Check.True(!OpenFeint.GetAllowNotifications() && PlayerPrefs.GetInt("OFAllowNotifications") == 0, "disallowed");
            OpenFeint.SetAllowNotifications(true);
            Check.True(OpenFeint.GetAllowNotifications() && PlayerPrefs.GetInt("OFAllowNotifications") == 1, "allowed");
            PlayerPrefs.SetInt("OFBootedWithUnviewedChallenges", 6);
            Check.Equal(6, OpenFeint.BootedWithUnviewedChallenges(), "unviewed challenges");
        }
    }
}
