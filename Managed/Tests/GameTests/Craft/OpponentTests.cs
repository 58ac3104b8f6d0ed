using ZelvoEngine;
using Object = ZelvoEngine.Object;

namespace ZelvoTests
{
    // Tilt steering from the accelerometer, rams, hazards, rewards, and what steers opponents: zig-zags,
    // the turret and the chasing opponent.
    public static class OpponentTests
    {
        public static void TestTiltFromTheAccelerometerTurnsThePlayer()
        {
            using (CraftScene scene = new CraftScene())
            {
                Craft player = scene.Player();
                player.heading = 0;
                player.turnRate = 0;
                for (int i = 0; i < 50; ++i)
                {
                    Frames.Tilt(0, 0.3f, 0);
                    Frames.Step(1);
                }
                Check.True(Mathf.Abs(player.steerInput - 114.59156f) < 0.01f, "saturated: " + player.steerInput);
                Check.True(player.heading > 90 && player.heading < 115, "turned for a second: " + player.heading);
                Check.True(player.transform.forward.x > 0.5f, "the nose follows the heading");
                Check.True(player.bank < -0.9f, "banked into the turn");
            }
        }

        public static void TestRamsByWhoAndWhere()
        {
            using (CraftScene scene = new CraftScene())
            {
                Craft player = scene.Player();
                scene.profile.multipliers[8] = 2;
                Craft foe = scene.MakeCraft("Foe", false, new Vector3(0, 0, 300));
                GameObject playerZone = scene.Make("zone");
                playerZone.transform.parent = player.transform;
                Collider byPlayer = playerZone.AddComponent(typeof(SphereCollider)) as Collider;
                Collider rock = scene.Make(Literals.ObjectNameObstacle).AddComponent(typeof(BoxCollider)) as Collider;
                foe.indicatorArrow = scene.Make("arrow").transform;
                // arrow position (off screen unless at -300, -200), collider -> foe's health after
                object[][] cases = {
                    new object[] { new Vector3(100, 50, 0), rock, 100f },
                    new object[] { new Vector3(-300, -200, 0), rock, -50f },
                    new object[] { new Vector3(100, 50, 0), byPlayer, -200f },
                };
                foreach (object[] row in cases)
                {
                    foe.health = 100;
                    foe.indicatorArrow.localPosition = (Vector3)row[0];
                    foe.OnRam((Collider)row[1]);
                    Check.Equal(row[2], foe.health, "ram at " + row[0] + " by " + ((Collider)row[1]).name);
                    foe.alive = true;
                }
                player.ActivateRamShield();
                player.OnRam(rock);
                Check.Equal(100.0f, player.health, "the ram shield keeps contact damage off");
            }
        }

        public static void TestHazardHurtsOrBoostsNeverBoth()
        {
            using (CraftScene scene = new CraftScene())
            {
                Craft player = scene.Player();
                player.smokePrefab = scene.Make("smoke source");
                player.hazardChance = 0;
                Check.Equal(7.5f, player.HazardEvent(), "a boost");
                Check.True(player.health == 100 && !player.burning, "without harm");
                // Boosts come with manoeuvres: with the sequencer busy nothing clamps the thrust.
                player.manoeuvres.busy = true;
                Frames.Step(100);
                Check.True(player.thrust > 3740, "a boost drives the thrust above the bound: " + player.thrust);
                player.manoeuvres.busy = false;
                Frames.Step(1);
                Check.Equal(3225.0f, player.thrust, "outside a manoeuvre the bound holds before the boost pulls");
                player.boostTimer = 0;
                player.hazardChance = 1;
                Check.Equal(0.0f, player.HazardEvent(), "a hazard gives no boost");
                Check.True(player.health >= 64.9f && player.health <= 80.1f, "costs 20 to 35 %: " + player.health);
                Check.True(player.burning && player.boostTimer <= 0, "and sets the craft on fire");
            }
        }

        public static void TestNearMissRewardAfterHalfASecond()
        {
            using (CraftScene scene = new CraftScene())
            {
                Craft player = scene.Player();
                player.energy = 0;
                player.energyRegen = 0;
                player.nearMissTimer = 0.5f;
                Frames.Step(20);
                Check.Equal(0.0f, player.energy, "not yet");
                Frames.Step(10);
                Check.Equal(25.0f, player.energy, "the reward");
                Frames.Step(30);
                Check.Equal(25.0f, player.energy, "paid once");
            }
        }

