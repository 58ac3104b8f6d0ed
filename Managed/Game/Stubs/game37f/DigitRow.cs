using ZelvoEngine;

public class DigitRow : MonoBehaviour
{
    public bool zeroPad;
    public float alignFactor;
    public bool realign;

    public void Setup(int count, Object template, float textureSize, float frameLeft, float frameTop,
                      float frameWidth, float frameHeight, float z, float spacing, bool zeroPad)
    {
    }

    public void SetNumber(int value)
    {
    }
}
