using System.Collections;
using ZelvoEngine;
using static Literals;

// The front end: screens of 480 x 320 units far from the play area, one shown at a time by the menu camera,
// which slides between them in real time (columns along x, rows along z). Row 0 holds the save slots and the
// statistics, row 1 the unlock codes or the appearances of a new pilot, column -1 the mode selection.
public class MenuController : MonoBehaviour
{
    const float kMenuOrigin = -20000f;
    const int kColumnWidth = 480;
    const int kRowHeight = 320;
    const int kMenuLayer = 10;

    public GameObject sheetAPrefab;
    public GameObject sheetBPrefab;
    public GameObject largeSheetPrefab;
    public GameObject slotPanelPrefab;
    public MissionDirector director;
    public ProfileStore profile;
    public Component menuCamera;
    public HelpPager helpPager;
    public Transform menuRoot;
    public GameObject counterPrefab;
    public GameObject stageCounter;
    public GameObject bestStageCounter;
    public GameObject stageLimitCounter;
    public GameObject levelCounter;
    public GameObject bestMinutesCounter;
    public GameObject bestSecondsCounter;
    public GameObject bestHundredthsCounter;
    public GameObject totalDCounter;
    public GameObject totalECounter;
    public GameObject sessionsCounter;
    public GameObject totalACounter;
    public GameObject playHoursCounter;
    public GameObject playMinutesCounter;
    public GameObject ratioWholeCounter;
    public GameObject ratioTenthCounter;
    public GameObject experienceCounter;
    public GameObject nextLevelCounter;
    public GameObject codeChooseMark;
    public GameObject codeViewMark;
    public GameObject resumeButton;
    public GameObject menuBadge;
    public GameObject pilotNameLabel;
    public GameObject slotPanel;
    public GameObject codePanel;
    public GameObject codeHighlight;
    public GameObject codeLeftArrow;
    public GameObject codeRightArrow;
    public GameObject barFill;
    public GameObject barEnd;
    public GameObject[] codeCountMarks = new GameObject[4];
    public GameObject idleButtonA;
    public GameObject sessionButtonA;
    public GameObject sessionButtonB;
    public GameObject leftArrow;
    public GameObject rightArrow;
    public GameObject codeButton;
    public GameObject idleButtonB;
    public GameObject hiddenButton;
    public GameObject deleteButton;
    public GameObject deleteConfirm;
    public GameObject pilotPicture;
    public GameObject[] profileButtons;
    public GameObject[] spareList;
    public string[] defaultPilotNames;
    public bool inputEnabled;
    public bool choosingCode;
    public bool codeHighlightShown;
    public bool creatingPilot;
    public bool deleteConfirmOpen;
    public bool busy;
    public int currentRow;
    public int profileButtonCount;
    public int spareCount;
    public float quadDepth = 0.7f;
    public float wobble;
    public float wobbleDirection = -1.5f;
    public bool canStart;
    public bool profileControlsEnabled;
    public bool resumeAvailable;
    public bool resumeFlag;

    void Awake()
    {
        director = (MissionDirector)GameObject.Find(ObjectNameGameController).GetComponent(typeof(MissionDirector));
        profile = (ProfileStore)director.GetComponent(typeof(ProfileStore));
        helpPager = (HelpPager)GameObject.Find(ObjectNameHelpPager).GetComponent(typeof(HelpPager));
        BuildMenu();
    }

    void Start()
    {
        busy = false;
        creatingPilot = false;
        deleteConfirmOpen = false;
        SelectSlot();
        StartCoroutineByName(MethodNameCodePulse);
    }

    void Update()
    {
        UpdateExperienceBar();
        wobble += 0.001f * Mathf.Sign(wobbleDirection);
        if (wobble > 0.05f || wobble < -0.05f)
            wobbleDirection = -wobbleDirection;
        if (!inputEnabled)
            return;
        AudioDirector audioDirector = director.audioDirector;
        if (!audioDirector.mainSource.isPlaying)
            audioDirector.PlayLooped(audioDirector.soundBank.menuMusic, false, true);
        HandleInput();
        if (Application.IsNotPlayer)
            DevelopmentKeys();
    }

    // The keys of the authoring tool; on the device none of them can go up.
    void DevelopmentKeys()
    {
        if (Input.GetKeyUp(LiteralCode9))
        {
            if (choosingCode)
                AcceptCode();
            else
                StartCoroutine_Auto(SlideToRow(0));
        }
        if (Input.GetKeyUp(LiteralCode10))
            StartCoroutine_Auto(SlideToRow(1));
        if (Input.GetKeyUp(LiteralKeyWreck))
            OpenDeleteConfirm();
        Input.GetKeyUp(LiteralKeyMenuPolled);
        if (Input.GetKeyUp(LiteralCode18))
            CodeCarousel().RotateForward();
        if (Input.GetKeyUp(LiteralCode24))
            CodeCarousel().RotateBack();
        Input.GetKeyUp(LiteralCode8);
    }

