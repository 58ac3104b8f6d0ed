using System;
using System.Collections;
using ZelvoEngine;

namespace ZelvoTests
{
    public static class MenuControllerTests
    {
        struct TapCase
        {
            public string name;
            public float x;
            public float y;
            public Action<FrontEndScene> setup;
            public bool handled;
            public Func<FrontEndScene, bool> effect;
        }

        static TapCase Tap(string name, float x, float y, Action<FrontEndScene> setup, bool handled,
                           Func<FrontEndScene, bool> effect)
        {
            return new TapCase {name = name, x = x, y = y, setup = setup, handled = handled, effect = effect};
        }

        static void OnRow1(FrontEndScene scene)
        {
            scene.menu.currentRow = 1;
        }

        static void ThreeCodes(FrontEndScene scene)
        {
            scene.menu.currentRow = 1;
            CardCarousel panel = scene.CodePanel;
            panel.Clear();
            panel.AddCard(6, "a");
            panel.AddCard(7, "b");
            panel.AddCard(8, "c");
        }

        public static void TestTapRegions()
        {
            TapCase[] cases = {
                Tap("delete confirmation yes, over the centre", 240, 200, s => s.menu.OpenDeleteConfirm(), true,
                    s => !s.menu.deleteConfirmOpen && !s.menu.deleteConfirm.active && !s.menu.creatingPilot),
                Tap("delete confirmation, a tap elsewhere closes it and does nothing else", 450, 300,
                    s => { s.menu.OpenDeleteConfirm(); s.menu.canStart = true; }, true,
                    s => !s.menu.deleteConfirmOpen && !s.modePanel.active),
                Tap("slot arrow with profile controls", 150, 200, s => s.menu.profileControlsEnabled = true, true,
                    s => s.SlotPanel.current == 1),
                Tap("slot arrow without profile controls", 150, 200, null, true, s => s.SlotPanel.current == 0),
                Tap("code arrow on row 1", 320, 200, ThreeCodes, true,
                    s => s.CodePanel.current == 2 && s.CodePanel.cardLabels[0] == "c"),
                Tap("centre on an empty slot creates a pilot", 240, 200, s => s.menu.profileControlsEnabled = true,
                    true, s => s.menu.creatingPilot && s.CodePanel.count == 3 && s.menu.currentRow == 1),
                Tap("first centre tap while choosing only shows the highlight", 240, 200,
                    s => { ThreeCodes(s); s.menu.choosingCode = true; }, true,
                    s => s.menu.codeHighlight.active && s.CodePanel.extraShown && s.menu.choosingCode),
                Tap("delete button without a pilot", 320, 160, null, true, s => !s.menu.deleteConfirmOpen),
                Tap("delete button on row 1 falls through to nothing", 320, 160, OnRow1, false, s => true),
                Tap("code button on row 0", 450, 20, null, true, s => s.menu.currentRow == 1 && s.menu.busy),
                Tap("code button on row 1 falls through to nothing", 450, 20, OnRow1, false, s => true),
                Tap("row 1 corner goes back to row 0", 450, 300, OnRow1, true,
                    s => s.menu.currentRow == 0 && !s.modePanel.active),
                Tap("start corner on row 0 opens the mode panel", 450, 300,
                    s => { s.menu.canStart = true; s.menu.inputEnabled = true; }, true,
                    s => s.modePanel.active && !s.menu.inputEnabled && s.menu.busy),
                Tap("start corner without a pilot", 450, 300, null, true, s => !s.modePanel.active),
                Tap("back corner outside a session", 30, 300, null, true, s => !s.modePanel.active),
                Tap("help corner opens the pager", 80, 300, s => s.menu.inputEnabled = true, true,
                    s => s.pager.isOpen && !s.menu.inputEnabled),
                Tap("x 420 belongs to no corner", 420, 300, s => s.menu.canStart = true, false,
                    s => !s.modePanel.active),
                Tap("y 280 belongs to no corner", 450, 280, s => s.menu.canStart = true, false,
                    s => !s.modePanel.active),
                Tap("elsewhere on row 1 hides the code highlight", 240, 100,
                    s => { ThreeCodes(s); s.CodePanel.ToggleExtra(); }, false,
                    s => !s.CodePanel.extraShown && !s.menu.codeHighlight.active),
            };
            foreach (TapCase tap in cases)
            {
                using (FrontEndScene scene = FrontEndScene.Menu())
                {
                    if (tap.setup != null)
                        tap.setup(scene);
                    Check.Equal(tap.handled, scene.menu.HandleTap(tap.x, tap.y), tap.name + ": handled");
                    Check.True(tap.effect(scene), tap.name);
                }
            }
        }

