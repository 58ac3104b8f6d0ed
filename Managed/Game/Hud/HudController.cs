using System.Collections;
using ZelvoEngine;
using static Literals;

// The mission's on-screen instruments, built out of quads cut from one 512-pixel atlas. Elements are
// children of hudRoot, placed in pixels of the 480 x 320 landscape screen with (0, 0) at its centre; their
// local z orders them in depth. Hidden elements sit at (-500, -500) or (-300, -300).
public class HudController : MonoBehaviour
{
    const float AtlasSize = 512;
    const float ThrottleLow = -31;
    const float ThrottleHigh = 104;
    const float ThrottleBoost = 119;
    const int HudLayer = 8;

    public Transform hudRoot;
    public GameObject notePrefab;
    public GameObject quadPrefab;
    public Transform markerPrefab;
    public GameObject playerObject;
    public Craft playerCraft;
    public MissionDirector missionDirector;
    public ManeuverSequencer maneuverSequencer;
    public Camera hudCamera;
    public GameObject damageOverlayHalf;
    public GameObject damageOverlayQuarter;
    public GameObject fireOverlay;
    public GameObject warningOverlay;
    public GameObject healthBar;
    public GameObject speedNeedle;
    public GameObject throttleKnob;
    public GameObject boostKnob;
    public Mesh boostKnobMesh;
    public GameObject heatPanelHot;
    public GameObject heatPanelCool;
    public Mesh heatPanelHotMesh;
    public Mesh heatPanelCoolMesh;
    public GameObject[] abilityLamps = new GameObject[5];
    public float[] abilityCosts;
    public GameObject counterPanel;
    public GameObject timePanel;
    public GameObject killsDisplay;
    public GameObject waveDisplay;
    public GameObject minutesDisplay;
    public GameObject secondsDisplay;
    public GameObject hundredthsDisplay;
    public GameObject indicatorIdle;
    public GameObject indicatorOnA;
    public GameObject indicatorOnB;
    public GameObject digitDisplayPrefab;
    public PlayerInputController throttleInput;
    public GameObject lampPrefab;
    public GameObject lamp3Badge;
    public GameObject lamp3Frame;
    public GameObject modeBadge;
    public GameObject lamp4Frame;
    public GameObject spareQuad;
    public Object lockMarker;
    public bool showCounters;
    public bool showTime;
    public int boostKnobFrame;
    public float boostKnobFrameTimer;
    public float boostTimer;
    public float gestureWindow;
    public int gestureStep;
    public float energyShown;
    public float energyTarget;
    public float energyMax = 200;
    public float experienceShown;
    public float experienceTarget;
    public float experienceMax = 100;
    public float healthShown;
    public float healthMax;
    public float healthTarget;
    public float throttleValue;
    public float overheatClock;
    public bool overheatClockRunning;
    public bool overheated;
    public float blinkInterval = 0.25f;
    public float blinkTimer;
    public float blinkAlpha;
    public float nextDepth = 0.7f;
    public bool blinkEnabled;
    public bool blinkIdle = true;
    public bool lampsEnabled = true;
    public float shakeX;
    public float shakeZ;

    public void Awake()
    {
        useGUILayout = false;
    }

    public void Start()
    {
    }

    public void Main()
    {
    }

    // Set-up -----------------------------------------------------------------------------------------------

    public void Setup()
    {
        nextDepth = 10;
        playerObject = GameObject.Find(ObjectNamePlayer);
        playerCraft = (Craft)playerObject.GetComponent(typeof(Craft));
        maneuverSequencer = (ManeuverSequencer)playerObject.GetComponent(typeof(ManeuverSequencer));
        missionDirector =
            (MissionDirector)GameObject.Find(ObjectNameGameController).GetComponent(typeof(MissionDirector));
        hudCamera = (Camera)GetComponent(typeof(Camera));
        foreach (Transform child in hudRoot)
            Destroy(child.gameObject);
        throttleValue = 0;
        energyTarget = energyMax / 2;
        healthShown = 0;
        healthTarget = healthMax;
        boostTimer = 0;
        gestureStep = 0;
        if (boostKnob)
            boostKnob.transform.localPosition = new Vector3(-300, -300, 0);
        BuildInstruments();
        ((CraftStatusOverlay)GetComponent(typeof(CraftStatusOverlay))).Build();
        blinkEnabled = false;
        blinkIdle = true;
        shakeX = 0;
        shakeZ = 0;
        lampsEnabled = true;
    }