    CardCarousel SlotCarousel()
    {
        return (CardCarousel)slotPanel.GetComponent(typeof(CardCarousel));
    }

    CardCarousel CodeCarousel()
    {
        return (CardCarousel)codePanel.GetComponent(typeof(CardCarousel));
    }

    public void HandleInput()
    {
        if (!busy && Application.IsNotPlayer && Input.GetKeyUp(LiteralKeyQuickStart) && !director.running)
        {
            director.StartWaveMode();
            director.CloseMenu();
        }
        bool handled = false;
        if (!busy)
        {
            foreach (iPhoneTouch touch in iPhoneInput.touches)
            {
                if (touch.phase != iPhoneTouchPhase.Began)
                    continue;
                Vector2 point = ScreenAspectAdapter.ToLayoutPoint(touch.position);
                handled = HandleTap(point.x, point.y);
            }
            if (Application.IsNotPlayer && Input.GetMouseButtonDown(0))
            {
                Vector3 mouse = Input.mousePosition;
                Vector2 point = ScreenAspectAdapter.ToLayoutPoint(new Vector2(mouse.x, mouse.y));
                handled = HandleTap(point.x, point.y);
            }
        }
        if (handled)
            director.audioDirector.PlayClick();
    }

    void StartPressPulse(GameObject quad)
    {
        StartCoroutine(MethodNamePressPulse, quad);
    }

    // A tap at (x, y) of the 480 x 320 layout; true when a region took it. The regions are open intervals,
    // tested in order.
    public bool HandleTap(float x, float y)
    {
        if (deleteConfirmOpen && 178f < y && y < 240f && 209f < x && x < 270f)
        {
            StartPressPulse(deleteConfirm);
            CloseDeleteConfirm(true);
            RefreshStatistics();
            return true;
        }
        if (deleteConfirmOpen)
        {
            CloseDeleteConfirm(false);
            return true;
        }
        if (180f < y && y < 250f && 130f < x && x < 180f)
        {
            ArrowTap(true);
            return true;
        }
        if (180f < y && y < 250f && 300f < x && x < 355f)
        {
            ArrowTap(false);
            return true;
        }
        if (155f < y && y < 274f && 174f < x && x < 302f)
        {
            CentreTap();
            return true;
        }
        if (140f < y && y < 180f && 307f < x && x < 346f && currentRow == 0)
        {
            if (profile.SlotExists(profile.slot) && profileControlsEnabled)
            {
                StartPressPulse(deleteButton);
                OpenDeleteConfirm();
            }
            return true;
        }
        if (y < 40f && x > 420f && currentRow == 0)
        {
            StartCoroutine_Auto(SlideToRow(1));
            StartPressPulse(codeButton);
            return true;
        }
        if (y > 280f && x > 420f && currentRow == 1)
        {
            if (choosingCode)
                AcceptCode();
            else if (creatingPilot)
                StartCoroutine(MethodNameNameEntry);
            else
                StartCoroutine_Auto(SlideToRow(0));
            return true;
        }
        if (x < 60f && y > 280f)
        {
            if (director.running)
            {
                if (currentRow == 0 || (currentRow == 1 && resumeAvailable))
                    director.CloseMenu();
            }
            else if (currentRow == 0 && !busy)
            {
                Time.timeScale = 1f;
                director.LoadMenuLevel();
            }
            return true;
        }
        if (x > 420f && y > 280f)
        {
            if (!director.running && canStart)
            {
                inputEnabled = false;
                StartCoroutine(MethodNameSlideToColumn, -1);
                ((ModeSelectPanel)GetComponent(typeof(ModeSelectPanel))).active = true;
            }
            else if (director.running)
            {
                // Leaving ends the mission: the hit takes all the craft has, however strong its armour.
                Craft craft = director.playerCraft;
                craft.TakeDamage(0, Mathf.Max(9999f, craft.health + 1f), false);
                director.CloseMenu();
            }
            return true;
        }
        if (64f < x && x < 113f && 270f < y && y < 320f)
        {
            inputEnabled = false;
            helpPager.Open();
            return true;
        }
        if (x < 55f && y < 44f)
            OpenFeint.LaunchDashboardDefault();
        if (currentRow == 1)
            CodeCarousel().HideExtra();
        return false;
    }

