using ZelvoEngine;
using static ZelvoTests.HudScene;
using Object = ZelvoEngine.Object;

namespace ZelvoTests
{
    public static class HudEffectTests
    {
        static FloatingNote NewNote(HudScene scene)
        {
            GameObject holder = new GameObject("HudProbeNoteHolder");
            holder.transform.parent = scene.root;
            FloatingNote note = (FloatingNote)holder.AddComponent(typeof(FloatingNote));
            note.hud = scene.hud;
            return note;
        }

        // A number runs leftward on screen and the label takes the place after its last digit; the quads are
        // turned half about z, so a move along their own -x is a move along the note's +x.
        public static void TestNoteBuildsItsNumberAndLabel()
        {
            var rows = new[] {
                new {value = 7, score = true, digits = 1, shown = 7, label = 26f},
                new {value = 50, score = true, digits = 2, shown = 50, label = 24f},
                new {value = 250, score = false, digits = 3, shown = 250, label = 30f},
                new {value = 1234, score = true, digits = 3, shown = 999, label = 30f},
            };
            using (HudScene scene = new HudScene())
            {
                foreach (var row in rows)
                {
                    FloatingNote note = NewNote(scene);
                    note.noteValue = row.value;
                    note.showCombo = !row.score;
                    note.showScore = row.score;
                    note.Build();
                    Check.Equal(row.shown, note.noteValue, "value kept for " + row.value);
                    Check.Equal(row.digits + 1, note.transform.childCount, "quads for " + row.value);
                    string labelName = row.score ? Literals.ObjectNameNoteLabelScore : Literals.ObjectNameNoteLabelCombo;
                    Transform label = note.transform.Find(labelName);
                    Check.True(Near(new Vector3(row.label, -0.4f, 0), label.localPosition),
                               "label of " + row.value + " at " + label.localPosition);
                    for (int i = 0; i < row.digits; ++i)
                        Check.True(Near(7f * i, note.transform.GetChild(i).localPosition.x),
                                   "digit " + i + " of " + row.value);
                    Check.True(!note.buildPending && note.noteAlpha == 1 && Near(0.2f, note.noteScale), "ready");
                }
            }
        }

        public static void TestNoteLabelsComeInTheirOrderAndFadeTogether()
        {
            using (HudScene scene = new HudScene())
            {
                FloatingNote note = NewNote(scene);
                note.showCombo = false;
                note.showNearMiss = true;
                note.showFire = true;
                note.showCriticalHit = true;
                note.Build();
                string names = "";
                foreach (Transform child in note.transform)
                    names += child.name + " ";
                Check.Equal(Literals.ObjectNameNoteLabelCriticalHit + " " + Literals.ObjectNameNoteLabelFire + " " +
                                Literals.ObjectNameNoteLabelNearMiss + " ",
                            names, "label order");
                note.SetAlpha(1.7f);
                foreach (Transform child in note.transform)
                    Check.Equal(new Color(1, 1, 1, 1), MeshOf(child.gameObject).colors[0], "clamped alpha");

                // A delayed note stays hidden while its delay runs (no game time passes here).
                note.noteDelay = 0.5f;
                note.Update();
                Check.Equal(0f, MeshOf(note.transform.GetChild(0).gameObject).colors[1].a, "hidden while delayed");
                Check.Equal(0.5f, note.noteDelay, "no time, no progress");
            }
        }

        public static void TestNoteWithoutHudRemovesItself()
        {
            GameObject holder = new GameObject("HudProbeLoneNote");
            FloatingNote note = (FloatingNote)holder.AddComponent(typeof(FloatingNote));
            note.Start();
            Check.True(!note.buildPending && note.hud == null, "nothing to build without a HUD");
            Object.DestroyImmediate(holder);
        }

        public static void TestStatusEffectsSwitchAndEnd()
        {
            using (HudScene scene = new HudScene().Built())
            {
                CraftStatusOverlay overlay = scene.overlay;

                // Without game time the shield's first step leaves its alpha at 0, which ends it.
                overlay.StartShield();
                overlay.shieldRing.transform.localPosition = Vector3.zero;
                overlay.Update();
                Check.True(!overlay.shieldActive, "a shield started with time stopped ends at once");
                CheckAt(new Vector3(-500, -500, 0), overlay.shieldRing, "shield ring hidden");

                overlay.StartSpin();
                overlay.StopSpin();
                overlay.StartLockOn();
                Check.True(overlay.spinScaleTarget == 1 && overlay.spinAlphaTarget == 1, "a lock-on brings the spin back");
                GameObject target = new GameObject("HudProbeTarget");
                target.transform.parent = scene.root;
                target.transform.position = new Vector3(3, 0, 0);
                overlay.SetLockTarget(target);
                overlay.Update();
                Check.True(overlay.lockTarget == target.transform && overlay.lockAlphaTarget == 1, "locked");
                Check.Equal(1f, overlay.lockReticle.transform.localPosition.z, "the reticle sits at depth 1");
                Check.True(overlay.lockReticle.transform.localPosition.x > 0, "the reticle follows its target");
                Check.Equal(overlay.playerHudPoint, overlay.spinRing.transform.localPosition, "spin on the player");

                overlay.SetLockTarget(null);
                overlay.Update();
                Check.True(overlay.lockAlphaTarget == 0 && overlay.lockScaleTarget == 4 && overlay.lockTime == 0,
                           "a lost target fades the reticle");
                Check.True(overlay.lockActive, "the lock holds until it is released");

                overlay.ReleaseLockOn();
                Check.True(overlay.lockReleased && overlay.lockTarget == null, "released");
                Check.True(overlay.spinScaleTarget == 7 && overlay.spinAlphaTarget == 0, "the spin opens out");
                overlay.Update();
                Check.True(!overlay.lockActive && overlay.lockAlpha == 0, "a faded released lock ends");
                CheckAt(new Vector3(-500, -500, 0), overlay.lockReticle, "reticle hidden");
            }
        }
    }
}
