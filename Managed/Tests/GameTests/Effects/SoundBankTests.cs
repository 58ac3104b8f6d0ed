using ZelvoEngine;

namespace ZelvoTests
{
    public static class SoundBankTests
    {
        static int Listeners(GameObject go)
        {
            return go.GetComponents(typeof(AudioListener)).Length;
        }

        static bool ListenerOn(GameObject go)
        {
            AudioListener listener = go.GetComponent(typeof(AudioListener)) as AudioListener;
            return listener != null && listener.enabled;
        }

        public static void TestStartListensOnTheGameControllerAndFindsTheEnvironment()
        {
            using (EffectsScene scene = new EffectsScene())
            {
                Frames.Step(1);
                Check.True(scene.bank.listenerObject == scene.bank.gameObject, "listener object");
                Check.Equal(1, Listeners(scene.bank.gameObject), "one listener");
                Check.True(scene.bank.environment == scene.environment, "environment");
                Check.Equal(float.PositiveInfinity, scene.bank.closestDistance, "no reporter yet");
            }
        }

        // A new session moves the listener: the previous object's listener is switched off, an object that had
        // one before gets it back on, and no object ever carries a second one.
        public static void TestListenerMovesWithoutPilingUpListeners()
        {
            using (EffectsScene scene = new EffectsScene())
            {
                Frames.Step(1);
                GameObject first = scene.Make("first craft");
                GameObject second = scene.Make("second craft");
                SoundBank bank = scene.bank;
                bank.SetListenerObject(first);
                bank.SetListenerObject(first);
                Check.Equal(1, Listeners(first), "the same object twice adds one listener");
                Check.True(!ListenerOn(bank.gameObject), "the game controller's listener is off");
                bank.SetListenerObject(second);
                bank.SetListenerObject(first);
                bank.SetListenerObject(second);
                bank.SetListenerObject(first);
                Check.Equal(1, Listeners(first), "first: still one listener");
                Check.Equal(1, Listeners(second), "second: still one listener");
                Check.True(ListenerOn(first) && !ListenerOn(second), "only the latest object hears");
                Check.True(bank.listenerObject == first, "listener object");
            }
        }

        public static void TestNewListenerObjectOpensItsDirector()
        {
            using (EffectsScene scene = new EffectsScene())
            {
                AudioDirector director = scene.MakeDirector("craft", 1);
                Frames.Step(1);
                Check.True(!director.effectsEnabled, "closed at start");
                scene.bank.SetListenerObject(director.gameObject);
                Check.True(director.effectsEnabled, "opened by the move");
            }
        }

        public static void TestPickRandomAndSpecialCues()
        {
            using (EffectsScene scene = new EffectsScene())
            {
                SoundBank bank = scene.bank;
                AudioClip only = Loopback.MakeToneClip(440f, 0.1f);
                for (int i = 0; i < 5; ++i)
                    Check.True(bank.PickRandom(new[] { only }) == only, "a one-clip set gives its clip");
                Check.True(bank.PickRandom(new AudioClip[0]) == null, "an empty set gives null");
                AudioClip a = Loopback.MakeToneClip(440f, 0.1f);
                AudioClip b = Loopback.MakeToneClip(550f, 0.1f);
                bool sawA = false, sawB = false;
                for (int i = 0; i < 64; ++i)
                {
                    AudioClip picked = bank.PickRandom(new[] { a, b });
                    sawA |= picked == a;
                    sawB |= picked == b;
                }
                Check.True(sawA && sawB, "both clips of a set come up");

                bank.lockOnCue = Loopback.MakeToneClip(300f, 0.1f);
                bank.shieldCue = Loopback.MakeToneClip(310f, 0.1f);
                bank.ramShieldCue = Loopback.MakeToneClip(320f, 0.1f);
                Check.True(bank.SpecialCue(0) == bank.lockOnCue, "0 lock-on");
                Check.True(bank.SpecialCue(1) == bank.shieldCue, "1 shield");
                Check.True(bank.SpecialCue(2) == bank.ramShieldCue, "2 ram shield");
                Check.True(bank.SpecialCue(3) == null, "3 none");
                Check.True(bank.SpecialCue(-1) == null, "-1 none");
            }
        }

        public static void TestMissionMusicFollowsTheTheme()
        {
            using (EffectsScene scene = new EffectsScene())
            {
                Frames.Step(1);
                scene.bank.missionMusic = Loopback.MakeToneClip(300f, 0.1f);
                scene.bank.alternateMissionMusic = Loopback.MakeToneClip(400f, 0.1f);
                scene.environment.alternateTheme = false;
                Check.True(scene.bank.CurrentMissionMusic() == scene.bank.missionMusic, "normal");
                scene.environment.alternateTheme = true;
                Check.True(scene.bank.CurrentMissionMusic() == scene.bank.alternateMissionMusic, "alternate");
            }
        }

        public static void TestNearestReporterLatch()
        {
            using (EffectsScene scene = new EffectsScene())
            {
                Frames.Step(1);
                SoundBank bank = scene.bank;
                GameObject far = scene.Make("far");
                GameObject near = scene.Make("near");
                Vector3 listener = bank.listenerObject.transform.position;
                bank.ReportDistance(far, listener);
                Check.True(bank.closestReporter == null, "a report at the listener's own position is ignored");
                bank.ReportDistance(far, listener + new Vector3(50f, 0f, 0f));
                bank.ReportDistance(near, listener + new Vector3(0f, 0f, 10f));
                bank.ReportDistance(far, listener + new Vector3(20f, 0f, 0f));
                Check.True(bank.closestReporter == near, "the nearest wins");
                Check.Equal(10f, bank.closestDistance, "its distance");
                Frames.Step(1);
                Check.True(bank.closestLatched == near, "latched");
                Check.Equal(float.PositiveInfinity, bank.closestDistance, "a new latch forgets the distance");
                bank.ReportDistance(far, listener + new Vector3(30f, 0f, 0f));
                Frames.Step(1);
                Check.True(bank.closestLatched == far, "the next nearest is latched");
                bank.ReportDistance(far, listener + new Vector3(30f, 0f, 0f));
                bank.ReportDistance(near, listener + new Vector3(40f, 0f, 0f));
                Frames.Step(1);
                Check.True(bank.closestReporter == far && bank.closestLatched == far, "a farther report loses");
                Check.Equal(30f, bank.closestDistance, "while the latch holds the distance only falls");
            }
        }
    }
}
