using ZelvoEngine;

// Tells what the running player wired: a cube's renderer bounds, a box collider fitted to a scaled mesh, the
// texture settings of two quality levels, and the keyboard while it is open.
public class WiringProbe : MonoBehaviour
{
    iPhoneKeyboard keyboard;
    int frames;

    static string Show(Vector3 v)
    {
        return string.Format("({0:F2}, {1:F2}, {2:F2})", v.x, v.y, v.z);
    }

    void Start()
    {
        GameObject cube = GameObject.CreatePrimitive(PrimitiveType.Cube);
        cube.transform.position = new Vector3(1, 2, 3);
        cube.transform.localScale = new Vector3(2, 4, 6);
        Debug.Log("cube bounds: " + cube.renderer.bounds);

        // A mesh spanning (0, 0, 0) to (2, 4, 6) on an object scaled by 3.
        Mesh mesh = new Mesh();
        mesh.vertices = new Vector3[] { new Vector3(0, 0, 0), new Vector3(2, 0, 0), new Vector3(0, 4, 6) };
        mesh.triangles = new int[] { 0, 1, 2 };
        mesh.RecalculateBounds();
        GameObject scaled = new GameObject("Scaled");
        scaled.transform.localScale = new Vector3(3, 3, 3);
        ((MeshFilter)scaled.AddComponent(typeof(MeshFilter))).sharedMesh = mesh;
        BoxCollider box = (BoxCollider)scaled.AddComponent(typeof(BoxCollider));
        Debug.Log("fitted box: " + Show(box.size) + " " + Show(box.center));

        QualitySettings.currentLevel = QualityLevel.Fastest;
        Debug.Log("Fastest: " + (int)Texture.anisotropicFiltering + " " + Texture.masterTextureLimit);
        QualitySettings.currentLevel = QualityLevel.Fantastic;
        Debug.Log("Fantastic: " + (int)Texture.anisotropicFiltering + " " + Texture.masterTextureLimit);

        keyboard = iPhoneKeyboard.Open("hello", iPhoneKeyboardType.Default, false, false, false);
    }

    void Update()
    {
        if (++frames != 2)
            return;
        Rect area = iPhoneKeyboard.area;
        Debug.Log("keyboard open: " + iPhoneKeyboard.visible + " " +
                  string.Format("({0}, {1}, {2}, {3})", area.x, area.y, area.width, area.height));
        keyboard.active = false;
        Debug.Log("keyboard closed: " + iPhoneKeyboard.visible + " " + iPhoneKeyboard.area.width);
    }
}
