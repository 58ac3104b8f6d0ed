using ZelvoEngine;

namespace ZelvoTests
{
    public static class ScreenShowerTests
    {
        static ScreenShower MakeShower(EffectsScene scene)
        {
            ScreenShower shower = scene.camera.gameObject.AddComponent(typeof(ScreenShower)) as ScreenShower;
            shower.streakTexture = new Texture2D(4, 4);
            Frames.Step(1);
            return shower;
        }

        public static void TestStartScattersTheStreaksOverTheScreenSwitchedOff()
        {
            using (EffectsScene scene = new EffectsScene())
            {
                ScreenShower shower = MakeShower(scene);
                Check.Equal(7, shower.streakPositions.Length, "seven streaks");
                Check.True(!shower.active, "off");
                for (int i = 0; i < 7; ++i)
                {
                    Vector3 p = shower.streakPositions[i];
                    Check.True(p.x >= 0f && p.x <= Screen.width && p.y >= 0f && p.y <= Screen.height && p.z == 0f, "on screen: " + p);
                    Check.True(shower.streakSpeeds[i] >= 1400f && shower.streakSpeeds[i] <= 1800f, "speed");
                }
                Vector3 before = shower.streakPositions[0];
                shower.OnPostRender();
                Check.Equal(before, shower.streakPositions[0], "nothing moves while off");
            }
        }

        public static void TestStreaksFallLeftAndReenterAboveTheTop()
        {
            using (EffectsScene scene = new EffectsScene())
            {
                ScreenShower shower = MakeShower(scene);
                float w = Screen.width, h = Screen.height;
                Vector3 fall = new Vector3(0.3f, 0.7f, 0f).normalized;
                // a start position, and whether one step of 1/50 s at 1500 pixels per second replaces it
                var cases = new[] {
                    new { start = new Vector3(w / 2f, h / 2f, 0f), replaced = false },
                    new { start = new Vector3(w / 2f, -10f, 0f), replaced = true },
                    new { start = new Vector3(w / 2f, 0f, 0f), replaced = false },
                    new { start = new Vector3(-25f, h / 2f, 0f), replaced = true },
                    new { start = new Vector3(w + 60f, h / 2f, 0f), replaced = true },
                    new { start = new Vector3(w / 2f, h + 500f, 0f), replaced = false },
                };
                shower.streakPositions = new Vector3[cases.Length];
                shower.streakSpeeds = new float[cases.Length];
                for (int i = 0; i < cases.Length; ++i)
                {
                    shower.streakPositions[i] = cases[i].start;
                    shower.streakSpeeds[i] = 1500f;
                }
                shower.active = true;
                shower.OnPostRender();
                for (int i = 0; i < cases.Length; ++i)
                {
                    Vector3 p = shower.streakPositions[i];
                    string what = "from " + cases[i].start;
                    if (cases[i].replaced)
                    {
                        Check.True(p.x >= 0f && p.x <= w && p.y >= h && p.y <= h + 32f, what + ": above the top edge: " + p);
                        Check.True(shower.streakSpeeds[i] >= 1400f && shower.streakSpeeds[i] <= 1800f, what + ": new speed");
                    }
                    else
                    {
                        Vector3 expected = cases[i].start - fall * (0.02f * 1500f);
                        Check.True(Vector3.Distance(expected, p) < 1e-3f, what + ": fell to " + p);
                        Check.Equal(1500f, shower.streakSpeeds[i], what + ": speed kept");
                    }
                }
            }
        }
    }
}
