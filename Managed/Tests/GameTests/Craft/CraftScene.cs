using System.Collections.Generic;
using System.Reflection;
using ZelvoEngine;
using Object = ZelvoEngine.Object;

namespace ZelvoTests
{
    // The objects a craft finds at start-up and crafts made the way the level data makes them; Dispose
    // destroys everything it made, so the names are free again for the next test.
    public class CraftScene : System.IDisposable
    {
        readonly List<GameObject> made = new List<GameObject>();
        public HudController hud;
        public CraftStatusOverlay overlay;
        public MissionDirector mission;
        public ProfileStore profile;

        public CraftScene()
        {
            Frames.DefineTag(Literals.TagCraft);
            Frames.DefineTag(Literals.TagDestroyed);
            GameObject camera = Make(Literals.ObjectNameCamera);
            camera.AddComponent(typeof(Camera));
            Make(Literals.ObjectNameCameraRig);
            Make(Literals.ObjectNameSpawnRoot);
            Make(Literals.ObjectNameEnvironment);
            MakeHud();
            // The director is given its profile before it wakes, as the level gives it; it stays disabled,
            // so no mission runs around the crafts under test.
            GameObject controller = Make(Literals.ObjectNameGameController);
            controller.active = false;
            profile = controller.AddComponent(typeof(ProfileStore)) as ProfileStore;
            mission = controller.AddComponent(typeof(MissionDirector)) as MissionDirector;
            mission.profile = profile;
            mission.enabled = false;
            controller.AddComponent(typeof(SoundBank));
            GameObject burst = Make("CraftProbeBurst");
            burst.AddComponent(typeof(MeshFilter));
            burst.AddComponent(typeof(MeshRenderer));
            ((MeshFilter)burst.GetComponent(typeof(MeshFilter))).mesh = new Mesh();
            BurstEffect effect = burst.AddComponent(typeof(BurstEffect)) as BurstEffect;
            burst.AddComponent(typeof(AudioDirector));
            effect.sharedAudio = controller.AddComponent(typeof(AudioDirector)) as AudioDirector;
            mission.burstPrefab = burst;
            hud.throttleInput = controller.AddComponent(typeof(PlayerInputController)) as PlayerInputController;
            controller.active = true;
            mission.hud = hud;
            profile.ResetDefaults();
            profile.multipliers = new float[] { 1, 1, 1, 1, 1, 1, 1, 1, 1 };
        }

        // The HUD with the templates it builds its instruments from; it is built once the player exists.
        void MakeHud()
        {
            GameObject quad = Make("CraftProbeQuad");
            quad.AddComponent(typeof(MeshFilter));
            quad.AddComponent(typeof(MeshRenderer));
            ((MeshFilter)quad.GetComponent(typeof(MeshFilter))).mesh = new Mesh();
            GameObject digits = Make("CraftProbeDigits");
            digits.AddComponent(typeof(DigitRow));
            GameObject lamp = Make("CraftProbeLamp");
            lamp.AddComponent(typeof(FillGauge));
            // Inactive, as a template outside the scene: an active note would run and remove itself.
            GameObject note = Make("CraftProbeNote");
            note.active = false;
            note.AddComponent(typeof(FloatingNote));
            // Inactive until the player exists, as the mission shows it only once it has a player.
            GameObject hudObject = Make(Literals.ObjectNameHud);
            hudObject.active = false;
            hudObject.transform.position = new Vector3(-10000, 0, -10000);
            hudObject.AddComponent(typeof(Camera));
            hud = hudObject.AddComponent(typeof(HudController)) as HudController;
            overlay = hudObject.AddComponent(typeof(CraftStatusOverlay)) as CraftStatusOverlay;
            overlay.hud = hud;
            hud.hudRoot = Make("CraftProbeHudRoot").transform;
            hud.quadPrefab = quad;
            hud.digitDisplayPrefab = digits;
            hud.lampPrefab = lamp;
            hud.markerPrefab = Make("CraftProbeMarker").transform;
            hud.notePrefab = note;
            hud.abilityCosts = new float[] { 10, 20, 30, 40, 50 };
            hud.healthMax = 100;
        }

        public GameObject Make(string name)
        {
            GameObject go = new GameObject(name);
            made.Add(go);
            return go;
        }

        // A craft with its body, force, audio and manoeuvre sequencer, started by one frame.
        public Craft MakeCraft(string name, bool isPlayer, Vector3 position)
        {
            GameObject go = Make(name);
            go.transform.position = position;
            Rigidbody body = go.AddComponent(typeof(Rigidbody)) as Rigidbody;
            body.useGravity = false;
            go.AddComponent(typeof(ConstantForce));
            go.AddComponent(typeof(AudioSource));
            go.AddComponent(typeof(ManeuverSequencer));
            Craft craft = go.AddComponent(typeof(Craft)) as Craft;
            craft.isPlayer = isPlayer;
            craft.audioDirector = go.AddComponent(typeof(AudioDirector)) as AudioDirector;
            go.tag = Literals.TagCraft;
            if (isPlayer)
            {
                hud.gameObject.active = true;
                hud.Setup();
            }
            Frames.Step(1);
            return craft;
        }

        public Craft Player()
        {
            Craft player = MakeCraft(Literals.ObjectNamePlayer, true, Vector3.zero);
            mission.playerCraft = player;
            return player;
        }

        public void Dispose()
        {
            foreach (GameObject go in GameObject.FindGameObjectsWithTag(Literals.TagCraft))
                made.Add(go);
            foreach (GameObject go in GameObject.FindGameObjectsWithTag(Literals.TagDestroyed))
                made.Add(go);
            for (int i = made.Count - 1; i >= 0; --i)
                if (made[i] != null)
                    Object.DestroyImmediate(made[i]);
        }

        // A touch record as the engine hands it out, at a point of the 480 x 320 layout (in screen pixels).
        public static iPhoneTouch Touch(int finger, float x, float y, iPhoneTouchPhase phase)
        {
            object touch = new iPhoneTouch();
            BindingFlags flags = BindingFlags.NonPublic | BindingFlags.Instance;
            typeof(iPhoneTouch).GetField("m_FingerId", flags).SetValue(touch, finger);
            typeof(iPhoneTouch).GetField("m_Position", flags).SetValue(touch, new Vector2(x * Screen.width / 480f, y * Screen.height / 320f));
            typeof(iPhoneTouch).GetField("m_Phase", flags).SetValue(touch, phase);
            return (iPhoneTouch)touch;
        }
    }
}
