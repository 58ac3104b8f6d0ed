using System;
using ZelvoEngine;
using Object = ZelvoEngine.Object;

namespace ZelvoTests
{
    public static class BurstEffectTests
    {
        // An effect object as the prefab gives it: a mesh filter with a renderer and its own audio director;
        // the shared director has one pooled source.
        static BurstEffect MakeEffect(EffectsScene scene)
        {
            GameObject go = scene.Make("burst");
            go.AddComponent(typeof(MeshFilter));
            go.AddComponent(typeof(MeshRenderer));
            go.AddComponent(typeof(AudioDirector));
            BurstEffect effect = go.AddComponent(typeof(BurstEffect)) as BurstEffect;
            effect.sharedAudio = scene.MakeDirector("shared audio", 1);
            effect.piecePrefab = scene.Make("piece");
            return effect;
        }

        public static void TestFramesMapToSheetRectangles()
        {
            // frame size, sheet width and height, frame -> upper-left texture coordinate and size
            var cases = new[] {
                new { size = 64f, sheetW = 1024f, sheetH = 1024f, frame = 0, u = 0f, v = 1f, s = 0.0625f },
                new { size = 64f, sheetW = 1024f, sheetH = 1024f, frame = 17, u = 0.0625f, v = 0.9375f, s = 0.0625f },
                new { size = 64f, sheetW = 1024f, sheetH = 1024f, frame = 64, u = 0f, v = 0.75f, s = 0.0625f },
                new { size = 64f, sheetW = 1024f, sheetH = 1024f, frame = 127, u = 0.9375f, v = 0.5625f, s = 0.0625f },
                new { size = 32f, sheetW = 1024f, sheetH = 1024f, frame = 768, u = 0f, v = 0.25f, s = 0.03125f },
                new { size = 32f, sheetW = 1024f, sheetH = 1024f, frame = 799, u = 0.96875f, v = 0.25f, s = 0.03125f },
                // The row comes from the sheet's height, the column from its width; the coordinates always
                // take a 1024-pixel sheet.
                new { size = 64f, sheetW = 512f, sheetH = 1024f, frame = 20, u = 0.25f, v = 0.9375f, s = 0.0625f },
            };
            foreach (var c in cases)
            {
                using (EffectsScene scene = new EffectsScene())
                {
                    BurstEffect effect = MakeEffect(scene);
                    effect.BuildQuad();
                    effect.frameWidth = c.size;
                    effect.frameHeight = c.size;
                    effect.sheetWidth = c.sheetW;
                    effect.sheetHeight = c.sheetH;
                    effect.ShowFrame(c.frame);
                    string what = "frame " + c.frame + " of " + c.size + " on " + c.sheetW;
                    Vector2[] uv = effect.quadMesh.uv;
                    EffectsScene.Near(c.u, uv[3].x, what + ": entry 3 u");
                    EffectsScene.Near(c.v, uv[3].y, what + ": entry 3 v");
                    EffectsScene.Near(c.u + c.s, uv[2].x, what + ": entry 2 u");
                    EffectsScene.Near(c.v, uv[2].y, what + ": entry 2 v");
                    EffectsScene.Near(c.u, uv[1].x, what + ": entry 1 u");
                    EffectsScene.Near(c.v - c.s, uv[1].y, what + ": entry 1 v");
                    EffectsScene.Near(c.u + c.s, uv[0].x, what + ": entry 0 u");
                    EffectsScene.Near(c.v - c.s, uv[0].y, what + ": entry 0 v");
                    Check.Equal(c.frame, effect.currentFrame, what + ": current frame");
                }
            }
        }

        public static void TestQuadIsAWhiteUnitSquareShowingFrame64()
        {
            using (EffectsScene scene = new EffectsScene())
            {
                BurstEffect effect = MakeEffect(scene);
                effect.BuildQuad();
                Mesh mesh = effect.quadMesh;
                Check.True(mesh == (effect.GetComponent(typeof(MeshFilter)) as MeshFilter).mesh, "the filter's own mesh");
                Vector3[] v = mesh.vertices;
                Check.Equal(4, v.Length, "vertices");
                Check.Equal(new Vector3(-0.5f, 0f, -0.5f), v[0], "vertex 0");
                Check.Equal(new Vector3(0.5f, 0f, -0.5f), v[1], "vertex 1");
                Check.Equal(new Vector3(-0.5f, 0f, 0.5f), v[2], "vertex 2");
                Check.Equal(new Vector3(0.5f, 0f, 0.5f), v[3], "vertex 3");
                Check.Equal("0,1,2,3,2,1", string.Join(",", Array.ConvertAll(mesh.triangles, i => i.ToString())), "triangles");
                foreach (Color c in mesh.colors)
                    Check.Equal(Color.white, c, "white");
                Check.Equal(64, effect.currentFrame, "frame 64");
            }
        }

