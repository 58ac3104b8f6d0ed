using System;
using System.Collections;
using ZelvoEngine;
using static Literals;

namespace ZelvoTests
{
    // The director's sessions, its menu pause, the waves and the kill accounting, on a miniature mission level.
    public static class MissionDirectorTests
    {
        public static void TestFirstSessionStartsWithoutACraftList()
        {
            using (MissionScene scene = new MissionScene())
            {
                Check.True(scene.director.crafts == null, "no craft list before the first session");
                scene.profile.stage = 4;
                scene.director.StartWaveMode();
                Check.True(scene.director.running && scene.director.wavesActive, "the wave session runs");
                Check.Equal(2, scene.director.mode, "mode");
                Check.Equal(4, scene.director.startWave, "starts at the profile's stage");
                Check.Equal(3, scene.director.wave, "one below, the first step announces it");
                Check.Equal(ObjectNamePlayer, scene.director.playerTransform.name, "the player's craft");
                Check.True(scene.chaseCamera.following && scene.chaseCamera.target == scene.director.playerTransform,
                           "the camera follows the new craft");
                Check.True(scene.flak.player == scene.director.playerTransform, "the flak aims at it");
            }
        }

        public static void TestNewSessionInTheFrameOfTheOldOneFollowsTheNewCraft()
        {
            using (MissionScene scene = new MissionScene())
            {
                scene.director.StartTimedMode();
                scene.director.playerCraft.gameObject.tag = TagCraft;
                scene.director.crafts = GameObject.FindGameObjectsWithTag(TagCraft);
                Transform old = scene.director.playerTransform;
                // The old craft is destroyed at the end of the frame; until then it still carries its name.
                scene.director.StartWaveMode();
                Check.True(scene.director.playerTransform != old, "a new craft");
                Check.True(scene.chaseCamera.target == scene.director.playerTransform, "the camera follows it");
                Check.Equal(0, scene.director.crafts.Length, "the old craft is not counted in the new session");
            }
        }

        public static void TestFailMissionWithoutMenuPivotEndsTheSession()
        {
            using (MissionScene scene = new MissionScene().WithMenu())
            {
                scene.profile.stage = 1;
                scene.profile.progressTotal = 0;
                scene.director.StartWaveMode();
                scene.director.CloseMenu();
                // Lost during the first wave, started at wave 1: the stage stays 1 and the total becomes 1.
                scene.director.wave = 1;
                scene.director.FailMission();
                Check.True(GameObject.Find(ObjectNameMenuPivot) == null, "the level has no pivot");
                Check.Equal(0, scene.director.mode, "no session");
                Check.Equal(2, scene.director.lastMode, "kept for a restart");
                Check.True(!scene.director.running, "stopped");
                Check.True(scene.director.menuShown, "the menu came up");
                Check.Equal(1, scene.profile.stage, "stage");
                Check.Equal(1, scene.profile.progressTotal, "progress total never below 1");
                Check.Equal(1, scene.profile.sessionsEnded, "sessions ended");
                Check.True(!scene.chaseCamera.following, "the camera parks");
            }
        }

        public static void TestRestartRepeatsTheLastMode()
        {
            int[,] cases = { { 0, 1 }, { 1, 1 }, { 2, 2 } };
            for (int i = 0; i < cases.GetLength(0); i++)
                using (MissionScene scene = new MissionScene())
                {
                    scene.director.lastMode = cases[i, 0];
                    scene.director.RestartSession();
                    Check.Equal(cases[i, 1], scene.director.mode, "restart after mode " + cases[i, 0]);
                }
        }

        public static void TestMenuPausesOnlyWhatItShould()
        {
            using (MissionScene scene = new MissionScene().WithMenu())
            {
                MissionDirector director = scene.director;
                Check.True(director.menuShown && scene.chaseCamera.orbiting, "Start shows the menu, the camera orbits");
                director.CloseMenu();
                Check.True(director.menuShown, "the front menu cannot be closed into an empty scene");

                director.StartTimedMode();
                director.CloseMenu();
                scene.FinishSlides();
                Check.True(!director.menuShown && !scene.chaseCamera.orbiting, "resumed");
                Check.True(director.running && director.playerCraft, "the session runs on");
                Check.True(director.hudObject.gameObject.active, "HUD back");
                Check.True(director.input.enabled, "input back");

                scene.menu.busy = true;
                director.OpenMenu();
                Check.True(!director.menuShown, "no menu while the menu is busy");
                scene.menu.busy = false;
                director.OpenMenu();
                scene.FinishSlides();
                Check.True(director.menuShown && scene.chaseCamera.orbiting && !director.input.enabled, "paused");
                Check.True(director.running, "the session waits under the menu");
                director.OpenMenu();
                Check.True(director.menuShown, "a second open changes nothing");
            }
        }

