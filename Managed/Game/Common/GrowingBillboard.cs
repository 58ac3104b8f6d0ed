using ZelvoEngine;
using static Literals;

// A quad under the spawn root that follows its target, turns its face to the game camera, grows from scale 1
// to maxSize while its -x edge fades, and then starts over or destroys its object. It shows one 64-pixel cell
// of a 1024-pixel effect sheet (frames 240 and 241).
public class GrowingBillboard : MonoBehaviour
{
    public GameObject target;
    public Camera cameraRef;
    public float sheetWidth;
    public float sheetHeight;
    public float frameWidth;
    public float frameHeight;
    public float size;
    public float alpha;
    public float maxSize = 20;
    public float growRate = 15;
    public float fadeRate = 0.8f;
    public bool endAfterCycle;
    public int variant;
    public int cyclesLeft = 1;

    void Start()
    {
        cameraRef = (Camera)GameObject.Find(ObjectNameCamera).camera;
        sheetWidth = 1024;
        sheetHeight = 1024;
        frameWidth = 64;
        frameHeight = 64;
        alpha = 1;
        maxSize = 30;
        growRate = 15;
        fadeRate = 0.55f;
        transform.parent = GameObject.Find(ObjectNameSpawnRoot).transform;
        BuildQuad();
        ShowFrame(240 + variant);
    }

    void Update()
    {
        if (target)
            transform.position = target.transform.position;
        transform.up = -cameraRef.transform.forward;
        size += growRate * Time.deltaTime;
        alpha -= fadeRate * Time.deltaTime;
        if (size > maxSize)
        {
            size = 1;
            alpha = 1;
            cyclesLeft -= 1;
            if (endAfterCycle || cyclesLeft == 0)
                Destroy(gameObject);
        }
        SetEdgeAlpha(alpha);
        transform.localScale = new Vector3(size, size, size);
    }

    public void SelectFirstImage()
    {
        variant = 0;
    }

    public void SelectSecondImage()
    {
        variant = 1;
    }

    public void BuildQuad()
    {
        Mesh mesh = QuadMeshUtility.FilterOf(gameObject).mesh;
        mesh.Clear();
        mesh.vertices = QuadMeshUtility.QuadVertices(1, 1);
        mesh.triangles = QuadMeshUtility.FrontDownWinding;
        mesh.RecalculateBounds();
        ShowFrame(240);
        size = 1;
    }

    // Frame f is the cell in column f mod 16 and row f div 16, rows counted from the sheet's top; every vertex
    // colour starts transparent black.
    public void ShowFrame(int frame)
    {
        Mesh mesh = QuadMeshUtility.FilterOf(gameObject).mesh;
        mesh.colors = new Color[mesh.vertices.Length];
        mesh.uv = QuadMeshUtility.SheetCellUv(frame, sheetWidth, sheetHeight, frameWidth, frameHeight);
    }

    // The two vertices at local x = -0.5 get the alpha; the others stay transparent, so the quad fades across
    // its width.
    public void SetEdgeAlpha(float alpha)
    {
        float a = Mathf.Clamp(alpha, 0, 1);
        Mesh mesh = QuadMeshUtility.FilterOf(gameObject).mesh;
        Color[] colors = mesh.colors;
        colors[0].a = a;
        colors[2].a = a;
        mesh.colors = colors;
    }
}
