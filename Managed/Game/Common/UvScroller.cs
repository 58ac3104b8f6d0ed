using ZelvoEngine;

// A flip-book on its quad: one 64-pixel cell of a 1024-pixel sheet to the right every frame, one row down every
// 16 frames and three rows back up every 64, so it cycles through 16 x 4 cells. u keeps growing: the sheet
// must repeat.
public class UvScroller : MonoBehaviour
{
    public Mesh mesh;
    public int frameCount;

    void Start()
    {
        mesh = ((MeshFilter)GetComponent(typeof(MeshFilter))).mesh;
    }

    void Update()
    {
        frameCount += 1;
        Vector2[] current = mesh.uv;
        Vector2[] uv = new Vector2[mesh.vertices.Length];
        for (int i = 0; i < current.Length; i++)
        {
            float x = current[i].x + 1f / 16;
            float y = current[i].y;
            if (frameCount % 16 == 0)
                y += frameCount % 64 == 0 ? 3f / 16 : -1f / 16;
            uv[i] = new Vector2(x, y);
        }
        mesh.uv = uv;
    }
}
