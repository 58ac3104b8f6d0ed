using System;
using System.Collections.Generic;
using System.Reflection;
using ZelvoEngine;
using Object = ZelvoEngine.Object;

namespace ZelvoTests
{
    // A front-end scene for the tests: quad and carousel templates and, for the menus, the mission scene's game
    // controller with its stores, the captions, the help pager and the menu object with its controller and mode
    // panel, built as the level would give them. Dispose removes every object made.
    public sealed class FrontEndScene : IDisposable
    {
        readonly List<GameObject> m_Roots = new List<GameObject>();

        public GameObject quadPrefab;
        public GameObject carouselPrefab;
        public GameObject menuObject;
        public MenuController menu;
        public ModeSelectPanel modePanel;
        internal MissionScene mission;
        public MissionDirector director;
        public ProfileStore profile;
        public HelpPager pager;
        public GameObject menuCamera;

        public GameObject Make(string name, params Type[] components)
        {
            GameObject made = new GameObject(name);
            foreach (Type type in components)
                made.AddComponent(type);
            m_Roots.Add(made);
            return made;
        }

        public GameObject Track(GameObject made)
        {
            m_Roots.Add(made);
            return made;
        }

        public static void CallEvent(MonoBehaviour behaviour, string name)
        {
            behaviour.GetType()
                .GetMethod(name, BindingFlags.Instance | BindingFlags.Public | BindingFlags.NonPublic)
                .Invoke(behaviour, null);
        }

        // A quad template: a mesh filter with a mesh of its own, a renderer and a panel animator.
        public GameObject MakeQuadPrefab(string name)
        {
            GameObject prefab = Make(name, typeof(MeshFilter), typeof(MeshRenderer), typeof(UiPanelAnimator));
            ((MeshFilter)prefab.GetComponent(typeof(MeshFilter))).mesh = new Mesh();
            return prefab;
        }

        public GameObject MakeCarouselPrefab(string name)
        {
            GameObject prefab = Make(name, typeof(CardCarousel));
            CardCarousel carousel = (CardCarousel)prefab.GetComponent(typeof(CardCarousel));
            carousel.cardMaterial = quadPrefab;
            carousel.bannerMaterial = quadPrefab;
            carousel.idTexts = new string[64];
            for (int id = 0; id < 64; id++)
                carousel.idTexts[id] = "card " + id;
            carousel.Clear();
            return prefab;
        }

        public static FrontEndScene Carousel()
        {
            FrontEndScene scene = new FrontEndScene();
            scene.quadPrefab = scene.MakeQuadPrefab("quad template");
            scene.Make(Literals.ObjectNameCarouselLabel, typeof(TextMesh));
            scene.carouselPrefab = scene.MakeCarouselPrefab("carousel template");
            return scene;
        }

        public static FrontEndScene Menu()
        {
            FrontEndScene scene = Carousel();
            // The game controller with everything a session needs; its bare menu and help pager make way for the
            // front end's.
            scene.mission = new MissionScene();
            scene.director = scene.mission.director;
            scene.profile = scene.mission.profile;
            GameObject bareMenu = scene.mission.menu.gameObject;
            bareMenu.name = "bare menu";
            bareMenu.active = false;
            GameObject barePager = GameObject.Find(Literals.ObjectNameHelpPager);
            barePager.name = "bare help pager";
            barePager.active = false;
            // Level data: 100 experience per level and no progress texts, so no codes are on offer.
            for (int i = 0; i < scene.profile.progressMessages.Length; i++)
            {
                scene.profile.levelThresholds[i] = 100 * i;
                scene.profile.progressMessages[i] = "";
            }
            // The preference file outlives a test: the menu's three slots start empty.
            for (int slot = 0; slot < 3; slot++)
                scene.profile.DeleteSlot(slot);
            scene.Make(Literals.ObjectNameSlotCaption, typeof(TextMesh));
            scene.Make(Literals.ObjectNameCodeCaption, typeof(TextMesh));

            GameObject pagerObject = scene.Make(Literals.ObjectNameHelpPager, typeof(HelpPager));
            scene.pager = (HelpPager)pagerObject.GetComponent(typeof(HelpPager));
            scene.pager.pageRoot = scene.Make("help pages");
            scene.pager.pagerCamera = (Behaviour)scene.Make("help camera", typeof(Camera)).GetComponent(typeof(Camera));
            scene.pager.hiddenWhileOpen = new Component[] {scene.Make("hidden while open").transform};
            scene.pager.pages = new GameObject[4];
            scene.pager.pageSheetPrefab = scene.quadPrefab;

            scene.menuCamera = scene.Make("menu camera");
            scene.menuCamera.transform.position = new Vector3(-20000f, 0f, -20000f);
            GameObject menuRoot = scene.Make("menu root");
            menuRoot.transform.position = new Vector3(-20000f, 0f, -20000f);
            scene.menuObject = scene.Make(Literals.ObjectNameMenuObject);
            scene.menuObject.active = false;
            scene.menu = (MenuController)scene.menuObject.AddComponent(typeof(MenuController));
            scene.modePanel = (ModeSelectPanel)scene.menuObject.AddComponent(typeof(ModeSelectPanel));
            MenuController menu = scene.menu;
            menu.sheetAPrefab = scene.quadPrefab;
            menu.sheetBPrefab = scene.quadPrefab;
            menu.largeSheetPrefab = scene.quadPrefab;
            menu.slotPanelPrefab = scene.carouselPrefab;
            menu.counterPrefab = scene.Make("counter template", typeof(DigitRow));
            menu.menuCamera = scene.menuCamera.transform;
            menu.menuRoot = menuRoot.transform;
            menu.pilotNameLabel = scene.Make("pilot name", typeof(TextMesh));
            menu.defaultPilotNames = new string[] {"ace", "never drawn"};
            ModeSelectPanel panel = scene.modePanel;
            panel.panelRoot = scene.Make("mode panel root");
            panel.sheetAPrefab = scene.quadPrefab;
            panel.sheetBPrefab = scene.quadPrefab;
            panel.selectorPrefab = scene.carouselPrefab;
            panel.pictureSheetPrefab = scene.quadPrefab;
            panel.modeLabel = scene.Make("mode label", typeof(TextMesh));
            scene.menuObject.active = true;
            scene.director.menuObject = scene.menu;
            scene.director.menu = scene.menu;
            Frames.Start(menu);
            Frames.Start(panel);
            return scene;
        }

        public CardCarousel SlotPanel
        {
            get { return (CardCarousel)menu.slotPanel.GetComponent(typeof(CardCarousel)); }
        }

        public CardCarousel CodePanel
        {
            get { return (CardCarousel)menu.codePanel.GetComponent(typeof(CardCarousel)); }
        }

        public CardCarousel ModeSelector
        {
            get { return (CardCarousel)modePanel.selector.GetComponent(typeof(CardCarousel)); }
        }

        public void Dispose()
        {
            menu = null;
            foreach (GameObject root in m_Roots)
                if (root)
                    Object.DestroyImmediate(root);
            m_Roots.Clear();
            if (mission != null)
                mission.Dispose();
        }
    }
}
