using ZelvoEngine;
using static ZelvoTests.HudScene;

namespace ZelvoTests
{
    public static class HudControllerTests
    {
        // The depth after n steps of 0.02 from 10, subtracted one at a time as the build does.
        static float Depth(int steps)
        {
            float depth = 10;
            for (int i = 0; i < steps; ++i)
                depth -= 0.02f;
            return depth;
        }

        public static void TestSetupLaysTheInstrumentsOutInDepthOrder()
        {
            using (HudScene scene = new HudScene(1).Built())
            {
                HudController hud = scene.hud;
                CraftStatusOverlay overlay = scene.overlay;
                var rows = new[] {
                    new {element = hud.spareQuad, step = 1, x = -500f, y = -500f},
                    new {element = hud.heatPanelCool, step = 2, x = 165f, y = -109f},
                    new {element = hud.heatPanelHot, step = 3, x = 165f, y = -109f},
                    new {element = hud.speedNeedle, step = 5, x = -169f, y = -93f},
                    new {element = hud.counterPanel, step = 7, x = -94f, y = 138f},
                    new {element = hud.killsDisplay, step = 8, x = -80f, y = 138f},
                    new {element = hud.waveDisplay, step = 8, x = -108f, y = 138f},
                    new {element = hud.timePanel, step = 9, x = -94f, y = 138f},
                    new {element = hud.minutesDisplay, step = 10, x = -115f, y = 138f},
                    new {element = hud.hundredthsDisplay, step = 10, x = -80f, y = 138f},
                    new {element = hud.throttleKnob, step = 12, x = -194f, y = 60f},
                    new {element = hud.boostKnob, step = 13, x = -194f, y = -300f},
                    new {element = hud.healthBar, step = 15, x = -206f, y = 138f},
                    new {element = hud.damageOverlayQuarter, step = 20, x = -169f, y = -93f},
                    new {element = hud.indicatorOnB, step = 24, x = -300f, y = -300f},
                    new {element = hud.lamp3Frame, step = 33, x = 84f, y = -118f},
                    new {element = hud.lamp4Frame, step = 34, x = 38f, y = -118f},
                    new {element = hud.lamp3Badge, step = 35, x = 85f, y = -118f},
                    new {element = hud.modeBadge, step = 36, x = 38f, y = -118f},
                    new {element = overlay.timerSpinner, step = 43, x = -500f, y = -500f},
                };
                foreach (var row in rows)
                {
                    Vector3 at = row.element.transform.localPosition;
                    Check.True(row.element.transform.parent == scene.root, row.element.name + " hangs below the root");
                    Check.Equal(Depth(row.step), at.z, row.element.name + " depth");
                    Check.True(Near(row.x, at.x) && Near(row.y, at.y), row.element.name + " place " + at);
                }
                CheckAt(new Vector3(-500, -500, 0), overlay.pulseRing, "the reset pulse ring");
                Check.True(Near(9.84f, Depth(8)), "the counter displays' depth");
                Check.True(Near(9.8f, Depth(10)), "the time displays' depth");

                Transform track = scene.root.Find(Literals.ObjectNameThrottleTrack);
                CheckAt(new Vector3(-223, 31, 1), track.gameObject, "the throttle track");
                Check.True(Near(Quaternion.AngleAxis(180, Vector3.forward) * Quaternion.AngleAxis(90, Vector3.up) *
                                    Vector3.right,
                                track.rotation * Vector3.right),
                           "the track turns a quarter about its own up axis");
                Check.Equal(8, hud.heatPanelHot.layer, "HUD layer");
                Check.True(hud.heatPanelHotMesh == MeshOf(hud.heatPanelHot), "hot panel mesh kept");
                Check.True(hud.boostKnobMesh == MeshOf(hud.boostKnob), "boost knob mesh kept");
                Check.Equal(0f, MeshOf(hud.spareQuad).colors[2].a, "the spare quad is transparent");

                // Lamps 0 to 3 step left by 24 pixels; lamp 4 follows the pilot's appearance.
                for (int i = 0; i < 5; ++i)
                    Check.True(hud.abilityLamps[i].transform.parent == scene.root, "lamp " + i + " below the root");
                Check.Equal(Literals.ObjectNameModeBadge1, hud.modeBadge.name, "badge of appearance 1");
                // A lamp's gauge moves its lit quad onto the dim one and the dim one 0.1 below.
                Transform modeLit = scene.root.Find(Literals.ObjectNameSharedB);
                Check.True(Near(new Vector3(115, 136, Depth(37)), modeLit.localPosition), "lit mode lamp");
                Check.True(Near(0.68f, modeLit.localScale.x), "lit mode lamp scale");
                Transform lamp2 = scene.root.Find(Literals.ObjectNameLamp2Dim);
                Check.True(Near(new Vector3(163, 135.9f, Depth(29)), lamp2.localPosition), "dim lamp 2");
                Check.Equal(1 - 2f / 512, MeshOf(lamp2.gameObject).uv[3].y, "dim lamps on the top row");

                Check.True(scene.hud.hudCamera == scene.hudObject.GetComponent(typeof(Camera)), "HUD camera");
                Check.True(scene.hud.playerCraft == scene.craft, "player's craft");
                Check.Equal(100f, hud.energyTarget, "energy target starts at half the maximum");
                Check.Equal(100f, hud.healthTarget, "health target starts full");
            }
        }