        static void SetProfile(ProfileStore profile, float playSeconds, float bestResult, int totalA, int totalB)
        {
            profile.playSeconds = playSeconds;
            profile.bestResult = bestResult;
            profile.totalA = totalA;
            profile.totalB = totalB;
        }

        public static void TestStatisticValues()
        {
            // Counter indexes: 10, 11 play hours and minutes; 12-14 best minutes, seconds, hundredths; 15, 16
            // the percentage's whole part and tenth.
            object[][] cases = {
                new object[] {5400f, 0f, 0, 0, new int[] {10, 1, 11, 30}},
                new object[] {3599.9f, 0f, 0, 0, new int[] {10, 0, 11, 59}},
                new object[] {0f, 83.456f, 0, 0, new int[] {12, 1, 13, 23, 14, 45}},
                new object[] {0f, 0f, 3, 1, new int[] {15, 33, 16, 3}},
                new object[] {0f, 0f, 0, 5, new int[] {15, 0, 16, 0}},
            };
            using (FrontEndScene scene = FrontEndScene.Menu())
            {
                foreach (object[] row in cases)
                {
                    SetProfile(scene.profile, (float)row[0], (float)row[1], (int)row[2], (int)row[3]);
                    int[] expected = (int[])row[4];
                    for (int i = 0; i < expected.Length; i += 2)
                        Check.Equal(expected[i + 1], scene.menu.StatisticValue(expected[i]),
                                    "counter " + expected[i] + " for " + row[0] + " s, best " + row[1] + ", " +
                                        row[3] + " of " + row[2]);
                }
                scene.profile.playSeconds = 1e14f;
                bool overflow = false;
                try
                {
                    scene.menu.StatisticValue(10);
                }
                catch (OverflowException)
                {
                    overflow = true;
                }
                Check.True(overflow, "hours beyond the int range raise the overflow error");
            }
        }

        public static void TestExperienceBarAndPilotName()
        {
            using (FrontEndScene scene = FrontEndScene.Menu())
            {
                scene.profile.experience = 300;
                scene.profile.nextLevelExperience = 300;
                scene.profile.pilotName = "ACE";
                scene.menu.RefreshStatistics();
                Check.Equal(17f, scene.menu.barFill.transform.localScale.x, "full bar scale (102 units)");
                Check.Equal(-1f, scene.menu.barFill.transform.localPosition.x, "fill centre keeps its left edge");
                Check.Equal(52f, scene.menu.barEnd.transform.localPosition.x, "end cap");
                string shown = ((TextMesh)scene.menu.pilotNameLabel.GetComponent(typeof(TextMesh))).text;
                Check.Equal(Literals.LiteralSecondsMark + "ACE" + Literals.LiteralSecondsMark, shown, "name");
                scene.profile.pilotName = "";
                scene.menu.RefreshStatistics();
                shown = ((TextMesh)scene.menu.pilotNameLabel.GetComponent(typeof(TextMesh))).text;
                Check.Equal("", shown, "an empty name shows nothing");
            }
        }

        public static void TestCodeCountMarks()
        {
            using (FrontEndScene scene = FrontEndScene.Menu())
            {
                CardCarousel panel = scene.CodePanel;
                panel.Clear();
                panel.AddCard(8, Literals.LiteralCode8);
                scene.profile.unlockCodes = "";
                scene.menu.UpdateCodeCountMarks();
                Check.Equal(-1, scene.menu.CodeCountMark(), "no codes taken");
                foreach (GameObject mark in scene.menu.codeCountMarks)
                    Check.True(!mark.active, "no mark without codes");
                scene.profile.unlockCodes = Literals.LiteralCode8 + Literals.LiteralCode8;
                foreach (bool choosing in new bool[] {false, true})
                {
                    scene.menu.choosingCode = choosing;
                    scene.menu.UpdateCodeCountMarks();
                    Check.True(scene.menu.codeCountMarks[0].active && !scene.menu.codeCountMarks[1].active,
                               "a fixed-count code shows mark 0, choosing " + choosing);
                }
            }
        }

