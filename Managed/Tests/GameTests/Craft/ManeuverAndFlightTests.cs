using ZelvoEngine;
using Object = ZelvoEngine.Object;

namespace ZelvoTests
{
    // Manoeuvres, touch input, zones and wrecks over whole frames with physics.
    public static class ManeuverAndFlightTests
    {
        public static void TestLoopTakesFourSecondsAndIgnoresASecondStart()
        {
            using (CraftScene scene = new CraftScene())
            {
                Craft foe = scene.MakeCraft("Foe", false, Vector3.zero);
                ManeuverSequencer sequencer = foe.manoeuvres;
                sequencer.StartManeuver(1);
                Check.True(sequencer.busy && !foe.keepLevel && !foe.applyRotation, "the loop takes over the craft");
                Frames.Step(10);
                float pitch = sequencer.pitchAngle;
                sequencer.StartManeuver(1);
                Check.Equal(pitch, sequencer.pitchAngle, "a second start changes nothing");
                Frames.Step(185);
                Check.True(sequencer.busy, "still looping before 4 s");
                Frames.Step(10);
                Check.True(!sequencer.busy && foe.keepLevel && foe.applyRotation, "done after 4 s");
                Check.Equal(-1, sequencer.maneuverType, "idle again");
                Check.Equal(0.0f, foe.critBonus, "an opponent gets no critical-hit bonus");
            }
        }

        public static void TestHalfLoopTurnReversesTheHeading()
        {
            using (CraftScene scene = new CraftScene())
            {
                Craft foe = scene.MakeCraft("Foe", false, Vector3.zero);
                foe.heading = 200;
                foe.turnRate = 0;
                foe.manoeuvres.StartManeuver(3);
                Frames.Step(300);
                Check.True(!foe.manoeuvres.busy, "the turn is over");
                Check.True(Mathf.Abs(foe.heading - 20) < 0.01f, "heading " + foe.heading);
                Check.True(Mathf.Abs(foe.transform.position.y) < 0.05f, "back in the plane, up to the wobble");
            }
        }

        public static void TestSidestepThatNeverFallsEndsByTimeout()
        {
            using (CraftScene scene = new CraftScene())
            {
                Craft foe = scene.MakeCraft("Foe", false, Vector3.zero);
                (foe.rigidbody as Rigidbody).isKinematic = true;
                foe.transform.position = new Vector3(0, 20, 0);
                foe.manoeuvres.StartManeuver(4);
                Frames.Step(250);
                Check.True(foe.manoeuvres.busy, "a sidestep above the plane runs on");
                Frames.Step(60);
                Check.True(!foe.manoeuvres.busy, "and ends once its time is up");
                foe.manoeuvres.StartManeuver(2);
                foe.manoeuvres.AbortManeuver();
                Check.True(!foe.manoeuvres.busy && foe.applyRotation, "an abort ends a sidestep at once");
            }
        }

        public static void TestBarrelRollPresetSideIsUsedOnce()
        {
            using (CraftScene scene = new CraftScene())
            {
                Craft foe = scene.MakeCraft("Foe", false, Vector3.zero);
                foe.manoeuvres.presetSide = 0.7f;
                foe.manoeuvres.StartManeuver(0);
                Check.True(foe.manoeuvres.pitchAngle < 360, "0.7 starts with the half below 360");
                Frames.Step(150);
                Check.True(!foe.manoeuvres.busy, "the roll is over");
                Check.Equal(-1.0f, foe.manoeuvres.presetSide, "the preset is spent");
            }
        }

        public static void TestCraftFliesAlongItsHeadingAndTurns()
        {
            using (CraftScene scene = new CraftScene())
            {
                Craft foe = scene.MakeCraft("Foe", false, Vector3.zero);
                foe.heading = 90;
                foe.turnRate = 0;
                foe.transform.rotation = foe.ComposeRotation();
                (foe.rigidbody as Rigidbody).velocity = Vector3.zero;
                Frames.Step(25);
                Vector3 p = foe.transform.position;
                // The wobble moves the craft a little in world axes besides.
                Check.True(p.x > 5 && Mathf.Abs(p.z) < 0.2f * p.x && Mathf.Abs(p.y) < 0.05f, "flies along +x: " + p);
                foe.steerInput = 45;
                foe.maxTurn = 45;
                float heading = foe.heading;
                Frames.Step(25);
                Check.True(foe.heading > heading + 10, "steering turns the heading: " + foe.heading);
                Check.True(foe.bank < 0, "and banks the craft");
            }
        }