        public static void TestQuadElementsFollowTheAtlasAndFaceRules()
        {
            using (HudScene scene = new HudScene())
            {
                GameObject quad = scene.hud.CreateQuadElement("probe", 314, 86, 64, 32, 5, 6, 7);
                Mesh mesh = MeshOf(quad);
                Vector3[] v = mesh.vertices;
                Vector2[] uv = mesh.uv;
                int[] t = mesh.triangles;
                Check.True(Near(new Vector3(-32, 0, -16), v[0]) && Near(new Vector3(32, 0, 16), v[3]), "corners");
                Check.Equal("0,1,2,3,2,1", string.Join(",", System.Array.ConvertAll(t, i => i.ToString())),
                            "windings");
                float left = 314f / 512, top = 1 - 86f / 512, w = 64f / 512, h = 32f / 512;
                Check.True(Near(left + w, uv[0].x) && Near(top - h, uv[0].y), "uv 0 is the frame's lower right");
                Check.True(Near(left, uv[3].x) && Near(top, uv[3].y), "uv 3 is the frame's upper left");
                Check.Equal(new Color(1, 1, 1, 1), mesh.colors[1], "white vertices");
                CheckAt(new Vector3(5, 6, 7), quad, "local place");
                Check.Equal(8, quad.layer, "layer");

                // Turned half about z, both fronts face world +y and the frame's upper left lands at -x, +z.
                Transform place = quad.transform;
                for (int tri = 0; tri < 2; ++tri)
                {
                    Vector3 a = place.TransformPoint(v[t[3 * tri]]);
                    Vector3 b = place.TransformPoint(v[t[3 * tri + 1]]);
                    Vector3 c = place.TransformPoint(v[t[3 * tri + 2]]);
                    Vector3 ab = b - a, ac = c - a;
                    Check.True(ab.z * ac.x - ab.x * ac.z > 0, "triangle " + tri + " faces up");
                }
                Vector3 upperLeft = place.TransformPoint(v[3]) - place.position;
                Check.True(upperLeft.x < 0 && upperLeft.z > 0, "the frame's upper left is drawn upper left");

                scene.hud.SetQuadAlpha(quad, 0.5f);
                Color shade = mesh.colors[3];
                Check.True(shade.r == 0 && shade.g == 0 && shade.b == 0 && NearColor(0.5f, shade.a), "alpha quad");

                var digits = new[] {new {digit = 0, u = 368f, w = 10f}, new {digit = 1, u = 380f, w = 8f},
                                    new {digit = 2, u = 390f, w = 10f}, new {digit = 9, u = 474f, w = 10f}};
                foreach (var row in digits)
                {
                    Mesh digit = MeshOf(scene.hud.CreateDigitElement(row.digit, 0.4f));
                    Check.True(Near(row.u / 512, digit.uv[1].x), "digit " + row.digit + " left");
                    Check.True(Near(row.w, digit.vertices[1].x * 2), "digit " + row.digit + " width");
                    Check.True(Near(1 - 172f / 512, digit.uv[1].y), "digit " + row.digit + " bottom");
                }
                int before = scene.root.childCount;
                Check.True(scene.hud.CreateDigitElement(-1, 0) == null, "no digit below 0");
                Check.True(scene.hud.CreateDigitElement(10, 0) == null, "no digit above 9");
                Check.Equal(before, scene.root.childCount, "nothing made for a bad digit");
            }
        }