        public static void TestPauseKeepsWhatTheSessionCounted()
        {
            using (MissionScene scene = new MissionScene().WithMenu())
            {
                MissionDirector director = scene.director;
                scene.profile.slotUsed = 1;
                director.StartWaveMode();
                director.CloseMenu();
                scene.FinishSlides();
                // Shots and play time counted in memory since the session's start.
                int shots = scene.profile.totalA + 6;
                float played = scene.profile.playSeconds + 12;
                scene.profile.totalA = shots;
                scene.profile.playSeconds = played;
                director.OpenMenu();
                scene.FinishSlides();
                Check.True(director.menuShown, "paused");
                Check.Equal(shots, scene.profile.totalA, "shots survive the slot panel's reload");
                Check.True(scene.profile.playSeconds >= played, "play time survives it");
            }
        }

        public static void TestMenuShowWaitsForTheSlide()
        {
            using (MissionScene scene = new MissionScene())
            {
                scene.director.StartTimedMode();
                scene.menu.busy = true;
                IEnumerator show = scene.director.ShowMenuRoutine();
                Check.True(show.MoveNext(), "waits while the menu slides");
                Check.True(scene.chaseCamera.orbiting && !scene.director.menuShown, "orbiting, not yet shown");
                scene.menu.busy = false;
                Check.True(!show.MoveNext(), "ends with the slide");
                Check.True(scene.director.menuShown, "shown");
            }
        }

        public static void TestFrameCountersAndKillWindow()
        {
            using (MissionScene scene = new MissionScene())
            {
                MissionDirector director = scene.director;
                director.StartTimedMode();
                director.timedActive = false;
                director.spawnDelay = 1;
                director.quickKills = 2;
                director.Step(0.5f);
                Check.Equal(0.5f, director.spawnDelay, "counts down");
                director.Step(59.5f);
                Check.Equal(0.0f, director.spawnDelay, "stops at exactly 0");
                Check.Equal(2, director.quickKills, "a window of exactly 60 s is kept");
                director.Step(0.01f);
                Check.Equal(0, director.quickKills, "cleared once the window exceeds 60 s");
                MissionScene.Near(60.01f, director.elapsed, 0.001f, "elapsed");
            }
        }

        public static void TestWaveAnnouncement()
        {
            // wave asked, health left of 100, expected wave, kills, cap, last achievement
            object[][] cases = {
                new object[] { 2, 50f, 2, 3, 2, 0L },      new object[] { 3, 50f, 3, 4, 3, 475454L },
                new object[] { 6, 50f, 6, 5, 3, 475474L }, new object[] { 9, 50f, 9, 1, 4, 475464L },
                new object[] { 9, 100f, 9, 1, 4, 475524L }, new object[] { 19, 50f, 18, 7, 5, 475464L },
            };
            foreach (object[] c in cases)
                using (MissionScene scene = new MissionScene())
                {
                    MissionDirector director = scene.director;
                    director.waveTable = new string[18];
                    for (int i = 0; i < 18; i++)
                        director.waveTable[i] = "1,10,20,30,40";
                    director.waveTable[1] = "3,10,20,30,40";
                    director.waveTable[2] = "4,10,20,30,40";
                    director.waveTable[5] = "5,10,20,30,40";
                    director.waveTable[17] = "7,5,15,30,50";
                    director.waveCapTable = new int[] { 0, 1, 2, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4, 4, 5 };
                    scene.profile.stage = 1;
                    director.StartWaveMode();
                    director.playerCraft.maxHealth = 100;
                    director.playerCraft.health = (float)c[1];
                    MissionScene.TakeAchievement();
                    IEnumerator routine = director.WaveRoutine((int)c[0]);
                    Check.True(routine.MoveNext(), "waits with the banner up");
                    Check.True(routine.Current is WaitForSeconds, "three seconds of game time");
                    string what = "wave " + c[0] + " health " + c[1];
                    Check.Equal(c[2], director.wave, what + ": wave");
                    Check.Equal(c[3], director.killsLeft, what + ": kills");
                    Check.Equal(c[4], director.maxAlive, what + ": cap");
                    Check.Equal(c[5], MissionScene.TakeAchievement(), what + ": last achievement");
                    Check.Equal(director.wave, scene.profile.stage, what + ": stage stored");
                    Check.Equal(100f, director.playerCraft.health, what + ": a later wave refills the craft");
                    Check.Equal(8f, director.spawnDelay, what + ": a pause before it");
                    if ((int)c[0] == 19)
                    {
                        Check.Equal(0.05f, director.waveWeight0, "weights in percent");
                        Check.Equal(0.5f, director.waveWeight3, "the fourth weight");
                    }
                    Check.True(!routine.MoveNext(), "ends after the banner goes");
                }
        }

