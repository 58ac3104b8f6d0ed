using ZelvoEngine;
using Object = ZelvoEngine.Object;

namespace ZelvoTests
{
    // The craft's own rules: ability costs and the combo, damage, heat, the opponent's thrust and firing.
    public static class CraftTests
    {
        public static void TestAbilityCostsFollowTheHudTable()
        {
            using (CraftScene scene = new CraftScene())
            {
                Craft player = scene.Player();
                // Costs are 10, 20, 30, 40, 50; a negative index counts from the end, one beyond it costs
                // too much to afford.
                int[] types = { 1, 2, 3, 4, 5, 99, 0, -1, 7 };
                float[] costs = { 20, 10, 30, 10, 40, 50, 10, 50, 999999 };
                for (int i = 0; i < types.Length; ++i)
                    Check.Equal(costs[i], player.AbilityCost(types[i]), "cost of " + types[i]);
                player.energy = 1000;
                Check.True(!player.CanAfford(7), "an ability without a cost is never affordable");
                Craft foe = scene.MakeCraft("Foe", false, new Vector3(0, 0, 300));
                foe.energy = 1000;
                Check.True(!foe.CanAfford(99) && foe.CanAfford(1), "opponents have no special ability");
                foe.alive = false;
                Check.True(!foe.CanAfford(1), "a dead craft affords nothing");
            }
        }

        public static void TestSpecialAbilityByAppearance()
        {
            using (CraftScene scene = new CraftScene())
            {
                Craft player = scene.Player();
                player.energy = 100;
                scene.profile.appearance = 7;
                Check.True(!player.UseAbility(99, true), "an unknown special ability answers false");
                Check.Equal(100.0f, player.energy, "and charges nothing");
                scene.profile.appearance = 2;
                Check.True(player.UseAbility(99, true) && player.ramShield, "ram shield");
                Check.Equal(50.0f, player.energy, "paid");
                scene.profile.appearance = 1;
                Check.True(player.UseAbility(99, false) && player.shieldOn, "shield");
                Check.Equal(player.maxHealth * 0.5f, player.shield, "shield strength");
                Check.Equal(50.0f, player.energy, "not paid");
            }
        }

        public static void TestCombinedManoeuvreNeedsUpThenRightWithinASecond()
        {
            using (CraftScene scene = new CraftScene())
            {
                Craft player = scene.Player();
                // The up swipe's own manoeuvre is out of reach, so the sequencer stays free for the second.
                scene.hud.abilityCosts = new float[] { 10, 20, 1000, 40, 50 };
                player.energy = 200;
                player.OnGesture(Literals.LiteralCode15);
                Check.True(!player.manoeuvres.busy, "the up swipe starts nothing it cannot afford");
                Frames.Step(10);
                player.OnGesture(Literals.LiteralCode7);
                Check.Equal(5, player.manoeuvres.maneuverType, "up, then right within a second");
                Frames.Step(5);
                player.OnGesture(Literals.LiteralGestureAlt3);
                Frames.Step(60);
                player.OnGesture(Literals.LiteralGestureAlt4);
                Check.Equal(4, player.manoeuvres.maneuverType, "after a longer pause the right swipe alone");
            }
        }

        public static void TestTakeDamageCases()
        {
            // ram shield, shield, part, amount, collision -> health, shield, alive
            object[][] cases = {
                new object[] { true, false, 0, 150f, true, 100f, 0f, true },
                new object[] { false, false, 0, 150f, true, -50f, 0f, false },
                new object[] { false, true, 0, 30f, false, 70f, 20f, true },
                new object[] { false, true, 0, 30f, true, 70f, 50f, true },
                new object[] { false, false, 1, 60f, false, -100f, 0f, false },
                new object[] { false, false, 0, 20f, false, 80f, 0f, true },
            };
            foreach (object[] row in cases)
                using (CraftScene scene = new CraftScene())
                {
                    Craft player = scene.Player();
                    if ((bool)row[0])
                        player.ActivateRamShield();
                    if ((bool)row[1])
                        player.ActivateShield();
                    player.TakeDamage((int)row[2], (float)row[3], (bool)row[4]);
                    string what = " after " + row[3] + " on part " + row[2];
                    Check.Equal(row[5], player.health, "health" + what);
                    Check.Equal(row[6], player.shield, "shield" + what);
                    Check.Equal(row[7], player.alive, "alive" + what);
                }
        }