    void ArrowTap(bool left)
    {
        if (currentRow == 0 && profileControlsEnabled)
        {
            if (left)
                SlotCarousel().RotateForward();
            else
                SlotCarousel().RotateBack();
            StartPressPulse(left ? leftArrow : rightArrow);
            SelectSlot();
        }
        else if (currentRow == 1)
        {
            CardCarousel panel = CodeCarousel();
            panel.HideExtra();
            if (left)
                panel.RotateForward();
            else
                panel.RotateBack();
            UpdateCodeCountMarks();
        }
    }

    void CentreTap()
    {
        if (currentRow == 0 && !profile.SlotExists(profile.slot) && profileControlsEnabled)
        {
            BeginPilotCreation();
            RefreshStatistics();
        }
        else if ((currentRow == 1 && choosingCode) || creatingPilot)
        {
            CardCarousel panel = CodeCarousel();
            panel.ToggleExtra();
            if (panel.extraHidden)
            {
                if (choosingCode)
                    AcceptCode();
                if (creatingPilot)
                    StartCoroutine(MethodNameNameEntry);
            }
        }
    }

    public IEnumerator SlideToColumn(int column)
    {
        return Slide(column, false);
    }

    public IEnumerator SlideToRow(int row)
    {
        return Slide(row, true);
    }

    // Moves the camera along x (columns) or z (rows) to the screen at index, in real time, and ends exactly
    // on it after at most a little over a second.
    IEnumerator Slide(int index, bool row)
    {
        busy = true;
        if (row)
        {
            RefreshStatistics();
            currentRow = index;
        }
        Transform cameraTransform = menuCamera.transform;
        float current = -(CameraAxis(cameraTransform, row) + 20000f);
        float target = checked(row ? kRowHeight * index : kColumnWidth * index);
        float last = Time.realtimeSinceStartup;
        float elapsed = 0f;
        while (!Mathf.Approximately(current, target))
        {
            float now = Time.realtimeSinceStartup;
            float step = now - last;
            elapsed += step;
            current = Mathf.Lerp(current, target, 0.4f * 30f * step);
            SetCameraAxis(cameraTransform, row, kMenuOrigin - current);
            if (elapsed > 1f)
                break;
            last = now;
            yield return null;
        }
        SetCameraAxis(cameraTransform, row, kMenuOrigin - target);
        busy = false;
    }

    static float CameraAxis(Transform cameraTransform, bool row)
    {
        Vector3 position = cameraTransform.position;
        return row ? position.z : position.x;
    }

    static void SetCameraAxis(Transform cameraTransform, bool row, float value)
    {
        Vector3 position = cameraTransform.position;
        if (row)
            position.z = value;
        else
            position.x = value;
        cameraTransform.position = position;
    }

    public void PlaceCamera(int n)
    {
        menuCamera.transform.position = menuRoot.position + new Vector3(0f, 0f, 320f * n);
    }

    public void LeaveToSessionRow()
    {
        if (busy)
            return;
        StartCoroutine(MethodNameSlideToRow, -1);
        profile.SaveAll();
    }

    public void ReturnToRow(int row)
    {
        if (busy)
            return;
        profile.SaveAll();
        RefreshStatistics();
        RefreshCodePanel();
        StartCoroutine(MethodNameSlideToRow, row);
    }

    public bool ShowResumeButton()
    {
        resumeButton.active = true;
        resumeAvailable = true;
        resumeFlag = true;
        return true;
    }

    public bool HideResumeButton()
    {
        resumeButton.active = false;
        resumeAvailable = false;
        resumeFlag = true;
        return true;
    }

    public bool EnableProfileControls()
    {
        SetProfileControls(true, TextSlotCaptionIdle);
        SlotCarousel().ShowOtherCards();
        return true;
    }

    public bool DisableProfileControls()
    {
        SetProfileControls(false, TextSlotCaptionSession);
        SlotCarousel().HideOtherCards();
        return false;
    }

    void SetProfileControls(bool enabled, string caption)
    {
        ((TextMesh)GameObject.Find(ObjectNameSlotCaption).GetComponent(typeof(TextMesh))).text = caption;
        idleButtonA.active = enabled;
        idleButtonB.active = enabled;
        sessionButtonA.active = !enabled;
        sessionButtonB.active = !enabled;
        for (int i = 0; i < profileButtonCount; i++)
            profileButtons[i].active = enabled;
        profileControlsEnabled = enabled;
        canStart = enabled;
    }

    public void ShowCodeHighlight()
    {
        codeHighlightShown = true;
        codeHighlight.active = true;
    }