        public static void TestMarkerIconFollowsItsKind()
        {
            using (HudScene scene = new HudScene())
            {
                var rows = new[] {new {kind = (object)0, u = 365f}, new {kind = (object)1, u = 340f},
                                  new {kind = (object)2, u = 315f}, new {kind = (object)3, u = 390f},
                                  new {kind = (object)7, u = 315f}, new {kind = (object)"3", u = 315f},
                                  new {kind = (object)3f, u = 315f}};
                foreach (var row in rows)
                {
                    Transform marker = scene.hud.CreateMarker(row.kind);
                    Transform icon = marker.Find(Literals.ObjectNameMarkerIcon);
                    Transform frame = marker.Find(Literals.ObjectNameMarkerFrame);
                    Check.True(marker.parent == scene.root, "marker below the root");
                    Check.True(Near(row.u / 512, MeshOf(icon.gameObject).uv[1].x), "icon of kind " + row.kind);
                    Check.True(Near(290f / 512, MeshOf(frame.gameObject).uv[1].x), "frame");
                    Check.True(Near(-0.4f, icon.localPosition.z) && Near(-0.39f, frame.localPosition.z), "depths");
                }
            }
        }

        public static void TestDamageOverlaysFollowHealthAndFire()
        {
            var rows = new[] {
                new {health = 100f, burning = false, shown = ""},
                new {health = 60f, burning = true, shown = "fire"},
                new {health = 45f, burning = true, shown = "fire half"},
                new {health = 45f, burning = false, shown = "half"},
                new {health = 30f, burning = true, shown = "warning half"},
                new {health = 30f, burning = false, shown = "warning half"},
                new {health = 20f, burning = false, shown = "warning quarter"},
            };
            using (HudScene scene = new HudScene().Built())
            {
                HudController hud = scene.hud;
                var overlays = new[] {new {name = "fire", element = hud.fireOverlay},
                                      new {name = "warning", element = hud.warningOverlay},
                                      new {name = "half", element = hud.damageOverlayHalf},
                                      new {name = "quarter", element = hud.damageOverlayQuarter}};
                foreach (var row in rows)
                {
                    scene.craft.health = row.health;
                    scene.craft.burning = row.burning;
                    hud.UpdateDamageOverlays();
                    string shown = "";
                    foreach (var overlay in overlays)
                        if (overlay.element.transform.localPosition.x == -169)
                        {
                            CheckAt(new Vector3(-169, -93, 0.55f), overlay.element, overlay.name);
                            shown += (shown.Length > 0 ? " " : "") + overlay.name;
                        }
                        else
                            Check.Equal(-500f, overlay.element.transform.localPosition.y, overlay.name + " hidden");
                    Check.Equal(row.shown, shown, "health " + row.health + (row.burning ? " burning" : ""));
                }
            }
        }

        public static void TestLampBadgesDimBelowTheirCost()
        {
            var rows = new[] {new {energy = 50f, lamp3 = 1f, lamp4 = 1f}, new {energy = 40f, lamp3 = 1f, lamp4 = 0.25f},
                              new {energy = 39.9f, lamp3 = 0.25f, lamp4 = 0.25f}};
            using (HudScene scene = new HudScene().Built())
            {
                HudController hud = scene.hud;
                foreach (var row in rows)
                {
                    hud.energyShown = row.energy;
                    hud.UpdateAbilityLamps();
                    Check.True(NearColor(row.lamp3, MeshOf(hud.lamp3Frame).colors[0].a), "lamp 3 frame at " + row.energy);
                    Check.True(NearColor(row.lamp3, MeshOf(hud.lamp3Badge).colors[0].a), "lamp 3 badge at " + row.energy);
                    Check.True(NearColor(row.lamp4, MeshOf(hud.lamp4Frame).colors[0].a), "lamp 4 frame at " + row.energy);
                    Check.True(NearColor(row.lamp4, MeshOf(hud.modeBadge).colors[0].a), "lamp 4 badge at " + row.energy);
                    FillGauge gauge = (FillGauge)hud.abilityLamps[4].GetComponent(typeof(FillGauge));
                    Check.True(Near(Mathf.Min(1, row.energy / 50), gauge.fill), "lamp 4 fills to " + gauge.fill);
                }
                hud.lampsEnabled = false;
                hud.energyShown = 100;
                hud.UpdateAbilityLamps();
                Check.True(NearColor(0.25f, MeshOf(hud.modeBadge).colors[0].a), "lamps keep still while the HUD fades");
            }
        }

