using ZelvoEngine;

namespace ZelvoTests
{
    public static class TitleSequenceTests
    {
        const string kOverlayShader = "Shader \"Tests/TitleOverlay\" {\n" +
                                      "  Properties { _Color (\"Main Color\", Color) = (1,1,1,1) }\n" +
                                      "  SubShader { Pass { Color [_Color] } }\n" +
                                      "}";

        static TitleSequence MakeTitle(FrontEndScene scene, int pages)
        {
            scene.quadPrefab = scene.MakeQuadPrefab("title quad template");
            GameObject owner = scene.Make("title");
            owner.active = false;
            TitleSequence title = (TitleSequence)owner.AddComponent(typeof(TitleSequence));
            title.musicPrefab = scene.Make("music template", typeof(AudioSource));
            title.quadParent = scene.Make("title quads").transform;
            title.largeQuadPrefab = scene.quadPrefab;
            title.smallQuadPrefab = scene.quadPrefab;
            title.panelPrefab = scene.quadPrefab;
            title.overlayMaterial = new Material(kOverlayShader);
            title.pages = new GameObject[pages];
            for (int i = 2; i < pages; i++)
                title.pages[i] = scene.Make("extra page " + i);
            title.buttons = new GameObject[4];
            title.buttonRects = new Rect[0];
            owner.active = true;
            Frames.Start(title);
            GameObject music = GameObject.Find(Literals.ObjectNameMusic);
            if (music)
                scene.Track(music);
            return title;
        }

        // The title camera shows the quads' parent plane with its origin at the centre of the 480 x 320 layout,
        // one unit per layout point.
        static Vector3 LayoutPoint(Vector3 world)
        {
            return new Vector3(240f + world.x, 160f + world.y, 0f);
        }

        static Vector2 ScreenPixel(Vector3 layout)
        {
            return new Vector2(layout.x * Screen.width / 480f, layout.y * Screen.height / 320f);
        }

        // The tap area of a button in the tilted layout: its four corners, turned like the touch points.
        static Rect TiltedArea(GameObject button)
        {
            Quaternion tilt = Quaternion.AngleAxis(45f, Vector3.forward);
            Vector3[] corners = ((MeshFilter)button.GetComponent(typeof(MeshFilter))).mesh.vertices;
            float left = float.MaxValue, bottom = float.MaxValue, right = float.MinValue, top = float.MinValue;
            foreach (Vector3 corner in corners)
            {
                Vector3 v = tilt * LayoutPoint(button.transform.TransformPoint(corner));
                left = Mathf.Min(left, v.x);
                right = Mathf.Max(right, v.x);
                bottom = Mathf.Min(bottom, v.y);
                top = Mathf.Max(top, v.y);
            }
            return new Rect(left, bottom, right - left, top - bottom);
        }

        public static void TestATapAtEachButtonCentreSelectsIt()
        {
            using (FrontEndScene scene = new FrontEndScene())
            {
                TitleSequence title = MakeTitle(scene, 2);
                // The buttons' tap areas for the level (x, y, width, height in the tilted layout): the turned
                // quads lie square there, upright and side by side.
                Rect[] table = {new Rect(138.41f, 140.49f, 64f, 354f), new Rect(195.03f, 230.38f, 54f, 252f),
                                new Rect(229.68f, 243.05f, 54f, 180f), new Rect(268.16f, 257.75f, 52f, 152f)};
                for (int i = 0; i < 4; i++)
                {
                    Rect area = TiltedArea(title.buttons[i]);
                    float[] got = {area.x, area.y, area.width, area.height};
                    float[] wanted = {table[i].x, table[i].y, table[i].width, table[i].height};
                    for (int k = 0; k < 4; k++)
                        Check.True(Mathf.Abs(got[k] - wanted[k]) < 0.01f,
                                   "area of button " + i + ", value " + k + ": " + got[k] + " for " + wanted[k]);
                }
                title.buttonRects = table;
                for (int i = 0; i < 4; i++)
                {
                    Vector3 centre = LayoutPoint(title.buttons[i].transform.position);
                    Check.Equal(i, title.ButtonAt(ScreenPixel(centre)), "a tap at the centre of button " + i);
                }
                Check.Equal(-1, title.ButtonAt(ScreenPixel(new Vector3(10f, 10f, 0f))), "a tap on no button");
            }
        }

        public static void TestTapsStepThroughPagesAndThePanel()
        {
            using (FrontEndScene scene = new FrontEndScene())
            {
                TitleSequence title = MakeTitle(scene, 3);
                Check.True(title.fading, "the intro hides behind a fade");
                Check.True(title.pages[0] == title.firstPage && title.pages[1] == title.secondPage, "pages");
                Check.True(!title.firstPage.active && !title.panel.active && title.intro.active, "built");
                int[] expected = {0, 1, 2, -1};
                foreach (int page in expected)
                {
                    title.fading = false;
                    title.Dispatch(1);
                    Check.Equal(page, title.pageIndex, "three pages, then closed");
                }
                title.fading = false;
                title.Dispatch(-1);
                Check.Equal(-1, title.pageIndex, "a tap on no button does nothing");
                title.panelShown = true;
                title.Dispatch(0);
                Check.True(!title.panelShown && title.fading, "any tap closes the panel behind the overlay");
                title.fading = false;
                title.Dispatch(3);
                Check.True(title.fading, "the panel button starts the panel's fade");
            }
        }

        public static void TestDriftersWrapToTheirStartLine()
        {
            using (FrontEndScene scene = new FrontEndScene())
            {
                TitleSequence title = MakeTitle(scene, 2);
                // Start, where the update leaves it before its drift after the wrap, and that drift's speed: A wraps
                // after its own drift, B stays on screen and only drifts. Once the runner has stepped a frame the
                // drift is not zero.
                object[][] cases = {
                    new object[] {title.drifterA, new Vector3(-300f, -200f, 5f), new Vector3(210f, 325f, 5f), 0f},
                    new object[] {title.drifterF, new Vector3(330f, 290f, 5f), new Vector3(-176f, -217f, 5f), -6.4f},
                    new object[] {title.drifterC, new Vector3(-360f, 150f, 5f), new Vector3(76f, 278f, 5f), 18f},
                    new object[] {title.drifterD, new Vector3(260f, 290f, 5f), new Vector3(-198f, -169f, 5f), -9.4f},
                    new object[] {title.drifterE, new Vector3(-200f, -200f, 5f), new Vector3(277f, 277f, 5f), 12.4f},
                    new object[] {title.drifterB, new Vector3(-300f, 0f, 5f), new Vector3(-300f, 0f, 5f), 11f},
                };
                foreach (object[] row in cases)
                    ((GameObject)row[0]).transform.position = (Vector3)row[1];
                FrontEndScene.CallEvent(title, "Update");
                foreach (object[] row in cases)
                {
                    Transform drifter = ((GameObject)row[0]).transform;
                    Vector3 want = (Vector3)row[2] + drifter.right * ((float)row[3] * Time.deltaTime);
                    Check.True(Vector3.Distance(drifter.position, want) < 0.001f, drifter.name + " at " + drifter.position);
                }
            }
        }

        public static void TestAMusicObjectFromAnEarlierVisitIsKept()
        {
            using (FrontEndScene scene = new FrontEndScene())
            {
                GameObject music = scene.Make(Literals.ObjectNameMusic, typeof(AudioSource));
                TitleSequence title = MakeTitle(scene, 2);
                Check.True(title.musicObject == music, "the music object is adopted, not copied");
            }
        }
    }
}