    // The quad dips to about three quarters of its size and springs back, in real time.
    public IEnumerator PressPulse(GameObject quad)
    {
        float scale = 0.98f;
        float goal = 0.75f;
        float last = Time.realtimeSinceStartup;
        while (true)
        {
            float now = Time.realtimeSinceStartup;
            scale = Mathf.Lerp(scale, goal, 24f * (now - last));
            quad.transform.localScale = new Vector3(scale, scale, scale);
            if (scale < 0.76f)
                goal = 1f;
            if (scale > 0.98f)
                yield break;
            last = now;
            yield return null;
        }
    }

    // Swings the code button between 0.75 and 1.1 while a code can be chosen; holds it at 1 otherwise.
    public IEnumerator CodePulse()
    {
        float scale = 1f;
        float from = 1f;
        float to = 1f;
        float progress = 0f;
        float last = Time.realtimeSinceStartup;
        while (true)
        {
            float now = Time.realtimeSinceStartup;
            progress += 2f * (now - last);
            scale = Mathf.SmoothStep(from, to, progress);
            codeButton.transform.localScale = new Vector3(scale, scale, scale);
            if (choosingCode)
            {
                if (progress > 1f)
                {
                    bool fromLow = Mathf.Approximately(from, 0.75f);
                    from = fromLow ? 1.1f : 0.75f;
                    to = fromLow ? 0.75f : 1.1f;
                    progress = 0f;
                }
            }
            else
            {
                from = 1f;
                to = 1f;
                progress = 0f;
            }
            last = now;
            yield return null;
        }
    }

    // --- Layout and statistics ---

    public GameObject CreateSheetQuad(GameObject prefab, float sheetSize, string name, float left, float top,
                                      float width, float height, float x, float y, float z)
    {
        GameObject quad = (GameObject)Object.Instantiate(prefab);
        Transform quadTransform = quad.transform;
        Mesh mesh = ((MeshFilter)quad.GetComponent(typeof(MeshFilter))).mesh;
        float k = 1f / sheetSize;
        float u = k * left;
        float v = 1f - k * top;
        float w = k * width;
        float h = k * height;
        quad.name = name;
        quadTransform.parent = menuRoot;
        quadTransform.rotation = Quaternion.AngleAxis(180f, Vector3.forward);
        quadTransform.localPosition = new Vector3(x, y, z);
        SheetQuad.Build(mesh, width, height, u, v, w, h, false);
        quad.layer = kMenuLayer;
        return quad;
    }

    public GameObject AddSheetAQuad(string name, float left, float top, float width, float height, float x, float y)
    {
        quadDepth -= 0.01f;
        return CreateSheetQuad(sheetAPrefab, 512f, name, left, top, width, height, x, y, quadDepth);
    }

    public GameObject AddSheetBQuad(string name, float left, float top, float width, float height, float x, float y)
    {
        quadDepth -= 0.01f;
        return CreateSheetQuad(sheetBPrefab, 512f, name, left, top, width, height, x, y, quadDepth);
    }

    public GameObject AddSheetCQuad(string name, float left, float top, float width, float height, float x, float y)
    {
        quadDepth -= 0.01f;
        return CreateSheetQuad(largeSheetPrefab, 1024f, name, left, top, width, height, x, y, quadDepth);
    }

    GameObject AddCounter(int digits, float frameLeft, float frameTop, float frameWidth, float frameHeight,
                          float spacing, bool zeroPad, float x, float y, float z)
    {
        GameObject counter = (GameObject)Object.Instantiate(counterPrefab);
        ((DigitRow)counter.GetComponent(typeof(DigitRow)))
            .Setup(digits, sheetAPrefab, 512f, frameLeft, frameTop, frameWidth, frameHeight, 0f, spacing, zeroPad);
        Transform counterTransform = counter.transform;
        counterTransform.position = new Vector3(kMenuOrigin, 0f, kMenuOrigin);
        counterTransform.parent = menuRoot;
        counterTransform.localPosition = new Vector3(x, y, z);
        return counter;
    }

    public GameObject AddLargeCounter(int digits, float x, float y, float z)
    {
        return AddCounter(digits, 2f, 300f, 17f, 30f, 0f, true, x, y, z);
    }

    public GameObject AddSmallCounter(int digits, float x, float y, float z)
    {
        return AddCounter(digits, 2f, 286f, 7f, 12f, 0f, true, x, y, z);
    }

    public GameObject AddTinyCounter(int digits, float x, float y, float z)
    {
        return AddCounter(digits, 90f, 286f, 9f, 10f, -3f, false, x, y, z);
    }

    public void SetQuadAlpha(GameObject quad, float alpha)
    {
        Mesh mesh = ((MeshFilter)quad.GetComponent(typeof(MeshFilter))).mesh;
        Color[] colors = new Color[mesh.vertices.Length];
        for (int i = 0; i < colors.Length; i++)
            colors[i] = new Color(1f, 1f, 1f, alpha);
        mesh.colors = colors;
    }