    void BuildInstruments()
    {
        spareQuad = CreateLayeredElement(ObjectNameHudSpareQuad, 314, 86, 64, 64, -500, -500);
        SetQuadAlpha(spareQuad, 0);
        heatPanelCool = CreateLayeredElement(ObjectNameHeatPanelCool, 2, 174, 142, 100, 165, -109);
        heatPanelHot = CreateLayeredElement(ObjectNameHeatPanelHot, 146, 174, 142, 100, 165, -109);
        heatPanelHotMesh = MeshOf(heatPanelHot);
        heatPanelCoolMesh = MeshOf(heatPanelCool);
        CreateLayeredElement(ObjectNameSpeedDial, 2, 276, 132, 132, -169, -93);
        speedNeedle = CreateLayeredElement(ObjectNameSpeedNeedle, 269, 276, 10, 132, -169, -93);
        CreateLayeredElement(ObjectNameReadoutFrame, 340, 206, 71, 30, -94, 138);
        counterPanel = CreateLayeredElement(ObjectNameCounterPanel, 290, 190, 55, 14, -94, 138);
        nextDepth -= 0.02f;
        killsDisplay = CreateDigitDisplay(2, -80, 138, nextDepth);
        waveDisplay = CreateDigitDisplay(2, -108, 138, nextDepth);
        timePanel = CreateLayeredElement(ObjectNameTimePanel, 347, 190, 55, 14, -94, 138);
        nextDepth -= 0.02f;
        minutesDisplay = CreateDigitDisplay(2, -115, 138, nextDepth);
        secondsDisplay = CreateDigitDisplay(2, -99, 138, nextDepth);
        hundredthsDisplay = CreateDigitDisplay(2, -80, 138, nextDepth);
        GameObject track = CreateLayeredElement(ObjectNameThrottleTrack, 290, 320, 193, 8, 0, 0);
        track.transform.rotation = track.transform.rotation * Quaternion.AngleAxis(90, Vector3.up);
        track.transform.localPosition = new Vector3(-223, 31, 1);
        throttleKnob = CreateLayeredElement(ObjectNameThrottleKnob, 290, 238, 63, 31, -194, 60);
        boostKnob = CreateLayeredElement(ObjectNameBoostKnob, 290, 287, 63, 31, -194, -300);
        boostKnobMesh = MeshOf(boostKnob);
        CreateLayeredElement(ObjectNameHealthFrame, 355, 238, 80, 30, -190, 138);
        healthBar = CreateLayeredElement(ObjectNameHealthBar, 362, 271, 12, 14, -206, 138);
        CreateLayeredElement(ObjectNameHealthTrack, 290, 271, 64, 14, -190, 138);
        fireOverlay = CreateLayeredElement(ObjectNameFireOverlay, 308, 410, 100, 100, -169, -93);
        warningOverlay = CreateLayeredElement(ObjectNameWarningOverlay, 410, 410, 100, 100, -169, -93);
        damageOverlayHalf = CreateLayeredElement(ObjectNameDamageOverlayHalf, 104, 410, 100, 100, -169, -93);
        damageOverlayQuarter = CreateLayeredElement(ObjectNameDamageOverlayQuarter, 206, 410, 100, 100, -169, -93);
        CreateLayeredElement(ObjectNameIndicatorFrame, 290, 206, 48, 30, -140, 138);
        indicatorIdle = CreateLayeredElement(ObjectNameIndicatorIdle, 290, 174, 32, 14, -140, 138);
        indicatorOnA = CreateLayeredElement(ObjectNameIndicatorOnA, 324, 174, 32, 14, -300, -300);
        indicatorOnB = CreateLayeredElement(ObjectNameIndicatorOnB, 358, 174, 32, 14, -300, -300);
        BuildLamp(0, ObjectNameLamp0Dim, ObjectNameLamp0Lit);
        BuildLamp(1, ObjectNameLamp1Dim, ObjectNameLamp1Lit);
        BuildLamp(2, ObjectNameLamp2Dim, ObjectNameLamp2Lit);
        BuildLamp(3, ObjectNameLamp3Dim, ObjectNameSharedA);
        lamp3Frame = CreateLayeredElement(ObjectNameLampFrame, 437, 206, 73, 78, 84, -118);
        lamp4Frame = CreateLayeredElement(ObjectNameLampFrame, 437, 206, 73, 78, 38, -118);
        lamp3Badge = CreateLayeredElement(ObjectNameLamp3Badge, 140, 86, 44, 50, 85, -118);
        BuildModeLamp();
    }

