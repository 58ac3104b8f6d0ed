using ZelvoEngine;

// Sets the camera's values to NaN, then infinity, then minus infinity in the second frame (the rects such that
// they clip to no finite rectangle) and reads back what the camera kept; in the third frame it moves the camera to a NaN position and in the fifth turns it to a NaN
// rotation, putting each right in the frame after, and reads where the camera then sees the panel.
public class CameraValueProbe : MonoBehaviour
{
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

    void Update()
    {
        Camera view = (Camera)GetComponent(typeof(Camera));
        int frame = Time.frameCount;
        if (frame == 2)
        {
            float[] values = {float.NaN, float.PositiveInfinity, float.NegativeInfinity};
            foreach (float value in values)
            {
                view.fieldOfView = value;
                // x at +infinity is no place, and -infinity less +infinity no width.
                view.rect = new Rect(value, 0, -value, 1);
                view.nearClipPlane = value;
                view.farClipPlane = value;
                view.orthographicSize = value;
                view.depth = value;
                view.aspect = value;
                view.backgroundColor = new Color(value, 0, 0, 1);
                view.pixelRect = new Rect(0, value, 320, -value);
                Matrix4x4 matrix = Matrix4x4.identity;
                matrix.m03 = value;
                view.worldToCameraMatrix = matrix;
                view.projectionMatrix = matrix;
                Debug.Log("view after " + value + ": field of view " + F(view.fieldOfView) + " rect " + F(view.rect) +
                          " near " + F(view.nearClipPlane) + " far " + F(view.farClipPlane) + " orthographic size " +
                          F(view.orthographicSize) + " depth " + F(view.depth) + " aspect " + F(view.aspect) +
                          " background " + F(view.backgroundColor) + " pixel rect " + F(view.pixelRect));
            }
        }
        else if (frame == 3)
            transform.position = new Vector3(float.NaN, 0, -10);
        else if (frame == 4)
            transform.position = new Vector3(0, 0, -10);
        else if (frame == 5)
            transform.rotation = new Quaternion(float.NaN, 0, 0, 1);
        else if (frame == 6)
            transform.rotation = Quaternion.identity;
        if (frame >= 3)
        {
            Vector3 panel = view.WorldToScreenPoint(Vector3.zero);
            Debug.Log("view in frame " + frame + ": the panel at (" + F(panel.x) + ", " + F(panel.y) + ", " +
                      F(panel.z) + ")");
        }
    }
}
