using System.Collections;
using ZelvoEngine;
using static Literals;

// The title screen: quads of two atlases, six of them drifting diagonally, four tilted buttons (start, help
// pages, dashboard, scrolling panel). Every change of content happens behind a dark overlay, and taps wait
// while it fades.
public class TitleSequence : MonoBehaviour
{
    const int kMenuLayer = 10;
    const float kOverlayAlpha = 0.6f;
    const float kPanelEnd = 188f;

    public GameObject musicPrefab;
    public Transform quadParent;
    public GameObject largeQuadPrefab;
    public GameObject smallQuadPrefab;
    public GameObject panelPrefab;
    public Material overlayMaterial;
    public GameObject drifterA;
    public GameObject drifterB;
    public GameObject drifterC;
    public GameObject drifterD;
    public GameObject drifterE;
    public GameObject drifterF;
    public GameObject panel;
    public GameObject firstPage;
    public GameObject secondPage;
    public GameObject[] pages;
    public GameObject intro;
    public Rect[] buttonRects;
    public GameObject[] buttons;
    public GameObject musicObject;
    public AudioClip titleMusic;
    public float quadDepth = 0.95f;
    public float overlayAlpha;
    public bool fading;
    public bool panelShown;
    public int pageIndex = -1;

    void Awake()
    {
        musicObject = GameObject.Find(ObjectNameMusic);
        if (!musicObject)
        {
            musicObject = (GameObject)Object.Instantiate(musicPrefab);
            musicObject.name = ObjectNameMusic;
            Object.DontDestroyOnLoad(musicObject);
        }
        AudioSource source = (AudioSource)musicObject.GetComponent(typeof(AudioSource));
        if (!source.isPlaying)
        {
            source.clip = titleMusic;
            source.Play();
        }
    }

    void Start()
    {
        SetOverlay(0f);
        BuildQuads();
        overlayAlpha = 0f;
        fading = false;
        panelShown = false;
        pageIndex = -1;
        StartCoroutineByName(MethodNameHideIntro);
    }

    void SetOverlay(float alpha)
    {
        overlayMaterial.SetColor(LiteralOverlayColorProperty, new Color(0f, 0f, 0f, alpha));
    }

    public GameObject CreateQuad(GameObject prefab, float textureSize, string name, float px, float py, float w,
                                 float h, float x, float y, float z)
    {
        GameObject quad = (GameObject)Object.Instantiate(prefab);
        Transform quadTransform = quad.transform;
        Mesh mesh = ((MeshFilter)quad.GetComponent(typeof(MeshFilter))).mesh;
        float s = 1f / textureSize;
        float uLeft = s * px;
        float vTop = 1f - s * py;
        float uWidth = s * w;
        float vHeight = s * h;
        quad.name = name;
        quadTransform.parent = quadParent;
        quadTransform.rotation = Quaternion.Euler(270f, 180f, 0f);
        quadTransform.localPosition = new Vector3(x, y, z);
        SheetQuad.Build(mesh, w, h, uLeft, vTop, uWidth, vHeight, true);
        quad.layer = kMenuLayer;
        return quad;
    }

    public GameObject AddQuad(string name, float px, float py, float w, float h, float x, float y)
    {
        quadDepth -= 0.01f;
        return CreateQuad(smallQuadPrefab, 512f, name, px, py, w, h, x, y, quadDepth);
    }

    // A small-atlas quad of the tilted layout: turned by 45 degrees about its up axis.
    GameObject AddTiltedQuad(string name, float px, float py, float w, float h, float x, float y)
    {
        GameObject quad = AddQuad(name, px, py, w, h, x, y);
        quad.transform.rotation = quad.transform.rotation * Quaternion.AngleAxis(45f, Vector3.up);
        return quad;
    }

    GameObject AddLargeQuad(GameObject prefab, string name, float px, float py, float w, float h, float x, float y,
                            float z)
    {
        return CreateQuad(prefab, 1024f, name, px, py, w, h, x, y, z);
    }

