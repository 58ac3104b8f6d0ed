using ZelvoEngine;
using static Literals;

// The panel shown when a session ends: the session's figures and the pilot's experience, the achievements
// they earn and the high score sent to the leaderboard of the session's kind. The left button goes back to
// the menus, the right one starts the same mode again.
public class ResultsScreen : MonoBehaviour
{
    const int kMenuLayer = 10;
    const long kStageLeaderboard = 416264;
    const long kTimeLeaderboard = 415854;

    public Component resultsCamera;
    public TextMesh titleText;
    public GameObject barFill;
    public GameObject barEnd;
    public GameObject layoutRoot;
    public GameObject sheetA;
    public GameObject sheetB;
    public GameObject pictureSheet;
    public GameObject digitPrefab;
    public GameObject sessionObject;
    public GameObject picture;
    public GameObject timeHeader;
    public GameObject stageHeader;
    public GameObject timeDigits1;
    public GameObject timeDigits2;
    public GameObject timeDigits3;
    public GameObject stageDigits;
    public GameObject stageChangeDigits;
    public GameObject stageUpMark;
    public GameObject stageDownMark;
    public GameObject stageSameMark;
    public GameObject accuracyDigits;
    public GameObject accuracyTenths;
    public GameObject experienceDigits;
    public GameObject nextLevelDigits;
    public GameObject countDigitsB;
    public GameObject countDigitsC;
    public GameObject countDigitsA;
    public GameObject levelUpMark;
    public TextMesh nameText;
    public float depth;
    public bool inputActive;

    void Start()
    {
        depth = 0.7f;
        BuildLayout();
        titleText = (TextMesh)GameObject.Find(ObjectNameResultsTitle).GetComponent(typeof(TextMesh));
        inputActive = false;
    }

    MissionDirector Director()
    {
        return (MissionDirector)sessionObject.GetComponent(typeof(MissionDirector));
    }

    MenuController Menu()
    {
        return (MenuController)GetComponent(typeof(MenuController));
    }

    GameObject AddQuad(GameObject sheet, string name, float u, float v, float w, float h, float x, float y)
    {
        GameObject quad =
            QuadMeshUtility.CreateQuadObject(layoutRoot, kMenuLayer, sheet, 512f, name, u, v, w, h, x, y, depth);
        depth -= 0.01f;
        return quad;
    }

    public GameObject AddQuadA(string name, float u, float v, float w, float h, float x, float y)
    {
        return AddQuad(sheetA, name, u, v, w, h, x, y);
    }

    public GameObject AddQuadB(string name, float u, float v, float w, float h, float x, float y)
    {
        return AddQuad(sheetB, name, u, v, w, h, x, y);
    }

    GameObject MakeDigits(int digits, float frameX, float frameY, float frameW, float frameH, float spacing,
                          bool zeroPad, float x, float y)
    {
        GameObject row = (GameObject)Object.Instantiate(digitPrefab);
        ((DigitRow)row.GetComponent(typeof(DigitRow)))
            .Setup(digits, sheetA, 512f, frameX, frameY, frameW, frameH, 0f, spacing, zeroPad);
        row.transform.position = new Vector3(-20000f, 0f, -20000f);
        row.transform.parent = layoutRoot.transform;
        row.transform.localPosition = new Vector3(x, y, 0.5f);
        return row;
    }

    static void AlignDigits(GameObject row, float alignFactor, bool realign)
    {
        DigitRow digits = (DigitRow)row.GetComponent(typeof(DigitRow));
        digits.zeroPad = false;
        digits.alignFactor = alignFactor;
        digits.realign = realign;
    }

    public GameObject MakeLargeDigits(int digits, float x, float y)
    {
        return MakeDigits(digits, 2, 300, 17, 30, 0, true, x, y);
    }

    public GameObject MakeSmallDigits(int digits, float x, float y)
    {
        return MakeDigits(digits, 2, 286, 7, 12, 0, true, x, y);
    }

    public GameObject MakeTinyDigits(int digits, float x, float y)
    {
        return MakeDigits(digits, 90, 286, 9, 10, -3, false, x, y);
    }

