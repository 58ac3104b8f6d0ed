using System.Threading;
using ZelvoEngine;

namespace ZelvoTests
{
    public static class UiPanelAnimatorTests
    {
        static UiPanelAnimator MakePanel(EffectsScene scene)
        {
            GameObject go = scene.Make("panel");
            MeshFilter filter = go.AddComponent(typeof(MeshFilter)) as MeshFilter;
            Mesh mesh = new Mesh();
            mesh.vertices = new[] { new Vector3(-1f, 0f, -1f), new Vector3(1f, 0f, -1f), new Vector3(-1f, 0f, 1f), new Vector3(1f, 0f, 1f) };
            mesh.triangles = new[] { 0, 1, 2, 3, 2, 1 };
            filter.mesh = mesh;
            go.AddComponent(typeof(MeshRenderer));
            UiPanelAnimator panel = go.AddComponent(typeof(UiPanelAnimator)) as UiPanelAnimator;
            Frames.Step(1);
            return panel;
        }

        static float MeshAlpha(UiPanelAnimator panel)
        {
            Color[] colors = (panel.GetComponent(typeof(MeshFilter)) as MeshFilter).mesh.colors;
            Check.Equal(4, colors.Length, "four colours");
            return colors[0].a;
        }

        // Frames with real time passing between them and game time stopped.
        static void RunPaused(float seconds)
        {
            float end = Time.realtimeSinceStartup + seconds;
            while (Time.realtimeSinceStartup < end)
            {
                Thread.Sleep(10);
                Frames.Step(1);
                Check.Equal(0f, Time.deltaTime, "game time stands still");
            }
        }

        public static void TestSlidesToItsTargetWhileGameTimeIsStopped()
        {
            using (EffectsScene scene = new EffectsScene())
            {
                UiPanelAnimator panel = MakePanel(scene);
                Check.Equal(1f, MeshAlpha(panel), "opaque after start");
                Time.timeScale = 0f;
                panel.transform.localPosition = new Vector3(100f, 0f, 0f);
                panel.transform.rotation = Quaternion.identity;
                panel.targetPosition = new Vector3(0f, 50f, 10f);
                panel.targetRotation = Quaternion.AngleAxis(90f, Vector3.up);
                panel.Play();
                Check.True(panel.animating && panel.progress == 0f, "playing");
                RunPaused(0.2f);
                Check.True(panel.progress > 0.2f && panel.progress < 1f && panel.animating, "part way: " + panel.progress);
                RunPaused(0.45f);
                Check.True(!panel.animating && panel.progress == 1f, "done after half a second of real time");
                Check.True(Vector3.Distance(panel.targetPosition, panel.transform.localPosition) < 1e-3f, "at the target");
                Check.True(Vector3.Distance(panel.targetRotation * Vector3.forward, panel.transform.rotation * Vector3.forward) < 1e-3f, "turned to the target");
                Check.Equal(1f, MeshAlpha(panel), "no fade without fade mode");
            }
        }

        public static void TestFadeModeFadesOutAndBackWithoutMoving()
        {
            // progress -> alpha
            float[][] cases = { new[] { 0f, 1f }, new[] { 0.25f, 0.5f }, new[] { 0.49f, 0.02f }, new[] { 0.5f, 0.5f },
                                new[] { 0.6f, 0.7f }, new[] { 0.75f, 1f }, new[] { 0.9f, 1f } };
            using (EffectsScene scene = new EffectsScene())
            {
                UiPanelAnimator panel = MakePanel(scene);
                panel.transform.localPosition = new Vector3(7f, 8f, 9f);
                panel.targetPosition = new Vector3(100f, 0f, 0f);
                panel.fadeMode = true;
                foreach (float[] c in cases)
                {
                    panel.animating = true;
                    panel.progress = c[0];
                    panel.lastRealTime = Time.realtimeSinceStartup;
                    Frames.Step(1);
                    EffectsScene.Near(c[1], panel.alpha, "alpha at " + c[0], 0.01f);
                    EffectsScene.Near(panel.alpha, MeshAlpha(panel), "mesh alpha at " + c[0], 0.005f);
                    Check.Equal(new Vector3(7f, 8f, 9f), panel.transform.localPosition, "does not move");
                }
            }
        }

        public static void TestAlphaIsClampedAndReplacesTheColours()
        {
            using (EffectsScene scene = new EffectsScene())
            {
                UiPanelAnimator panel = MakePanel(scene);
                foreach (float[] c in new[] { new[] { -0.5f, 0f }, new[] { 0.4f, 0.4f }, new[] { 1.7f, 1f } })
                {
                    panel.SetAlpha(c[0]);
                    Check.Equal(c[1], panel.alpha, "stored alpha of " + c[0]);
                    EffectsScene.Near(c[1], MeshAlpha(panel), "mesh alpha of " + c[0], 0.005f);
                }
            }
        }

        static void CheckRect(UiPanelAnimator panel, float x, float y, string what)
        {
            Vector2[] uv = (panel.GetComponent(typeof(MeshFilter)) as MeshFilter).mesh.uv;
            float u = x / 1024f, v = y / 1024f, w = 446f / 1024f, h = 84f / 1024f;
            EffectsScene.Near(u, uv[3].x, what + ": entry 3 u");
            EffectsScene.Near(v, uv[3].y, what + ": entry 3 v");
            EffectsScene.Near(u + w, uv[2].x, what + ": entry 2 u");
            EffectsScene.Near(v - h, uv[1].y, what + ": entry 1 v");
            EffectsScene.Near(u + w, uv[0].x, what + ": entry 0 u");
            EffectsScene.Near(v - h, uv[0].y, what + ": entry 0 v");
        }

        public static void TestImmediateRectSwitchesAtOnce()
        {
            using (EffectsScene scene = new EffectsScene())
            {
                UiPanelAnimator panel = MakePanel(scene);
                panel.SetAlpha(0.3f);
                panel.SetFrameRect(512f, 1024f, true);
                CheckRect(panel, 512f, 1024f, "immediate");
                Check.Equal(1f, panel.alpha, "shown opaque");
            }
        }

        public static void TestSwitchFadesOutAndInAndRestartsFromFullOpacity()
        {
            using (EffectsScene scene = new EffectsScene())
            {
                UiPanelAnimator panel = MakePanel(scene);
                panel.SetFrameRect(0f, 1024f, true);
                Time.timeScale = 0f;
                panel.SetFrameRect(512f, 512f, false);
                Check.True(panel.alpha > 0.95f, "the first step starts from full opacity");
                RunPaused(0.12f);
                Check.True(panel.alpha < 0.7f && panel.alpha > 0f, "fading out: " + panel.alpha);
                CheckRect(panel, 0f, 1024f, "the old rectangle while fading out");
                panel.SetFrameRect(100f, 900f, false);
                Check.True(panel.alpha > 0.95f, "restarted from full opacity");
                RunPaused(0.7f);
                Check.Equal(1f, panel.alpha, "back at full opacity");
                CheckRect(panel, 100f, 900f, "the latest rectangle");
            }
        }
    }
}