    public void BuildQuads()
    {
        AddLargeQuad(largeQuadPrefab, ObjectNameTitleBackground, 2, 2, 480, 320, 0, 0, 1.1f);
        drifterC = AddTiltedQuad(ObjectNameTitleDrifterC, 2, 132, 328, 6, -122, 80);
        drifterD = AddTiltedQuad(ObjectNameTitleDrifterD, 2, 140, 328, 6, -128, -99);
        drifterE = AddTiltedQuad(ObjectNameTitleDrifterE, 2, 148, 328, 6, 183, 183);
        drifterF = AddTiltedQuad(ObjectNameTitleDrifterF, 2, 156, 328, 17, -11, -52);
        drifterA = AddTiltedQuad(ObjectNameTitleDrifterA, 2, 172, 166, 84, -1, 114);
        drifterB = AddTiltedQuad(ObjectNameTitleDrifterB, 2, 172, 166, 84, 210, 325);
        AddTiltedQuad(ObjectNameTitleDecor1, 170, 174, 55, 42, 270, -270);
        AddTiltedQuad(ObjectNameTitleDecor2, 227, 172, 194, 144, 270, -270);
        buttons[3] = AddTiltedQuad(ObjectNameTitleButton3, 358, 2, 152, 52, 204, -132);
        buttons[2] = AddTiltedQuad(ObjectNameTitleButton2, 256, 68, 180, 54, 177, -106);
        buttons[1] = AddTiltedQuad(ObjectNameTitleButton1, 2, 68, 252, 54, 169, -65);
        buttons[0] = AddTiltedQuad(ObjectNameTitleButton0, 2, 2, 354, 64, 105, -56);
        panel = AddLargeQuad(panelPrefab, ObjectNameTitlePanel, 484, 324, 480, 696, 0, 0, 0.1f);
        panel.active = false;
        AddLargeQuad(largeQuadPrefab, ObjectNameTitleDecor3, 0, 333, 213, 258, -135, -40, 0.6f);
        intro = AddLargeQuad(largeQuadPrefab, ObjectNameTitleIntro, 486, 2, 480, 320, 0, 0, 0.4f);
        firstPage = AddLargeQuad(largeQuadPrefab, ObjectNameTitlePage0, 486, 324, 480, 320, 0, 0, 0.1f);
        firstPage.active = false;
        pages[0] = firstPage;
        secondPage = AddLargeQuad(largeQuadPrefab, ObjectNameTitlePage1, 486, 646, 480, 320, 0, 0, 0.1f);
        secondPage.active = false;
        pages[1] = secondPage;
    }

    static void Drift(GameObject drifter, float speed)
    {
        Transform drifterTransform = drifter.transform;
        drifterTransform.position = drifterTransform.position + drifterTransform.right * (speed * Time.deltaTime);
    }

    // Moves a drifter that left the screen back to its start line, x first, then y.
    static void Wrap(GameObject drifter, bool left, float limitX, float limitY, float startX, float startY)
    {
        Transform drifterTransform = drifter.transform;
        Vector3 position = drifterTransform.position;
        bool gone = left ? position.x < limitX && position.y < limitY : position.x > limitX && position.y > limitY;
        if (!gone)
            return;
        position.x = startX;
        drifterTransform.position = position;
        position = drifterTransform.position;
        position.y = startY;
        drifterTransform.position = position;
    }

    void Update()
    {
        Drift(drifterA, 11f);
        Drift(drifterB, 11f);
        Wrap(drifterA, true, -282f, -167f, 210f, 325f);
        Wrap(drifterB, true, -282f, -167f, 210f, 325f);
        Wrap(drifterF, false, 320f, 280f, -176f, -217f);
        Wrap(drifterC, true, -353f, 151f, 76f, 278f);
        Wrap(drifterD, false, 250f, 280f, -198f, -169f);
        Wrap(drifterE, true, -191f, -193f, 277f, 277f);
        Drift(drifterC, 18f);
        Drift(drifterD, -9.4f);
        Drift(drifterE, 12.4f);
        Drift(drifterF, -6.4f);

        if (Application.IsNotPlayer)
        {
            if (Input.GetKeyDown(LiteralKeySpecial))
                StartGamePressed();
            if (Input.GetKeyDown(LiteralKeyMenuPolled))
                TogglePanel();
            if (Input.GetKeyDown(LiteralKeyNextPage))
                NextPage();
        }

        bool touched = false;
        int selected = -1;
        if (Application.IsNotPlayer)
        {
            if (Input.GetMouseButtonDown(0))
            {
                touched = true;
                Vector3 mouse = Input.mousePosition;
                selected = ButtonAt(new Vector2(mouse.x, mouse.y));
            }
        }
        else
        {
            foreach (iPhoneTouch touch in iPhoneInput.touches)
            {
                if (touch.phase != iPhoneTouchPhase.Began)
                    continue;
                touched = true;
                int hit = ButtonAt(touch.position);
                if (hit != -1)
                    selected = hit;
            }
        }
        if (touched && !fading)
            Dispatch(selected);
    }

    // The button whose area holds a point in screen pixels: the point in the 480 x 320 layout, turned by 45
    // degrees about the screen's forward axis like the buttons; -1 for none.
    public int ButtonAt(Vector2 screenPoint)
    {
        Vector2 p = ScreenAspectAdapter.ToLayoutPoint(screenPoint);
        Vector3 v = Quaternion.AngleAxis(45f, Vector3.forward) * new Vector3(p.x, p.y, 0f);
        for (int i = 0; i < buttonRects.Length; i++)
            if (buttonRects[i].Contains(v))
                return i;
        return -1;
    }

    // What a tap does when no fade runs: an open page turns, an open panel closes, else the button acts.
    public void Dispatch(int selected)
    {
        if (pageIndex != -1)
        {
            NextPage();
        }
        else if (panelShown)
        {
            TogglePanel();
        }
        else if (selected != -1)
        {
            switch (selected)
            {
            case 0:
                StartGamePressed();
                break;
            case 1:
                NextPage();
                break;
            case 2:
                OpenFeint.LaunchDashboardDefault();
                break;
            case 3:
                TogglePanel();
                break;
            }
            StopCoroutine(MethodNamePressPulse);
            StartCoroutine(MethodNamePressPulse, buttons[selected]);
        }
    }