    static readonly float[] LampColumns = {254, 212, 170, 128};

    void BuildLamp(int index, string dimName, string litName)
    {
        float x = 211 - 24 * index;
        float u = LampColumns[index];
        abilityLamps[index] = CreateLamp(dimName, litName, u, x);
    }

    // A lamp object with its dim and lit quads; the caller has made everything drawn before it.
    GameObject CreateLamp(string dimName, string litName, float u, float x)
    {
        GameObject lamp = (GameObject)Instantiate(lampPrefab);
        FillGauge gauge = (FillGauge)lamp.GetComponent(typeof(FillGauge));
        GameObject dim = CreateLayeredElement(dimName, u, 2, 40, 40, x, 136);
        GameObject lit = CreateLayeredElement(litName, u, 44, 40, 40, x, 136);
        Vector3 scale = new Vector3(0.68f, 0.68f, 0.68f);
        lit.transform.localScale = scale;
        dim.transform.localScale = scale;
        gauge.Setup(dim, lit, u, 2, 40, 40, 0.68f);
        lamp.transform.parent = hudRoot;
        return lamp;
    }

    struct ModeLook
    {
        public string badge;
        public float badgeU;
        public string dim;
        public string lit;
        public float lampU;
    }

    static readonly ModeLook[] ModeLooks = {
        new ModeLook {badge = ObjectNameModeBadge0, badgeU = 48, dim = ObjectNameModeLamp0Dim,
                      lit = ObjectNameModeLamp0Lit, lampU = 2},
        new ModeLook {badge = ObjectNameModeBadge1, badgeU = 94, dim = ObjectNameModeLamp1Dim,
                      lit = ObjectNameSharedB, lampU = 84},
        new ModeLook {badge = ObjectNameModeBadge2, badgeU = 2, dim = ObjectNameModeLamp2Dim,
                      lit = ObjectNameSharedC, lampU = 42},
    };

    // Lamp 4 shows the pilot's special ability. An appearance outside the table (the profile store makes
    // none) builds the first look.
    void BuildModeLamp()
    {
        if (modeBadge)
            Destroy(modeBadge);
        if (abilityLamps[4])
            Destroy(abilityLamps[4]);
        int appearance = missionDirector.profile.appearance;
        ModeLook look = ModeLooks[appearance >= 0 && appearance < ModeLooks.Length ? appearance : 0];
        GameObject lamp = (GameObject)Instantiate(lampPrefab);
        FillGauge gauge = (FillGauge)lamp.GetComponent(typeof(FillGauge));
        modeBadge = CreateLayeredElement(look.badge, look.badgeU, 86, 44, 50, 38, -118);
        GameObject dim = CreateLayeredElement(look.dim, look.lampU, 2, 40, 40, 115, 136);
        GameObject lit = CreateLayeredElement(look.lit, look.lampU, 44, 40, 40, 115, 136);
        gauge.Setup(dim, lit, look.lampU, 2, 40, 40, 0.68f);
        Vector3 scale = new Vector3(0.68f, 0.68f, 0.68f);
        lit.transform.localScale = scale;
        dim.transform.localScale = scale;
        lamp.transform.parent = hudRoot;
        abilityLamps[4] = lamp;
    }

    // Element factory --------------------------------------------------------------------------------------

