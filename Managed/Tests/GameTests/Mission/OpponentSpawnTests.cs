using ZelvoEngine;
using Object = ZelvoEngine.Object;

namespace ZelvoTests
{
    // Where opponents appear, which kind a draw picks and how later waves and minutes strengthen them.
    public static class OpponentSpawnTests
    {
        public static void TestKindBands()
        {
            // Weights 0.2, 0.3, 0.3, 0.2: bands (0, 0.2) kind 3, (0.2, 0.5) kind 0, (0.5, 0.8) kind 1, above 2.
            float[] draws = { 0.1f, 0.45f, 0.6f, 0.9f, 1.0f, 0.0f, 0.2f, 0.5f, 0.8f };
            int[] kinds = { 3, 0, 1, 2, 2, -1, -1, -1, -1 };
            for (int i = 0; i < draws.Length; i++)
                Check.Equal(kinds[i], MissionDirector.KindForDraw(draws[i], 0.2f, 0.3f, 0.3f, 0.2f),
                            "draw " + draws[i]);
        }

        public static void TestSpawnPointsKeepOffThePlayersLine()
        {
            // drawn offset from the player -> offset it ends at
            float[,] cases = { { 10, -40 }, { 0, 50 }, { -10, 40 }, { 30, 30 }, { -30, -30 }, { 29.5f, -20.5f } };
            for (int i = 0; i < cases.GetLength(0); i++)
            {
                const float player = 100;
                float moved = MissionDirector.AwayFromLine(player + cases[i, 0], player);
                Check.Equal(player + cases[i, 1], moved, "drawn at player + " + cases[i, 0]);
            }
        }

        public static void TestSpawnPointsLieAroundThePlayer()
        {
            using (MissionScene scene = new MissionScene())
            {
                scene.director.StartTimedMode();
                scene.director.playerTransform.position = new Vector3(500, 0, -200);
                for (int i = 0; i < 200; i++)
                {
                    Vector3 p = scene.director.PickSpawnPoint();
                    float dx = Mathf.Abs(p.x - 500);
                    float dz = Mathf.Abs(p.z + 200);
                    Check.True(dx >= 20 && dx <= 150 && dz >= 20 && dz <= 150 && p.y == 0, "point " + p);
                }
            }
        }

        static Craft MakeCraft(GameObject owner)
        {
            Craft craft = (Craft)owner.AddComponent(typeof(Craft));
            craft.health = craft.maxHealth = 100;
            craft.maxThrust = 1000;
            craft.gunDamage = 10;
            craft.coolRate = 10;
            craft.killScore = 36;
            return craft;
        }

        public static void TestWaveStrengthening()
        {
            // wave -> health, maxThrust, killScore (36 x (1 + wave / 18))
            object[][] cases = {
                new object[] { 1, 100f, 1000f, 38f },          new object[] { 4, 105f, 1000f, 44f },
                new object[] { 7, 105f, 1025f, 50f },          new object[] { 9, 105f, 1025f, 54f },
                new object[] { 10, 110f, 1025f, 56f },         new object[] { 16, 115f, 1025f, 68f },
                new object[] { 18, 115f, 1000f * 1.025f * 1.025f, 72f },
            };
            GameObject owner = new GameObject("strengthened");
            foreach (object[] c in cases)
            {
                Craft craft = MakeCraft(owner);
                MissionDirector.StrengthenForWave(craft, (int)c[0]);
                string what = "wave " + c[0];
                Check.Equal(c[1], craft.health, what + ": health");
                Check.Equal(c[1], craft.maxHealth, what + ": maxHealth");
                MissionScene.Near((float)c[2], craft.maxThrust, 0.01f, what + ": maxThrust");
                MissionScene.Near((float)c[3], craft.killScore, 0.001f, what + ": killScore");
                Check.Equal(10f, craft.gunDamage, what + ": guns untouched");
                Object.DestroyImmediate(craft);
            }
            Object.DestroyImmediate(owner);
        }

        public static void TestMinuteStrengthening()
        {
            // minute -> health, gunDamage, maxThrust, coolRate, killScore (36 x (1 + 0.08 minute))
            object[][] cases = {
                new object[] { 0, 100f, 10f, 1000f, 10f, 36f },     new object[] { 6, 105f, 10f, 1000f, 10f, 53.28f },
                new object[] { 8, 105f, 11f, 1000f, 10f, 59.04f },   new object[] { 9, 105f, 11f, 1025f, 10f, 61.92f },
                new object[] { 15, 105f, 11f, 1025f, 10.5f, 79.2f }, new object[] { 20, 110f, 11f, 1025f, 10.5f, 93.6f },
            };
            GameObject owner = new GameObject("strengthened");
            foreach (object[] c in cases)
            {
                Craft craft = MakeCraft(owner);
                MissionDirector.StrengthenForMinute(craft, (int)c[0]);
                string what = "minute " + c[0];
                Check.Equal(c[1], craft.health, what + ": health");
                MissionScene.Near((float)c[2], craft.gunDamage, 0.001f, what + ": gunDamage");
                MissionScene.Near((float)c[3], craft.maxThrust, 0.01f, what + ": maxThrust");
                MissionScene.Near((float)c[4], craft.coolRate, 0.001f, what + ": coolRate");
                MissionScene.Near((float)c[5], craft.killScore, 0.001f, what + ": killScore");
                Object.DestroyImmediate(craft);
            }
            Object.DestroyImmediate(owner);
        }

        public static void TestKindWithoutPrefabSpawnsNothing()
        {
            using (MissionScene scene = new MissionScene())
            {
                scene.director.StartTimedMode();
                scene.director.opponentPrefabs = new Transform[] { scene.playerPrefab.transform };
                Check.True(scene.director.SpawnOpponent(1, Vector3.zero) == null, "kind 1 has no prefab");
                Check.Equal(0, scene.director.spawnSerial, "not counted");
            }
        }
    }
}
