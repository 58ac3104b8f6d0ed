using System;
using ZelvoEngine;
using static Literals;
using Object = ZelvoEngine.Object;

namespace ZelvoTests
{
    // A mission level in miniature: the director on the game controller with every object it is wired to, a
    // player prefab and a burst prefab. Dispose removes it and every copy the director made.
    sealed class MissionScene : IDisposable
    {
        public readonly GameObject controller;
        public readonly MissionDirector director;
        public readonly FlakSpawner flak;
        public readonly ProfileStore profile;
        public readonly ChaseCamera chaseCamera;
        public readonly MenuController menu;
        public readonly GameObject playerPrefab;
        public readonly GameObject burstPrefab;
        readonly GameObject[] m_MayBeInactive;

        public MissionScene()
        {
            controller = new GameObject(ObjectNameGameController);
            // The director's Awake reads the profile: wire it before the object wakes.
            controller.active = false;
            director = (MissionDirector)controller.AddComponent(typeof(MissionDirector));
            flak = (FlakSpawner)controller.AddComponent(typeof(FlakSpawner));
            flak.director = director;
            controller.AddComponent(typeof(PlayerInputController));
            profile = (ProfileStore)controller.AddComponent(typeof(ProfileStore));
            director.profile = profile;
            director.soundBank = (SoundBank)controller.AddComponent(typeof(SoundBank));
            director.audioDirector = (AudioDirector)controller.AddComponent(typeof(AudioDirector));
            director.audioDirector.mainSource = (AudioSource)controller.AddComponent(typeof(AudioSource));
            director.banner = (WaveBanner)controller.AddComponent(typeof(WaveBanner));

            director.hudObject = new GameObject("Hud").AddComponent(typeof(HudController));
            GameObject menuObject = new GameObject("Menu");
            director.menuObject = menuObject.AddComponent(typeof(MenuController));
            menuObject.AddComponent(typeof(ResultsScreen));
            director.cameraObject = new GameObject("Camera").AddComponent(typeof(ChaseCamera));
            director.followerTransform = new GameObject("Follower").transform;
            director.headingPointer = new GameObject("Heading").transform;
            director.markerParent = new GameObject("Markers").transform;
            new GameObject(ObjectNameEnvironment).AddComponent(typeof(EnvironmentTheme));
            new GameObject(ObjectNameSpawnRoot);
            director.opponentPrefabs = new Transform[0];
            director.waveTable = new string[] { "2,25,25,25,25" };
            director.waveCapTable = new int[] { 0, 1 };
            director.timedTable = new string[] { "25,25,25,25" };
            director.timedCapTable = new int[] { 1 };

            playerPrefab = new GameObject("PlayerPrefab");
            Craft craft = (Craft)playerPrefab.AddComponent(typeof(Craft));
            craft.isPlayer = true;
            craft.ambienceSource = (AudioSource)playerPrefab.AddComponent(typeof(AudioSource));
            playerPrefab.AddComponent(typeof(ManeuverSequencer));
            playerPrefab.AddComponent(typeof(Rigidbody));
            director.playerPrefab = playerPrefab;
            burstPrefab = new GameObject("BurstPrefab");
            burstPrefab.AddComponent(typeof(BurstEffect));
            director.burstPrefab = burstPrefab;

            controller.active = true;
            director.Start();
            chaseCamera = (ChaseCamera)director.cameraObject;
            chaseCamera.director = director;
            menu = director.menu;
            m_MayBeInactive = new GameObject[] { director.hudObject.gameObject, menuObject };
        }

        // A craft object that the director counts as one of its crafts.
        public Craft AddCraft(string name, Vector3 position)
        {
            GameObject other = new GameObject(name);
            other.tag = TagCraft;
            other.transform.position = position;
            return (Craft)other.AddComponent(typeof(Craft));
        }

        public void Dispose()
        {
            foreach (GameObject owner in m_MayBeInactive)
                Object.DestroyImmediate(owner);
            // Destroy waits for the end of a frame, which the test runner never reaches: remove everything now.
            foreach (Object found in Object.FindObjectsOfTypeAll(typeof(Transform)))
            {
                Transform t = (Transform)found;
                if (t && t.parent == null)
                    Object.DestroyImmediate(t.gameObject);
            }
            PlayerPrefs.DeleteKey("OFCommand");
        }

        // The achievement the director reported last, 0 for none since the last call.
        public static long TakeAchievement()
        {
            string command = PlayerPrefs.GetString("OFCommand");
            PlayerPrefs.DeleteKey("OFCommand");
            const string prefix = "UnlockAchievement|";
            return command.StartsWith(prefix) ? long.Parse(command.Substring(prefix.Length)) : 0;
        }

        public static void Near(float expected, float actual, float tolerance, string what)
        {
            if (Math.Abs(expected - actual) > tolerance)
                throw new Exception("check failed: " + what + ": expected <" + expected + "> got <" + actual + ">");
        }
    }
}