        // A keyboard that goes away without Done (here it never comes up: the test process has no view) used
        // to leave the menu without input for good.
        public static void TestNameEntryThatTheKeyboardCancelsGivesInputBack()
        {
            using (FrontEndScene scene = FrontEndScene.Menu())
            {
                scene.menu.BeginPilotCreation();
                scene.CodePanel.RotateForward();
                scene.menu.inputEnabled = true;
                scene.menu.StartCoroutine(Literals.MethodNameNameEntry);
                Check.True(scene.menu.inputEnabled, "input is back");
                Check.Equal("ACE", scene.profile.pilotName, "the default name stays, in capitals");
                Check.Equal(1, scene.profile.appearance, "the front appearance");
                Check.Equal(1, scene.profile.slotUsed, "the pilot exists");
                Check.True(!scene.menu.creatingPilot, "creation ended");
            }
        }

        static int Steps(IEnumerator routine)
        {
            int steps = 0;
            while (routine.MoveNext())
                steps++;
            return steps;
        }

        public static void TestSlidesEndOnTheScreenAndHoldTheMenu()
        {
            using (FrontEndScene scene = FrontEndScene.Menu())
            {
                Transform camera = scene.menuCamera.transform;
                scene.profile.experience = 50;
                Check.Equal(0, Steps(scene.menu.SlideToRow(0)), "a slide to the screen shown ends at once");
                Check.Equal(8.5f, scene.menu.barFill.transform.localScale.x, "and still refreshes");
                IEnumerator slide = scene.menu.SlideToRow(1);
                slide.MoveNext();
                Check.True(scene.menu.busy && scene.menu.currentRow == 1, "busy while sliding");
                scene.menu.ReturnToRow(0);
                scene.menu.LeaveToSessionRow();
                Check.Equal(1, scene.menu.currentRow, "the director's calls do nothing during a slide");
                scene.menu.PlaceCamera(2);
                Check.Equal(new Vector3(-20000f, 0f, -20000f + 640f), camera.position, "placed two rows on");
            }
        }

        public static void TestSheetQuadsCutTheirRectangle()
        {
            using (FrontEndScene scene = FrontEndScene.Menu())
            {
                GameObject quad = scene.menu.CreateSheetQuad(scene.quadPrefab, 512f, "digit", 2, 300, 17, 30, 5, 6, 0.4f);
                Mesh mesh = ((MeshFilter)quad.GetComponent(typeof(MeshFilter))).mesh;
                Check.Equal(new Vector3(-8.5f, 0f, -15f), mesh.vertices[0], "vertex 0");
                Check.Equal(new Vector3(8.5f, 0f, 15f), mesh.vertices[3], "vertex 3");
                Vector2[] uv = mesh.uv;
                Vector2[] expected = {new Vector2(19f / 512f, 1f - 330f / 512f), new Vector2(2f / 512f, 1f - 330f / 512f),
                                      new Vector2(19f / 512f, 1f - 300f / 512f), new Vector2(2f / 512f, 1f - 300f / 512f)};
                for (int i = 0; i < 4; i++)
                    Check.True(Vector2.Distance(expected[i], uv[i]) < 1e-6f, "uv " + i);
                Check.Equal(0, mesh.colors.Length, "no colours");
                Check.True(Vector3.Distance(new Vector3(-1f, 0f, 0f), quad.transform.rotation * Vector3.right) < 1e-5f &&
                               Vector3.Distance(new Vector3(0f, -1f, 0f), quad.transform.rotation * Vector3.up) < 1e-5f,
                           "turned half about z");
                Check.Equal(new Vector3(5f, 6f, 0.4f), quad.transform.localPosition, "placed");
                Check.Equal(10, quad.layer, "menu layer");
                scene.menu.SetQuadAlpha(quad, 0.5f);
                Color color = mesh.colors[3];
                Check.True(color.r == 1f && Mathf.Abs(color.a - 0.5f) < 0.01f, "alpha per vertex (kept in bytes)");
            }
        }
    }
}
