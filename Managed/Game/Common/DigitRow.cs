using ZelvoEngine;
using static Literals;

// A row of digit quads under its own object, each pointing at a frame of a digit sheet: frames 0 to 9 are the
// digits, frame 10 (right of the 9) a blank cell, frame -1 (left of the 0) the minus sign.
public class DigitRow : MonoBehaviour
{
    public GameObject[] digits;
    public float textureSize;
    public float frameLeft;
    public float frameTop;
    public float frameWidth;
    public float frameHeight;
    public bool zeroPad;
    public float spacing;
    public float alignShift;
    public float alignFactor;
    public bool realign;
    public int lastValue;

    public void Setup(int count, Object template, float textureSize, float frameLeft, float frameTop, float frameWidth,
                      float frameHeight, float z, float spacing, bool zeroPad)
    {
        this.zeroPad = zeroPad;
        this.spacing = spacing;
        CreateDigits(10, count, template, textureSize, frameLeft, frameTop, frameWidth, frameHeight, z);
        lastValue = -1;
        realign = false;
    }

    public void CreateDigits(int layer, int count, Object template, float textureSize, float frameLeft, float frameTop,
                             float frameWidth, float frameHeight, float z)
    {
        digits = new GameObject[count];
        this.textureSize = textureSize;
        this.frameLeft = frameLeft;
        this.frameTop = frameTop;
        this.frameWidth = frameWidth;
        this.frameHeight = frameHeight;
        alignShift = 0;
        for (int i = 0; i < count; i++)
            digits[i] = CreateDigitQuad(layer, template, textureSize, ObjectNameDigit, frameLeft, frameTop, frameWidth,
                                        frameHeight, i * frameWidth + i * spacing, 0, z);
    }

    public GameObject CreateDigitQuad(int layer, Object template, float textureSize, string name, float u, float v,
                                      float width, float height, float x, float y, float z)
    {
        GameObject copy = (GameObject)Instantiate(template);
        return QuadMeshUtility.PlaceQuadCopy(copy, transform, layer, textureSize, name, u, v, width, height, x, y, z,
                                             false);
    }

    // Shows value right-aligned; a number longer than the row is not shown at all.
    public void SetNumber(int value)
    {
        string text = value.ToString();
        if (value == lastValue || text.Length > digits.Length)
            return;
        int pad = digits.Length - text.Length;
        float scale = 1 / textureSize;
        float du = scale * frameWidth;
        float dv = scale * frameHeight;
        float top = 1 - scale * frameTop;
        for (int i = 0; i < digits.Length; i++)
        {
            int frame = i < pad ? (zeroPad ? 0 : 10) : (int)char.GetNumericValue(text[i - pad]);
            float left = (frameLeft + frame * frameWidth) / textureSize;
            Mesh mesh = QuadMeshUtility.FilterOf(digits[i]).mesh;
            Vector2[] uv = mesh.uv;
            QuadMeshUtility.WriteQuadUv(uv, left, top, du, dv);
            mesh.uv = uv;
        }
        if (realign)
        {
            Transform row = transform;
            Vector3 position = row.localPosition;
            position.x += alignShift;
            alignShift = (frameWidth + spacing) * (pad - 1) * alignFactor;
            position.x -= alignShift;
            row.localPosition = position;
        }
    }
}
