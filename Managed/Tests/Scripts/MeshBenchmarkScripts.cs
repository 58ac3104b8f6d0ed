using ZelvoEngine;

// A 400-vertex mesh rebuilt from managed arrays as a game does every frame, and the same arrays copied in
// managed code for comparison.
public static class MeshRebuildLoop
{
    static Mesh s_Mesh;
    static Vector3[] s_Vertices;
    static Vector2[] s_UV;
    static Color[] s_Colors;
    static int[] s_Triangles;
    static Vector3[] s_VertexCopy;
    static Vector2[] s_UVCopy;
    static Color[] s_ColorCopy;
    static int[] s_TriangleCopy;

    public static void Prepare()
    {
        const int side = 20;
        s_Vertices = new Vector3[side * side];
        s_UV = new Vector2[side * side];
        s_Colors = new Color[side * side];
        for (int y = 0; y < side; y++)
        {
            for (int x = 0; x < side; x++)
            {
                s_Vertices[y * side + x] = new Vector3(x, y, 0);
                s_UV[y * side + x] = new Vector2(x / (float)side, y / (float)side);
                s_Colors[y * side + x] = new Color(1, x / (float)side, 0, 1);
            }
        }
        s_Triangles = new int[(side - 1) * (side - 1) * 6];
        int t = 0;
        for (int y = 0; y < side - 1; y++)
        {
            for (int x = 0; x < side - 1; x++)
            {
                int v = y * side + x;
                s_Triangles[t++] = v;
                s_Triangles[t++] = v + side;
                s_Triangles[t++] = v + 1;
                s_Triangles[t++] = v + 1;
                s_Triangles[t++] = v + side;
                s_Triangles[t++] = v + side + 1;
            }
        }
        s_VertexCopy = new Vector3[s_Vertices.Length];
        s_UVCopy = new Vector2[s_UV.Length];
        s_ColorCopy = new Color[s_Colors.Length];
        s_TriangleCopy = new int[s_Triangles.Length];
        s_Mesh = new Mesh();
    }

    public static void Rebuild(int frames)
    {
        for (int i = 0; i < frames; i++)
        {
            s_Mesh.Clear();
            s_Mesh.vertices = s_Vertices;
            s_Mesh.uv = s_UV;
            s_Mesh.colors = s_Colors;
            s_Mesh.triangles = s_Triangles;
        }
    }

    public static void Copy(int frames)
    {
        for (int i = 0; i < frames; i++)
        {
            System.Array.Copy(s_Vertices, s_VertexCopy, s_Vertices.Length);
            System.Array.Copy(s_UV, s_UVCopy, s_UV.Length);
            System.Array.Copy(s_Colors, s_ColorCopy, s_Colors.Length);
            System.Array.Copy(s_Triangles, s_TriangleCopy, s_Triangles.Length);
        }
    }
}
