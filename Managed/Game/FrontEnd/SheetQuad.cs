using ZelvoEngine;

// The quads the front end cuts from its sprite sheets, and the moves along one local axis that its screens
// make.
public static class SheetQuad
{
    // Rebuilds mesh as a width x height quad in its local XZ plane, front down, showing the sheet rectangle
    // whose top-left corner is (u, v) and whose size is (uw, vh), all as fractions of the sheet (v from the
    // bottom); optionally with opaque white vertex colours.
    public static void Build(Mesh mesh, float width, float height, float u, float v, float uw, float vh,
                             bool whiteColors)
    {
        mesh.Clear();
        mesh.vertices = new Vector3[] {new Vector3(-width / 2f, 0f, -height / 2f),
                                       new Vector3(width / 2f, 0f, -height / 2f),
                                       new Vector3(-width / 2f, 0f, height / 2f),
                                       new Vector3(width / 2f, 0f, height / 2f)};
        mesh.triangles = new int[] {0, 1, 2, 3, 2, 1};
        mesh.uv = new Vector2[] {new Vector2(u + uw, v - vh), new Vector2(u, v - vh), new Vector2(u + uw, v),
                                 new Vector2(u, v)};
        if (whiteColors)
            mesh.colors = new Color[] {Color.white, Color.white, Color.white, Color.white};
        mesh.RecalculateBounds();
    }

    public static void SetLocalX(GameObject target, float x)
    {
        Vector3 position = target.transform.localPosition;
        position.x = x;
        target.transform.localPosition = position;
    }

    public static void SetLocalY(GameObject target, float y)
    {
        Vector3 position = target.transform.localPosition;
        position.y = y;
        target.transform.localPosition = position;
    }

    public static void SetLocalZ(GameObject target, float z)
    {
        Vector3 position = target.transform.localPosition;
        position.z = z;
        target.transform.localPosition = position;
    }
}