        public static void TestBurningCutsThrust()
        {
            using (CraftScene scene = new CraftScene())
            {
                Craft player = scene.Player();
                player.smokePrefab = scene.Make("smoke source");
                player.TakeDamage(0, 30, true);
                Check.True(!player.burning, "contact damage sets no fire");
                player.TakeDamage(0, 35, false);
                Check.True(player.burning, "a hit below the burn health sets the craft on fire");
                Check.Equal(2400.0f, player.maxThrust, "the player's craft loses a fifth of its thrust");
                Check.True(player.transform.Find(Literals.ObjectNameSmoke) != null, "the smoke hangs below the craft");
            }
        }

        public static void TestCriticalHitKillsOnceAndCountsOnce()
        {
            using (CraftScene scene = new CraftScene())
            {
                Craft player = scene.Player();
                Craft foe = scene.MakeCraft("Foe", false, new Vector3(0, 0, 300));
                player.critChance = 1;
                foe.TakeDamage(0, 5, false);
                Check.True(!foe.alive && foe.health == 95, "a critical hit destroys the opponent at once");
                Check.True(!foe.burning && !foe.jinking, "without fire or evasion");
                Check.Equal(1, scene.mission.sessionCount4, "one kill");
                foe.TakeDamage(0, 5, false);
                foe.TakeDamage(0, 500, false);
                Check.Equal(1, scene.mission.sessionCount4, "a wreck is not killed again");
                Check.Equal(1, scene.profile.totalD, "nor counted again in the profile");
                Check.Equal(95.0f, foe.health, "a wreck takes no more damage");
            }
        }

        public static void TestShotsHitOtherCraftsOnly()
        {
            using (CraftScene scene = new CraftScene())
            {
                Craft player = scene.Player();
                Craft foe = scene.MakeCraft("Foe", false, new Vector3(0, 0, 300));
                foe.evadeChance = 0;
                GameObject gun = scene.Make("gun");
                gun.transform.parent = player.transform;
                GameObject muzzle = scene.Make("muzzle");
                muzzle.transform.parent = gun.transform;
                player.HitByShot(muzzle, 0);
                Check.Equal(100.0f, player.health, "a craft's own shot does not hit it");
                foe.HitByShot(muzzle, 2);
                Check.Equal(100 - player.gunDamage, foe.health, "the shooter two levels up gives the damage");
                Check.Equal(50 - player.gunDamage, foe.part2Health, "on the part that was hit");
                Check.Equal(1, foe.comboCount, "a hit counts towards a combo");
                Check.Equal(1, scene.mission.sessionCount3, "the player's hit is counted");
            }
        }

        public static void TestFiredShotReachesTheOpponentThroughItsHitZone()
        {
            using (CraftScene scene = new CraftScene())
            {
                Craft player = scene.Player();
                GameObject gun = scene.Make("gun");
                gun.transform.parent = player.transform;
                ParticleEmitter emitter = gun.AddComponent("EllipsoidParticleEmitter") as ParticleEmitter;
                emitter.emit = false;
                emitter.minEnergy = emitter.maxEnergy = 1;
                player.gunEmitters = new GameObject[] { gun };
                player.Fire();
                Check.Equal(1, emitter.particleCount, "one shot per gun");
                Check.Equal(6.0f, player.heat, "the shot heats the guns");

                Craft foe = scene.MakeCraft("Foe", false, new Vector3(0, 0, 300));
                foe.evadeChance = 0;
                GameObject zone = scene.Make("tail");
                zone.transform.parent = foe.transform;
                zone.AddComponent(typeof(CraftHitZone));
                (zone.GetComponent(typeof(CraftHitZone)) as CraftHitZone).part = 3;
                // What the particle collider sends to the object its particle hit.
                zone.SendMessage("OnParticleCollision", gun);
                Check.Equal(100 - player.gunDamage, foe.health, "the hit reaches the opponent's damage");
                Check.Equal(50 - player.gunDamage, foe.part3Health, "on the zone's part");
                GameObject loose = scene.Make("loose zone");
                loose.AddComponent(typeof(CraftHitZone));
                loose.SendMessage("OnParticleCollision", gun);
                Check.Equal(100 - player.gunDamage, foe.health, "a zone without a craft ignores hits");
            }
        }