        public static void TestZigZagReversesItsCountAndEnds()
        {
            using (CraftScene scene = new CraftScene())
            {
                Craft foe = scene.MakeCraft("Foe", false, new Vector3(0, 0, 300));
                foe.jinking = true;
                foe.jinkCount = 2;
                foe.jinkTimer = 0;
                foe.steerInput = 45;
                int reversals = 0;
                float last = foe.steerInput;
                for (int frame = 0; frame < 400 && foe.jinking; ++frame)
                {
                    foe.UpdateJink();
                    if (foe.steerInput != last)
                        ++reversals;
                    last = foe.steerInput;
                    if (foe.jinking)
                        Check.True(foe.jinkTimer <= 2.5f, "a leg lasts at most 2.5 s");
                    foe.jinkTimer -= 0.02f;
                }
                Check.Equal(2, reversals, "two reversals");
                Check.True(!foe.jinking && foe.steerInput == 45, "ends steering its last way");
                Check.True(!foe.ScanAhead(false, false), "a scan for nobody finds nobody");
            }
        }

        public static void TestTurretAimsWithinItsArc()
        {
            using (CraftScene scene = new CraftScene())
            {
                Craft foe = scene.MakeCraft("Foe", false, Vector3.zero);
                foe.transform.rotation = Quaternion.identity;
                GameObject pivot = scene.Make(Literals.ObjectNameTurretPivot);
                pivot.transform.parent = foe.transform;
                TurretAim turret = foe.gameObject.AddComponent(typeof(TurretAim)) as TurretAim;
                Frames.Step(1);
                // aim direction -> relative angle, in the arc
                object[][] cases = {
                    new object[] { new Vector3(0, 0, -1), 0f, true },
                    new object[] { new Vector3(-1, 0, -1).normalized, 45f, true },
                    new object[] { new Vector3(1, 0, 0), -90f, false },
                    new object[] { new Vector3(0, 0, 1), 180f, false },
                };
                foreach (object[] row in cases)
                {
                    foe.aimDirection = (Vector3)row[0];
                    turret.Aim();
                    Check.True(Mathf.Abs(turret.relativeAngle - (float)row[1]) < 0.01f, "angle " + turret.relativeAngle);
                    Check.Equal(row[2], turret.InArc(), "in the arc at " + row[1]);
                }
                Quaternion furthest = Quaternion.AngleAxis(270, Vector3.right) * Quaternion.AngleAxis(90, Vector3.forward);
                Check.True(Vector3.Angle(turret.goalRotation * Vector3.forward, furthest * Vector3.forward) < 0.01f, "the pivot stops at 90 degrees");
            }
        }

        public static void TestChaserPicksAndFollowsTheNearestCraft()
        {
            using (CraftScene scene = new CraftScene())
            {
                Craft hunter = scene.MakeCraft("Hunter", false, Vector3.zero);
                EnemyChaser chaser = hunter.gameObject.AddComponent(typeof(EnemyChaser)) as EnemyChaser;
                Craft prey = scene.MakeCraft("Prey", false, new Vector3(0, 0, -40));
                Frames.Step(1);
                hunter.transform.rotation = Quaternion.identity;
                hunter.targetThrust = 1;
                hunter.steerInput = 0;
                chaser.ChooseTarget();
                Check.True(hunter.targetThrust == 1 && hunter.steerInput == 0, "a craft behind changes nothing");
                prey.transform.position = new Vector3(0, 0, 40);
                prey.transform.rotation = Quaternion.identity;
                prey.thrust = 2222;
                (prey.rigidbody as Rigidbody).velocity = new Vector3(0, 0, 5);
                chaser.ChooseTarget();
                Check.Equal(2222.0f, hunter.targetThrust, "matches a craft flying the same way");
                prey.transform.rotation = Quaternion.AngleAxis(90, Vector3.up);
                (prey.rigidbody as Rigidbody).isKinematic = true;
                chaser.ChooseTarget();
                Check.Equal(hunter.maxTurn, Mathf.Abs(hunter.steerInput), "breaks off from a craft that stands across");

                hunter.aimDirection = new Vector3(0, 0, 1);
                hunter.turnTime = 0;
                hunter.jinking = false;
                hunter.steerInput = 30;
                hunter.targetDistance = 600;
                chaser.Steer();
                Check.Equal(30.0f, hunter.steerInput, "far ahead: keeps its course");
                hunter.targetDistance = 200;
                chaser.Steer();
                Check.Equal(0.0f, hunter.steerInput, "aligned in between: steers by its aim");
                hunter.turnTime = 5;
                chaser.Steer();
                Check.True(hunter.jinking, "a long turn breaks into a zig-zag");
            }
        }
    }
}