        // The frame time is 0 here, so the gesture's window only changes where the gesture sets it.
        public static void TestThrottleSliderClampsDrivesThrustAndCountsTheGesture()
        {
            using (HudScene scene = new HudScene().Built())
            {
                HudController hud = scene.hud;
                Craft craft = scene.craft;
                craft.isPlayer = true;
                // The completed gesture draws the hazard: no boost, and the hit cuts the top thrust by a fifth.
                craft.hazardChance = 2;
                var rows = new[] {
                    new {slider = 150f, value = 104f, step = 1, window = 1f, thrust = 3000f},
                    new {slider = -50f, value = -31f, step = 2, window = 1.5f, thrust = 750f},
                    new {slider = 36.5f, value = 36.5f, step = 2, window = 1.5f, thrust = 1875f},
                    new {slider = 104f, value = 104f, step = 2, window = 1.5f, thrust = 2400f},
                };
                foreach (var row in rows)
                {
                    scene.input.sliderY = row.slider;
                    hud.Update();
                    Check.Equal(row.value, hud.throttleValue, "throttle from " + row.slider);
                    Check.Equal(row.value, scene.input.sliderY, "slider held at " + row.value);
                    Check.Equal(row.step, hud.gestureStep, "gesture step at " + row.slider);
                    Check.Equal(row.window, hud.gestureWindow, "gesture window at " + row.slider);
                    Check.True(Near(row.thrust, craft.targetThrust),
                               "thrust at " + row.slider + ", found " + craft.targetThrust);
                    Check.Equal(row.value, hud.throttleKnob.transform.localPosition.y, "knob follows");
                    Check.Equal(-300f, hud.boostKnob.transform.localPosition.y, "boost knob hidden");
                }
                Check.Equal(0f, hud.boostTimer, "the hazard starts no boost");
                Check.True(craft.health < 100, "the hazard hurts the craft");

                hud.gestureWindow = -0.1f;
                hud.Update();
                Check.Equal(1, hud.gestureStep, "a lapsed window starts over");

                scene.sequencer.busy = true;
                craft.targetThrust = 5;
                scene.input.sliderY = 0;
                hud.Update();
                Check.Equal(5f, craft.targetThrust, "a manoeuvre keeps its own thrust");
                scene.sequencer.busy = false;

                // Top, bottom, top again within the windows: this time the craft boosts.
                craft.hazardChance = -1;
                foreach (float slider in new[] {104f, -31f, 104f})
                {
                    scene.input.sliderY = slider;
                    hud.Update();
                }
                Check.Equal(craft.boostTime, hud.boostTimer, "the HUD's boost lasts as long as the craft's");
                Check.Equal(craft.boostTime, craft.boostTimer, "the craft boosts");
                scene.input.sliderY = 10;
                hud.Update();
                Check.Equal(119f, scene.input.sliderY, "the slider reads 119 during a boost");
                Check.Equal(119f, hud.boostKnob.transform.localPosition.y, "boost knob shown");
                Check.Equal(-300f, hud.throttleKnob.transform.localPosition.y, "throttle knob hidden");
            }
        }

        public static void TestHealthBarAndHeatPanel()
        {
            using (HudScene scene = new HudScene().Built())
            {
                HudController hud = scene.hud;
                var bars = new[] {new {value = 100f, scale = 4.6f}, new {value = 150f, scale = 4.6f},
                                  new {value = 50f, scale = 2.3f}, new {value = 0f, scale = 0f}};
                foreach (var row in bars)
                {
                    hud.SetHealthValue(row.value);
                    Check.True(Near(row.scale, hud.healthBar.transform.localScale.x), "bar scale at " + row.value);
                    Check.True(Near(-215 + row.scale * 6, hud.healthBar.transform.localPosition.x),
                               "bar keeps its left end at " + row.value);
                }

                hud.ShowHeat(30, 100);
                Check.True(NearColor(0.3f, hud.heatPanelHotMesh.colors[0].a), "hot frame shows the heat");
                Check.True(NearColor(0.7f, hud.heatPanelCoolMesh.colors[3].a), "cool frame the rest");
                hud.overheated = true;
                hud.blinkTimer = -1;
                hud.ShowHeat(30, 100);
                Check.Equal(1f, hud.heatPanelHotMesh.colors[0].a, "an overheat flashes the hot frame");
                Check.Equal(0.25f, hud.blinkTimer, "the next toggle in a quarter second");
                hud.ShowHeat(30, 100);
                Check.Equal(1f, hud.heatPanelHotMesh.colors[0].a, "the flash holds until the timer runs out");
                hud.blinkTimer = -1;
                hud.ShowHeat(30, 100);
                Check.Equal(1f, hud.heatPanelCoolMesh.colors[0].a, "then the cool frame");
            }
        }

