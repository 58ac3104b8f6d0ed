using System.Collections;
using ZelvoEngine;
using static Literals;

// A fill gauge of two quads cut from a 512-pixel sheet: the back sprite and, 42 pixels below it in the sheet,
// the fill sprite, shortened to the fill from its top. A gauge that becomes full pulses in size once.
public class FillGauge : MonoBehaviour
{
    public GameObject backQuad;
    public GameObject fillQuad;
    public Mesh backMesh;
    public Mesh fillMesh;
    public float fill;
    public Vector3 basePosition;
    public Vector2 frameSize;
    public float restScale;
    public Vector2 sheetOrigin;
    public float scale;
    public bool full;

    const float SheetSize = 512;
    const float RestingScale = 0.68f;

    public void Setup(GameObject backQuad, GameObject fillQuad, float u, float v, float width, float height, float scale)
    {
        frameSize = new Vector2(width, height);
        sheetOrigin = new Vector2(u, v);
        basePosition = backQuad.transform.position;
        this.backQuad = backQuad;
        this.fillQuad = fillQuad;
        backMesh = QuadMeshUtility.FilterOf(backQuad).mesh;
        fillMesh = QuadMeshUtility.FilterOf(fillQuad).mesh;
        SetFill(backMesh, backQuad, u, v, 0.5f, basePosition.y);
        SetFill(fillMesh, fillQuad, u, v, 0.5f, basePosition.y - 0.1f);
        restScale = scale;
        this.scale = scale;
        SetValue(1);
    }

    public void SetValue(float fill)
    {
        if (fill > 1)
            fill = 1;
        SetFill(fillMesh, fillQuad, sheetOrigin.x, sheetOrigin.y + 42, fill, basePosition.y);
        SetFill(backMesh, backQuad, sheetOrigin.x, sheetOrigin.y, 1, basePosition.y - 0.1f);
        if (fill < 1)
        {
            QuadMeshUtility.SetMeshAlpha(backMesh, 0.5f);
            QuadMeshUtility.SetMeshAlpha(fillMesh, 1);
            scale = RestingScale;
            full = false;
        }
        else if (!full)
        {
            QuadMeshUtility.SetMeshAlpha(backMesh, 1);
            QuadMeshUtility.SetMeshAlpha(fillMesh, 1);
            full = true;
            StartCoroutine(MethodNameBlendRoutine);
        }
        Vector3 size = new Vector3(scale, scale, scale);
        backQuad.transform.localScale = size;
        fillQuad.transform.localScale = size;
        this.fill = fill;
    }

    // The sprite (u, v, frameSize) in image rows of the sheet, keeping its lower part k = fill of its height; the
    // quad's bottom edge stays where the full sprite's is at the resting scale.
    public void SetFill(Mesh mesh, GameObject quad, float u, float v, float fill, float y)
    {
        float k = Mathf.Clamp(fill, 0, 1);
        float width = frameSize.x;
        float height = frameSize.y * k;
        Vector3[] vertices = mesh.vertices;
        QuadMeshUtility.WriteQuadVertices(vertices, width, height);
        Vector2[] uv = mesh.uv;
        QuadMeshUtility.WriteQuadUv(uv, u / SheetSize, 1 - (v + (1 - k) * frameSize.y) / SheetSize, width / SheetSize,
                                    height / SheetSize);
        mesh.vertices = vertices;
        mesh.uv = uv;
        mesh.RecalculateBounds();
        quad.transform.position =
            new Vector3(basePosition.x, y, basePosition.z - (frameSize.y - height) / 2 * restScale);
    }

    // Two shrinking pulses from 1.2 and then 0.9 toward the resting scale, at most a second; ends early when the
    // gauge stops being full. Only the scale field changes; the quads take it on at the next SetValue.
    public IEnumerator BlendRoutine()
    {
        float elapsed = 0;
        float phaseTime = 0;
        float duration = 1;
        int pulsesLeft = 2;
        float period = 0.3f;
        float fromScale = 1.2f;
        float toScale = RestingScale;
        while (elapsed < duration)
        {
            if (!full || pulsesLeft == 0)
                break;
            elapsed += Time.deltaTime;
            phaseTime += Time.deltaTime;
            if (phaseTime > period)
            {
                phaseTime -= period;
                fromScale -= 0.3f;
                period /= 1.5f;
                pulsesLeft -= 1;
            }
            scale = Mathf.Clamp(Mathf.SmoothStep(fromScale, toScale, phaseTime / period), toScale, fromScale);
            yield return null;
        }
        scale = RestingScale;
    }
}
