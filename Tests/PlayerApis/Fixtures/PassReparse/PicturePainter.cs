using ZelvoEngine;

// A picture of four coloured quarters (red bottom left, green bottom right, blue top left, white top right),
// made once by the camera's script.
public class PicturePainter : MonoBehaviour
{
    public static Texture2D Picture;

    void Awake()
    {
        Picture = new Texture2D(2, 2, TextureFormat.RGB24, false);
        Picture.SetPixels(new Color[] {new Color(1, 0, 0, 1), new Color(0, 1, 0, 1), new Color(0, 0, 1, 1),
                                      new Color(1, 1, 1, 1)});
        Picture.filterMode = FilterMode.Point;
        Picture.wrapMode = TextureWrapMode.Clamp;
        Picture.Apply();
    }
}
