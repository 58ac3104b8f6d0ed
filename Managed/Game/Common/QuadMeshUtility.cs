using ZelvoEngine;

// Flat four-vertex quads in the local XZ plane and the sheet rectangles they show.
//
// Vertex i of a W x D quad sits at x = -W/2 (even i) or +W/2 (odd i), z = -D/2 (i < 2) or +D/2. A uv rectangle
// with left L, top T, width w and height h (v grows upward) goes to the corners as (L+w, T-h), (L, T-h),
// (L+w, T), (L, T): u runs against local x, v with local z.
public class QuadMeshUtility : MonoBehaviour
{
    // Front toward local +Y.
    public static readonly int[] FrontUpWinding = { 0, 2, 3, 3, 1, 0 };
    // Front toward local -Y.
    public static readonly int[] FrontDownWinding = { 0, 1, 2, 3, 2, 1 };

    public static Vector3[] QuadVertices(float width, float depth)
    {
        Vector3[] vertices = new Vector3[4];
        WriteQuadVertices(vertices, width, depth);
        return vertices;
    }

    // Overwrites entries 0 to 3 with the quad's corners.
    public static void WriteQuadVertices(Vector3[] vertices, float width, float depth)
    {
        float x = width / 2;
        float z = depth / 2;
        vertices[0] = new Vector3(-x, 0, -z);
        vertices[1] = new Vector3(x, 0, -z);
        vertices[2] = new Vector3(-x, 0, z);
        vertices[3] = new Vector3(x, 0, z);
    }

    public static Vector2[] QuadUv(float left, float top, float width, float height)
    {
        Vector2[] uv = new Vector2[4];
        WriteQuadUv(uv, left, top, width, height);
        return uv;
    }

    // Overwrites entries 0 to 3 with the rectangle's corners; other entries keep their values.
    public static void WriteQuadUv(Vector2[] uv, float left, float top, float width, float height)
    {
        uv[0] = new Vector2(left + width, top - height);
        uv[1] = new Vector2(left, top - height);
        uv[2] = new Vector2(left + width, top);
        uv[3] = new Vector2(left, top);
    }

    // The uv of frame f of a sheet of equal cells, counted along rows from the top-left cell; the cell count per
    // row and the row count are cut to integers, and positions are taken on a 1024-pixel sheet.
    public static Vector2[] SheetCellUv(int frame, float sheetWidth, float sheetHeight, float frameWidth,
                                        float frameHeight)
    {
        int columns = (int)(sheetWidth / frameWidth);
        int rows = (int)(sheetHeight / frameHeight);
        int column = frame % columns;
        int row = frame / rows;
        return QuadUv(column * frameWidth / 1024, 1 - row * frameHeight / 1024, frameWidth / 1024, frameHeight / 1024);
    }

    public static MeshFilter FilterOf(GameObject target)
    {
        return (MeshFilter)target.GetComponent(typeof(MeshFilter));
    }

    public static Mesh CreateQuadMesh(float width, float depth)
    {
        Mesh mesh = new Mesh();
        Vector3[] vertices = QuadVertices(width, depth);
        Vector2[] uv = QuadUv(0, 0, 1, 1);
        Color[] colors = { Color.white, Color.white, Color.white, Color.white };
        mesh.Clear();
        mesh.vertices = vertices;
        mesh.triangles = FrontUpWinding;
        mesh.uv = uv;
        mesh.colors = colors;
        mesh.RecalculateBounds();
        return mesh;
    }

    public static Mesh BuildQuadOnObject(GameObject target, float width, float depth)
    {
        MeshFilter filter = FilterOf(target);
        Mesh mesh = new Mesh();
        mesh.Clear();
        mesh.vertices = QuadVertices(width, depth);
        mesh.triangles = FrontUpWinding;
        mesh.uv = QuadUv(0, 0, 1, 1);
        mesh.RecalculateBounds();
        filter.mesh = mesh;
        SetObjectColor(target, Color.white);
        return mesh;
    }

    // The rectangle (u, v, width, height) is in sheet pixels with v counted from the sheet's top; the quad is
    // width x height local units, faces world +Y and hangs under parent at (x, y, z).
    public static GameObject CreateQuadObject(GameObject parent, int layer, GameObject template, float textureSize,
                                              string name, float u, float v, float width, float height, float x,
                                              float y, float z)
    {
        GameObject copy = (GameObject)Instantiate(template);
        return PlaceQuadCopy(copy, parent.transform, layer, textureSize, name, u, v, width, height, x, y, z, true);
    }

