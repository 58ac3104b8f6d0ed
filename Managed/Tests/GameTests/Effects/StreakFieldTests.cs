using ZelvoEngine;

namespace ZelvoTests
{
    public static class StreakFieldTests
    {
        static StreakField MakeField(EffectsScene scene, int count, out GameObject anchor)
        {
            anchor = scene.Make("anchor");
            GameObject go = scene.Make("streaks");
            StreakField field = go.AddComponent(typeof(StreakField)) as StreakField;
            field.anchor = anchor.transform;
            field.streakPrefab = scene.Make("streak");
            field.streakCount = count;
            return field;
        }

        public static void TestFieldSitsAheadAlongItsOwnForwardAxis()
        {
            // anchor view direction -> where the field sits relative to the anchor once it has turned
            var cases = new[] {
                new { view = new Vector3(0f, 0f, 1f), offset = new Vector3(0f, -60f, 0f) },
                new { view = new Vector3(1f, 0f, 0f), offset = new Vector3(0f, 0f, 60f) },
            };
            foreach (var c in cases)
            {
                using (EffectsScene scene = new EffectsScene())
                {
                    GameObject anchor;
                    StreakField field = MakeField(scene, 0, out anchor);
                    anchor.transform.position = new Vector3(5f, 100f, -20f);
                    anchor.transform.forward = c.view;
                    Frames.Step(2);
                    Vector3 offset = field.transform.position - anchor.transform.position;
                    Check.True(Vector3.Distance(c.offset, offset) < 1e-3f, "looking along " + c.view + ": offset " + offset);
                    Check.True(Vector3.Distance(field.transform.rotation * Vector3.up, c.view) < 1e-4f, "up axis along the mirrored view");
                }
            }
        }

        public static void TestUpAxisIsTheViewMirroredInTheHorizontalPlane()
        {
            using (EffectsScene scene = new EffectsScene())
            {
                GameObject anchor;
                StreakField field = MakeField(scene, 0, out anchor);
                Vector3 view = new Vector3(0.6f, 0.8f, 0f);
                anchor.transform.forward = view;
                Frames.Step(1);
                Vector3 up = field.transform.rotation * Vector3.up;
                Check.True(Vector3.Distance(new Vector3(0.6f, -0.8f, 0f), up) < 1e-4f, "mirrored: " + up);
            }
        }

        public static void TestStreaksFallAndWrapKeepingXAndZ()
        {
            using (EffectsScene scene = new EffectsScene())
            {
                GameObject anchor;
                StreakField field = MakeField(scene, 5, out anchor);
                Frames.Step(1);
                Check.Equal(5, field.transform.childCount, "one child per streak");
                Check.Equal(5, field.streakSpeeds.Length, "one speed per streak");
                int i = 0;
                Vector3[] before = new Vector3[5];
                foreach (Transform child in field.transform)
                {
                    Vector3 p = child.localPosition;
                    Check.True(p.x >= -60f && p.x <= 60f && p.y >= -13f && p.y <= 250f && p.z >= -60f && p.z <= 60f, "placed: " + p);
                    Check.True(field.streakSpeeds[i] >= 450f && field.streakSpeeds[i] <= 650f, "speed");
                    child.localPosition = new Vector3(p.x, i % 2 == 0 ? -245f : 100f, p.z);
                    before[i++] = child.localPosition;
                }
                Frames.Step(1);
                i = 0;
                foreach (Transform child in field.transform)
                {
                    Vector3 p = child.localPosition;
                    float fallen = before[i].y - field.streakSpeeds[i] * 0.02f;
                    Check.Equal(i % 2 == 0, fallen < -250f, "streak " + i + " passes -250");
                    if (fallen < -250f)
                        Check.True(p.y >= 0f && p.y <= 30f, "wrapped near the origin: " + p.y);
                    else
                        EffectsScene.Near(fallen, p.y, "fell by its own speed", 1e-3f);
                    Check.Equal(before[i].x, p.x, "x kept");
                    Check.Equal(before[i].z, p.z, "z kept");
                    ++i;
                }
            }
        }

        public static void TestEmitReplacesTheStreaks()
        {
            using (EffectsScene scene = new EffectsScene())
            {
                GameObject anchor;
                StreakField field = MakeField(scene, 3, out anchor);
                Frames.Step(1);
                field.streakCount = 0;
                field.Emit();
                Frames.Step(1);
                Check.Equal(0, field.transform.childCount, "count 0 only clears");
                Check.Equal(0, field.streakSpeeds.Length, "no speeds");
            }
        }
    }
}
