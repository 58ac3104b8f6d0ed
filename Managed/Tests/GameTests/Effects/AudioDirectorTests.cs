using System;
using ZelvoEngine;

namespace ZelvoTests
{
    public static class AudioDirectorTests
    {
        // Busy sources get a long tone and the given priority; -1 leaves a source idle.
        static AudioDirector PoolOf(EffectsScene scene, AudioClip busyClip, int[] busy)
        {
            AudioDirector director = scene.MakeDirector("director", busy.Length);
            Frames.Step(1);
            director.effectsEnabled = true;
            for (int i = 0; i < busy.Length; ++i)
            {
                if (busy[i] < 0)
                    continue;
                director.effectSources[i].clip = busyClip;
                director.effectSources[i].Play();
                director.sourcePriorities[i] = busy[i];
            }
            return director;
        }

        public static void TestPoolTakesTheFirstIdleOrDisplaceableSource()
        {
            // busy priorities (-1 idle), priority of the new effect, source expected to take it (-1 none)
            var cases = new[] {
                new { busy = new[] { 1, 2, 1 }, priority = 2, taken = 1 },
                new { busy = new[] { 1, 2, 1 }, priority = 1, taken = 0 },
                new { busy = new[] { 1, 2, 1 }, priority = 0, taken = 0 },
                new { busy = new[] { 2, -1 }, priority = 2, taken = 0 },
                new { busy = new[] { 1, -1 }, priority = 2, taken = 1 },
                new { busy = new[] { 0, 0 }, priority = 1, taken = -1 },
                new { busy = new int[0], priority = 0, taken = -1 },
            };
            foreach (var c in cases)
            {
                using (EffectsScene scene = new EffectsScene())
                {
                    string what = "busy " + string.Join(",", c.busy) + " priority " + c.priority;
                    AudioClip busyClip = Loopback.MakeToneClip(440f, 5f);
                    AudioClip clip = Loopback.MakeToneClip(660f, 1f);
                    AudioDirector director = PoolOf(scene, busyClip, c.busy);
                    bool played = director.PlayOnSource(clip, c.priority, false, 0f, 0.5f, 0.25f, 0.1f);
                    Check.Equal(c.taken >= 0, played, what + ": result");
                    for (int i = 0; i < c.busy.Length; ++i)
                    {
                        AudioSource source = director.effectSources[i];
                        Check.Equal(i == c.taken, source.clip == clip, what + ": source " + i + " has the clip");
                        if (i != c.taken)
                            continue;
                        Check.True(source.isPlaying, what + ": the taking source plays");
                        Check.Equal(c.priority, director.sourcePriorities[i], what + ": priority recorded");
                        Check.Equal(0.5f, source.volume, what + ": volume");
                        Check.Equal(0.5f, source.maxVolume, what + ": max volume");
                        Check.Equal(0.25f, source.rolloffFactor, what + ": roll-off");
                        Check.Equal(0.1f, source.minVolume, what + ": min volume");
                        Check.True(!source.loop, what + ": no loop");
                    }
                }
            }
        }

        public static void TestStartMarksEverySourceUnplayedAndTheGateClosed()
        {
            using (EffectsScene scene = new EffectsScene())
            {
                AudioDirector director = scene.MakeDirector("director", 3);
                Frames.Step(1);
                Check.Equal("10,10,10", string.Join(",", Array.ConvertAll(director.sourcePriorities, p => p.ToString())),
                            "priorities");
                Check.True(director.soundBank == scene.bank, "the bank of the game controller");
                Check.True(!director.PlayOnSource(Loopback.MakeToneClip(440f, 1f), 0, false, 0f, 1f, 0f, 0f),
                           "a closed gate refuses");
                Check.True(!director.effectSources[0].isPlaying, "nothing plays behind a closed gate");
            }
        }