    void AppendProfileButton(GameObject quad)
    {
        profileButtons[profileButtonCount++] = quad;
    }

    public void BuildMenu()
    {
        quadDepth = 0.7f;
        profileButtons = new GameObject[20];
        profileButtonCount = 0;
        spareList = new GameObject[20];
        spareCount = 0;
        BuildSlotPanel();

        SheetQuad.SetLocalZ(AddSheetBQuad(ObjectNameResultsQuad6, 350, 302, 160, 34, 0, -22), 0.8f);
        AddSheetBQuad(ObjectNameMenuBanner, 270, 202, 240, 62, 0, 144);
        menuBadge = AddSheetAQuad(ObjectNameMenuBadge, 134, 159, 39, 39, -218, -138);
        AddSheetAQuad(ObjectNameMenuCorner, 134, 2, 64, 64, -149, 128);
        sessionButtonA = AddSheetAQuad(ObjectNameSessionButtonA, 68, 2, 64, 64, 207, 126);
        sessionButtonA.active = false;
        sessionButtonB = AddSheetAQuad(ObjectNameSessionButtonB, 398, 68, 64, 64, -208, 130);
        sessionButtonB.active = false;
        idleButtonA = AddSheetAQuad(ObjectNameIdleButtonA, 332, 68, 64, 64, -208, 130);
        idleButtonA.active = false;
        idleButtonB = AddSheetAQuad(ObjectNameIdleButtonB, 200, 2, 64, 64, 207, 130);
        idleButtonB.active = false;
        hiddenButton = AddSheetAQuad(ObjectNameHiddenButton, 266, 2, 64, 64, 147, 130);
        SetQuadAlpha(hiddenButton, 0f);
        codeButton = AddSheetAQuad(ObjectNameCodeButton, 332, 2, 64, 64, 209, -130);
        AppendProfileButton(idleButtonB);

        stageCounter = AddLargeCounter(2, -187.5f, -77, 0.5f);
        bestStageCounter = AddLargeCounter(2, -147.5f, -77, 0.5f);
        stageLimitCounter = AddLargeCounter(2, -107.5f, -77, 0.5f);
        levelCounter = AddLargeCounter(2, -187.5f, -19, 0.5f);
        bestMinutesCounter = AddLargeCounter(2, 90.5f, -77, 0.5f);
        bestSecondsCounter = AddLargeCounter(2, 130.5f, -77, 0.5f);
        bestHundredthsCounter = AddLargeCounter(2, 170.5f, -77, 0.5f);
        totalDCounter = AddSmallCounter(4, -106.5f, -120, 0.5f);
        totalECounter = AddSmallCounter(4, -106.5f, -136, 0.5f);
        sessionsCounter = AddSmallCounter(3, 36.5f, -126, 0.5f);
        totalACounter = AddSmallCounter(6, 135.5f, -120, 0.5f);
        playHoursCounter = AddSmallCounter(2, 27.5f, -142, 0.5f);
        playMinutesCounter = AddSmallCounter(2, 43.5f, -142, 0.5f);
        ratioWholeCounter = AddSmallCounter(2, 154.5f, -136, 0.5f);
        ratioTenthCounter = AddSmallCounter(1, 170.5f, -136, 0.5f);
        experienceCounter = AddTinyCounter(6, -40, -42, 0.5f);
        nextLevelCounter = AddTinyCounter(6, 7, -42, 0.5f);

        AddSheetAQuad(ObjectNameStatsBackground, 2, 332, 416, 178, 0, -68);
        AddSheetAQuad(ObjectNameResultsQuad7, 378, 170, 132, 28, 0, -42);
        AddSheetAQuad(ObjectNameResultsQuad8, 128, 274, 4, 8, -54, -42);
        barEnd = AddSheetAQuad(ObjectNameResultsBarEnd, 144, 274, 4, 8, -52, -42);
        barFill = AddSheetAQuad(ObjectNameResultsBarFill, 135, 274, 6, 8, -52, -42);
        barFill.transform.localScale = new Vector3(0.1f, 1f, 1f);
        AddSheetAQuad(ObjectNameResultsQuad9, 81, 286, 7, 10, 0, -42);
        GameObject backLeft = AddSheetAQuad(ObjectNameArrowBack, 80, 228, 42, 56, -94, 48);
        leftArrow = AddSheetAQuad(ObjectNameArrowLeft, 172, 228, 26, 40, -90, 48);
        AppendProfileButton(backLeft);
        AppendProfileButton(leftArrow);
        GameObject backRight = AddSheetAQuad(ObjectNameArrowBack, 80, 228, 42, 56, 87, 48);
        rightArrow = AddSheetAQuad(ObjectNameArrowRight, 200, 228, 26, 40, 90, 48);
        AppendProfileButton(backRight);
        AppendProfileButton(rightArrow);
        deleteButton = AddSheetAQuad(ObjectNameDeleteButton, 128, 228, 42, 42, 90, 1);
        deleteConfirm = AddSheetAQuad(ObjectNameDeleteConfirm, 442, 374, 68, 68, 0, 47);
        deleteConfirm.active = false;
        codeHighlight = AddSheetAQuad(ObjectNameCodeHighlight, 442, 304, 68, 68, 0, -266);
        codeHighlight.active = false;
        AppendProfileButton(deleteButton);

        codePanel = (GameObject)Object.Instantiate(slotPanelPrefab);
        codePanel.name = ObjectNameCodePanel;
        codePanel.layer = kMenuLayer;
        codePanel.transform.parent = menuRoot;
        codePanel.transform.localPosition = new Vector3(0f, -296f, 0.6f);
        CodeCarousel().SetExtraObject(codeHighlight);

        resumeButton = AddSheetAQuad(ObjectNameResultsQuad1, 2, 2, 64, 64, -208, -190);
        resumeButton.active = false;
        codeViewMark = AddSheetAQuad(ObjectNameCodeViewMark, 398, 2, 64, 64, 209, -190);
        codeChooseMark = AddSheetAQuad(ObjectNameCodeChooseMark, 2, 68, 64, 64, 209, -190);
        AddSheetBQuad(ObjectNameCodeBanner, 270, 202, 240, 62, 0, -177);
        SheetQuad.SetLocalZ(AddSheetBQuad(ObjectNameCodeFrame, 302, 266, 208, 34, 0, -342), 0.8f);
        AddSheetBQuad(ObjectNameCodeDivider, 2, 2, 480, 108, 0, -417);
        AddSheetAQuad(ObjectNameArrowBack, 80, 228, 42, 56, -94, -266);
        codeLeftArrow = AddSheetAQuad(ObjectNameArrowLeft, 172, 228, 26, 40, -90, -266);
        AddSheetAQuad(ObjectNameArrowBack, 80, 228, 42, 56, 87, -266);
        codeRightArrow = AddSheetAQuad(ObjectNameArrowRight, 200, 228, 26, 40, 90, -266);
        codeCountMarks = new GameObject[4];
        codeCountMarks[0] = AddSheetAQuad(ObjectNameCodeCount0, 356, 200, 116, 12, 0, -360);
        codeCountMarks[1] = AddSheetAQuad(ObjectNameCodeCount1, 2, 214, 116, 12, 0, -360);
        codeCountMarks[2] = AddSheetAQuad(ObjectNameCodeCount2, 120, 214, 116, 12, 0, -360);
        codeCountMarks[3] = AddSheetAQuad(ObjectNameCodeCount3, 238, 214, 116, 12, 0, -360);
    }

