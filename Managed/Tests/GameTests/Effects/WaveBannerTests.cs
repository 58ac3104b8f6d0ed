using ZelvoEngine;

namespace ZelvoTests
{
    public static class WaveBannerTests
    {
        static readonly Vector3[] Homes = {
            new Vector3(0f, 40f, 500f), new Vector3(0f, 0f, 500f), new Vector3(0f, -40f, 500f), new Vector3(10f, -80f, 500f)
        };

        static WaveBanner MakeBanner(EffectsScene scene, int lineCount)
        {
            WaveBanner banner = scene.Make("banner").AddComponent(typeof(WaveBanner)) as WaveBanner;
            banner.lines = new TextMesh[lineCount];
            for (int i = 0; i < lineCount; ++i)
            {
                GameObject line = scene.Make("line " + i);
                line.transform.position = Homes[i];
                line.AddComponent(typeof(MeshRenderer));
                line.renderer.material = new Material(EffectsScene.TintedShader);
                banner.lines[i] = line.AddComponent(typeof(TextMesh)) as TextMesh;
            }
            Frames.Step(1);
            return banner;
        }

        static Color ColourOf(WaveBanner banner, int i)
        {
            return banner.lines[i].renderer.material.color;
        }

        static void CheckPlaced(WaveBanner banner, float progress, string what)
        {
            for (int i = 0; i < banner.lines.Length; ++i)
            {
                Vector3 expected = Vector3.Slerp(banner.fromPositions[i], banner.toPositions[i], progress);
                Check.True(Vector3.Distance(expected, banner.lines[i].transform.position) < 1e-3f, what + ": line " + i);
                Check.Equal(new Color(255f, 255f, 255f, banner.visibility), ColourOf(banner, i), what + ": colour of line " + i);
            }
        }

        public static void TestStartHidesTheLinesAtHome()
        {
            using (EffectsScene scene = new EffectsScene())
            {
                WaveBanner banner = MakeBanner(scene, 3);
                Check.Equal(0f, banner.visibility, "hidden");
                for (int i = 0; i < 3; ++i)
                {
                    Check.Equal(Homes[i], banner.homePositions[i], "home " + i);
                    Check.Equal(new Color(255f, 255f, 255f, 0f), ColourOf(banner, i), "transparent " + i);
                }
                banner.SetTexts("Wave 3", "5 opponents", "");
                Check.Equal("Wave 3", banner.lines[0].text, "first text");
                Check.Equal("5 opponents", banner.lines[1].text, "second text");
                Check.Equal("", banner.lines[2].text, "third text");
            }
        }

        public static void TestShowFliesInFromTheSidesAndFadesIn()
        {
            using (EffectsScene scene = new EffectsScene())
            {
                WaveBanner banner = MakeBanner(scene, 4);
                foreach (TextMesh line in banner.lines)
                    line.gameObject.active = false;
                banner.Show();
                Check.True(banner.lines[0].gameObject.active && banner.lines[3].gameObject.active, "lines activated");
                EffectsScene.Near(0.06f, banner.visibility, "the first step runs in the frame of the start");
                float d0 = Homes[0].x - banner.fromPositions[0].x;
                float d1 = banner.fromPositions[1].x - Homes[1].x;
                float d2 = Homes[2].x - banner.fromPositions[2].x;
                Check.True(d0 >= 150f && d0 <= 450f, "line 0 from the left: " + d0);
                Check.True(d1 >= 150f && d1 <= 450f, "line 1 from the right: " + d1);
                Check.True(d2 >= 150f && d2 <= 450f, "line 2 from the left: " + d2);
                Check.Equal(Homes[3], banner.fromPositions[3], "a fourth line does not move");
                CheckPlaced(banner, banner.visibility, "first step");
                Frames.Step(5);
                CheckPlaced(banner, banner.visibility, "under way");
                Frames.Step(15);
                Check.True(banner.visibility >= 1f, "shown");
                for (int i = 0; i < 4; ++i)
                    Check.True(Vector3.Distance(Homes[i], banner.lines[i].transform.position) < 1e-3f, "home " + i);
            }
        }

        public static void TestShowOnAShownBannerAndHideOnAHiddenOneEndAtOnce()
        {
            using (EffectsScene scene = new EffectsScene())
            {
                WaveBanner banner = MakeBanner(scene, 3);
                banner.lines[1].gameObject.active = true;
                banner.Hide();
                Check.True(!banner.lines[0].gameObject.active && !banner.lines[1].gameObject.active, "hidden banner deactivated at once");
                Check.Equal(Homes[1], banner.lines[1].transform.position, "not moved");

                banner.visibility = 1f;
                banner.Show();
                Check.True(banner.lines[0].gameObject.active, "shown banner activated");
                Check.Equal(1f, banner.visibility, "no step");
                Check.Equal(Homes[0], banner.lines[0].transform.position, "not moved");
            }
        }

        public static void TestHideDuringFlyInTurnsBackFromWhereItIs()
        {
            using (EffectsScene scene = new EffectsScene())
            {
                WaveBanner banner = MakeBanner(scene, 3);
                banner.Show();
                Frames.Step(4);
                float reached = banner.visibility;
                EffectsScene.Near(0.3f, reached, "five steps in");
                banner.Hide();
                EffectsScene.Near(reached - 0.06f, banner.visibility, "turns back at once");
                for (int i = 0; i < 3; ++i)
                    Check.Equal(Homes[i], banner.fromPositions[i], "leaves from home " + i);
                CheckPlaced(banner, 1f - banner.visibility, "jumped to the new side offsets");
                Frames.Step(2);
                Check.True(banner.visibility < reached - 0.17f, "the fly-in no longer runs");
                Frames.Step(10);
                Check.True(banner.visibility <= 0f, "hidden");
                Check.True(!banner.lines[0].gameObject.active, "deactivated at the end");
                Check.True(Vector3.Distance(banner.toPositions[1], banner.lines[1].transform.position) < 1e-3f, "at the side");
            }
        }
    }
}