    public GameObject CreateQuadElement(string name, float u, float v, float w, float h, float x, float y, float z)
    {
        GameObject quad = (GameObject)Instantiate(quadPrefab);
        Transform place = quad.transform;
        Mesh mesh = MeshOf(quad);
        quad.name = name;
        place.parent = hudRoot;
        place.rotation = Quaternion.AngleAxis(180, Vector3.forward);
        place.localPosition = new Vector3(x, y, z);
        mesh.Clear();
        mesh.vertices = new Vector3[] {new Vector3(-w / 2, 0, -h / 2), new Vector3(w / 2, 0, -h / 2),
                                       new Vector3(-w / 2, 0, h / 2), new Vector3(w / 2, 0, h / 2)};
        mesh.triangles = new int[] {0, 1, 2, 3, 2, 1};
        mesh.uv = FrameUv(new Vector2[4], u, v, w, h);
        Color white = new Color(1, 1, 1, 1);
        mesh.colors = new Color[] {white, white, white, white};
        mesh.RecalculateBounds();
        mesh.RecalculateNormals();
        quad.layer = HudLayer;
        return quad;
    }

    public GameObject CreateLayeredElement(string name, float u, float v, float w, float h, float x, float y)
    {
        nextDepth -= 0.02f;
        return CreateQuadElement(name, u, v, w, h, x, y, nextDepth);
    }

    public GameObject CreateDigitElement(int digit, float z)
    {
        if (digit < 0 || digit > 9)
            return null;
        float u = digit == 0 ? 368 : digit == 1 ? 380 : 390 + 12 * (digit - 2);
        float w = digit == 1 ? 8 : 10;
        return CreateQuadElement(ObjectNameDigit, u, 157, w, 15, 0, 0, z);
    }

    public GameObject CreateDigitDisplay(int digits, float x, float y, float z)
    {
        GameObject display = (GameObject)Instantiate(digitDisplayPrefab);
        DigitRow row = (DigitRow)display.GetComponent(typeof(DigitRow));
        row.CreateDigits(HudLayer, digits, quadPrefab, AtlasSize, 426, 174, 7, 12, 0);
        display.transform.position = new Vector3(-10000, 0, -10000);
        display.transform.parent = hudRoot;
        display.transform.localPosition = new Vector3(x, y, z);
        return display;
    }

    public void SetQuadAlpha(GameObject quad, float alpha)
    {
        MeshFilter filter = (MeshFilter)quad.GetComponent(typeof(MeshFilter));
        if (!filter)
            return;
        Color shade = new Color(0, 0, 0, alpha);
        filter.mesh.colors = new Color[] {shade, shade, shade, shade};
    }

    public void SetTreeAlpha(Transform parent, float alpha)
    {
        foreach (Transform child in parent)
        {
            if (child.childCount > 0)
                SetTreeAlpha(child, alpha);
            SetQuadAlpha(child.gameObject, alpha);
        }
    }

    public void SetMeshFrame(Mesh mesh, float u, float v, float w, float h)
    {
        mesh.uv = FrameUv(mesh.uv, u, v, w, h);
    }

    public void SetQuadFrame(GameObject quad, float u, float v, float w, float h)
    {
        SetMeshFrame(MeshOf(quad), u, v, w, h);
    }

    public void SetActiveWithChildren(GameObject target, bool active)
    {
        foreach (Transform child in target.transform)
            child.gameObject.active = active;
        target.active = active;
    }

    static readonly float[] MarkerIcons = {365, 340, 315, 390};

    public Transform CreateMarker(object kind)
    {
        Transform holder = (Transform)Instantiate(markerPrefab);
        holder.parent = hudRoot;
        GameObject frame = CreateQuadElement(ObjectNameMarkerFrame, 290, 330, 24, 32, 0, 0, -0.39f);
        frame.transform.parent = holder;
        float iconU = 315;
        for (int known = 0; known < MarkerIcons.Length; ++known)
            if (object.Equals(kind, known))
                iconU = MarkerIcons[known];
        GameObject icon = CreateQuadElement(ObjectNameMarkerIcon, iconU, 330, 24, 32, 0, 0, -0.4f);
        icon.transform.parent = holder;
        return holder;
    }

    // Writes entries 0 to 3 with the atlas rectangle (u, v from the top, w, h in pixels) in quad order.
    static Vector2[] FrameUv(Vector2[] uv, float u, float v, float w, float h)
    {
        float left = u / AtlasSize;
        float top = 1 - v / AtlasSize;
        float width = w / AtlasSize;
        float height = h / AtlasSize;
        uv[0] = new Vector2(left + width, top - height);
        uv[1] = new Vector2(left, top - height);
        uv[2] = new Vector2(left + width, top);
        uv[3] = new Vector2(left, top);
        return uv;
    }

