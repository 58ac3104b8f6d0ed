using ZelvoEngine;
using static Literals;

// Turns the player's touches into commands for the player's craft: three buttons, a pause area, the
// throttle slider along the left edge and swipe gestures elsewhere. Every control, the throttle included,
// is tested in the 480 x 320 layout, so the controls sit in the same place on every screen size; swipes are
// measured in screen pixels.
public class PlayerInputController : MonoBehaviour
{
    public Transform playerTransform;
    public Craft craft;
    public MissionDirector mission;
    public Vector2[] trailPoints = new Vector2[16];
    public GUIText touchCountText;
    public int pointCount = 0;
    public int trailFinger = 0;
    public int sliderFinger = 0;
    public float sliderY = 0;
    public bool sliderDragging = false;

    void Start()
    {
        ResetInput();
    }

    void Update()
    {
        int n = ProcessTouches();
        if (touchCountText != null)
            touchCountText.text = TextTouchCountPrefix + n;
        if (Application.IsNotPlayer)
        {
            if (Input.GetKey(LiteralKeySliderUp))
                sliderY += 5;
            if (Input.GetKey(LiteralKeySliderDown))
                sliderY -= 5;
        }
    }

    public void ResetInput()
    {
        sliderDragging = false;
        sliderY = 0;
        trailFinger = -1;
        ResetTrail();
        GameObject controller = GameObject.Find(ObjectNameGameController);
        mission = controller != null ? controller.GetComponent(typeof(MissionDirector)) as MissionDirector : null;
    }

    public int ProcessTouches()
    {
        if (Application.IsNotPlayer && Input.GetMouseButtonDown(0))
        {
            Vector2 mouse = ScreenAspectAdapter.ToLayoutPoint(Input.mousePosition);
            if (mouse.y > 290 && 74 < mouse.x && mouse.x < 112)
                RequestPause();
        }
        int count = iPhoneInput.touchCount;
        for (int i = 0; i < count; ++i)
            HandleTouch(iPhoneInput.GetTouch(i));
        return count;
    }

    // One touch of the frame, by its phase.
    public void HandleTouch(iPhoneTouch touch)
    {
        switch (touch.phase)
        {
        case iPhoneTouchPhase.Began:
            if (!HandleTouchControls(touch))
            {
                ResetTrail();
                AddPoint(touch);
                trailFinger = touch.fingerId;
            }
            break;
        case iPhoneTouchPhase.Moved:
        case iPhoneTouchPhase.Stationary:
            if (touch.fingerId == trailFinger)
                AddPoint(touch);
            else
                HandleTouchControls(touch);
            break;
        default:
            if (touch.fingerId == trailFinger)
            {
                AddPoint(touch);
                AnalyzeSwipe();
            }
            break;
        }
    }

    public bool HandleTouchControls(iPhoneTouch touch)
    {
        Vector2 p = ScreenAspectAdapter.ToLayoutPoint(touch.position);
        if (250 < p.x && p.x < 300 && p.y < 80)
        {
            if (craft != null)
                craft.UseAbility(99, true);
            return true;
        }
        if (310 < p.x && p.x < 360 && p.y < 80)
        {
            if (craft != null)
                craft.UseAbility(5, true);
            return true;
        }
        if (p.x > 400 && p.y < 100)
        {
            if (craft != null)
                craft.Fire();
            return true;
        }
        if (p.y > 290 && 74 < p.x && p.x < 112)
        {
            RequestPause();
            return true;
        }
        if (IsInSlider(touch))
        {
            if (sliderDragging && touch.fingerId == sliderFinger)
            {
                if (touch.phase == iPhoneTouchPhase.Moved)
                    sliderY = p.y - 160;
                else if (touch.phase == iPhoneTouchPhase.Ended)
                    sliderDragging = false;
            }
            else if (touch.phase == iPhoneTouchPhase.Began)
            {
                sliderFinger = touch.fingerId;
                sliderDragging = true;
                sliderY = p.y - 160;
            }
            return true;
        }
        return p.x < 150;
    }

    public bool IsInSlider(iPhoneTouch touch)
    {
        Vector2 p = ScreenAspectAdapter.ToLayoutPoint(touch.position);
        float yc = p.y - 160;
        return sliderY - 90 < yc && yc < sliderY + 90 && p.x < 150;
    }

    public void RequestPause()
    {
        if (mission == null)
            return;
        if (mission.menu != null)
            mission.menu.PlaceCamera(1);
        mission.OpenMenu();
    }

    public void ResetTrail()
    {
        pointCount = 0;
        for (int i = 0; i < trailPoints.Length; ++i)
            trailPoints[i] = Vector2.zero;
        trailFinger = -1;
    }

    public bool AddPoint(iPhoneTouch touch)
    {
        Vector2 point = touch.position;
        if (pointCount == 0)
        {
            trailPoints[0] = point;
            trailFinger = touch.fingerId;
            pointCount = 1;
            return true;
        }
        if (Vector2.Distance(point, trailPoints[pointCount - 1]) < 96)
            return false;
        trailPoints[pointCount] = point;
        pointCount += 1;
        if (pointCount > 15)
        {
            ResetTrail();
            return false;
        }
        return true;
    }

    public bool AnalyzeSwipe()
    {
        Vector2 first = trailPoints[0];
        Vector2 last = trailPoints[pointCount > 0 ? pointCount - 1 : trailPoints.Length - 1];
        if (Vector2.Distance(first, last) < 50)
        {
            ResetTrail();
            return false;
        }
        Vector2 d = last - first;
        float a = Vector3.Angle(new Vector3(d.x, d.y, 0), new Vector3(0, 1, 0));
        string gesture = null;
        if (a < 10)
            gesture = LiteralCode15;
        else if (a > 160)
            gesture = LiteralCode22;
        else if (65 < a && a < 125)
            gesture = d.x < 0 ? LiteralCode6 : LiteralCode7;
        if (gesture != null && craft != null)
            craft.OnGesture(gesture);
        ResetTrail();
        return true;
    }
}