        public static void TestFirstWaveOfSessionKeepsCraftAsItIs()
        {
            using (MissionScene scene = new MissionScene())
            {
                scene.profile.stage = 1;
                scene.director.StartWaveMode();
                scene.director.playerCraft.health = 40;
                scene.director.spawnDelay = 0;
                // The player and one opponent fill the cap of 1: the step only announces.
                scene.director.crafts = new GameObject[2];
                scene.director.UpdateWaves();
                Check.Equal(1, scene.director.wave, "announced");
                Check.Equal(40f, scene.director.playerCraft.health, "no refill");
                Check.Equal(0f, scene.director.spawnDelay, "no pause before the first wave");
            }
        }

        public static void TestWaveStepSpawnsUpToTheCap()
        {
            // opponents alive, cap, kills left -> spawn attempts (each adds 2 to 4 s of delay)
            int[,] cases = { { 2, 3, 5, 1 }, { 0, 2, 5, 2 }, { 3, 3, 5, 0 }, { 0, 3, 0, 0 } };
            for (int i = 0; i < cases.GetLength(0); i++)
                using (MissionScene scene = new MissionScene())
                {
                    MissionDirector director = scene.director;
                    director.StartWaveMode();
                    director.killsLeft = cases[i, 2];
                    director.maxAlive = cases[i, 1];
                    director.crafts = new GameObject[cases[i, 0] + 1];
                    // The level has no opponent prefab: every attempt yields no craft and only adds its delay.
                    director.opponentPrefabs = new Transform[0];
                    if (cases[i, 2] == 0)
                    {
                        director.waveTable = new string[] { "0,25,25,25,25", "0,25,25,25,25" };
                        director.waveCapTable = new int[] { 0, 1, 1 };
                        director.maxWave = 2;
                        director.wave = 1;
                    }
                    director.spawnDelay = 0;
                    director.UpdateWaves();
                    float delay = director.spawnDelay;
                    string what = "alive " + cases[i, 0] + " cap " + cases[i, 1] + " kills " + cases[i, 2];
                    if (cases[i, 2] == 0)
                    {
                        // A wave of 0 kills spawns nothing; the next frame announces the next wave.
                        Check.Equal(2, director.wave, what + ": wave announced");
                        Check.Equal(8f, delay, what + ": only the announcement's pause");
                        director.spawnDelay = 0;
                        director.UpdateWaves();
                        Check.Equal(2, director.wave, what + ": past the last wave the last wave repeats");
                        continue;
                    }
                    int attempts = cases[i, 3];
                    Check.True(delay >= 2 * attempts && delay <= 4 * attempts, what + ": delay " + delay);
                }
        }

        public static void TestTimedScheduleReadsRowsInItsOrder()
        {
            using (MissionScene scene = new MissionScene())
            {
                MissionDirector director = scene.director;
                director.timedTable = new string[] { "10,20,30,40", "40,30,20,10" };
                director.timedCapTable = new int[] { 1, 2 };
                director.StartTimedMode();
                director.spawnDelay = 5;
                director.elapsed = 30;
                director.UpdateTimed();
                Check.Equal(0, director.timedRow, "minute 0");
                Check.Equal(0.2f, director.timedWeight0, "the second number is weight 0");
                Check.Equal(0.1f, director.timedWeight1, "the first number is weight 1");
                Check.Equal(0.3f, director.timedWeight2, "weight 2");
                Check.Equal(0.4f, director.timedWeight3, "weight 3");
                Check.Equal(30f, scene.profile.bestResult, "best time raised");
                director.elapsed = 600;
                director.UpdateTimed();
                Check.Equal(1, director.timedRow, "past the table the last row stays");
                Check.Equal(0.3f, director.timedWeight0, "its weights");

                director.spawnDelay = 0;
                director.crafts = new GameObject[1];
                director.opponentPrefabs = new Transform[0];
                director.UpdateTimed();
                Check.True(director.spawnDelay >= 4 && director.spawnDelay <= 8, "two attempts up to the last cap");
            }
        }

        public static void TestMalformedRowRaises()
        {
            foreach (string row in new string[] { "10,20,30", "10,x,30,40" })
                using (MissionScene scene = new MissionScene())
                {
                    scene.director.timedTable = new string[] { row };
                    scene.director.StartTimedMode();
                    bool raised = false;
                    try
                    {
                        scene.director.UpdateTimed();
                    }
                    catch (Exception)
                    {
                        raised = true;
                    }
                    Check.True(raised, "row \"" + row + "\" raises");
                }
        }

