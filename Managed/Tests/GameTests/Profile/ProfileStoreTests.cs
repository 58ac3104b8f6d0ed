using System;
using ZelvoEngine;
using Object = ZelvoEngine.Object;

namespace ZelvoTests
{
    public static class ProfileStoreTests
    {
        // A store with thresholds 100, 200, ... (entry n the target at level n) and messages "m0", "m1", ...
        static ProfileStore NewStore()
        {
            ProfileStore store = (ProfileStore)new GameObject("ProfileProbe").AddComponent(typeof(ProfileStore));
            for (int i = 0; i < 30; i++)
            {
                store.levelThresholds[i] = 100 * i;
                store.progressMessages[i] = "m" + i;
            }
            return store;
        }

        static string Key(string name, int slot)
        {
            return name + Literals.LiteralKeySeparator + slot;
        }

        static void ClearSlot(int slot)
        {
            foreach (string name in new[] { Literals.PrefKeySlotUsed, Literals.PrefKeyStage, Literals.PrefKeyExperience,
                                            Literals.PrefKeyLevel, Literals.PrefKeyNextLevelExperience,
                                            Literals.PrefKeyTotalA, Literals.PrefKeyUnlockCodes })
                PlayerPrefs.DeleteKey(Key(name, slot));
        }

        static ProfileStore Saved(int slot, Action<ProfileStore> fill)
        {
            ClearSlot(slot);
            ProfileStore store = NewStore();
            store.slot = slot;
            store.ResetDefaults();
            store.slotUsed = 1;
            fill(store);
            store.SaveAll();
            return store;
        }

        public static void TestSlotRoundTrip()
        {
            ProfileStore saved = Saved(7, p => {
                p.appearance = 2; p.pilotName = "Ann"; p.stage = 12; p.bestStage = 14; p.progressTotal = 5;
                p.counterA = 6; p.level = 3; p.experience = 250; p.nextLevelExperience = 300; p.totalA = 11;
                p.totalB = 12; p.totalC = 13; p.sessionsEnded = 14; p.totalD = 15; p.totalE = 16;
                p.playSeconds = 99.5f; p.bestResult = 7.25f; p.unlockCodes = Literals.LiteralCode6 + Literals.LiteralCode14;
            });
            Check.Equal(3f, PlayerPrefs.GetFloat(Literals.PrefKeyLevel + Literals.LiteralKeySeparator + "7"), "stored key");
            ProfileStore loaded = NewStore();
            Check.True(loaded.LoadAll(7) && !loaded.loadFailed, "loads");
            Check.Equal(
                "2 Ann 12 14 5 6 3 250 300 11 12 13 14 15 16 99.5 7.25 " + saved.unlockCodes + " 1",
                string.Join(" ", new object[] { loaded.appearance, loaded.pilotName, loaded.stage, loaded.bestStage,
                                                loaded.progressTotal, loaded.counterA, loaded.level, loaded.experience,
                                                loaded.nextLevelExperience, loaded.totalA, loaded.totalB, loaded.totalC,
                                                loaded.sessionsEnded, loaded.totalD, loaded.totalE, loaded.playSeconds,
                                                loaded.bestResult, loaded.unlockCodes, loaded.slotUsed }),
                "every value back");
            Check.True(QuadKit.Near(1.1f, loaded.multipliers[0]) && QuadKit.Near(1.2f, loaded.multipliers[5]) &&
                           loaded.multipliers[8] == 1,
                       "multipliers recomputed from the codes");
            Check.True(loaded.SlotExists(7) && loaded.slot == 7, "exists");
            Object.DestroyImmediate(saved.gameObject);
            Object.DestroyImmediate(loaded.gameObject);
        }

