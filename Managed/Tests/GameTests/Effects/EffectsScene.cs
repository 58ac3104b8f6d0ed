using System;
using System.Collections.Generic;
using ZelvoEngine;
using Object = ZelvoEngine.Object;

namespace ZelvoTests
{
    // The scene objects the effects and the sound look up by name, made per test and destroyed at its end:
    // the game controller with the sound bank, the environment with its theme, the camera and the spawn root.
    sealed class EffectsScene : IDisposable
    {
        readonly List<GameObject> made = new List<GameObject>();
        public readonly SoundBank bank;
        public readonly EnvironmentTheme environment;
        public readonly Camera camera;
        public readonly GameObject spawnRoot;

        public EffectsScene()
        {
            Loopback.Open();
            Time.timeScale = 1f;
            GameObject controller = Make(Literals.ObjectNameGameController);
            bank = controller.AddComponent(typeof(SoundBank)) as SoundBank;
            GameObject ground = Make(Literals.ObjectNameEnvironment);
            environment = ground.AddComponent(typeof(EnvironmentTheme)) as EnvironmentTheme;
            environment.followTarget = ground.transform;
            environment.cellSize = 10f;
            camera = Make(Literals.ObjectNameCamera).AddComponent(typeof(Camera)) as Camera;
            spawnRoot = Make(Literals.ObjectNameSpawnRoot);
        }

        public GameObject Make(string name)
        {
            GameObject go = new GameObject(name);
            made.Add(go);
            return go;
        }

        // A director whose pool holds count sources on objects of their own, and a main source.
        public AudioDirector MakeDirector(string name, int count)
        {
            GameObject owner = Make(name);
            AudioDirector director = owner.AddComponent(typeof(AudioDirector)) as AudioDirector;
            director.effectSources = new AudioSource[count];
            for (int i = 0; i < count; ++i)
                director.effectSources[i] = MakeSource(name + " source " + i);
            director.mainSource = MakeSource(name + " main");
            return director;
        }

        public AudioSource MakeSource(string name)
        {
            AudioSource source = Make(name).AddComponent(typeof(AudioSource)) as AudioSource;
            source.playOnAwake = false;
            return source;
        }

        public void Dispose()
        {
            Time.timeScale = 1f;
            for (int i = made.Count - 1; i >= 0; --i)
                if (made[i])
                    Object.DestroyImmediate(made[i]);
        }

        public const string TintedShader =
            "Shader \"Tests/EffectsTinted\" {\n" +
            "  Properties {\n" +
            "    _Color (\"Main Color\", Color) = (1,1,1,1)\n" +
            "    _MainTex (\"Base (RGB)\", 2D) = \"white\" {}\n" +
            "  }\n" +
            "  SubShader { Pass { SetTexture [_MainTex] { constantColor [_Color] combine texture * constant } } }\n" +
            "}";

        public static void Near(float expected, float actual, string what, float tolerance = 1e-4f)
        {
            if (Math.Abs(expected - actual) > tolerance)
                throw new Exception("check failed: " + what + ": expected <" + expected + "> got <" + actual + ">");
        }
    }
}