        public static void TestKillAccounting()
        {
            using (MissionScene scene = new MissionScene())
            {
                MissionDirector director = scene.director;
                director.StartWaveMode();
                director.killsLeft = 5;
                scene.profile.totalD = 2;
                long[] expected = { 0, 0, 475444, 0 };
                for (int kill = 0; kill < expected.Length; kill++)
                {
                    Craft opponent = scene.AddCraft("Opponent" + kill, Vector3.zero);
                    Transform marker = new GameObject("Marker").transform;
                    opponent.indicatorArrow = marker;
                    director.OnTargetDestroyed(opponent.gameObject, 2);
                    Check.Equal(TagDestroyed, opponent.gameObject.tag, "marked as dying");
                    Check.Equal(expected[kill], MissionScene.TakeAchievement(), "kill " + (kill + 1));
                    ZelvoEngine.Object.DestroyImmediate(marker.gameObject);
                }
                Check.Equal(1, director.killsLeft, "four kills counted");
                Check.Equal(4, director.quickKills, "in the window");

                // The first kill: a craft that died counted itself in the total already; one reported without
                // dying finds it still at 0.
                foreach (int total in new int[] { 1, 0 })
                {
                    scene.profile.totalD = total;
                    director.OnTargetDestroyed(scene.AddCraft("Opponent", Vector3.zero).gameObject, 0);
                    Check.Equal(475434L, MissionScene.TakeAchievement(), "a first kill, total " + total);
                }

                int before = director.killsLeft;
                director.playerCraft.gameObject.tag = TagCraft;
                director.OnTargetDestroyed(director.playerCraft.gameObject, 0);
                Check.Equal(before, director.killsLeft, "the player's craft is no kill");
                Check.Equal(TagCraft, director.playerCraft.gameObject.tag, "and keeps its tag");
                Check.Equal(1, director.crafts.Length, "the list is refreshed");
                Check.Equal(director.playerCraft.gameObject, director.crafts[0], "the player's craft alone");
            }
        }

        public static void TestThirdShatteredCraftUnlocksOnce()
        {
            using (MissionScene scene = new MissionScene())
            {
                long[] expected = { 0, 0, 475494, 0 };
                for (int i = 0; i < expected.Length; i++)
                {
                    scene.director.CountShatteredCraft(null);
                    Check.Equal(expected[i], MissionScene.TakeAchievement(), "shattered " + (i + 1));
                }
            }
        }

        public static void TestScoreAddsUpAndSaturates()
        {
            using (MissionScene scene = new MissionScene())
            {
                scene.director.StartWaveMode();
                // No level is gained on the way.
                scene.profile.nextLevelExperience = 1000000;
                scene.director.AddScore(25);
                scene.director.AddScore(40);
                Check.Equal(65, scene.director.score, "points add up");
                Check.Equal((float)scene.profile.experience, scene.director.hud.experienceTarget, "the HUD follows");
                // A score at the top stays there, and the kills after it still add their experience.
                scene.director.AddScore(int.MaxValue);
                Check.Equal(int.MaxValue, scene.director.score, "the largest score");
                int experience = scene.profile.experience;
                scene.director.AddScore(11);
                Check.Equal(int.MaxValue, scene.director.score, "and stays there");
                Check.True(experience <= 999999 && experience >= 0, "experience within the rows: " + experience);
                scene.director.AddScore(int.MinValue);
                Check.Equal(-1, scene.director.score, "points taken away");
                scene.director.AddScore(int.MinValue);
                Check.Equal(int.MinValue, scene.director.score, "the smallest score");
            }
        }

        public static void TestMeanOpponentDistanceCountsLiveOpponents()
        {
            using (MissionScene scene = new MissionScene())
            {
                MissionDirector director = scene.director;
                director.StartTimedMode();
                director.timedActive = false;
                Craft dead = scene.AddCraft("Dead", new Vector3(1000, 0, 0));
                dead.health = 0;
                director.crafts = new GameObject[] {
                    director.playerCraft.gameObject, scene.AddCraft("Near", new Vector3(30, 0, 40)).gameObject,
                    dead.gameObject, scene.AddCraft("Far", new Vector3(0, 0, 150)).gameObject,
                };
                director.Step(0);
                Check.Equal(100f, director.meanOpponentDistance, "(50 + 150) / 2");
                director.crafts = new GameObject[] { director.playerCraft.gameObject };
                director.Step(0);
                Check.Equal(100f, director.meanOpponentDistance, "kept without opponents");
            }
        }
    }
}