    public void StartGamePressed()
    {
        StartCoroutineByName(MethodNameStartGame);
    }

    public void NextPage()
    {
        pageIndex++;
        if (pageIndex == pages.Length)
            pageIndex = -1;
        StartCoroutineByName(MethodNameShowPage);
    }

    public void TogglePanel()
    {
        if (panelShown)
        {
            StartCoroutineByName(MethodNameDarken);
            panelShown = false;
        }
        else
        {
            StopCoroutine(MethodNameShowPanel);
            StartCoroutineByName(MethodNameShowPanel);
        }
    }

    public void HidePages()
    {
        pages[0].active = false;
        pages[1].active = false;
    }

    public IEnumerator Darken()
    {
        overlayAlpha = 0f;
        fading = true;
        while (overlayAlpha < kOverlayAlpha)
        {
            overlayAlpha += Time.deltaTime;
            SetOverlay(overlayAlpha);
            yield return null;
        }
        fading = false;
    }

    public IEnumerator Lighten()
    {
        overlayAlpha = kOverlayAlpha;
        fading = true;
        while (0f < overlayAlpha)
        {
            overlayAlpha -= Time.deltaTime;
            SetOverlay(overlayAlpha);
            yield return null;
        }
        fading = false;
    }

    IEnumerator WhileFading()
    {
        while (fading)
            yield return null;
    }

    // Darkens the screen and waits until it is dark.
    IEnumerator DarkenAndWait()
    {
        StartCoroutineByName(MethodNameDarken);
        return WhileFading();
    }

    public IEnumerator HideIntro()
    {
        for (IEnumerator wait = DarkenAndWait(); wait.MoveNext();)
            yield return wait.Current;
        intro.active = false;
        StartCoroutineByName(MethodNameLighten);
    }

    public IEnumerator StartGame()
    {
        for (IEnumerator wait = DarkenAndWait(); wait.MoveNext();)
            yield return wait.Current;
        Application.LoadLevel(1);
        // The level loads at the start of a later frame and takes the title with it; a title still here once
        // no load waits was refused its level (a damaged file), and is shown again.
        do
            yield return null;
        while (Application.isLoadingLevel);
        StartCoroutineByName(MethodNameLighten);
    }

    public IEnumerator ShowPage()
    {
        for (IEnumerator wait = WhileFading(); wait.MoveNext();)
            yield return wait.Current;
        for (IEnumerator wait = DarkenAndWait(); wait.MoveNext();)
            yield return wait.Current;
        HidePages();
        if (pageIndex > -1)
            pages[pageIndex].active = true;
        StartCoroutineByName(MethodNameLighten);
        for (IEnumerator wait = WhileFading(); wait.MoveNext();)
            yield return wait.Current;
    }

    // The panel rests 1.5 s at the bottom, scrolls up with rising speed, rests 3 s at the top and scrolls back,
    // until a tap closes it behind the overlay.
    public IEnumerator ShowPanel()
    {
        for (IEnumerator wait = DarkenAndWait(); wait.MoveNext();)
            yield return wait.Current;
        panel.active = true;
        SheetQuad.SetLocalY(panel, -kPanelEnd);
        panelShown = true;
        StartCoroutineByName(MethodNameLighten);
        float timer = 0f;
        float nextMove = 1.5f;
        float direction = 1f;
        float speed = 0f;
        while (panelShown || fading)
        {
            if (timer > nextMove)
            {
                float y = panel.transform.localPosition.y + speed * direction * Time.deltaTime;
                if (y > kPanelEnd || y < -kPanelEnd)
                {
                    direction = -direction;
                    nextMove = timer + 3f;
                    speed = 0f;
                }
                SheetQuad.SetLocalY(panel, Mathf.Clamp(y, -kPanelEnd, kPanelEnd));
                speed = Mathf.Clamp(speed + 25f * Time.deltaTime, 0f, 20f);
            }
            timer += Time.deltaTime;
            yield return null;
        }
        panel.active = false;
        StartCoroutineByName(MethodNameLighten);
    }

    public IEnumerator PressPulse(GameObject quad)
    {
        for (IEnumerator step = Swing(quad, 1f, 1.25f); step.MoveNext();)
            yield return step.Current;
        for (IEnumerator step = Swing(quad, 1.25f, 1f); step.MoveNext();)
            yield return step.Current;
        quad.transform.localScale = Vector3.one;
    }

    static IEnumerator Swing(GameObject quad, float from, float to)
    {
        const float duration = 0.25f;
        float elapsed = 0f;
        while (elapsed < duration)
        {
            elapsed += Time.deltaTime;
            float scale = Mathf.SmoothStep(from, to, elapsed / duration);
            quad.transform.localScale = new Vector3(scale, scale, scale);
            yield return null;
        }
    }
}
