using ZelvoEngine;
using static Literals;

// The mode selection, one menu column left of the profile screen: a carousel of the two session modes with
// a picture and a title for the front one. The menu's start button activates it.
public class ModeSelectPanel : MonoBehaviour
{
    const int kMenuLayer = 10;

    public GameObject panelRoot;
    public GameObject sheetAPrefab;
    public GameObject sheetBPrefab;
    public GameObject selectorPrefab;
    public GameObject pictureSheetPrefab;
    public GameObject modeHighlight;
    public GameObject selector;
    public GameObject modeLabel;
    public GameObject wavePicture;
    public GameObject timedPicture;
    public MenuController menu;
    public float quadDepth = 0.7f;
    public new bool active;

    void Start()
    {
        BuildPanel();
        active = false;
        menu = (MenuController)GetComponent(typeof(MenuController));
    }

    void Update()
    {
        if (active && !menu.busy)
            HandleInput();
    }

    CardCarousel Selector()
    {
        return (CardCarousel)selector.GetComponent(typeof(CardCarousel));
    }

    GameObject AddQuad(GameObject prefab, string name, float left, float top, float width, float height, float x,
                       float y)
    {
        quadDepth -= 0.01f;
        return QuadMeshUtility.CreateQuadObject(panelRoot, kMenuLayer, prefab, 512f, name, left, top, width, height,
                                                x, y, quadDepth);
    }

    public GameObject AddSheetAQuad(string name, float left, float top, float width, float height, float x, float y)
    {
        return AddQuad(sheetAPrefab, name, left, top, width, height, x, y);
    }

    public GameObject AddSheetBQuad(string name, float left, float top, float width, float height, float x, float y)
    {
        return AddQuad(sheetBPrefab, name, left, top, width, height, x, y);
    }

    public void BuildPanel()
    {
        AddSheetAQuad(ObjectNameResultsQuad1, 2, 2, 64, 64, -208, 128);
        AddSheetBQuad(ObjectNameMenuBanner, 270, 202, 240, 62, 0, 144);
        AddSheetAQuad(ObjectNameModeCorner, 68, 68, 64, 64, 207, 130);
        AddSheetBQuad(ObjectNameModeFrame, 2, 112, 256, 108, 0, -88);
        wavePicture = QuadMeshUtility.CreateQuadObject(panelRoot, kMenuLayer, pictureSheetPrefab, 512f,
                                                       ObjectNameModePictureWaves, 0, 0, 240, 95, 0, -90.5f, 0.5f);
        timedPicture = QuadMeshUtility.CreateQuadObject(panelRoot, kMenuLayer, pictureSheetPrefab, 512f,
                                                        ObjectNameModePictureTimed, 240, 0, 240, 78, 0, -82, 0.5f);
        timedPicture.active = false;
        AddSheetAQuad(ObjectNameArrowBack, 80, 228, 42, 56, -87, 48);
        AddSheetAQuad(ObjectNameArrowLeft, 172, 228, 26, 40, -87, 48);
        AddSheetAQuad(ObjectNameArrowBack, 80, 228, 42, 56, 87, 48);
        AddSheetAQuad(ObjectNameArrowRight, 200, 228, 26, 40, 87, 48);
        modeHighlight = AddSheetAQuad(ObjectNameModeHighlight, 442, 234, 68, 68, 0, 47);
        SheetQuad.SetLocalZ(AddSheetBQuad(ObjectNameResultsQuad6, 350, 302, 160, 34, 0, -22), 0.9f);

        GameObject copy = (GameObject)Object.Instantiate(selectorPrefab);
        copy.name = ObjectNameModeSelector;
        copy.layer = kMenuLayer;
        copy.transform.parent = panelRoot.transform;
        copy.transform.localPosition = new Vector3(0f, 26f, 0.8f);
        CardCarousel carousel = (CardCarousel)copy.GetComponent(typeof(CardCarousel));
        carousel.SetExtraObject(modeHighlight);
        carousel.Clear();
        carousel.AddCard(11, LiteralModeWaves);
        carousel.AddCard(19, LiteralModeTimed);
        selector = copy;
        RefreshSelectionLabel();
    }

    public void HandleInput()
    {
        foreach (iPhoneTouch touch in iPhoneInput.touches)
            HandleTouch(touch.position, touch.phase);
        if (Application.IsNotPlayer && Input.GetMouseButtonDown(0))
        {
            Vector3 mouse = Input.mousePosition;
            HandleScreenTap(new Vector2(mouse.x, mouse.y));
        }
    }

    // Every touch is logged; only one that begins is handled.
    public void HandleTouch(Vector2 screenPoint, iPhoneTouchPhase phase)
    {
        PrintToLog(TextTouchLogPrefix + screenPoint.ToString());
        if (phase == iPhoneTouchPhase.Began)
            HandleScreenTap(screenPoint);
    }

    // The regions are those of the 480 x 320 layout, like the menu's, so a tap in screen pixels is converted
    // first and the panel answers alike on screens of every size.
    public void HandleScreenTap(Vector2 screenPoint)
    {
        Vector2 point = ScreenAspectAdapter.ToLayoutPoint(screenPoint);
        HandleTap(point.x, point.y);
    }

    public void HandleTap(float x, float y)
    {
        if (x < 60f && y > 280f)
        {
            menu.StartCoroutine_Auto(menu.SlideToColumn(0));
            menu.inputEnabled = true;
            active = false;
        }
        CardCarousel carousel = Selector();
        if (180f < y && y < 250f && 130f < x && x < 180f)
        {
            carousel.HideExtra();
            carousel.RotateForward();
            RefreshSelectionLabel();
        }
        else if (180f < y && y < 250f && 300f < x && x < 355f)
        {
            carousel.HideExtra();
            carousel.RotateBack();
            RefreshSelectionLabel();
        }
        else if (155f < y && y < 274f && 174f < x && x < 302f)
        {
            carousel.ToggleExtra();
            if (carousel.extraHidden)
            {
                ConfirmSelection();
                active = false;
            }
        }
        else
        {
            if (x > 420f && y > 280f)
            {
                ConfirmSelection();
                active = false;
            }
            carousel.HideExtra();
        }
    }

    public void ConfirmSelection()
    {
        MissionDirector director =
            (MissionDirector)GameObject.Find(ObjectNameGameController).GetComponent(typeof(MissionDirector));
        if (director.running)
            return;
        string mode = Selector().cardLabels[0];
        if (mode == LiteralModeWaves)
        {
            active = false;
            director.StartWaveMode();
            director.CloseMenu();
        }
        if (mode == LiteralModeTimed)
        {
            active = false;
            director.StartTimedMode();
            director.CloseMenu();
        }
    }

    public void RefreshSelectionLabel()
    {
        string mode = Selector().cardLabels[0];
        TextMesh label = (TextMesh)modeLabel.GetComponent(typeof(TextMesh));
        if (mode == LiteralModeWaves)
        {
            label.text = TextResultsStageTitle;
            wavePicture.active = true;
            timedPicture.active = false;
        }
        else if (mode == LiteralModeTimed)
        {
            label.text = TextResultsTimeTitle;
            wavePicture.active = false;
            timedPicture.active = true;
        }
    }
}