    public void BuildSlotPanel()
    {
        GameObject old = GameObject.Find(ObjectNameSlotPanel);
        if (old)
            Object.Destroy(old);
        GameObject panel = (GameObject)Object.Instantiate(slotPanelPrefab);
        panel.name = ObjectNameSlotPanel;
        panel.layer = kMenuLayer;
        panel.transform.parent = menuRoot;
        panel.transform.localPosition = new Vector3(0f, 24f, 0.7f);
        CardCarousel carousel = (CardCarousel)panel.GetComponent(typeof(CardCarousel));
        carousel.Clear();
        int remembered = profile.slot;
        for (int slot = 0; slot < 3; slot++)
        {
            if (profile.SlotExists(slot))
            {
                profile.LoadAll(slot);
                carousel.AddCard(profile.appearance, slot.ToString());
            }
            else
            {
                carousel.AddCard(5, "");
            }
        }
        profile.LoadAll(remembered);
        carousel.SelectIndex(remembered);
        slotPanel = panel;
    }

    // The counters of the statistics, in the order RefreshStatistics sets them.
    GameObject[] StatisticCounters()
    {
        return new GameObject[] {
            stageCounter,     bestStageCounter,    stageLimitCounter,  levelCounter,       experienceCounter,
            nextLevelCounter, totalACounter,       sessionsCounter,    totalDCounter,      totalECounter,
            playHoursCounter, playMinutesCounter,  bestMinutesCounter, bestSecondsCounter, bestHundredthsCounter,
            ratioWholeCounter, ratioTenthCounter};
    }