        // Each named player: the clip it takes from the bank, its priority, volume, roll-off and minimum volume,
        // and whether it opens the gate.
        public static void TestNamedPlayersUseTheirClipsAndSettings()
        {
            var players = new[] {
                new { name = "PlaySpare", play = (Action<AudioDirector>)(d => d.PlaySpare()), priority = 2, volume = 0.7f, rolloff = 0.1f, minVolume = 0f, gate = false },
                new { name = "PlayShot", play = (Action<AudioDirector>)(d => d.PlayShot()), priority = 2, volume = 0.4f, rolloff = 0.1f, minVolume = 0f, gate = false },
                new { name = "PlayShotHit", play = (Action<AudioDirector>)(d => d.PlayShotHit()), priority = 1, volume = 1f, rolloff = 1f, minVolume = 1f, gate = true },
                new { name = "PlayExplosion", play = (Action<AudioDirector>)(d => d.PlayExplosion()), priority = 1, volume = 1f, rolloff = 0f, minVolume = 1f, gate = true },
                new { name = "PlayImpact", play = (Action<AudioDirector>)(d => d.PlayImpact()), priority = 1, volume = 1f, rolloff = 0f, minVolume = 0f, gate = true },
                new { name = "PlayRam", play = (Action<AudioDirector>)(d => d.PlayRam()), priority = 1, volume = 1f, rolloff = 0f, minVolume = 0f, gate = true },
                new { name = "PlayOverheat", play = (Action<AudioDirector>)(d => d.PlayOverheat()), priority = 1, volume = 0.5f, rolloff = 0.1f, minVolume = 0f, gate = false },
                new { name = "PlayCooldown", play = (Action<AudioDirector>)(d => d.PlayCooldown()), priority = 1, volume = 1f, rolloff = 0.1f, minVolume = 0f, gate = false },
                new { name = "PlayClick", play = (Action<AudioDirector>)(d => d.PlayClick()), priority = 1, volume = 1f, rolloff = 0f, minVolume = 0f, gate = false },
                new { name = "PlayMissile", play = (Action<AudioDirector>)(d => d.PlayMissile()), priority = 1, volume = 1f, rolloff = 0f, minVolume = 0f, gate = false },
                new { name = "PlayManoeuvre", play = (Action<AudioDirector>)(d => d.PlayManoeuvre()), priority = 2, volume = 1f, rolloff = 0f, minVolume = 0f, gate = false },
                new { name = "PlayLevelUp", play = (Action<AudioDirector>)(d => d.PlayLevelUp()), priority = 1, volume = 1f, rolloff = 0f, minVolume = 0f, gate = false },
            };
            foreach (var p in players)
            {
                using (EffectsScene scene = new EffectsScene())
                {
                    SoundBank bank = scene.bank;
                    AudioClip[] clips = new AudioClip[12];
                    for (int i = 0; i < clips.Length; ++i)
                        clips[i] = Loopback.MakeToneClip(200f + 50f * i, 1f);
                    bank.spareClips = new[] { clips[0] };
                    bank.shotClips = new[] { clips[1] };
                    bank.shotHitClips = new[] { clips[2] };
                    bank.explosionClips = new[] { clips[3] };
                    bank.impactClips = new[] { clips[4] };
                    bank.ramClips = new[] { clips[5] };
                    bank.overheatClip = clips[6];
                    bank.cooldownClip = clips[7];
                    bank.clickClip = clips[8];
                    bank.missileClip = clips[9];
                    bank.manoeuvreClip = clips[10];
                    bank.levelUpClip = clips[11];
                    int index = Array.IndexOf(players, p);
                    AudioDirector director = scene.MakeDirector("director", 1);
                    Frames.Step(1);

                    p.play(director);
                    Check.Equal(p.gate, director.effectsEnabled, p.name + ": gate opened");
                    Check.True(!director.effectSources[0].isPlaying == !p.gate, p.name + ": plays behind a closed gate only when it opens it");

                    director.effectsEnabled = true;
                    director.sourcePriorities[0] = 10;
                    p.play(director);
                    AudioSource source = director.effectSources[0];
                    Check.True(source.clip == clips[index], p.name + ": clip");
                    Check.True(source.isPlaying, p.name + ": plays");
                    Check.Equal(p.priority, director.sourcePriorities[0], p.name + ": priority");
                    Check.Equal(p.volume, source.volume, p.name + ": volume");
                    Check.Equal(p.volume, source.maxVolume, p.name + ": max volume");
                    Check.Equal(p.rolloff, source.rolloffFactor, p.name + ": roll-off");
                    Check.Equal(p.minVolume, source.minVolume, p.name + ": min volume");
                    Check.Equal(0f, source.time, p.name + ": from the start");
                }
            }
        }

        public static void TestAShotHitIsHeardOnTheListener()
        {
            using (EffectsScene scene = new EffectsScene())
            {
                scene.bank.shotHitClips = new[] { Loopback.MakeToneClip(440f, 2f) };
                scene.bank.shotClips = new[] { Loopback.MakeToneClip(440f, 2f) };
                AudioDirector director = scene.MakeDirector("director", 1);
                Frames.Step(1);
                director.PlayShot();
                EffectsScene.Near(0f, Loopback.HeardLevel(0.2f), "a shot behind the closed gate is silent");
                director.PlayShotHit();
                Check.True(Loopback.HeardLevel(0.2f) > 0.05f, "the hit is heard");
            }
        }