    static Mesh MeshOf(GameObject quad)
    {
        return ((MeshFilter)quad.GetComponent(typeof(MeshFilter))).mesh;
    }

    static void MoveTo(GameObject element, float x, float y, float z)
    {
        element.transform.localPosition = new Vector3(x, y, z);
    }

    static void MoveXY(GameObject element, float x, float y)
    {
        element.transform.localPosition = new Vector3(x, y, element.transform.localPosition.z);
    }

    // Per frame ----------------------------------------------------------------------------------------------

    public void Update()
    {
        // Nothing is built before the first Setup.
        if (!hudCamera)
            return;
        float dt = Time.deltaTime;
        if (overheatClockRunning)
            overheatClock += dt;
        float sx = 0;
        float sz = 0;
        if (shakeX > 0 && shakeZ > 0)
        {
            sx = Random.Range(-shakeX, shakeX);
            sz = Random.Range(-shakeZ, shakeZ);
            if (Mathf.Abs(sx) < 0.5f)
                sx = 0.5f * Mathf.Sign(sx);
            if (Mathf.Abs(sz) < 0.5f)
                sz = 0.5f * Mathf.Sign(sz);
            shakeX -= 5 * dt;
            shakeZ -= 5 * dt;
        }
        hudCamera.transform.localPosition = new Vector3(-10000 + sx, 0, -10000 + sz);
        ShowCountersAndTime();
        boostTimer -= dt;
        gestureWindow -= dt;
        if (throttleInput)
            throttleValue = throttleInput.sliderY;
        if (boostTimer > 0)
        {
            throttleValue = ThrottleBoost;
        }
        else
        {
            throttleValue = Mathf.Clamp(throttleValue, ThrottleLow, ThrottleHigh);
            TrackThrottleGesture(ThrottleLow, ThrottleHigh);
        }
        throttleInput.sliderY = throttleValue;
        if (!maneuverSequencer.busy && playerCraft.alive)
            playerCraft.targetThrust =
                playerCraft.minThrust + (throttleValue - ThrottleLow) / (ThrottleHigh - ThrottleLow) *
                                            (playerCraft.maxThrust - playerCraft.minThrust);
        Rigidbody body = (Rigidbody)playerObject.rigidbody;
        float angle = 60 + 3.5f * body.velocity.magnitude + Random.Range(-1.5f, 1.5f);
        speedNeedle.transform.rotation = Quaternion.AngleAxis(angle, Vector3.up);
        if (boostTimer > 0)
        {
            MoveXY(boostKnob, boostKnob.transform.localPosition.x, throttleValue);
            MoveXY(throttleKnob, throttleKnob.transform.localPosition.x, -300);
        }
        else
        {
            MoveXY(boostKnob, boostKnob.transform.localPosition.x, -300);
            MoveXY(throttleKnob, throttleKnob.transform.localPosition.x, throttleValue);
        }
        boostKnobFrameTimer -= dt;
        if (boostKnobFrameTimer < 0)
        {
            boostKnobFrame += 1;
            if (boostKnobFrame > 2)
                boostKnobFrame = 0;
            boostKnobFrameTimer = 0.05f;
        }
        SetMeshFrame(boostKnobMesh, 290 + 65 * boostKnobFrame, 287, 63, 31);
        energyTarget = Mathf.Clamp(energyTarget, 0, energyMax);
        experienceTarget = Mathf.Clamp(experienceTarget, 0, experienceMax);
        healthTarget = Mathf.Clamp(healthTarget, 0, healthMax);
        energyShown = Mathf.SmoothStep(energyShown, energyTarget, 0.4f);
        experienceShown = Mathf.SmoothStep(experienceShown, experienceTarget, 0.4f);
        healthShown = Mathf.SmoothStep(healthShown, healthTarget, 0.4f);
        SetEnergyValue(energyShown);
        SetHealthValue(healthShown);
        UpdateAbilityLamps();
        UpdateDamageOverlays();
        if (blinkEnabled && blinkIdle)
            StartCoroutine_Auto(BlinkIndicator());
    }

    public void SetEnergyValue(float value)
    {
        energyShown = Mathf.Min(value, energyMax);
    }

    public void SetExperienceValue(float value)
    {
        experienceShown = Mathf.Min(value, experienceMax);
    }

