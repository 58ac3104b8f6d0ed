using System.Collections;
using ZelvoEngine;
using static Literals;

// Four full-screen help pages seen by a camera of their own, which scrolls sideways to the page shown. Every
// new touch turns a page; the touch after the last page closes the pager and gives the menu its input back.
public class HelpPager : MonoBehaviour
{
    const int kPageCount = 4;
    const int kHelpLayer = 11;

    public MenuController menu;
    public GameObject pageRoot;
    public Behaviour pagerCamera;
    public Component[] hiddenWhileOpen;
    public GameObject[] pages;
    public GameObject pageSheetPrefab;
    public int pageIndex;
    public bool isOpen;
    public bool pagesBuilt;
    public float targetX;
    public float lastClickX;
    public float lastClickY;
    // The frame in which the menu opened the pager: the touch that opened it is the menu's, not a page turn.
    int openedFrame = -1;

    public void Open()
    {
        menu = (MenuController)GameObject.Find(ObjectNameMenuObject).GetComponent(typeof(MenuController));
        if (!pagesBuilt)
        {
            BuildPages();
            pagesBuilt = true;
        }
        SetHiddenActive(false);
        targetX = 0f;
        pageIndex = 0;
        isOpen = true;
        openedFrame = Time.frameCount;
        StopCoroutine(MethodNameScrollRoutine);
        StartCoroutineByName(MethodNameScrollRoutine);
        pagerCamera.enabled = true;
    }

    public void Close()
    {
        isOpen = false;
        pagerCamera.enabled = false;
        SetHiddenActive(true);
        menu.inputEnabled = true;
    }

    void Update()
    {
        if (isOpen)
            HandleInput();
    }

    GameObject BuildPage(string name, float left, float top, float x)
    {
        return QuadMeshUtility.CreateQuadObject(pageRoot, kHelpLayer, pageSheetPrefab, 1024f, name, left, top, 480f,
                                                320f, x, 0f, 0f);
    }

    public void BuildPages()
    {
        pages[0] = BuildPage(ObjectNameHelpPage1, 483, 2, -478);
        pages[1] = BuildPage(ObjectNameHelpPage2, 1, 2, 0);
        pages[2] = BuildPage(ObjectNameHelpPage3, 1, 324, 478);
        pages[3] = BuildPage(ObjectNameHelpPage4, 1, 646, 956);
    }

    public void SetHiddenActive(bool active)
    {
        foreach (Component component in hiddenWhileOpen)
            component.gameObject.active = active;
    }

    public void HandleInput()
    {
        if (Time.frameCount == openedFrame)
            return;
        foreach (iPhoneTouch touch in iPhoneInput.touches)
            if (touch.phase == iPhoneTouchPhase.Began)
                NextPage(touch.position.x, touch.position.y);
        if (!Application.IsNotPlayer)
            return;
        Vector3 mouse = Input.mousePosition;
        float x = mouse.x + pagerCamera.transform.position.x;
        if (Input.GetMouseButtonDown(0))
        {
            lastClickX = x;
            lastClickY = mouse.y;
            NextPage(x, mouse.y);
        }
        Input.GetMouseButton(0);
    }

    public void NextPage(float x, float y)
    {
        pageIndex++;
        if (pageIndex < kPageCount)
            targetX = pages[pageIndex].transform.position.x;
        else
            Close();
    }

    public IEnumerator ScrollPages()
    {
        GameObject scrolled = pagerCamera.gameObject;
        float last = Time.realtimeSinceStartup;
        float progress = 0f;
        float current = 0f;
        float from = 0f;
        float to = targetX;
        float seen = targetX;
        while (true)
        {
            float now = Time.realtimeSinceStartup;
            progress += 2.5f * (now - last);
            if (progress > 1f)
            {
                SheetQuad.SetLocalX(scrolled, to);
                progress = 1f;
            }
            if (targetX != seen)
            {
                from = current;
                to = targetX;
                progress = 0f;
            }
            current = Mathf.Lerp(from, to, progress);
            SheetQuad.SetLocalX(scrolled, current);
            seen = targetX;
            last = now;
            yield return null;
        }
    }
}
