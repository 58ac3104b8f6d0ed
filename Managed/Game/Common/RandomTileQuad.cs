using ZelvoEngine;
using static Literals;

// A unit quad on a scenery piece showing a random tile of its sheet; columns count leftward from the sheet's
// right edge and rows downward from a top line, and the tile lies upside down against the quad convention.
public class RandomTileQuad : MonoBehaviour
{
    public float tileColumn;
    public float tileRow;

    public void BuildTileQuad()
    {
        gameObject.AddComponent(LiteralTileQuadComponent);
        Mesh mesh = QuadMeshUtility.FilterOf(gameObject).mesh;
        mesh.Clear();
        mesh.vertices = QuadMeshUtility.QuadVertices(1, 1);
        mesh.RecalculateBounds();
        mesh.triangles = QuadMeshUtility.FrontDownWinding;
    }

    // The column is drawn before the row; an unknown kind changes nothing.
    public void PickRandomTile(int kind)
    {
        if (kind == 0)
        {
            int column = Random.Range(0, 3);
            SetTile(column, Random.Range(0, 1), 1.0f, 0.25f);
        }
        else if (kind == 1)
        {
            int column = Random.Range(0, 7);
            SetTile(column, Random.Range(0, 0), 0.5f, 0.124f);
        }
        else if (kind == 2)
        {
            int column = Random.Range(4, 7);
            SetTile(column, Random.Range(0, 1), 0.25f, 0.125f);
        }
    }

    // All values in uv units.
    public void SetTile(int column, int row, float top, float size)
    {
        tileColumn = column;
        tileRow = row;
        float right = 1 - column * size;
        float upper = top - row * size;
        Vector2[] uv = {
            new Vector2(right, upper),
            new Vector2(right - size, upper),
            new Vector2(right, upper - size),
            new Vector2(right - size, upper - size),
        };
        QuadMeshUtility.FilterOf(gameObject).mesh.uv = uv;
    }
}
