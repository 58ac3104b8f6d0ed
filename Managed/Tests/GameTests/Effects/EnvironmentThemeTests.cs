using ZelvoEngine;

namespace ZelvoTests
{
    public static class EnvironmentThemeTests
    {
        public static void TestGroundFollowsTheNearestGridPoint()
        {
            // followed x and z in cells of 10 -> the ground's x and z afterwards; the ground starts at (123, 7, 0)
            // and moves only when the cell changes.
            var steps = new[] {
                new { x = 4f, z = 0f, groundX = 123f, groundZ = 0f },
                new { x = -6f, z = 0f, groundX = -10f, groundZ = 0f },
                new { x = -5f, z = 14f, groundX = 0f, groundZ = 10f },
                new { x = 5f, z = 14f, groundX = 0f, groundZ = 10f },
                new { x = 15f, z = 25f, groundX = 20f, groundZ = 20f },
                new { x = 25f, z = 35f, groundX = 20f, groundZ = 40f },
                new { x = 21f, z = 44f, groundX = 20f, groundZ = 40f },
            };
            using (EffectsScene scene = new EffectsScene())
            {
                EnvironmentTheme theme = scene.environment;
                GameObject followed = scene.Make("followed");
                theme.followTarget = followed.transform;
                theme.groundHeight = -3f;
                theme.transform.position = new Vector3(123f, 7f, 0f);
                foreach (var s in steps)
                {
                    followed.transform.position = new Vector3(s.x, 50f, s.z);
                    Frames.Step(1);
                    string what = "followed at " + s.x + ", " + s.z;
                    Vector3 ground = theme.transform.position;
                    Check.Equal(s.groundX, ground.x, what + ": ground x");
                    Check.Equal(s.groundZ, ground.z, what + ": ground z");
                    if (s.groundX != 123f)
                        Check.Equal(-3f, ground.y, what + ": ground height");
                }
            }
        }

        public static void TestThemesSetTexturesBackgroundShowerAndStopTheStreaks()
        {
            using (EffectsScene scene = new EffectsScene())
            {
                EnvironmentTheme theme = scene.environment;
                Texture[] t = new Texture[12];
                for (int i = 0; i < t.Length; ++i)
                    t[i] = new Texture2D(4, 4);
                theme.sceneryTexture1 = t[0];
                theme.sceneryTexture2 = t[1];
                theme.sceneryTexture3 = t[2];
                theme.alternateSceneryTexture1 = t[3];
                theme.alternateSceneryTexture2 = t[4];
                theme.alternateSceneryTexture3 = t[5];
                theme.variantTextures = new[] { t[6], t[7], t[8] };
                theme.alternateVariantTextures = new[] { t[9], t[10], t[11] };
                Material[] m = new Material[5];
                for (int i = 0; i < m.Length; ++i)
                    m[i] = new Material(EffectsScene.TintedShader);
                theme.sceneryMaterial1 = m[0];
                theme.sceneryMaterial2 = m[1];
                theme.sceneryMaterial3 = m[2];
                theme.sceneryMaterial4 = m[3];
                theme.variantMaterial = m[4];
                theme.viewCamera = scene.camera;
                theme.normalBackground = new Color(0.1f, 0.2f, 0.3f, 1f);
                theme.alternateBackground = new Color(0.6f, 0.5f, 0.4f, 1f);
                theme.shower = scene.camera.gameObject.AddComponent(typeof(ScreenShower)) as ScreenShower;
                GameObject field = scene.Make("streaks");
                theme.streakField = field.AddComponent(typeof(StreakField)) as StreakField;
                theme.streakField.anchor = scene.camera.transform;
                theme.streakField.streakPrefab = scene.Make("streak");
                theme.streakField.streakCount = 4;
                Frames.Step(1);
                Check.Equal(4, field.transform.childCount, "streaks made");

                // index, alternate -> textures of materials 1, 2, 3, 4 and the variant material
                var cases = new[] {
                    new { index = 2, alternate = true, expected = new[] { 3, 4, 5, 5, 11 } },
                    new { index = 0, alternate = false, expected = new[] { 0, 1, 2, 2, 6 } },
                    new { index = 1, alternate = true, expected = new[] { 3, 4, 5, 5, 10 } },
                    new { index = 1, alternate = false, expected = new[] { 0, 1, 2, 2, 7 } },
                };
                foreach (var c in cases)
                {
                    theme.streakField.enabled = true;
                    theme.ApplyTheme(c.index, c.alternate);
                    string what = "theme " + c.index + (c.alternate ? " alternate" : " normal");
                    for (int i = 0; i < 5; ++i)
                        Check.True(m[i].mainTexture == t[c.expected[i]], what + ": material " + i);
                    Check.Equal(c.alternate ? theme.alternateBackground : theme.normalBackground,
                                scene.camera.backgroundColor, what + ": background");
                    Check.Equal(c.alternate, theme.shower.active, what + ": shower");
                    Check.Equal(c.alternate, theme.alternateTheme, what + ": theme flag");
                    Check.True(!theme.streakField.enabled, what + ": streak field stopped");
                }
                Frames.Step(1);
                Check.Equal(0, field.transform.childCount, "streaks cleared");
            }
        }
    }
}