    public void BuildLayout()
    {
        AddQuadA(ObjectNameResultsQuad1, 2, 2, 64, 64, -208, 128);
        AddQuadA(ObjectNameResultsQuad2, 266, 68, 64, 64, 207, 130);
        AddQuadB(ObjectNameResultsQuad3, 260, 112, 250, 88, 0, 127);
        AddQuadB(ObjectNameResultsQuad4, 276, 386, 116, 46, 116, -99);
        AddQuadB(ObjectNameResultsQuad5, 394, 386, 116, 46, -116, -99);
        timeHeader = AddQuadB(ObjectNameResultsTimeHeader, 372, 434, 138, 76, 0, -114);
        stageHeader = AddQuadB(ObjectNameResultsStageHeader, 150, 434, 116, 76, 0, -114);
        levelUpMark = AddQuadA(ObjectNameResultsLevelUpMark, 374, 264, 66, 66, -31, 53);
        levelUpMark.active = false;
        picture = QuadMeshUtility.CreateQuadObject(layoutRoot, kMenuLayer, pictureSheet, 1024f,
                                                   ObjectNameResultsPicture, 0, 0, 128, 128, 0, 22, depth);
        // The mark, made before the picture, lies over its top left corner: it is brought just in front of the
        // picture, or the picture would hide it.
        levelUpMark.transform.localPosition = new Vector3(-31f, 53f, depth - 0.005f);
        // Six large digits are 102 wide: the experience ends left of the slash (x 0) and the next-level target
        // starts right of it, both without leading zeros, as the profile screen shows them.
        experienceDigits = MakeLargeDigits(6, -97, -70);
        nextLevelDigits = MakeLargeDigits(6, -5, -70);
        AlignDigits(experienceDigits, -1, false);
        AlignDigits(nextLevelDigits, 1, true);
        timeDigits1 = MakeSmallDigits(2, -48.5f, -116);
        timeDigits2 = MakeSmallDigits(2, -8.5f, -116);
        timeDigits3 = MakeSmallDigits(2, 31.5f, -116);
        stageDigits = MakeSmallDigits(2, -37.5f, -116);
        stageChangeDigits = MakeSmallDigits(2, 20.5f, -116);
        stageUpMark = AddQuadA(ObjectNameResultsStageUp, 189, 300, 17, 30, 2.5f, -116);
        stageDownMark = AddQuadA(ObjectNameResultsStageDown, 206, 300, 17, 30, 2.5f, -116);
        stageSameMark = AddQuadA(ObjectNameResultsStageSame, 223, 300, 17, 30, 2.5f, -116);
        countDigitsB = MakeTinyDigits(4, -94.5f, -107);
        countDigitsA = MakeTinyDigits(4, -94.5f, -91);
        countDigitsC = MakeTinyDigits(6, 123.5f, -91);
        accuracyDigits = MakeTinyDigits(2, 142.5f, -107);
        accuracyTenths = MakeTinyDigits(1, 158.5f, -107);
        AddQuadB(ObjectNameResultsQuad6, 350, 302, 160, 34, 0, -52);
        AddQuadA(ObjectNameResultsQuad7, 378, 170, 132, 28, 0, -70);
        AddQuadA(ObjectNameResultsQuad8, 128, 274, 4, 8, -54, -70);
        barEnd = AddQuadA(ObjectNameResultsBarEnd, 144, 274, 4, 8, -52, -70);
        barFill = AddQuadA(ObjectNameResultsBarFill, 135, 274, 6, 8, -52, -70);
        barFill.transform.localScale = new Vector3(0.1f, 1f, 1f);
        AddQuadA(ObjectNameResultsQuad9, 81, 286, 7, 10, 0, -70);
    }

    public void PlaceCamera(int offset)
    {
        resultsCamera.transform.position = layoutRoot.transform.position + new Vector3(0f, 0f, 320f * offset);
    }