    // The value of statistic counter index (StatisticCounters order); float values are truncated toward zero
    // and a value outside the int range raises the overflow error.
    public int StatisticValue(int index)
    {
        float seconds = profile.bestResult % 60f;
        float percent = profile.totalA < 1 ? 0f : (float)profile.totalB / (float)profile.totalA * 100f;
        switch (index)
        {
        case 0:
            return profile.stage;
        case 1:
            return profile.bestStage;
        case 2:
            return profile.stageLimit;
        case 3:
            return profile.level;
        case 4:
            return profile.experience;
        case 5:
            return profile.nextLevelExperience;
        case 6:
            return profile.totalA;
        case 7:
            return profile.sessionsEnded;
        case 8:
            return profile.totalD;
        case 9:
            return profile.totalE;
        case 10:
            return checked((int)(profile.playSeconds / 3600f));
        case 11:
            return checked((int)(profile.playSeconds % 3600f / 60f));
        case 12:
            return checked((int)(profile.bestResult / 60f));
        case 13:
            return checked((int)seconds);
        case 14:
            return checked((int)((seconds - Mathf.Floor(seconds)) * 100f));
        case 15:
            return checked((int)percent);
        default:
            return checked((int)(percent % 1f * 10f));
        }
    }

    public void RefreshStatistics()
    {
        UpdateExperienceBar();
        float alpha = profile.SlotExists(profile.slot) ? 1f : 0.5f;
        SetQuadAlpha(deleteButton, alpha);
        SetQuadAlpha(idleButtonB, alpha);
        SetQuadAlpha(hiddenButton, 0f);

        if (pilotPicture)
            Object.Destroy(pilotPicture);
        float depth = quadDepth;
        quadDepth = 0.5f;
        switch (profile.appearance)
        {
        case 0:
            pilotPicture = AddSheetAQuad(ObjectNamePilotPicture0, 286, 280, 42, 50, -133, -12);
            break;
        case 1:
            pilotPicture = AddSheetAQuad(ObjectNamePilotPicture1, 330, 280, 42, 50, -133, -12);
            break;
        case 2:
            pilotPicture = AddSheetAQuad(ObjectNamePilotPicture2, 242, 280, 42, 50, -133, -12);
            break;
        }
        quadDepth = depth;

        GameObject[] counters = StatisticCounters();
        for (int i = 0; i < counters.Length; i++)
        {
            DigitRow row = (DigitRow)counters[i].GetComponent(typeof(DigitRow));
            if (counters[i] == experienceCounter)
            {
                row.zeroPad = false;
                row.alignFactor = -1f;
            }
            else if (counters[i] == nextLevelCounter)
            {
                row.zeroPad = false;
                row.alignFactor = 1f;
                row.realign = true;
            }
            row.SetNumber(StatisticValue(i));
        }

        string name = profile.pilotName;
        ((TextMesh)pilotNameLabel.GetComponent(typeof(TextMesh))).text =
            string.IsNullOrEmpty(name) ? "" : LiteralSecondsMark + name + LiteralSecondsMark;
    }

    public void UpdateExperienceBar()
    {
        // Experience beyond the target (a load or a kill gains one level at a time) fills the frame, no more.
        float ratio = Mathf.Clamp01((float)profile.experience / (float)profile.nextLevelExperience);
        float scale = 17f * ratio;
        barFill.transform.localScale = new Vector3(scale, 1f, 1f);
        SheetQuad.SetLocalX(barFill, 3f * scale - 52f);
        SheetQuad.SetLocalX(barEnd, 104f * ratio - 52f);
    }

    // --- Pilot profiles, unlock codes and name entry ---

    public bool SelectSlot()
    {
        int slot = SlotCarousel().current;
        profile.LoadAll(slot);
        RefreshStatistics();
        RefreshCodePanel();
        StopCoroutine(MethodNameCodePulse);
        StartCoroutineByName(MethodNameCodePulse);
        if (!profile.SlotExists(slot))
        {
            canStart = false;
            return false;
        }
        director.audioDirector.PlayOnSource(director.soundBank.SpecialCue(profile.appearance), 0, false, 0f, 0.35f,
                                            0f, 0.35f);
        canStart = true;
        return true;
    }

    public bool OpenDeleteConfirm()
    {
        SetQuadAlpha(deleteButton, 0.5f);
        deleteConfirm.active = true;
        deleteConfirmOpen = true;
        return true;
    }

    public bool CloseDeleteConfirm(bool confirmed)
    {
        deleteConfirmOpen = false;
        deleteConfirm.active = false;
        SetQuadAlpha(deleteButton, 1f);
        if (confirmed)
        {
            profile.DeleteSlot(profile.slot);
            BuildSlotPanel();
            SelectSlot();
            RefreshStatistics();
        }
        return confirmed;
    }

