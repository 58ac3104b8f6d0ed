using ZelvoEngine;

public class ScreenAspectAdapter : MonoBehaviour
{
    public static Vector2 ToLayoutPoint(Vector2 point)
    {
        return point;
    }
}