    static void ShowNumber(GameObject row, int value)
    {
        ((DigitRow)row.GetComponent(typeof(DigitRow))).SetNumber(value);
    }

    void ShowPicture(float x, float y)
    {
        QuadMeshUtility.SetUvRect(picture, new Vector2(x, y), new Vector2(128f, 128f), 1024f);
    }

    public void ShowCommonResults()
    {
        MissionDirector director = Director();
        ProfileStore profile = director.profile;
        nameText.text = LiteralSecondsMark + profile.pilotName + LiteralSecondsMark;
        levelUpMark.active = director.startLevel < profile.level;
        ShowPicture(profile.appearance * 128f, 0f);
        ShowNumber(countDigitsA, director.sessionCount1);
        ShowNumber(countDigitsB, director.sessionCount2);
        ShowNumber(countDigitsC, director.sessionCount3);
        ShowNumber(experienceDigits, profile.experience);
        ShowNumber(nextLevelDigits, profile.nextLevelExperience);
        // A session without a hit reads 0, not the ratio an earlier session left on the displays.
        float percent = 0f;
        if (director.sessionCount3 >= 1)
            percent = 100f * (float)director.sessionCount4 / (float)director.sessionCount3;
        ShowNumber(accuracyDigits, (int)percent);
        ShowNumber(accuracyTenths, (int)(percent % 1f * 10f));
        if (percent >= 20f)
            OpenFeint.UnlockAchievementNumber(475624);
        if (profile.totalA > 49999)
            OpenFeint.UnlockAchievementNumber(475594);
        if (profile.playSeconds > 14400f)
            OpenFeint.UnlockAchievementNumber(475614);
        if (ProfileStore.GetUserInt(UserKeyStageFlag) == 1 && ProfileStore.GetUserInt(UserKeyTimeFlag) == 1)
            OpenFeint.UnlockAchievementNumber(475544);
        if (profile.totalD > 499)
            OpenFeint.UnlockAchievementNumber(475564);
        if (profile.level == 20)
            OpenFeint.UnlockAchievementNumber(475584);
        if (director.manoeuvreFlag1 && director.manoeuvreFlag2 && director.manoeuvreFlag3 && director.manoeuvreFlag4)
            OpenFeint.UnlockAchievementNumber(475514);
    }

    public void ShowExperienceBar()
    {
        ProfileStore profile = Director().profile;
        // Experience beyond the target (a load or a kill gains one level at a time) fills the frame, no more.
        float ratio = Mathf.Clamp01((float)profile.experience / (float)profile.nextLevelExperience);
        barFill.transform.localScale = new Vector3(17f * ratio, 1f, 1f);
        SheetQuad.SetLocalX(barFill, 51f * ratio - 52f);
        SheetQuad.SetLocalX(barEnd, 104f * ratio - 52f);
    }

    public void SetStageGroupActive(bool active)
    {
        foreach (GameObject part in new GameObject[] {stageDigits, stageChangeDigits, stageUpMark, stageDownMark,
                                                      stageSameMark})
            QuadMeshUtility.SetActiveRecursive(part, active);
    }

    public void SetTimeGroupActive(bool active)
    {
        foreach (GameObject part in new GameObject[] {timeDigits1, timeDigits2, timeDigits3})
            QuadMeshUtility.SetActiveRecursive(part, active);
    }

    // The stage score: the stage times the session's efficiency factor, clamped to 0.01..7.5.
    public static float StageScore(int stage, int progressTotal, int counterA)
    {
        float factor = Mathf.Clamp((float)progressTotal / (float)counterA, 0.01f, 7.5f);
        return stage * 10000f * factor;
    }