        public static void TestGunsOverheatAndCoolDown()
        {
            using (CraftScene scene = new CraftScene())
            {
                Craft player = scene.Player();
                player.heat = 299;
                player.Fire();
                Check.Equal(305.0f, player.heat, "a shot at 299 still fires");
                Check.Equal(4.0f, player.overheatTimer, "and locks the guns");
                Check.True(scene.hud.overheated, "the HUD shows the overheat");
                player.fireTimer = 0;
                player.Fire();
                Check.Equal(305.0f, player.heat, "no shot while locked");
                Frames.Step(202);
                Check.Equal(0.0f, player.overheatTimer, "the lock is over after 4 s");
                Check.True(!scene.hud.overheated, "the HUD's flag is cleared");
                // 305 cools by 10 per second for 4 s, is halved, and cools on: about 132.
                Check.True(player.heat > 130 && player.heat < 134, "remaining heat " + player.heat);
            }
        }

        public static void TestOpponentThrustByDistance()
        {
            using (CraftScene scene = new CraftScene())
            {
                Craft foe = scene.MakeCraft("Foe", false, Vector3.zero);
                // distance, aim, jinking -> target thrust (-1: unchanged)
                object[][] cases = {
                    new object[] { 50f, new Vector3(1, 0, 0), false, -1f },
                    new object[] { 49f, new Vector3(1, 0, 0), false, 1312.5f },
                    new object[] { 49f, new Vector3(0, 0, 1), false, 750f },
                    new object[] { 51f, new Vector3(0, 0, 1), false, 3000f },
                    new object[] { 10f, new Vector3(0, 0, 1), true, 3000f },
                };
                foreach (object[] row in cases)
                {
                    foe.targetThrust = -1;
                    foe.targetDistance = (float)row[0];
                    foe.aimDirection = (Vector3)row[1];
                    foe.jinking = (bool)row[2];
                    foe.jinkTimer = 10;
                    foe.CombatUpdate();
                    Check.Equal(row[3], foe.targetThrust, "target thrust at " + row[0]);
                }
            }
        }

        public static void TestOpponentFiring()
        {
            using (CraftScene scene = new CraftScene())
            {
                Craft foe = scene.MakeCraft("Foe", false, Vector3.zero);
                Craft other = scene.MakeCraft("Other", false, new Vector3(0, 0, 30));
                scene.mission.crafts = new GameObject[] { foe.gameObject, other.gameObject };
                foe.transform.rotation = Quaternion.identity;
                // other's team, position, foe's mode -> fires
                object[][] cases = {
                    new object[] { 1, new Vector3(0, 0, 30), 0, false },
                    new object[] { 0, new Vector3(0, 0, 30), 0, true },
                    new object[] { 0, new Vector3(0, 0, -30), 0, false },
                    new object[] { 0, new Vector3(0, 0, 60), 0, false },
                    new object[] { 1, new Vector3(0, 0, -30), 3, true },
                };
                foreach (object[] row in cases)
                {
                    other.team = (int)row[0];
                    other.transform.position = (Vector3)row[1];
                    foe.mode = (int)row[2];
                    foe.fireTimer = 0;
                    foe.heat = 0;
                    foe.CombatUpdate();
                    Check.Equal(row[3], foe.fireTimer > 0, "fires at team " + row[0] + " at " + row[1]);
                }
            }
        }

        public static void TestTiltSteeringSaturates()
        {
            using (CraftScene scene = new CraftScene())
            {
                Craft player = scene.Player();
                float[] tilts = { 2f / 9, 0.5f, -1, 0.1f };
                float[] steer = { 114.59156f, 114.59156f, -114.59156f, 51.566204f };
                for (int i = 0; i < tilts.Length; ++i)
                {
                    player.tiltFiltered = new Vector3(0, tilts[i], 0);
                    player.SteerByTilt(new Vector3(0, tilts[i], 0));
                    Check.True(Mathf.Abs(player.steerInput - steer[i]) < 0.01f, "steering at tilt " + tilts[i]);
                    Check.Equal(player.steerInput, player.turnRate, "the turn rate follows at once");
                }
            }
        }
    }
}