        public static void TestNotesCarryTheirSettings()
        {
            using (HudScene scene = new HudScene().Built())
            {
                HudController hud = scene.hud;
                Vector3 offset = new Vector3(12, -30, 0);
                hud.ShowNearMissNote(offset);
                hud.ShowCriticalHitNote(offset);
                hud.ShowFireNote(offset);
                hud.ShowComboNote(4, offset);
                hud.ShowScoreNote(250, offset);
                Component[] notes = scene.hudObject.GetComponentsInChildren(typeof(FloatingNote), true);
                Check.Equal(5, notes.Length, "five notes below the HUD camera");
                string[] expected = {"near miss", "critical hit", "fire", "combo 4 after 0", "score 250 after 0.5"};
                for (int i = 0; i < notes.Length; ++i)
                {
                    FloatingNote note = (FloatingNote)notes[i];
                    string shown = "";
                    if (note.showNearMiss)
                        shown += "near miss";
                    if (note.showCriticalHit)
                        shown += "critical hit";
                    if (note.showFire)
                        shown += "fire";
                    if (note.showCombo)
                        shown += "combo " + note.noteValue + " after " + note.noteDelay;
                    if (note.showScore)
                        shown += "score " + note.noteValue + " after " + note.noteDelay;
                    Check.Equal(expected[i], shown, "note " + i);
                    Check.True(Near(offset, note.transform.localPosition), "note " + i + " at the offset");
                }
            }
        }

        public static void TestIndicatorBlinksBetweenItsTwoFrames()
        {
            using (HudScene scene = new HudScene().Built())
            {
                HudController hud = scene.hud;
                hud.blinkEnabled = true;
                System.Collections.IEnumerator blink = hud.BlinkIndicator();
                Check.True(blink.MoveNext() && blink.Current is WaitForSeconds, "first frame, then a wait");
                Check.True(!hud.blinkIdle, "a blink runs");
                Check.Equal(-140f, hud.indicatorOnA.transform.localPosition.x, "frame A shown");
                Check.Equal(-300f, hud.indicatorOnB.transform.localPosition.x, "frame B hidden");
                Check.True(blink.MoveNext(), "second wait");
                Check.Equal(-300f, hud.indicatorOnA.transform.localPosition.x, "frame A hidden");
                Check.Equal(138f, hud.indicatorOnB.transform.localPosition.y, "frame B shown");
                Check.True(!blink.MoveNext() && hud.blinkIdle, "ends idle");

                hud.blinkEnabled = false;
                blink = hud.BlinkIndicator();
                Check.True(!blink.MoveNext() && hud.blinkIdle, "switched off: ends at once");
                Check.Equal(-300f, hud.indicatorOnB.transform.localPosition.x, "idle hides the blink frames");
                CheckAt(new Vector3(-140, 138, hud.indicatorIdle.transform.localPosition.z), hud.indicatorIdle,
                        "idle frame");
            }
        }

        public static void TestPanelSwitchesShowOneReadout()
        {
            using (HudScene scene = new HudScene().Built())
            {
                HudController hud = scene.hud;
                hud.ShowTimePanel();
                Check.True(hud.showTime && !hud.showCounters, "time shown");
                Check.True(hud.timePanel.active && !hud.counterPanel.active, "time panel");
                Check.True(hud.minutesDisplay.active && !hud.killsDisplay.active, "time displays");
                hud.ShowCounterPanel();
                Check.True(!hud.showTime && hud.showCounters, "counters shown");
                Check.True(!hud.timePanel.active && hud.counterPanel.active, "counter panel");
                Check.True(!hud.hundredthsDisplay.active && hud.waveDisplay.active, "counter displays");
            }
        }

        // The digits a display shows, read back from the atlas frames of its places (frame 10 is a blank).
        static string Shown(GameObject display)
        {
            string text = "";
            foreach (GameObject place in ((DigitRow)display.GetComponent(typeof(DigitRow))).digits)
            {
                int frame = Mathf.RoundToInt((MeshOf(place).uv[1].x * 512 - 426) / 7);
                text += frame == 10 ? " " : frame.ToString();
            }
            return text;
        }