        public static void TestLoadingClampsTheStageAndTellsAnEmptySlot()
        {
            foreach (var c in new[] { new { stored = 0, loaded = 1 }, new { stored = 45, loaded = 30 },
                                      new { stored = 17, loaded = 17 } })
            {
                Object.DestroyImmediate(Saved(7, p => p.stage = c.stored).gameObject);
                ProfileStore store = NewStore();
                store.LoadAll(7);
                Check.Equal(c.loaded, store.stage, "stage stored as " + c.stored);
                Object.DestroyImmediate(store.gameObject);
            }
            ClearSlot(8);
            ProfileStore empty = NewStore();
            empty.level = 9;
            Check.True(!empty.LoadAll(8) && !empty.loadFailed && !empty.SlotExists(8), "an empty slot");
            Check.True(empty.level == 1 && empty.slot == 8 && empty.nextLevelExperience == 100 && empty.stageLimit == 18,
                       "defaults");
            Object.DestroyImmediate(empty.gameObject);
        }

        // The level gained while loading saves the totals just loaded, not the ones the store held before.
        public static void TestLevelUpWhileLoadingSavesTheLoadedValues()
        {
            Object.DestroyImmediate(Saved(7, p => {
                p.level = 2; p.experience = 200; p.nextLevelExperience = 200; p.totalA = 40; p.playSeconds = 12;
                p.unlockCodes = Literals.LiteralCode7;
            }).gameObject);
            ProfileStore store = NewStore();
            store.totalA = 5;
            store.playSeconds = 1;
            Check.True(store.LoadAll(7), "loads");
            Check.True(store.level == 3 && store.nextLevelExperience == 300, "one level gained");
            Check.Equal(3, PlayerPrefs.GetInt(Key(Literals.PrefKeyLevel, 7)), "the level is saved");
            Check.Equal(40, PlayerPrefs.GetInt(Key(Literals.PrefKeyTotalA, 7)), "with the loaded total");
            Check.Equal(12f, PlayerPrefs.GetFloat(Key(Literals.PrefKeyPlaySeconds, 7)), "and the loaded play time");
            Check.Equal(1.05f, PlayerPrefs.GetFloat(Key(Literals.PrefKeyMultiplier2, 7)), "and the loaded codes' factors");
            Object.DestroyImmediate(store.gameObject);
        }

        // A value that cannot be read fails the load without being taken for an empty slot, and nothing is
        // saved over the slot until it is deleted. A number that is no finite number is one value the game
        // cannot use: it is skipped and the rest of the pilot loads.
        public static void TestUnreadableValueFailsTheLoadAndKeepsTheSlot()
        {
            foreach (string skipped in new[] { "nan", "inf", "-inf" })
            {
                Object.DestroyImmediate(Saved(9, p => p.totalA = 77).gameObject);
                PlayerPrefs.SetString(Key(Literals.PrefKeyExperience, 9), skipped);
                ProfileStore store = NewStore();
                Check.True(store.LoadAll(9) && !store.loadFailed, "experience " + skipped + " is skipped");
                Check.True(store.experience == 0 && store.totalA == 77, "and the rest loads with " + skipped);
                Object.DestroyImmediate(store.gameObject);
                ClearSlot(9);
            }
            foreach (string bad in new[] { "lots", "3e9" })
            {
                Object.DestroyImmediate(Saved(9, p => p.totalA = 77).gameObject);
                PlayerPrefs.SetString(Key(Literals.PrefKeyExperience, 9), bad);
                ProfileStore store = NewStore();
                Check.True(!store.LoadAll(9) && store.loadFailed, "experience " + bad + " fails the load");
                Check.True(store.SlotExists(9), "the slot still exists");
                store.ResetDefaults();
                store.SaveAll();
                Check.Equal(bad, PlayerPrefs.GetString(Key(Literals.PrefKeyExperience, 9)), "the value is kept");
                Check.Equal(77, PlayerPrefs.GetInt(Key(Literals.PrefKeyTotalA, 9)), "the slot is not overwritten");
                store.DeleteSlot(9);
                Check.True(!store.loadFailed && !store.SlotExists(9) && store.totalA == 0, "deleting clears it");
                Check.Equal(0, PlayerPrefs.GetInt(Key(Literals.PrefKeyTotalA, 9)), "deleted values");
                Object.DestroyImmediate(store.gameObject);
            }
            PlayerPrefs.SetString(Key(Literals.PrefKeySlotUsed, 9), "used");
            ProfileStore probe = NewStore();
            Check.True(probe.SlotExists(9) && !probe.LoadAll(9) && probe.loadFailed, "an unreadable used flag");
            Object.DestroyImmediate(probe.gameObject);
            ClearSlot(9);
        }

