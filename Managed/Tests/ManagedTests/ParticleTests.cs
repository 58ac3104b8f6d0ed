using ZelvoEngine;
using Object = ZelvoEngine.Object;

namespace ZelvoTests
{
    public static class ParticleTests
    {
        static Particle Make(float x, float energy)
        {
            Particle p = new Particle();
            p.position = new Vector3(x, 1f, 2f);
            p.velocity = new Vector3(0f, x, 0f);
            p.size = 0.5f;
            p.energy = energy;
            p.color = new Color(1f, 0.5f, 0f, 1f);
            return p;
        }

        public static void TestParticlesRoundTripAndDeadOnesAreDropped()
        {
            GameObject owner = new GameObject("emitter");
            ParticleEmitter emitter = owner.AddComponent("EllipsoidParticleEmitter") as ParticleEmitter;
            Check.True(emitter != null, "the ellipsoid emitter is a ParticleEmitter");
            emitter.emit = false;
            emitter.particles = new Particle[] { Make(1f, 2f), Make(2f, 0f), Make(3f, 2000000f) };
            Particle[] back = emitter.particles;
            Check.Equal(2, back.Length, "the dead particle is dropped");
            Check.Equal(2, emitter.particleCount, "particleCount");
            Check.Equal(new Vector3(3f, 1f, 2f), back[1].position, "position");
            Check.Equal(new Vector3(0f, 3f, 0f), back[1].velocity, "velocity");
            Check.Equal(2147483646f / 1024f, back[1].energy, "the largest energy");
            Check.True(System.Math.Abs(back[0].color.g - 0.5f) <= 1f / 255f, "colour in steps of 1/255");

            emitter.particles = emitter.particles;
            Check.Equal(2, emitter.particleCount, "written back unchanged");
            emitter.Emit(0);
            Check.Equal(2, emitter.particleCount, "Emit(0) adds nothing");
            emitter.Emit(new Vector3(5f, 0f, 0f), Vector3.zero, 1f, 1f, Color.white);
            Check.Equal(3, emitter.particleCount, "Emit with values");
            emitter.ClearParticles();
            Check.Equal(0, emitter.particleCount, "ClearParticles");
            emitter.Emit(7);
            Check.Equal(7, emitter.particleCount, "Emit(7)");

            emitter.minSize = 2f;
            emitter.worldVelocity = new Vector3(1f, 2f, 3f);
            emitter.useWorldSpace = false;
            Check.Equal(2f, emitter.minSize, "minSize");
            Check.Equal(new Vector3(1f, 2f, 3f), emitter.worldVelocity, "worldVelocity");
            Check.Equal(false, emitter.useWorldSpace, "useWorldSpace");
            Object.DestroyImmediate(owner);
        }

        public static void TestColorAnimationNeedsFiveColors()
        {
            GameObject owner = new GameObject("animator");
            ParticleAnimator animator = owner.AddComponent(typeof(ParticleAnimator)) as ParticleAnimator;
            Check.Equal(5, animator.colorAnimation.Length, "five colours");
            bool raised = false;
            try
            {
                animator.colorAnimation = new Color[4];
            }
            catch (ZelvoException e)
            {
                raised = e.Message == " Array needs to contain exactly 5 Colors for colorAnimation.";
            }
            Check.True(raised, "four colours are refused");
            Color[] colors = { Color.red, new Color(0f, 1f, 0f, 1f), new Color(0f, 0f, 1f, 1f), Color.white, Color.black };
            animator.colorAnimation = colors;
            Check.Equal(new Color(0f, 0f, 1f, 1f), animator.colorAnimation[2], "stored");
            animator.autodestruct = true;
            Check.Equal(true, animator.autodestruct, "autodestruct");
            animator.force = new Vector3(0f, -9f, 0f);
            Check.Equal(new Vector3(0f, -9f, 0f), animator.force, "force");
            Object.DestroyImmediate(owner);
        }

        public static void TestRendererCurvesAreCopies()
        {
            GameObject owner = new GameObject("renderer");
            ParticleRenderer renderer = owner.AddComponent(typeof(ParticleRenderer)) as ParticleRenderer;
            AnimationCurve width = renderer.widthCurve;
            Check.Equal(0, width.keys.Length, "no keys at first");
            width.keys = new Keyframe[] { new Keyframe(0f, 1f), new Keyframe(1f, 2f) };
            Check.Equal(0, renderer.widthCurve.keys.Length, "a changed copy does not change the renderer");
            renderer.widthCurve = width;
            Check.Equal(2, renderer.widthCurve.keys.Length, "assigned");
            renderer.widthCurve = null;
            Check.Equal(0, renderer.widthCurve.keys.Length, "null empties the curve");

            renderer.uvTiles = new Rect[] { new Rect(0f, 0f, 0.5f, 0.5f), new Rect(0.5f, 0f, 0.5f, 0.5f) };
            Check.Equal(2, renderer.uvTiles.Length, "uvTiles");
            Check.Equal(0.5f, renderer.uvTiles[1].x, "tile x");
            renderer.particleRenderMode = ParticleRenderMode.SortedBillboard;
            Check.Equal(ParticleRenderMode.SortedBillboard, renderer.particleRenderMode, "mode");
            renderer.uvAnimationXTile = 4;
            Check.Equal(4, renderer.uvAnimationXTile, "x tile");
            Object.DestroyImmediate(owner);
        }
    }
}