        public static void TestZonesReportRamAndNearMiss()
        {
            using (CraftScene scene = new CraftScene())
            {
                // The player scores the kill the obstacle makes.
                scene.Player();
                Craft foe = scene.MakeCraft("Foe", false, Vector3.zero);
                GameObject zone = scene.Make("zone");
                zone.transform.parent = foe.transform;
                zone.transform.localPosition = Vector3.zero;
                SphereCollider trigger = zone.AddComponent(typeof(SphereCollider)) as SphereCollider;
                trigger.isTrigger = true;
                trigger.radius = 5;
                zone.AddComponent(typeof(CraftContactZone));
                GameObject rock = scene.Make("Rock");
                rock.transform.position = new Vector3(0, 0, 4);
                rock.AddComponent(typeof(BoxCollider));
                Frames.Step(2);
                Check.Equal(0.5f, foe.nearMissTimer, "a brush with anything is a near miss");
                Check.Equal(100.0f, foe.health, "that does no harm");
                GameObject obstacle = scene.Make(Literals.ObjectNameObstacle);
                obstacle.transform.position = foe.transform.position + new Vector3(0, 0, 3);
                obstacle.AddComponent(typeof(BoxCollider));
                Frames.Step(2);
                Check.Equal(-50.0f, foe.health, "an obstacle rams the craft for 150");
            }
        }

        public static void TestWreckSkipsPartsAlreadyGone()
        {
            for (int seed = 1; seed <= 4; ++seed)
                using (CraftScene scene = new CraftScene())
                {
                    scene.Player();
                    Craft foe = scene.MakeCraft("Foe", false, new Vector3(0, 0, 300));
                    foreach (string suffix in new string[] { Literals.ObjectNameSuffixRearPart,
                                                             Literals.ObjectNameSuffixLeftPart,
                                                             Literals.ObjectNameSuffixRightPart,
                                                             Literals.ObjectNameSuffixCorePart })
                        scene.Make("Foe" + suffix).transform.parent = foe.transform;
                    // Shot off before the crash.
                    Object.DestroyImmediate(GameObject.Find("Foe" + Literals.ObjectNameSuffixLeftPart));
                    Object.DestroyImmediate(GameObject.Find("Foe" + Literals.ObjectNameSuffixRightPart));
                    Random.seed = seed;
                    foe.Die();
                    Frames.Step(2);
                    CraftWreck wreck = foe.GetComponent(typeof(CraftWreck)) as CraftWreck;
                    Check.True(wreck != null && wreck.craft == foe, "the dead craft carries its wreck");
                    Check.True(foe.thrustLerp == 0.05f && wreck.rollRate >= 360, "the crash set-up ran to its end");
                    Check.True(wreck.pitch >= -50 && wreck.pitch <= 90, "pitch within its bounds");
                }
        }

        public static void TestSwipesBecomeGestures()
        {
            using (CraftScene scene = new CraftScene())
            {
                Craft player = scene.Player();
                player.manoeuvres.busy = true;
                PlayerInputController input = scene.Make("input").AddComponent(typeof(PlayerInputController))
                                                  as PlayerInputController;
                Frames.Step(1);
                input.craft = player;
                // end point of a swipe from (200, 150) -> gesture (null: none)
                object[][] cases = {
                    new object[] { 200f, 350f, Literals.LiteralCode15 },
                    new object[] { 200f, 0f, Literals.LiteralCode22 },
                    new object[] { 0f, 150f, Literals.LiteralCode6 },
                    new object[] { 400f, 150f, Literals.LiteralCode7 },
                    new object[] { 350f, 300f, null },
                    new object[] { 240f, 190f, null },
                };
                foreach (object[] row in cases)
                {
                    player.lastGesture = null;
                    input.HandleTouch(CraftScene.Touch(3, 200, 150, iPhoneTouchPhase.Began));
                    input.HandleTouch(CraftScene.Touch(3, (float)row[0], (float)row[1], iPhoneTouchPhase.Ended));
                    Check.Equal(row[2], player.lastGesture, "swipe to " + row[0] + ", " + row[1]);
                    Check.Equal(-1, input.trailFinger, "the trail is reset");
                }
                // Below the pause button and above the throttle's reach.
                input.HandleTouch(CraftScene.Touch(4, 100, 260, iPhoneTouchPhase.Began));
                Check.Equal(-1, input.trailFinger, "a touch on the left edge never starts a swipe");
            }
        }

        public static void TestThrottleFollowsTheFingerThatHoldsIt()
        {
            using (CraftScene scene = new CraftScene())
            {
                PlayerInputController input = scene.Make("input").AddComponent(typeof(PlayerInputController))
                                                  as PlayerInputController;
                Frames.Step(1);
                input.HandleTouch(CraftScene.Touch(1, 50, 200, iPhoneTouchPhase.Began));
                Check.True(input.sliderDragging && input.sliderY == 40, "grabbed at its height");
                input.HandleTouch(CraftScene.Touch(2, 60, 150, iPhoneTouchPhase.Began));
                Check.True(input.sliderFinger == 2 && input.sliderY == -10, "a second finger takes it over");
                input.HandleTouch(CraftScene.Touch(1, 50, 100, iPhoneTouchPhase.Moved));
                Check.Equal(-10.0f, input.sliderY, "the first finger no longer moves it");
                input.HandleTouch(CraftScene.Touch(2, 60, 220, iPhoneTouchPhase.Moved));
                Check.Equal(60.0f, input.sliderY, "the holder moves it");
            }
        }
    }
}
