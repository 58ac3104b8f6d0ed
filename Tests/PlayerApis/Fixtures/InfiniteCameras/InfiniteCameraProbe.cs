using ZelvoEngine;

// In the first frame sets this camera's depth to infinity, its rect to (0, 0, infinity, infinity), then its
// pixel rect to (160, 0, infinity, infinity), its background to (-infinity, infinity, -infinity, 1) and the
// camera under it to a depth of minus infinity, and reads back what each camera holds and the order they are
// drawn in.
public class InfiniteCameraProbe : MonoBehaviour
{
    public Camera filed;
    public Camera under;

    static string F(float value)
    {
        return value.ToString("0.00");
    }

    static string F(Rect r)
    {
        return "(" + F(r.x) + ", " + F(r.y) + ", " + F(r.width) + ", " + F(r.height) + ")";
    }

    static string F(Color c)
    {
        return "(" + F(c.r) + ", " + F(c.g) + ", " + F(c.b) + ", " + F(c.a) + ")";
    }

    static void Tell(string when, Camera view)
    {
        Debug.Log("camera " + view.name + " " + when + ": depth " + F(view.depth) + " rect " + F(view.rect) +
                  " background " + F(view.backgroundColor));
    }

    void Update()
    {
        if (Time.frameCount != 1)
            return;
        Camera view = (Camera)GetComponent(typeof(Camera));
        Tell("as loaded", filed);
        view.depth = float.PositiveInfinity;
        view.rect = new Rect(0, 0, float.PositiveInfinity, float.PositiveInfinity);
        Tell("with an infinite rect", view);
        view.pixelRect = new Rect(160, 0, float.PositiveInfinity, float.PositiveInfinity);
        view.backgroundColor = new Color(float.NegativeInfinity, float.PositiveInfinity, float.NegativeInfinity, 1);
        Tell("as set", view);
        under.depth = float.NegativeInfinity;
        Tell("as set", under);
        string order = "cameras in drawing order:";
        foreach (Camera each in Camera.allCameras)
            order += " " + each.name;
        Debug.Log(order);
    }
}