    // The part of CreateQuadObject after the copy: name, parent, a 180 degree world turn about z, position,
    // the front-down quad with the image-row rectangle, bounds (and normals when asked), layer.
    public static GameObject PlaceQuadCopy(GameObject copy, Transform parent, int layer, float textureSize,
                                           string name, float u, float v, float width, float height, float x,
                                           float y, float z, bool withNormals)
    {
        Transform transform = copy.transform;
        Mesh mesh = FilterOf(copy).mesh;
        float scale = 1 / textureSize;
        float left = scale * u;
        float top = 1 - scale * v;
        float w = scale * width;
        float h = scale * height;
        copy.name = name;
        transform.parent = parent;
        transform.rotation = Quaternion.AngleAxis(180, Vector3.forward);
        transform.localPosition = new Vector3(x, y, z);
        mesh.Clear();
        mesh.vertices = QuadVertices(width, height);
        mesh.triangles = FrontDownWinding;
        mesh.uv = QuadUv(left, top, w, h);
        mesh.RecalculateBounds();
        if (withNormals)
            mesh.RecalculateNormals();
        copy.layer = layer;
        return copy;
    }

    // The rectangle is in sheet pixels with its top-left corner counted from the sheet's bottom.
    public static Mesh SetMeshUvRect(Mesh mesh, Vector2 topLeft, Vector2 size, float textureSize)
    {
        float scale = 1 / textureSize;
        Vector2[] uv = mesh.uv;
        WriteQuadUv(uv, scale * topLeft.x, scale * topLeft.y, scale * size.x, scale * size.y);
        mesh.uv = uv;
        return mesh;
    }

    public static void SetUvRect(GameObject target, Vector2 topLeft, Vector2 size, float textureSize)
    {
        SetMeshUvRect(FilterOf(target).mesh, topLeft, size, textureSize);
    }

    public static void SetMeshColor(Mesh mesh, Color color)
    {
        int count = mesh.vertices.Length;
        Color[] colors = mesh.colors;
        if (colors.Length < count)
            colors = new Color[count];
        for (int i = 0; i < count; i++)
            colors[i] = color;
        mesh.colors = colors;
    }

    public static void SetObjectColor(GameObject target, Color color)
    {
        SetMeshColor(FilterOf(target).mesh, color);
    }

    // Needs a colour for every vertex.
    public static void SetMeshAlpha(Mesh mesh, float alpha)
    {
        int count = mesh.vertices.Length;
        Color[] colors = mesh.colors;
        for (int i = 0; i < count; i++)
            colors[i].a = alpha;
        mesh.colors = colors;
    }

    public static void SetObjectAlpha(GameObject target, float alpha)
    {
        SetMeshAlpha(FilterOf(target).mesh, alpha);
    }

    // Every descendant of root, deepest first within each branch; root keeps its alpha.
    public void SetAlphaRecursive(Transform root, float alpha)
    {
        foreach (Transform child in root)
        {
            if (child.childCount > 0)
                SetAlphaRecursive(child, alpha);
            SetObjectAlpha(child.gameObject, alpha);
        }
    }

    // Each child before its own children; root itself last.
    public static void SetActiveRecursive(GameObject root, bool active)
    {
        foreach (Transform child in root.transform)
        {
            child.gameObject.active = active;
            if (child.childCount > 0)
                SetActiveRecursive(child.gameObject, active);
        }
        root.active = active;
    }

    // Minutes, whole seconds and hundredths (cut, not rounded) on three digit rows.
    public static void ShowTime(GameObject minutesRow, GameObject secondsRow, GameObject hundredthsRow, float seconds)
    {
        DigitRow minutes = (DigitRow)minutesRow.GetComponent(typeof(DigitRow));
        DigitRow wholeSeconds = (DigitRow)secondsRow.GetComponent(typeof(DigitRow));
        DigitRow hundredths = (DigitRow)hundredthsRow.GetComponent(typeof(DigitRow));
        float rest = seconds % 60f;
        int minuteCount = checked((int)(seconds / 60f));
        int secondCount = checked((int)rest);
        float fraction = (rest - Mathf.Floor(rest)) * 100f;
        int hundredthCount = checked((int)fraction);
        minutes.SetNumber(minuteCount);
        wholeSeconds.SetNumber(secondCount);
        hundredths.SetNumber(hundredthCount);
    }
}
