using ZelvoEngine;
using static Literals;

namespace ZelvoTests
{
    // Flak that keeps the player busy while the opponents stay away, and the reach of its bursts.
    public static class FlakAndBurstTests
    {
        public static void TestImpactReach()
        {
            // distance from the burst, impact -> damages
            object[][] cases = {
                new object[] { 29.9f, 50f, true }, new object[] { 30f, 50f, false },
                new object[] { 0f, 0f, false },    new object[] { 10f, 0.5f, true },
            };
            foreach (object[] c in cases)
                Check.Equal(c[2], MissionDirector.InImpactReach(Vector3.zero, new Vector3(0, (float)c[0], 0), (float)c[1]),
                            "distance " + c[0] + " impact " + c[1]);
        }

        public static void TestFlakFollowsTheMeanOpponentDistance()
        {
            // mean distance -> firing, spread (starting from 123)
            object[][] cases = {
                new object[] { 89.9f, false, 123f }, new object[] { 90f, true, 300f },
                new object[] { 200f, true, 190f },   new object[] { 1000f, true, 30f },
            };
            foreach (object[] c in cases)
                using (MissionScene scene = new MissionScene())
                {
                    scene.flak.spread = 123;
                    scene.flak.firing = !(bool)c[1];
                    scene.director.meanOpponentDistance = (float)c[0];
                    scene.flak.Step(0);
                    Check.Equal(c[1], scene.flak.firing, "mean " + c[0] + ": firing");
                    Check.Equal(c[2], scene.flak.spread, "mean " + c[0] + ": spread");
                }
        }

        public static void TestShellsComeOnTheirIntervalAroundThePlayer()
        {
            using (MissionScene scene = new MissionScene())
            {
                FlakSpawner flak = scene.flak;
                flak.intervalTicks = 120;
                flak.extraDelay = 1.5f;
                flak.burstHeight = 50;
                flak.firing = true;
                scene.director.meanOpponentDistance = 90;
                flak.Step(3.5f);
                Check.Equal(3.5f, flak.shellTimer, "no player yet: no shell");
                flak.Step(0.1f);
                Check.True(flak.shellTimer > 3.5f, "still counting without a player");

                scene.director.StartTimedMode();
                Vector3 player = new Vector3(1000, 0, 1000);
                scene.director.playerTransform.position = player;
                flak.extraDelay = 1.5f;
                flak.shellTimer = 3.5f;
                flak.Step(0);
                Check.Equal(0, GameObject.FindGameObjectsWithTag(TagImpactBurst).Length, "3.5 s is not yet past");
                flak.Step(0.01f);
                GameObject[] shells = GameObject.FindGameObjectsWithTag(TagImpactBurst);
                Check.Equal(1, shells.Length, "a shell once past 3.5 s");
                Check.Equal(0f, flak.shellTimer, "timer restarts");
                Check.True(flak.extraDelay >= 0 && flak.extraDelay <= 2, "new random delay");
                Check.True(scene.director.burstsDirty && scene.director.bursts.Length == 1, "the director collects it");
                BurstEffect shell = (BurstEffect)shells[0].GetComponent(typeof(BurstEffect));
                Check.Equal(50f, shell.impact, "impact");
                Check.Equal(32f, shell.scale, "scale");
                Check.True(shell.keepAlive && shell.sharedSoundVariant && shell.maxLife == 4, "configured");

                for (int i = 0; i < 100; i++)
                    flak.FireShell();
                foreach (GameObject s in GameObject.FindGameObjectsWithTag(TagImpactBurst))
                {
                    Vector3 d = s.transform.position - player;
                    Check.True(Mathf.Abs(d.x) <= 300 && Mathf.Abs(d.z) <= 300 && d.y >= 50 && d.y <= 150,
                               "shell at " + d);
                }
            }
        }

        public static void TestImpactsApplyOncePerRefresh()
        {
            using (MissionScene scene = new MissionScene())
            {
                MissionDirector director = scene.director;
                director.RefreshBursts();
                director.RefreshBursts();
                Check.True(director.burstsDirty && director.bursts.Length == 0, "two refreshes, one flag");
                director.ApplyBurstImpacts();
                Check.True(!director.burstsDirty, "an empty list only clears the flag");
            }
        }

        public static void TestHitSparkShowsTwoSmallFrames()
        {
            using (MissionScene scene = new MissionScene())
            {
                scene.director.SpawnHitSpark(new Vector3(1, 2, 3));
                BurstEffect spark = null;
                foreach (Object found in Object.FindObjectsOfType(typeof(BurstEffect)))
                    if (((BurstEffect)found).gameObject != scene.burstPrefab)
                        spark = (BurstEffect)found;
                Check.True(spark != null, "a copy of the burst prefab");
                Check.Equal(new Vector3(1, 2, 3), spark.transform.position, "placed");
                Check.True(spark.presetByCaller && !spark.grow && !spark.fadeWhenDone && !spark.playSharedSound,
                           "flags");
                Check.Equal(768, spark.firstFrame, "first frame");
                Check.Equal(16, spark.variantCount, "variants");
                Check.Equal(2, spark.framesLeft, "two frames");
                Check.Equal(10f, spark.scale, "scale");
            }
        }
    }
}