        public static void TestAlphaIsClampedOnTheVertices()
        {
            foreach (float[] c in new[] { new[] { -1f, 0f }, new[] { 0.25f, 0.25f }, new[] { 2f, 1f } })
            {
                using (EffectsScene scene = new EffectsScene())
                {
                    BurstEffect effect = MakeEffect(scene);
                    effect.BuildQuad();
                    effect.SetAlpha(c[0]);
                    foreach (Color colour in effect.quadMesh.colors)
                    {
                        EffectsScene.Near(c[1], colour.a, "alpha of " + c[0], 0.005f);
                        Check.Equal(1f, colour.r, "colour kept");
                    }
                }
            }
        }

        public static void TestVariantsStartEveryFramesPerVariant()
        {
            using (EffectsScene scene = new EffectsScene())
            {
                BurstEffect effect = MakeEffect(scene);
                effect.BuildQuad();
                bool[] seen = new bool[8];
                for (int i = 0; i < 200; ++i)
                {
                    effect.PickVariant();
                    int k = (effect.currentFrame - 64) / 8;
                    Check.True(effect.currentFrame % 8 == 0 && k >= 0 && k < 8, "frame " + effect.currentFrame);
                    seen[k] = true;
                }
                Check.True(Array.TrueForAll(seen, s => s), "every variant, 120 included, comes up");
                effect.variantCount = 1;
                effect.firstFrame = 768;
                for (int i = 0; i < 10; ++i)
                {
                    effect.PickVariant();
                    Check.Equal(768, effect.currentFrame, "one variant: the first frame");
                }
            }
        }

        // Frames of 1/50 s: a plain effect advances a frame every 0.05 s, keeps its impact through the first
        // advance and is spent in the update of the second.
        public static void TestImpactLastsUntilTheSecondFrameStep()
        {
            Frames.DefineTag(Literals.TagImpactBurst);
            Frames.DefineTag(Literals.TagSpentBurst);
            using (EffectsScene scene = new EffectsScene())
            {
                BurstEffect effect = MakeEffect(scene);
                effect.impact = 7f;
                effect.gameObject.tag = Literals.TagImpactBurst;
                int spentAt = -1;
                int framesLeftAtSpent = -1;
                for (int frame = 1; frame <= 8 && spentAt < 0; ++frame)
                {
                    Frames.Step(1);
                    if (effect.impact == 0f)
                    {
                        spentAt = frame;
                        framesLeftAtSpent = effect.framesLeft;
                    }
                    else
                        Check.Equal(Literals.TagImpactBurst, effect.gameObject.tag, "tag while it carries its impact");
                }
                Check.True(spentAt >= 5 && spentAt <= 6, "spent about 0.1 s after the first update, at " + spentAt);
                Check.Equal(5, framesLeftAtSpent, "spent on the second frame step");
                Check.Equal(Literals.TagSpentBurst, effect.gameObject.tag, "re-tagged");
            }
        }

        public static void TestPlainEffectStartsAVariantAndSoundsOnce()
        {
            using (EffectsScene scene = new EffectsScene())
            {
                BurstEffect effect = MakeEffect(scene);
                scene.bank.explosionClips = new[] { Loopback.MakeToneClip(300f, 2f) };
                scene.bank.impactClips = new[] { Loopback.MakeToneClip(500f, 2f) };
                Frames.Step(1);
                AudioDirector shared = effect.sharedAudio;
                Check.True(effect.transform.parent == scene.spawnRoot.transform, "below the spawn root");
                Check.Equal(7, effect.framesLeft, "seven frames");
                Check.Equal(0.05f, effect.frameInterval, "0.05 s a frame");
                Check.True(effect.currentFrame >= 64 && effect.currentFrame <= 120 && effect.currentFrame % 8 == 0, "a variant's first frame");
                Check.True(!effect.soundPending, "sounds started");
                Check.True((effect.GetComponent(typeof(AudioDirector)) as AudioDirector).effectsEnabled, "own director opened");
                Check.True(shared.effectSources[0].clip == scene.bank.explosionClips[0], "the shared explosion");
                Check.True(Vector3.Distance(effect.transform.rotation * Vector3.up, -scene.camera.transform.forward) < 1e-4f,
                           "faces the camera");
                shared.effectSources[0].Stop();
                Frames.Step(1);
                Check.True(!shared.effectSources[0].isPlaying, "the sounds start once");
            }
        }

        public static void TestFlakVariantPlaysTheImpactSound()
        {
            using (EffectsScene scene = new EffectsScene())
            {
                BurstEffect effect = MakeEffect(scene);
                scene.bank.explosionClips = new[] { Loopback.MakeToneClip(300f, 2f) };
                scene.bank.impactClips = new[] { Loopback.MakeToneClip(500f, 2f) };
                effect.sharedSoundVariant = true;
                Frames.Step(1);
                Check.True(effect.sharedAudio.effectSources[0].clip == scene.bank.impactClips[0], "the shared impact");
            }
        }

