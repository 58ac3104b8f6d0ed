using ZelvoEngine;

public class ScreenAspectAdapter : MonoBehaviour
{
    public static Vector2 ToLayoutPoint(Vector2 point)
    {
        return new Vector2(point.x * (480f / (float)Screen.width), point.y * (320f / (float)Screen.height));
    }
}