    public void SetHealthValue(float value)
    {
        healthShown = Mathf.Min(value, healthMax);
        float s = 4.6f * healthShown / healthMax;
        healthBar.transform.localScale = new Vector3(s, 1, 1);
        MoveTo(healthBar, -215 + s * 10 * 0.6f, 138, healthBar.transform.localPosition.z);
    }

    public void ShowHeat(float heat, float heatMax)
    {
        float k = heat / heatMax;
        if (overheated)
        {
            blinkTimer -= Time.deltaTime;
            if (blinkTimer < 0)
            {
                blinkTimer = blinkInterval;
                blinkAlpha = blinkAlpha == 0 ? 1 : 0;
            }
            k = blinkAlpha;
        }
        Color[] hot = heatPanelHotMesh.colors;
        Color[] cool = heatPanelCoolMesh.colors;
        for (int i = 0; i < hot.Length; ++i)
        {
            hot[i].a = k;
            cool[i].a = 1 - k;
        }
        heatPanelCoolMesh.colors = cool;
        heatPanelHotMesh.colors = hot;
    }

    public void UpdateAbilityLamps()
    {
        if (!lampsEnabled)
            return;
        for (int i = 0; i < abilityLamps.Length; ++i)
        {
            FillGauge gauge = (FillGauge)abilityLamps[i].GetComponent(typeof(FillGauge));
            bool lacking = energyShown < abilityCosts[i];
            if (gauge)
                gauge.SetValue(lacking ? energyShown / abilityCosts[i] : 1);
            float alpha = lacking ? 0.25f : 1;
            if (i == 3)
            {
                SetQuadAlpha(lamp3Frame, alpha);
                SetQuadAlpha(lamp3Badge, alpha);
            }
            else if (i == 4)
            {
                SetQuadAlpha(lamp4Frame, alpha);
                SetQuadAlpha(modeBadge, alpha);
            }
        }
    }

    public void UpdateDamageOverlays()
    {
        float ratio = playerCraft.health / playerCraft.maxHealth;
        float state = 1;
        if (playerCraft.burning)
            state = 0.49f;
        if (ratio < 0.4f)
            state -= 25;
        MoveTo(fireOverlay, -500, -500, 0.54f);
        MoveTo(warningOverlay, -500, -500, 0.55f);
        MoveTo(damageOverlayHalf, -500, -500, 0.52f);
        MoveTo(damageOverlayQuarter, -500, -500, 0.53f);
        if (state < 0.25f)
            MoveTo(warningOverlay, -169, -93, 0.55f);
        else if (state < 0.5f)
            MoveTo(fireOverlay, -169, -93, 0.55f);
        if (ratio < 0.25f)
            MoveTo(damageOverlayQuarter, -169, -93, 0.55f);
        else if (ratio < 0.5f)
            MoveTo(damageOverlayHalf, -169, -93, 0.55f);
    }

    // Top, bottom within the second that started at the top, top again within the half second added.
    public void TrackThrottleGesture(float low, float high)
    {
        if (gestureWindow < 0)
            gestureStep = 0;
        if (gestureStep == 0)
        {
            if (throttleValue == high)
                gestureWindow = 1;
            gestureStep = 1;
        }
        else if (gestureStep == 1)
        {
            if (throttleValue == low)
            {
                gestureStep = 2;
                gestureWindow += 0.5f;
            }
        }
        else if (gestureStep == 2)
        {
            if (throttleValue == high)
                StartBoost();
        }
    }

    public void StartBoost()
    {
        boostTimer = playerCraft.HazardEvent();
    }

    public void ShowCountersAndTime()
    {
        if (showTime)
        {
            float t = missionDirector.elapsed;
            float s = t % 60;
            ShowNumber(minutesDisplay, (int)(t / 60));
            ShowNumber(secondsDisplay, (int)s);
            ShowNumber(hundredthsDisplay, (int)((s - Mathf.Floor(s)) * 100));
        }
        if (showCounters)
        {
            ShowNumber(waveDisplay, missionDirector.wave);
            ShowNumber(killsDisplay, missionDirector.killsLeft);
        }
    }

    static void ShowNumber(GameObject display, int value)
    {
        ((DigitRow)display.GetComponent(typeof(DigitRow))).SetNumber(value);
    }