        public static void TestExplosionWithoutBankOnlyOpensTheGate()
        {
            using (EffectsScene scene = new EffectsScene())
            {
                AudioDirector director = scene.MakeDirector("director", 1);
                Frames.Step(1);
                director.soundBank = null;
                director.PlayExplosion();
                Check.True(director.effectsEnabled, "gate");
                Check.True(director.effectSources[0].clip == null && !director.effectSources[0].isPlaying, "nothing played");
            }
        }

        public static void TestEmptySetStillTakesAndRelabelsASource()
        {
            using (EffectsScene scene = new EffectsScene())
            {
                AudioDirector director = scene.MakeDirector("director", 1);
                Frames.Step(1);
                director.effectSources[0].clip = Loopback.MakeToneClip(440f, 5f);
                director.effectSources[0].Play();
                director.sourcePriorities[0] = 2;
                director.PlayRam();
                Check.True(director.effectSources[0].clip == null, "the source's clip is cleared");
                Check.True(!director.effectSources[0].isPlaying, "the busy effect was stopped");
                Check.Equal(1, director.sourcePriorities[0], "re-labelled");
            }
        }

        public static void TestLoopedClipWithAndWithoutFadeIn()
        {
            using (EffectsScene scene = new EffectsScene())
            {
                AudioDirector director = scene.MakeDirector("director", 0);
                AudioClip music = Loopback.MakeToneClip(330f, 3f);
                Frames.Step(1);
                director.PlayLooped(music, false, true);
                AudioSource main = director.mainSource;
                Check.True(main.isPlaying && main.loop && main.clip == music, "plays looped");
                Check.Equal(1f, main.volume, "full volume without fade");
                Check.Equal(0f, main.rolloffFactor, "no roll-off");

                director.PlayLooped(music, true, false);
                Check.True(main.isPlaying && !main.loop, "plays once");
                // The fade's first step ran at once with the last frame's time: 0.02 s at 0.7 per second.
                EffectsScene.Near(0.014f, main.volume, "first fade step");
                Frames.Step(10);
                EffectsScene.Near(0.154f, main.volume, "ten frames later");
                Frames.Step(80);
                EffectsScene.Near(72 * 0.014f, main.volume, "the first value at or above 1, not clamped", 1e-3f);
            }
        }

        public static void TestFadeOutStartsFromFullVolumeAndStopsTheSource()
        {
            using (EffectsScene scene = new EffectsScene())
            {
                AudioDirector director = scene.MakeDirector("director", 0);
                Frames.Step(1);
                director.PlayLooped(Loopback.MakeToneClip(330f, 5f), false, true);
                director.mainSource.volume = 0.3f;
                director.StartFadeOut(0.7f);
                EffectsScene.Near(0.986f, director.mainSource.volume, "one step below 1");
                Frames.Step(60);
                Check.True(director.mainSource.isPlaying, "still fading");
                Frames.Step(12);
                Check.True(!director.mainSource.isPlaying, "stopped once silent");
                Check.True(director.mainSource.volume <= 0f, "last volume at or below 0");
                // The volume below 0 leaves nothing behind that keeps the next source from playing.
                AudioSource next = scene.MakeSource("next");
                next.clip = Loopback.MakeToneClip(440f, 1f);
                next.Play();
                Check.True(next.isPlaying, "a source after the fade plays");
            }
        }

        public static void TestMissingMainSourceMakesLoopAndFadesDoNothing()
        {
            using (EffectsScene scene = new EffectsScene())
            {
                AudioDirector director = scene.MakeDirector("director", 0);
                director.mainSource = null;
                Frames.Step(1);
                director.PlayLooped(Loopback.MakeToneClip(330f, 1f), true, true);
                director.StartFadeOut(0.7f);
                Frames.Step(2);
            }
        }

        public static void TestPlayAndStopSwitchTheGateAndThePool()
        {
            using (EffectsScene scene = new EffectsScene())
            {
                AudioDirector director = scene.MakeDirector("director", 2);
                AudioClip clip = Loopback.MakeToneClip(330f, 3f);
                Frames.Step(1);
                director.effectSources[0].clip = clip;
                director.effectSources[1].clip = clip;
                director.Play();
                Check.True(director.effectsEnabled, "Play opens the gate");
                Check.True(director.effectSources[0].isPlaying && director.effectSources[1].isPlaying, "Play starts the pool");
                director.Stop();
                Check.True(!director.effectsEnabled, "Stop closes the gate");
                Check.True(!director.effectSources[0].isPlaying && !director.effectSources[1].isPlaying, "Stop stops the pool");
                director.effectsEnabled = true;
                director.DisableEffects();
                Check.True(!director.effectsEnabled, "DisableEffects closes the gate");
            }
        }
    }
}