        // Seconds and hundredths are truncated, never rounded. A new display starts at 00 and keeps it for 0.
        public static void TestReadoutsShowTheDirectorsTimeAndCounters()
        {
            using (HudScene scene = new HudScene().Built())
            {
                HudController hud = scene.hud;
                hud.ShowTimePanel();
                var rows = new[] {new {elapsed = 59.99f, minutes = "00", seconds = "59", hundredths = "99"},
                                  new {elapsed = 125.5f, minutes = " 2", seconds = " 5", hundredths = "50"}};
                foreach (var row in rows)
                {
                    scene.director.elapsed = row.elapsed;
                    hud.ShowCountersAndTime();
                    Check.Equal(row.minutes, Shown(hud.minutesDisplay), "minutes at " + row.elapsed);
                    Check.Equal(row.seconds, Shown(hud.secondsDisplay), "seconds at " + row.elapsed);
                    Check.Equal(row.hundredths, Shown(hud.hundredthsDisplay), "hundredths at " + row.elapsed);
                }
                Check.Equal("00", Shown(hud.waveDisplay), "counters wait while the time is shown");

                hud.ShowCounterPanel();
                scene.director.wave = 3;
                scene.director.killsLeft = 12;
                scene.director.elapsed = 0;
                hud.ShowCountersAndTime();
                Check.Equal(" 3", Shown(hud.waveDisplay), "wave");
                Check.Equal("12", Shown(hud.killsDisplay), "kills left");
                Check.Equal(" 2", Shown(hud.minutesDisplay), "the time waits while the counters are shown");
            }
        }

        // No game time passes here, so the amplitudes stay as set.
        public static void TestShakeJoltsTheCameraOnlyWithBothAmplitudes()
        {
            using (HudScene scene = new HudScene().Built())
            {
                HudController hud = scene.hud;
                Transform camera = scene.hudObject.transform;
                hud.AddShake(3.5f, 7);
                hud.AddShake(5, 7);
                Check.True(hud.shakeX == 7 && hud.shakeZ == 7, "the jolt is capped");
                for (int frame = 0; frame < 20; ++frame)
                {
                    hud.Update();
                    float dx = Mathf.Abs(camera.localPosition.x + 10000), dz = Mathf.Abs(camera.localPosition.z + 10000);
                    Check.True(dx >= 0.49f && dx <= 7.01f && dz >= 0.49f && dz <= 7.01f,
                               "jolt of at least a half and at most the amplitude: " + camera.localPosition);
                    Check.Equal(0f, camera.localPosition.y, "no jolt across the view");
                }
                hud.shakeZ = 0;
                hud.Update();
                Check.True(Near(new Vector3(-10000, 0, -10000), camera.localPosition), "one amplitude alone is still");
            }
        }

        public static void TestFadeStartsByNameAndHoldsTheLamps()
        {
            using (HudScene scene = new HudScene().Built())
            {
                scene.hud.FadeOut();
                Check.True(!scene.hud.lampsEnabled, "a fade holds the lamps from its first step");
            }
        }

        public static void TestTreeAlphaAndActivationReachTheirLevels()
        {
            using (HudScene scene = new HudScene())
            {
                HudController hud = scene.hud;
                GameObject top = hud.CreateQuadElement("HudProbeTop", 0, 0, 8, 8, 0, 0, 1);
                GameObject middle = hud.CreateQuadElement("HudProbeMiddle", 0, 0, 8, 8, 0, 0, 1);
                GameObject leaf = hud.CreateQuadElement("HudProbeLeaf", 0, 0, 8, 8, 0, 0, 1);
                middle.transform.parent = top.transform;
                leaf.transform.parent = middle.transform;
                hud.SetTreeAlpha(top.transform, 0.25f);
                Check.Equal(1f, MeshOf(top).colors[0].a, "the parent keeps its alpha");
                Check.True(NearColor(0.25f, MeshOf(middle).colors[0].a), "child");
                Check.True(NearColor(0.25f, MeshOf(leaf).colors[0].a), "grandchild");
                hud.SetActiveWithChildren(top, false);
                Check.True(!top.active && !middle.active, "target and child");
                Check.True(leaf.active, "grandchildren are not visited");
            }
        }
    }
}