    public void ShowCounterPanel()
    {
        ShowPanels(true);
    }

    public void ShowTimePanel()
    {
        ShowPanels(false);
    }

    void ShowPanels(bool counters)
    {
        timePanel.active = !counters;
        counterPanel.active = counters;
        showCounters = counters;
        showTime = !counters;
        SetActiveWithChildren(minutesDisplay, !counters);
        SetActiveWithChildren(secondsDisplay, !counters);
        SetActiveWithChildren(hundredthsDisplay, !counters);
        SetActiveWithChildren(killsDisplay, counters);
        SetActiveWithChildren(waveDisplay, counters);
    }

    public void AddShake(float amount, float max)
    {
        shakeX = Mathf.Clamp(shakeX + amount, 0, max);
        shakeZ = Mathf.Clamp(shakeZ + amount, 0, max);
    }

    // Floating notes -----------------------------------------------------------------------------------------

    FloatingNote SpawnNote(Vector3 offset)
    {
        GameObject copy = (GameObject)Instantiate(notePrefab, new Vector3(-10000, 0, -10000), Quaternion.identity);
        copy.transform.parent = hudCamera.transform;
        copy.transform.localPosition = copy.transform.localPosition + offset;
        return (FloatingNote)copy.GetComponent(typeof(FloatingNote));
    }

    public void ShowNearMissNote(Vector3 offset)
    {
        FloatingNote note = SpawnNote(offset);
        note.showNearMiss = true;
        note.showCombo = false;
    }

    public void ShowCriticalHitNote(Vector3 offset)
    {
        FloatingNote note = SpawnNote(offset);
        note.showCriticalHit = true;
        note.showCombo = false;
    }

    public void ShowFireNote(Vector3 offset)
    {
        FloatingNote note = SpawnNote(offset);
        note.showFire = true;
        note.showCombo = false;
    }

    public void ShowComboNote(int count, Vector3 offset)
    {
        FloatingNote note = SpawnNote(offset);
        note.noteValue = count;
        note.noteDelay = 0;
    }

    public void ShowScoreNote(int points, Vector3 offset)
    {
        FloatingNote note = SpawnNote(offset);
        note.noteValue = points;
        note.showCombo = false;
        note.showScore = true;
        note.noteDelay = 0.5f;
    }

    // Fade and indicator -----------------------------------------------------------------------------------

    public void FadeOut()
    {
        StartCoroutine(MethodNameFadeHud, -1f);
    }

    public void FadeIn()
    {
        StartCoroutine(MethodNameFadeHud, 1f);
    }

    // Counts real time, so it runs while the menu holds the time scale at 0.
    public IEnumerator FadeHud(float rate)
    {
        float fadeRate = rate;
        float fadeAlpha = Mathf.Min(1 - fadeRate, 1);
        lampsEnabled = false;
        float previous = Time.realtimeSinceStartup;
        yield return null;
        bool done = false;
        while (!done)
        {
            float now = Time.realtimeSinceStartup;
            float step = now - previous;
            fadeAlpha += fadeRate * step;
            SetTreeAlpha(hudRoot, fadeAlpha);
            // The wave banner lies outside the HUD's root (the HUD's start clears that), but fades with it.
            if (missionDirector && missionDirector.banner)
                missionDirector.banner.SetHudAlpha(fadeAlpha);
            if (fadeAlpha < 0 || fadeAlpha > 1)
                done = true;
            previous = now;
            yield return null;
        }
        if (fadeAlpha >= 1)
            lampsEnabled = true;
    }

    public IEnumerator BlinkIndicator()
    {
        blinkIdle = false;
        if (!blinkEnabled)
        {
            ShowIndicatorIdle();
            blinkIdle = true;
            yield break;
        }
        MoveXY(indicatorOnA, -140, 138);
        MoveXY(indicatorOnB, -300, -300);
        yield return new WaitForSeconds(0.7f);
        MoveXY(indicatorOnA, -300, -300);
        MoveXY(indicatorOnB, -140, 138);
        yield return new WaitForSeconds(0.7f);
        blinkIdle = true;
    }

    public void ShowIndicatorIdle()
    {
        MoveXY(indicatorIdle, -140, 138);
        MoveXY(indicatorOnA, -300, -300);
        MoveXY(indicatorOnB, -300, -300);
    }
}