    TextMesh CodeCaption()
    {
        return (TextMesh)GameObject.Find(ObjectNameCodeCaption).GetComponent(typeof(TextMesh));
    }

    public void BeginPilotCreation()
    {
        CodeCaption().text = TextChooseAppearanceCaption;
        StartCoroutine_Auto(SlideToRow(1));
        CardCarousel panel = CodeCarousel();
        panel.Clear();
        panel.AddCard(0, LiteralCode8);
        panel.AddCard(1, LiteralCode9);
        panel.AddCard(2, LiteralCode10);
        choosingCode = false;
        creatingPilot = true;
        codeChooseMark.active = true;
        codeViewMark.active = false;
    }

    public IEnumerator NameEntry()
    {
        creatingPilot = false;
        codeChooseMark.active = false;
        codeViewMark.active = true;
        profile.ResetDefaults();
        profile.appearance = CodeCarousel().cardIds[0];
        profile.ApplyKindModifiers(profile.appearance);
        profile.pilotName = defaultPilotNames[Random.Range(0, defaultPilotNames.Length - 1)].ToUpper();
        if (!Application.IsNotPlayer)
        {
            inputEnabled = false;
            iPhoneKeyboard keyboard = iPhoneKeyboard.Open(profile.pilotName, (iPhoneKeyboardType)0, false, false,
                                                          false, false, "");
            // A keyboard that goes away without Done (or never comes up) keeps the default name; the menu
            // gets its input back either way.
            while (!keyboard.done && keyboard.active)
                yield return null;
            if (keyboard.done)
                profile.pilotName = ProfileStore.UsableName(keyboard.text.ToUpper());
            inputEnabled = true;
        }
        profile.slotUsed = 1;
        profile.SaveAll();
        BuildSlotPanel();
        RefreshStatistics();
        SelectSlot();
        StartCoroutine_Auto(SlideToRow(0));
        OpenFeint.UnlockAchievementNumber(475354);
        string taken = ProfileStore.GetUserString(UserKeyAppearancesTaken);
        string appearance = profile.appearance.ToString();
        if (taken.IndexOf(appearance) == -1)
        {
            taken += appearance;
            ProfileStore.SetUserString(UserKeyAppearancesTaken, taken);
            if (taken.Length == 3)
                OpenFeint.UnlockAchievementNumber(475424);
        }
    }

    public void RefreshCodePanel()
    {
        CardCarousel panel = CodeCarousel();
        TextMesh caption = CodeCaption();
        panel.bannerShown = true;
        panel.Clear();
        string offered = profile.ProgressMessage();
        string list;
        if (offered.Length > 0)
        {
            choosingCode = true;
            caption.text = TextChooseCodeCaption;
            list = offered;
        }
        else
        {
            choosingCode = false;
            caption.text = TextCodesTakenCaption;
            list = profile.unlockCodes;
        }
        if (string.IsNullOrEmpty(list))
        {
            panel.AddCard(3, LiteralNoCodesEntry);
        }
        else
        {
            foreach (char c in list)
            {
                string code = c.ToString();
                if (!panel.HasLabel(code))
                    panel.AddCard(profile.CodeCell(code), code);
            }
        }
        codeChooseMark.active = choosingCode;
        codeViewMark.active = !choosingCode;
        UpdateCodeCountMarks();
    }

    // The count mark of the front code: -1 (none) without codes taken, 0 for the fixed-count codes, else
    // how often it was taken (one more while choosing), at most 3.
    public int CodeCountMark()
    {
        string front = CodeCarousel().cardLabels[0];
        string taken = profile.unlockCodes;
        if (string.IsNullOrEmpty(taken))
            return -1;
        if (LiteralFixedCountCodes.Contains(front))
            return 0;
        return Mathf.Min(ProfileStore.CountCode(front, taken) + (choosingCode ? 1 : 0), 3);
    }

    public void UpdateCodeCountMarks()
    {
        int mark = CodeCountMark();
        for (int i = 0; i < 4; i++)
            codeCountMarks[i].active = i == mark;
    }

    public void AcceptCode()
    {
        string taken = ProfileStore.GetUserString(UserKeyCodesTaken);
        string code = CodeCarousel().cardLabels[0];
        profile.unlockCodes = profile.unlockCodes + code;
        profile.SaveAll();
        RefreshCodePanel();
        if (taken.IndexOf(code) == -1)
        {
            taken += code;
            ProfileStore.SetUserString(UserKeyCodesTaken, taken);
            if (taken.Length == 20)
                OpenFeint.UnlockAchievementNumber(475604);
        }
        StartCoroutine_Auto(SlideToRow(0));
    }
}
