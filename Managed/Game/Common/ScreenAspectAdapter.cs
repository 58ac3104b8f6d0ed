using ZelvoEngine;

// Screen pixels into the fixed 480 x 320 layout the interface is laid out in; the origin stays where the
// screen's is, so the layout's y grows upward too.
public class ScreenAspectAdapter : MonoBehaviour
{
    public static Vector2 ToLayoutPoint(Vector2 point)
    {
        float width = Screen.width;
        float height = Screen.height;
        return new Vector2(point.x * (480 / width), point.y * (320 / height));
    }
}