        // Integers a float cannot hold keep counting across saves.
        public static void TestLargeCountersKeepTheirPrecision()
        {
            Object.DestroyImmediate(Saved(7, p => p.totalA = 16777217).gameObject);
            ProfileStore store = NewStore();
            for (int expected = 16777217; expected < 16777220; expected++)
            {
                store.LoadAll(7);
                Check.Equal(expected, store.totalA, "count after a save");
                store.totalA += 1;
                store.SaveAll();
            }
            store.totalA = int.MaxValue;
            store.SaveAll();
            store.LoadAll(7);
            Check.Equal(int.MaxValue, store.totalA, "the largest count");
            Object.DestroyImmediate(store.gameObject);
        }

        public static void TestExperienceGainsOneLevelAtATime()
        {
            ProfileStore store = NewStore();
            store.slot = 8;
            ClearSlot(8);
            store.ResetDefaults();
            var steps = new[] {
                new { points = 50, gained = false, level = 1, experience = 50, next = 100 },
                new { points = 60, gained = true, level = 2, experience = 110, next = 200 },
                new { points = 500, gained = true, level = 3, experience = 610, next = 300 },
                new { points = 0, gained = true, level = 4, experience = 610, next = 400 },
                // However large the points, the total stays within the six digits the rows show.
                new { points = int.MaxValue, gained = true, level = 5, experience = 999999, next = 500 },
                new { points = int.MaxValue, gained = true, level = 6, experience = 999999, next = 600 },
                new { points = int.MinValue, gained = false, level = 6, experience = 0, next = 600 },
            };
            foreach (var s in steps)
            {
                Check.Equal(s.gained, store.AddExperience(s.points), "gained with " + s.points);
                Check.True(store.level == s.level && store.experience == s.experience && store.nextLevelExperience == s.next,
                           "after " + s.points + ": level " + store.level + ", " + store.experience + " of " +
                               store.nextLevelExperience);
            }
            Check.Equal(6f, PlayerPrefs.GetFloat(Key(Literals.PrefKeyLevel, 8)), "a level-up saves");
            store.level = store.maxLevel - 1;
            store.experience = 0;
            store.nextLevelExperience = 0;
            Check.True(store.AddExperience(1) && store.level == store.maxLevel && store.nextLevelExperience == 999999,
                       "the top level");
            Check.True(!store.AddExperience(5000000) && store.experience == 1, "nothing more at the top");
            Object.DestroyImmediate(store.gameObject);
            ClearSlot(8);
        }

