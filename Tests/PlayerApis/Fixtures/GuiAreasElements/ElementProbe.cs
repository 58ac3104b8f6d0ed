using ZelvoEngine;

// GUI textures and fonts as a script sees them: screen rectangles, hit tests and pixel insets of the
// elements, the camera's GUI layer hit test, which characters two fonts have and a font's material. Each
// answer is logged; the inset changed in frame 2 shows in the frames after it.
public class ElementProbe : MonoBehaviour
{
    public Font listed;
    public Font grid;
    public Material other;
    public Camera half;
    bool skinFontShown;

    static string Name(Object o)
    {
        return o != null ? o.name : "null";
    }

    static GUITexture Element(string name)
    {
        return (GUITexture)GameObject.Find(name).GetComponent(typeof(GUITexture));
    }

    static GUILayer Layer()
    {
        return (GUILayer)GameObject.Find("Camera").GetComponent(typeof(GUILayer));
    }

    static void LayerHit(float x, float y)
    {
        Debug.Log("element layer hit " + x + "," + y + ": " + Name(Layer().HitTest(new Vector3(x, y, 5))) +
                  " in frame " + Time.frameCount);
    }

    static string Has(Font font, char c)
    {
        return "0x" + ((int)c).ToString("X") + " " + font.HasCharacter(c);
    }

    void Update()
    {
        if (Time.frameCount == 1)
            LayerHit(140, 230);
        if (Time.frameCount != 2)
            return;
        GUITexture square = Element("Square");
        Debug.Log("element rect " + square.GetScreenRect() + " half " + square.GetScreenRect(half));
        float[] points = {128, 208, 191.9f, 271.9f, 192, 240, 160, 272, 127.9f, 240};
        for (int i = 0; i < points.Length; i += 2)
            Debug.Log("element hit " + points[i] + "," + points[i + 1] + ": " +
                      square.HitTest(new Vector3(points[i], points[i + 1], -3)));
        Debug.Log("element hit 50,90 half: " + square.HitTest(new Vector3(50, 90, 0), half) + ", without: " +
                  square.HitTest(new Vector3(50, 90, 0)));
        LayerHit(170, 230);
        LayerHit(140, 230);
        LayerHit(60, 100);
        LayerHit(10, 10);

        Debug.Log("element inset " + square.pixelInset);
        square.pixelInset = new Rect(-32, -32, 64, 32);
        Debug.Log("element inset " + square.pixelInset + " hit 160,230: " + square.HitTest(new Vector3(160, 230, 0)) +
                  ", 160,250: " + square.HitTest(new Vector3(160, 250, 0)));

        Debug.Log("font listed " + Has(listed, 'A') + ", " + Has(listed, 'B') + ", " + Has(listed, '!') + ", " +
                  Has(listed, (char)0x141) + ", " + Has(listed, (char)0xC1));
        Debug.Log("font grid " + Has(grid, ' ') + ", " + Has(grid, '/') + ", " + Has(grid, '0') + ", " +
                  Has(grid, (char)0xE9));
        string materials = Name(listed.material);
        listed.material = other;
        materials += " -> " + Name(listed.material);
        listed.material = null;
        Debug.Log("font listed material " + materials + " -> " + Name(listed.material));
    }

    void OnGUI()
    {
        if (skinFontShown)
            return;
        skinFontShown = true;
        Font font = GUI.skin.font;
        Debug.Log("font skin " + Name(font) + " " + Has(font, 'A') + ", " + Has(font, (char)0x141) + ", " +
                  Has(font, (char)0xE9) + " material " + Name(font.material));
    }
}
