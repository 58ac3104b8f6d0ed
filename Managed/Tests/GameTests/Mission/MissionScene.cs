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
        readonly System.Collections.Generic.List<Material> m_Materials = new System.Collections.Generic.List<Material>();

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
            // The level's texts: none offers an unlock code, so the menu stays on its first row.
            for (int i = 0; i < profile.progressMessages.Length; i++)
                profile.progressMessages[i] = "";
            director.profile = profile;
            director.soundBank = (SoundBank)controller.AddComponent(typeof(SoundBank));
            director.audioDirector = (AudioDirector)controller.AddComponent(typeof(AudioDirector));
            director.audioDirector.mainSource = (AudioSource)controller.AddComponent(typeof(AudioSource));
            director.banner = MakeBanner();

            director.hudObject = MakeHud();
            GameObject menuObject = MakeMenu(controller);
            director.menuObject = menuObject.GetComponent(typeof(MenuController));
            director.cameraObject = new GameObject(ObjectNameCamera, typeof(Camera)).AddComponent(typeof(ChaseCamera));
            director.followerTransform = new GameObject("Follower").transform;
            director.headingPointer = new GameObject("Heading").transform;
            director.markerParent = new GameObject("Markers").transform;
            MakeEnvironment();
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
            craft.audioDirector = (AudioDirector)playerPrefab.AddComponent(typeof(AudioDirector));
            playerPrefab.AddComponent(typeof(ManeuverSequencer));
            playerPrefab.AddComponent(typeof(Rigidbody));
            director.playerPrefab = playerPrefab;
            burstPrefab = new GameObject("BurstPrefab", typeof(MeshFilter), typeof(MeshRenderer));
            ((MeshFilter)burstPrefab.GetComponent(typeof(MeshFilter))).mesh = new Mesh();
            // The level gives the effect its own sound and the shared one.
            BurstEffect burst = (BurstEffect)burstPrefab.AddComponent(typeof(BurstEffect));
            burstPrefab.AddComponent(typeof(AudioDirector));
            burst.sharedAudio = director.audioDirector;
            director.burstPrefab = burstPrefab;

            controller.active = true;
            // The menu's Awake finds the game controller, so it wakes once the controller is active.
            menuObject.active = true;
            Frames.Start((MonoBehaviour)menuObject.GetComponent(typeof(ResultsScreen)));
            director.hud = (HudController)director.hudObject;
            director.menu = (MenuController)director.menuObject;
            director.input = (PlayerInputController)controller.GetComponent(typeof(PlayerInputController));
            director.hudObject.gameObject.active = false;
            chaseCamera = (ChaseCamera)director.cameraObject;
            chaseCamera.director = director;
            menu = director.menu;
            m_MayBeInactive = new GameObject[] { director.hudObject.gameObject, menuObject };
        }

        // The level's first menu, as the director's Start brings it up.
        public MissionScene WithMenu()
        {
            Frames.Start(director);
            return this;
        }

        // The HUD with the templates its set-up copies; the templates' classes are named, not typed, so the
        // scene also builds where they are not part of the game yet.
        static Component MakeHud()
        {
            GameObject quad = new GameObject("HudQuad", typeof(MeshFilter), typeof(MeshRenderer));
            ((MeshFilter)quad.GetComponent(typeof(MeshFilter))).mesh = new Mesh();
            GameObject digits = new GameObject("HudDigits");
            digits.AddComponent("DigitRow");
            GameObject lamp = new GameObject("HudLamp");
            lamp.AddComponent("FillGauge");
            GameObject note = new GameObject("HudNote");
            note.AddComponent("FloatingNote");
            GameObject marker = new GameObject("HudMarker");
            foreach (GameObject template in new GameObject[] { quad, digits, lamp, note, marker })
                template.transform.position = new Vector3(-30000, 0, -30000);

            GameObject hudObject = new GameObject("Hud", typeof(Camera));
            HudController hud = (HudController)hudObject.AddComponent(typeof(HudController));
            Wire(hud, "hudRoot", new GameObject("HudRoot").transform);
            Wire(hud, "quadPrefab", quad);
            Wire(hud, "digitDisplayPrefab", digits);
            Wire(hud, "lampPrefab", lamp);
            Wire(hud, "markerPrefab", marker.transform);
            Wire(hud, "notePrefab", note);
            Wire(hud, "abilityCosts", new float[] { 10, 20, 30, 40, 50 });
            Component overlay = hudObject.AddComponent("CraftStatusOverlay");
            if (overlay != null)
                Wire(overlay, "hud", hud);
            return hud;
        }

        // The menu's slides count real time and end within a little over a second: frames until it rests.
        public void FinishSlides()
        {
            float until = Time.realtimeSinceStartup + 3;
            while (menu.busy && Time.realtimeSinceStartup < until)
                Frames.Step(1);
            Check.True(!menu.busy, "the menu's slide ended");
        }

        // The menu object as the level gives it (inactive, so it wakes after the game controller): the menu
        // controller and the results screen with the templates they copy, the captions and the help pager.
        static GameObject MakeMenu(GameObject controller)
        {
            GameObject quad = new GameObject("MenuQuad", typeof(MeshFilter), typeof(MeshRenderer),
                                             typeof(UiPanelAnimator));
            ((MeshFilter)quad.GetComponent(typeof(MeshFilter))).mesh = new Mesh();
            new GameObject(ObjectNameCarouselLabel, typeof(TextMesh));
            GameObject carouselObject = new GameObject("MenuCarousel", typeof(CardCarousel));
            CardCarousel carousel = (CardCarousel)carouselObject.GetComponent(typeof(CardCarousel));
            carousel.cardMaterial = quad;
            carousel.bannerMaterial = quad;
            carousel.idTexts = new string[64];
            carousel.Clear();
            GameObject counter = new GameObject("MenuCounter", typeof(DigitRow));
            foreach (GameObject template in new GameObject[] { quad, carouselObject, counter })
                template.transform.position = new Vector3(-30000, 0, -30000);
            new GameObject(ObjectNameSlotCaption, typeof(TextMesh));
            new GameObject(ObjectNameCodeCaption, typeof(TextMesh));
            new GameObject(ObjectNameResultsTitle, typeof(TextMesh));

            HelpPager pager = (HelpPager)new GameObject(ObjectNameHelpPager).AddComponent(typeof(HelpPager));
            pager.pageRoot = new GameObject("HelpPages");
            pager.pagerCamera = (Behaviour)new GameObject("HelpCamera").AddComponent(typeof(Camera));
            pager.hiddenWhileOpen = new Component[] { new GameObject("HiddenWhileHelpOpen").transform };
            pager.pages = new GameObject[4];
            pager.pageSheetPrefab = quad;

            // The menus lie far from the play area; the camera starts on the first row, so no slide is due.
            Transform menuCamera = new GameObject("MenuCamera").transform;
            menuCamera.position = new Vector3(-20000, 0, -20000);
            GameObject menuObject = new GameObject(ObjectNameMenuObject);
            menuObject.active = false;
            MenuController menu = (MenuController)menuObject.AddComponent(typeof(MenuController));
            menu.sheetAPrefab = quad;
            menu.sheetBPrefab = quad;
            menu.largeSheetPrefab = quad;
            menu.slotPanelPrefab = carouselObject;
            menu.counterPrefab = counter;
            menu.menuCamera = menuCamera;
            menu.menuRoot = new GameObject("MenuRoot").transform;
            menu.menuRoot.position = menuCamera.position;
            menu.pilotNameLabel = new GameObject("PilotName", typeof(TextMesh));
            menu.defaultPilotNames = new string[] { "pilot" };
            ResultsScreen results = (ResultsScreen)menuObject.AddComponent(typeof(ResultsScreen));
            results.resultsCamera = menuCamera;
            results.layoutRoot = new GameObject("ResultsRoot");
            results.layoutRoot.transform.position = menuCamera.position;
            results.sheetA = quad;
            results.sheetB = quad;
            results.pictureSheet = quad;
            results.digitPrefab = counter;
            results.sessionObject = controller;
            results.nameText = (TextMesh)new GameObject("ResultsName").AddComponent(typeof(TextMesh));
            return menuObject;
        }

        // The banner's three lines of text, each with its renderer.
        WaveBanner MakeBanner()
        {
            WaveBanner banner = (WaveBanner)new GameObject("Banner").AddComponent(typeof(WaveBanner));
            TextMesh[] lines = new TextMesh[3];
            for (int i = 0; i < lines.Length; i++)
            {
                GameObject line = new GameObject("BannerLine" + i, typeof(MeshRenderer));
                line.transform.parent = banner.transform;
                Material material = new Material(kPlainShader);
                m_Materials.Add(material);
                ((Renderer)line.GetComponent(typeof(MeshRenderer))).sharedMaterial = material;
                lines[i] = (TextMesh)line.AddComponent(typeof(TextMesh));
            }
            Wire(banner, "lines", lines);
            Frames.Start(banner);
            return banner;
        }

        const string kPlainShader = "Shader \"Tests/MissionPlain\" {\n" +
                                    "  Properties { _MainTex (\"Base\", 2D) = \"white\" {} }\n" +
                                    "  SubShader { Pass { SetTexture [_MainTex] { combine texture } } }\n" + "}";

        // The ground with its theme: the sheets and materials a theme change swaps, its camera, shower and streaks.
        void MakeEnvironment()
        {
            GameObject ground = new GameObject(ObjectNameEnvironment);
            EnvironmentTheme theme = (EnvironmentTheme)ground.AddComponent(typeof(EnvironmentTheme));
            Wire(theme, "variantTextures", new Texture[3]);
            Wire(theme, "alternateVariantTextures", new Texture[3]);
            foreach (string material in new string[] { "variantMaterial", "sceneryMaterial1", "sceneryMaterial2",
                                                       "sceneryMaterial3", "sceneryMaterial4" })
            {
                Material made = new Material(kPlainShader);
                m_Materials.Add(made);
                Wire(theme, material, made);
            }
            Wire(theme, "viewCamera", ground.AddComponent(typeof(Camera)));
            Wire(theme, "followTarget", ground.transform);
            Wire(theme, "shower", ground.AddComponent("ScreenShower"));
            GameObject streaks = new GameObject("Streaks");
            streaks.transform.parent = ground.transform;
            Component field = streaks.AddComponent("StreakField");
            if (field != null)
            {
                Wire(field, "anchor", ground.transform);
                Wire(field, "streakPrefab", new GameObject("Streak"));
                Wire(theme, "streakField", field);
            }
        }

        // The start event the level's first frame would send.
        static void Wire(object target, string field, object value)
        {
            System.Reflection.FieldInfo info = target.GetType().GetField(field);
            if (info != null)
                info.SetValue(target, value);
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
            foreach (Material material in m_Materials)
                Object.DestroyImmediate(material);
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