    public void ShowStageResults()
    {
        ShowCommonResults();
        ShowExperienceBar();
        titleText.text = TextResultsStageTitle;
        SetTimeGroupActive(false);
        SetStageGroupActive(true);
        timeHeader.active = false;
        stageHeader.active = true;

        MissionDirector director = Director();
        ProfileStore profile = director.profile;
        int change = profile.stage - director.startWave;
        ShowNumber(stageDigits, profile.stage);
        ShowNumber(stageChangeDigits, Mathf.Abs(change));
        stageUpMark.active = false;
        stageDownMark.active = false;
        stageSameMark.active = false;
        if (change > 0)
            stageUpMark.active = true;
        else if (change < 0)
            stageDownMark.active = true;
        else
            stageSameMark.active = true;
        if (profile.stage > 9)
        {
            OpenFeint.UnlockAchievementNumber(475504);
            ProfileStore.SetUserInt(UserKeyStageFlag, 1);
        }
        float score = StageScore(profile.stage, profile.progressTotal, profile.counterA);
        string display = Mathf.Round(score).ToString() + TextStageScorePart1 + profile.stage + TextStageScorePart2 +
                         profile.bestStage + TextStageScoreEnd;
        if (score > 0f)
            OpenFeint.SubmitHighScoreWithLeaderboardNumber((long)score, display, kStageLeaderboard, false);
    }

    // The text of a time: minutes, seconds and hundredths without leading zeros.
    public static string TimeText(float seconds)
    {
        float withinMinute = seconds % 60f;
        return (int)(seconds / 60f) + LiteralMinutesMark + (int)withinMinute + LiteralSecondsMark +
               (int)((withinMinute - Mathf.Floor(withinMinute)) * 100f);
    }

    public void ShowTimeResults()
    {
        ShowCommonResults();
        ShowExperienceBar();
        titleText.text = TextResultsTimeTitle;
        timeHeader.active = true;
        stageHeader.active = false;
        SetTimeGroupActive(true);
        SetStageGroupActive(false);

        MissionDirector director = Director();
        ProfileStore profile = director.profile;
        float time = director.elapsed;
        QuadMeshUtility.ShowTime(timeDigits1, timeDigits2, timeDigits3, time);
        ShowPicture(profile.appearance % 8 * 128f, profile.appearance / 8 * 128f);
        if (time > 600f)
        {
            OpenFeint.UnlockAchievementNumber(475484);
            ProfileStore.SetUserInt(UserKeyTimeFlag, 1);
        }
        OpenFeint.SubmitHighScoreWithLeaderboardNumber((long)time, TimeText(time), kTimeLeaderboard, false);
    }

    public bool Activate()
    {
        Menu().inputEnabled = false;
        inputActive = true;
        return true;
    }

    public void Deactivate()
    {
        inputActive = false;
    }

    void Update()
    {
        if (!inputActive)
            return;
        HandleInput();
        if (!Application.IsNotPlayer)
            return;
        if (Input.GetKeyUp(KeyNameResultsLeft))
            LeftButton();
        if (Input.GetKeyUp(KeyNameResultsRight))
            RightButton();
    }

    public void HandleInput()
    {
        foreach (iPhoneTouch touch in iPhoneInput.touches)
            if (touch.phase == iPhoneTouchPhase.Began)
                HandlePress(touch.position.x, touch.position.y);
        if (Application.IsNotPlayer && Input.GetMouseButtonDown(0))
        {
            Vector3 mouse = Input.mousePosition;
            HandlePress(mouse.x, mouse.y);
        }
    }

    // A press in screen pixels; the buttons are the two top corners of the 480 x 320 layout.
    public bool HandlePress(float x, float y)
    {
        Vector2 point = ScreenAspectAdapter.ToLayoutPoint(new Vector2(x, y));
        if (point.x < 60f && point.y > 280f)
        {
            LeftButton();
            return true;
        }
        if (point.x > 420f && point.y > 280f)
        {
            RightButton();
            return true;
        }
        return false;
    }

    public void LeftButton()
    {
        MenuController menu = Menu();
        if (menu.busy)
            return;
        menu.PlaceCamera(-1);
        menu.StartCoroutine_Auto(menu.SlideToRow(0));
        menu.inputEnabled = true;
        inputActive = false;
    }

    public void RightButton()
    {
        MenuController menu = Menu();
        MissionDirector director = Director();
        if (menu.busy)
            return;
        inputActive = false;
        director.RestartSession();
        director.CloseMenu();
    }
}