        public static void TestCodesCellsAndMultipliers()
        {
            ProfileStore store = NewStore();
            string[] codes = { Literals.LiteralCode6, Literals.LiteralCode7, Literals.LiteralCode8, Literals.LiteralCode9,
                               Literals.LiteralCode10, Literals.LiteralCode14, Literals.LiteralCode15,
                               Literals.LiteralCode16, Literals.LiteralCode17, Literals.LiteralCode18,
                               Literals.LiteralCode22, Literals.LiteralCode23, Literals.LiteralCode24,
                               Literals.LiteralCode25, Literals.LiteralCode26, Literals.LiteralCode30,
                               Literals.LiteralCode31, Literals.LiteralCode32, Literals.LiteralCode33,
                               Literals.LiteralCode34 };
            int[] cells = { 6, 7, 8, 9, 10, 14, 15, 16, 17, 18, 22, 23, 24, 25, 26, 30, 31, 32, 33, 34 };
            for (int i = 0; i < codes.Length; i++)
            {
                Check.Equal(1, codes[i].Length, "one character");
                Check.Equal(cells[i], store.CodeCell(codes[i]), "cell of " + codes[i]);
                Check.Equal(1, ProfileStore.CountCode(codes[i], string.Join("", codes)), "codes differ");
            }
            Check.Equal(-1, store.CodeCell(codes[0] + codes[1]), "two characters");
            Check.Equal(-1, store.CodeCell("#"), "not a code");

            store.unlockCodes = Literals.LiteralCode6 + Literals.LiteralCode6 + Literals.LiteralCode7 + Literals.LiteralCode15 +
                                Literals.LiteralCode22 + Literals.LiteralCode23 + Literals.LiteralCode14 +
                                Literals.LiteralCode30 + Literals.LiteralCode31 + Literals.LiteralCode8;
            Check.True(store.HasUnlockCode(Literals.LiteralCode15) && !store.HasUnlockCode(Literals.LiteralCode34), "has");
            Check.Equal(2, ProfileStore.CountCode(Literals.LiteralCode6, store.unlockCodes), "counted");
            store.RecomputeMultipliers();
            float[] expected = { 1.2f, 1.05f, 1.1f, 1.1f, 1.1f, 1.2f, 1.1f, 1.1f, 1f };
            for (int i = 0; i < 9; i++)
                Check.True(QuadKit.Near(expected[i], store.multipliers[i]), "multiplier " + (i + 1) + ": " + store.multipliers[i]);
            store.ApplyKindModifiers(2);
            Check.True(store.multipliers[8] == 0.75f && store.multipliers[1] == 0.9f, "kind 2");
            store.ApplyKindModifiers(0);
            Check.True(store.multipliers[7] == 0.9f, "kind 0");
            store.ApplyKindModifiers(1);
            store.RecomputeMultipliers();
            Check.True(QuadKit.Near(1.1f, store.multipliers[7]) && store.multipliers[8] == 1, "recomputing undoes them");

            var messages = new[] { new { level = 1, codes = 0, entry = "m1" }, new { level = 5, codes = 2, entry = "m4" },
                                   new { level = 3, codes = 2, entry = "m1" }, new { level = 4, codes = 2, entry = "m4" } };
            foreach (var m in messages)
            {
                store.level = m.level;
                store.unlockCodes = "".PadLeft(m.codes, Literals.LiteralCode8[0]);
                Check.Equal(m.entry, store.ProgressMessage(), "level " + m.level + " with " + m.codes + " codes");
            }
            Object.DestroyImmediate(store.gameObject);
        }

        public static void TestDeletingAnEmptySlotChangesNothing()
        {
            ClearSlot(8);
            ProfileStore store = NewStore();
            store.slot = 3;
            store.level = 6;
            store.DeleteSlot(8);
            Check.True(store.slot == 3 && store.level == 6 && !PlayerPrefs.HasKey(Key(Literals.PrefKeyLevel, 8)), "untouched");
            Object.DestroyImmediate(store.gameObject);
        }

        // Per-user values sit under the user id the bridge gives; achievements go out as commands.
        public static void TestUserValuesAndEarnedAchievements()
        {
            PlayerPrefs.SetString("OFResult", "u-77");
            ProfileStore.SetUserInt("Kills", 3);
            Check.Equal(3, PlayerPrefs.GetInt("u-77" + Literals.LiteralKeySeparator + "Kills"), "keyed by the user");
            Check.Equal(3, ProfileStore.GetUserInt("Kills"), "read back");
            ProfileStore.SetUserString("Seen", "yes");
            Check.Equal("yes", ProfileStore.GetUserString("Seen"), "text read back");
            PlayerPrefs.SetString("OFResult", "");
            Check.Equal(0, ProfileStore.GetUserInt("Kills"), "another user");
            var kinds = new[] { new { kind = 1, text = "UnlockAchievement|475574" }, new { kind = 2, text = "UnlockAchievement|475554" },
                                new { kind = 3, text = "<none>" }, new { kind = 4, text = "UnlockAchievement|475534" } };
            foreach (var k in kinds)
                Check.Equal(k.text, OpenFeintTests.Sent(() => ProfileStore.UnlockEarnedAchievements(k.kind)), "kind " + k.kind);
        }

        public static void TestPlayTimeCountsOnlyWhileTiming()
        {
            ProfileStore store = NewStore();
            store.timingActive = true;
            QuadKit.Run(store, "Start");
            Check.True(!store.timingActive && store.stageLimit == 30, "started");
            Object.DestroyImmediate(store.gameObject);
        }
    }
}