        public static void TestEffectEndsTheFrameAfterItsLife()
        {
            using (EffectsScene scene = new EffectsScene())
            {
                BurstEffect effect = MakeEffect(scene);
                GameObject go = effect.gameObject;
                // life 1 s = 50 frames: the update in which it runs out forces the opacity to -1 and stops the
                // animation; the next one destroys the effect.
                int forcedAt = -1;
                float scale = 0f;
                for (int frame = 1; frame <= 55 && forcedAt < 0; ++frame)
                {
                    Frames.Step(1);
                    if (effect.alpha == -1f)
                        forcedAt = frame;
                    else
                        scale = effect.scale;
                }
                Check.True(forcedAt == 50 || forcedAt == 51, "life ran out at frame " + forcedAt);
                Check.True(go, "alive in that frame");
                Check.Equal(scale, effect.scale, "growth stopped");
                Frames.Step(1);
                Check.True(!go, "destroyed the frame after");
                EffectsScene.Near(6f * (forcedAt - 1) * 0.02f, scale - 1f, "grew at 6 per second", 1e-3f);
            }
        }

        public static void TestKeepAliveEffectFadesOutAfterItsFrames()
        {
            using (EffectsScene scene = new EffectsScene())
            {
                BurstEffect effect = MakeEffect(scene);
                effect.keepAlive = true;
                effect.maxLife = 10f;
                GameObject go = effect.gameObject;
                Frames.Step(1);
                effect.fadeRate = 2f;
                // Seven frame steps take 0.35 s; then the opacity falls by 2 per second.
                Frames.Step(18);
                Check.Equal(0, effect.framesLeft, "frames used up");
                Frames.Step(10);
                Check.True(effect.alpha < 1f && effect.alpha > 0f, "fading: " + effect.alpha);
                EffectsScene.Near(effect.alpha, effect.quadMesh.colors[0].a, "vertex alpha follows", 0.005f);
                Frames.Step(30);
                Check.True(!go, "gone once transparent");
            }
        }

        public static void TestScatteredPiecesFlySagAndEndWithTheEffect()
        {
            using (EffectsScene scene = new EffectsScene())
            {
                BurstEffect effect = MakeEffect(scene);
                effect.keepAlive = true;
                effect.maxLife = 1.5f;
                effect.fadeRate = 5f;
                GameObject go = effect.gameObject;
                effect.Scatter(3);
                Check.Equal(3, effect.pieces.Length, "pieces");
                Check.True(effect.piecesActive, "active");
                for (int i = 0; i < 3; ++i)
                {
                    EffectsScene.Near(1f, effect.pieceDirections[i].magnitude, "direction " + i + " normalized");
                    Check.True(effect.pieceSpeeds[i] >= 80f && effect.pieceSpeeds[i] <= 90f, "speed " + i);
                    Check.True(effect.pieces[i].transform.parent == scene.spawnRoot.transform, "piece below the spawn root");
                }
                GameObject piece = effect.pieces[0];
                Vector3 start = piece.transform.position;
                float y0 = effect.pieceDirections[0].y;
                Frames.Step(10);
                Check.True(Vector3.Distance(piece.transform.position, start) > 1f, "pieces fly");
                EffectsScene.Near(y0 - 0.5f, effect.pieceDirections[0].y, "0.05 down per frame");
                Frames.Step(45);
                Check.Equal(2.5f, effect.pieceSpeeds[0], "speed floor");
                Vector3 resting = piece.transform.position;
                Frames.Step(5);
                Check.Equal(resting, piece.transform.position, "still after the first second");
                Check.True(go && effect.alpha <= 0f, "pieces keep the faded effect");
                Frames.Step(20);
                Check.True(!piece && !go, "piece and effect end past the maximum life");
            }
        }

        public static void TestBurstPiecesCarryTheirSpawnerSettings()
        {
            using (EffectsScene scene = new EffectsScene())
            {
                BurstEffect effect = MakeEffect(scene);
                effect.piecePrefab.AddComponent(typeof(RandomSpawner));
                effect.piecePayload = scene.Make("payload");
                effect.transform.position = new Vector3(3f, 4f, 5f);
                foreach (bool pass in new[] { false, true })
                {
                    effect.passPayload = pass;
                    effect.Burst(2, new Vector3(0f, 0f, 1f), 0.1f);
                    Check.Equal(2, effect.pieces.Length, "pieces");
                    foreach (GameObject piece in effect.pieces)
                    {
                        RandomSpawner spawner = piece.GetComponent(typeof(RandomSpawner)) as RandomSpawner;
                        Check.True(spawner.limitTotal && spawner.maxCount == 20, "one-shot of 20");
                        Check.Equal(pass, spawner.piecePrefab == effect.piecePayload, "payload handed over: " + pass);
                        Check.Equal(new Vector3(3f, 4f, 5f), piece.transform.position, "at the effect");
                    }
                    for (int i = 0; i < 2; ++i)
                    {
                        Vector3 d = effect.pieceDirections[i];
                        Check.True(d.z > 0.5f && Math.Abs(d.x) < 0.2f, "roughly along the direction: " + d);
                        Check.True(effect.pieceSpeeds[i] >= 70f && effect.pieceSpeeds[i] <= 80f, "speed");
                    }
                    foreach (GameObject piece in effect.pieces)
                        Object.DestroyImmediate(piece);
                }
            }
        }
    }
}
