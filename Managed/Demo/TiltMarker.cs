using ZelvoEngine;

// A marker over the sky that the player steers: tilting the device rolls it across the screen, and every
// tap gives it the next of its colours. It is a camera's small viewport, cleared to the marker's colour.
public class TiltMarker : MonoBehaviour
{
    // The camera whose viewport is the marker; the camera of this game object when none is given.
    public Camera target;
    // The marker's side, as a share of the screen's width and height.
    public float size = 0.2f;
    // Screen shares a second for a tilt of 1 g.
    public float speed = 0.8f;
    public Color[] colours = {
        new Color(0.95f, 0.95f, 0.95f, 1.0f),
        new Color(0.90f, 0.20f, 0.20f, 1.0f),
        new Color(0.20f, 0.80f, 0.30f, 1.0f),
    };

    Vector2 centre = new Vector2(0.5f, 0.5f);
    int colour;

    void Start()
    {
        if (target == null)
            target = camera as Camera;
        if (target == null || colours == null || colours.Length == 0 || size <= 0.0f || size > 1.0f)
            enabled = false;
        else
            Show();
    }

    void Update()
    {
        if (target == null)
            return;
        // A tap is over when its finger lifts.
        foreach (iPhoneTouch touch in iPhoneInput.touches)
        {
            if (touch.phase == iPhoneTouchPhase.Ended)
                colour = (colour + 1) % colours.Length;
        }
        Vector3 tilt = iPhoneInput.acceleration;
        float half = size * 0.5f;
        centre.x = Mathf.Clamp(centre.x + tilt.x * speed * Time.deltaTime, half, 1.0f - half);
        centre.y = Mathf.Clamp(centre.y + tilt.y * speed * Time.deltaTime, half, 1.0f - half);
        Show();
    }

    void Show()
    {
        float half = size * 0.5f;
        target.rect = new Rect(centre.x - half, centre.y - half, size, size);
        target.backgroundColor = colours[colour];
    }
}
