using System;
using ZelvoEngine;
using Object = ZelvoEngine.Object;

namespace ZelvoTests
{
    // A mission scene as the HUD needs it, with no game time passing: the player's craft, the director with its
    // profile, the prefabs, the HUD object with its camera at (-10000, 0, -10000) and a HUD root at the origin.
    sealed class HudScene : IDisposable
    {
        public readonly GameObject hudObject;
        public readonly HudController hud;
        public readonly CraftStatusOverlay overlay;
        public readonly Transform root;
        public readonly GameObject player;
        public readonly Craft craft;
        public readonly ManeuverSequencer sequencer;
        public readonly MissionDirector director;
        public readonly PlayerInputController input;
        readonly GameObject[] owned;

        public HudScene(int appearance = 0)
        {
            // The tests run with the game clock stopped: a frame at time scale 0 leaves the frame time at 0,
            // whatever frames earlier tests have stepped.
            float timeScale = Time.timeScale;
            Time.timeScale = 0;
            Frames.Step(1);
            Time.timeScale = timeScale;

            GameObject quad = new GameObject("HudProbeQuad", typeof(MeshFilter), typeof(MeshRenderer));
            ((MeshFilter)quad.GetComponent(typeof(MeshFilter))).mesh = new Mesh();
            GameObject digits = new GameObject("HudProbeDigits");
            digits.AddComponent(typeof(DigitRow));
            GameObject lamp = new GameObject("HudProbeLamp");
            lamp.AddComponent(typeof(FillGauge));
            GameObject marker = new GameObject("HudProbeMarker");
            GameObject note = new GameObject("HudProbeNote");
            note.AddComponent(typeof(FloatingNote));

            player = new GameObject(Literals.ObjectNamePlayer, typeof(Rigidbody));
            craft = (Craft)player.AddComponent(typeof(Craft));
            sequencer = (ManeuverSequencer)player.AddComponent(typeof(ManeuverSequencer));
            // The director wakes up reading its profile, so the profile is wired while the object sleeps.
            GameObject controller = new GameObject(Literals.ObjectNameGameController);
            controller.active = false;
            director = (MissionDirector)controller.AddComponent(typeof(MissionDirector));
            director.profile = (ProfileStore)controller.AddComponent(typeof(ProfileStore));
            input = (PlayerInputController)controller.AddComponent(typeof(PlayerInputController));
            controller.active = true;
            director.profile.appearance = appearance;
            GameObject mainCamera = new GameObject(Literals.ObjectNameCamera, typeof(Camera));
            mainCamera.transform.position = new Vector3(0, 0, -50);

            hudObject = new GameObject(Literals.ObjectNameHud, typeof(Camera));
            hudObject.transform.position = new Vector3(-10000, 0, -10000);
            GameObject rootObject = new GameObject("HudProbeRoot");
            root = rootObject.transform;
            hud = (HudController)hudObject.AddComponent(typeof(HudController));
            overlay = (CraftStatusOverlay)hudObject.AddComponent(typeof(CraftStatusOverlay));
            overlay.hud = hud;
            hud.hudRoot = root;
            hud.quadPrefab = quad;
            hud.digitDisplayPrefab = digits;
            hud.lampPrefab = lamp;
            hud.markerPrefab = marker.transform;
            hud.notePrefab = note;
            hud.abilityCosts = new float[] {10, 20, 30, 40, 50};
            hud.healthMax = 100;
            hud.throttleInput = input;
            owned = new GameObject[] {quad, digits, lamp, marker, note, player, controller, mainCamera, hudObject,
                                      rootObject};
        }

        public HudScene Built()
        {
            hud.Setup();
            return this;
        }

        public void Dispose()
        {
            foreach (GameObject gameObject in owned)
                Object.DestroyImmediate(gameObject);
        }

        public static Mesh MeshOf(GameObject quad)
        {
            return ((MeshFilter)quad.GetComponent(typeof(MeshFilter))).mesh;
        }

        public static bool Near(float expected, float actual)
        {
            return Math.Abs(expected - actual) < 1e-4f;
        }

        // Vertex colours are kept in eight bits a channel.
        public static bool NearColor(float expected, float actual)
        {
            return Math.Abs(expected - actual) <= 0.5f / 255 + 1e-6f;
        }

        public static bool Near(Vector3 expected, Vector3 actual)
        {
            return Near(expected.x, actual.x) && Near(expected.y, actual.y) && Near(expected.z, actual.z);
        }

        public static void CheckAt(Vector3 expected, GameObject element, string what)
        {
            Check.True(Near(expected, element.transform.localPosition),
                       what + " at " + expected + ", found " + element.transform.localPosition);
        }
    }
}
