using ZelvoEngine;

namespace ZelvoTests
{
    public static class OpenFeintCallbackTests
    {
        // Kinds outside each callback's range raise nothing; the spare event is never raised.
        public static void TestCallbacksRaiseTheirEvents()
        {
            OpenFeintListener.Listen();
            for (int kind = -1; kind <= 5; kind++)
                OpenFeint.TriggerGeneralEvent(kind);
            Check.Equal("restarted;general1;completed closed;send closed;sent;", OpenFeintListener.Take(), "general");
            for (int kind = -1; kind <= 4; kind++)
                OpenFeint.TriggerDeferredResultEvent(kind, kind % 2 == 0);
            Check.Equal("highscore True;achievement False;challenge result True;blob upload False;",
                        OpenFeintListener.Take(), "deferred");
            for (int kind = -1; kind <= 2; kind++)
                OpenFeint.TriggerUserLogInEvent(kind, "u" + kind);
            Check.Equal("logged in u0;logged out u1;", OpenFeintListener.Take(), "log-in");
            OpenFeint.TriggerNotificationEvent("Hi", 2, 7);
            OpenFeint.TriggerStartedChallengeEvent("Race", 6000000001L, "Beat me", true);
            Check.Equal("notification Hi 2 7;started Race 6000000001 Beat me True;", OpenFeintListener.Take(),
                        "notification and challenge");
            OpenFeint.TriggerFollowingResultCallback(true, true);
            OpenFeint.TriggerChallengeDefinitionResultCallback(true);
            OpenFeint.TriggerDownloadCloudBlobResultCallback(true);
            Check.Equal("", OpenFeintListener.Take(), "answers nobody waits for");
            OpenFeintListener.Stop();
            OpenFeint.TriggerGeneralEvent(0);
            Check.Equal("", OpenFeintListener.Take(), "removed handlers hear nothing");
        }

        // The definition's id arrives whole as text; an integer stored there reads too; a failed request reads
        // what an earlier success left.
        public static void TestDefinitionAnswerReadsItsKeys()
        {
            OpenFeint.ClearPendingCallbacks();
            PlayerPrefs.SetString("OFChallengeDefinition_title", "Sprint");
            PlayerPrefs.SetString("OFChallengeDefinition_iconUrl", "http://i/2");
            PlayerPrefs.SetInt("OFChallengeDefinition_multiAttempt", 1);
            var cases = new[] {
                new { store = "text", id = "4294967301", success = true, read = 4294967301L },
                new { store = "text", id = "-9000000000", success = false, read = -9000000000L },
                new { store = "int", id = "-5", success = true, read = -5L },
            };
            foreach (var c in cases)
            {
                if (c.store == "int")
                    PlayerPrefs.SetInt("OFChallengeDefinition_challengeId", int.Parse(c.id));
                else
                    PlayerPrefs.SetString("OFChallengeDefinition_challengeId", c.id);
                OpenFeintListener.RequestDefinition("def");
                OpenFeint.TriggerChallengeDefinitionResultCallback(c.success);
                Check.Equal("definition " + c.success + " Sprint " + c.read + " http://i/2 True;", OpenFeintListener.Take(),
                            "id " + c.id);
            }
            PlayerPrefs.SetInt("OFChallengeDefinition_multiAttempt", 2);
            OpenFeintListener.RequestDefinition("def");
            OpenFeint.TriggerChallengeDefinitionResultCallback(true);
            Check.Equal("definition True Sprint -5 http://i/2 False;", OpenFeintListener.Take(), "multi-attempt only at 1");
        }
    }
}
