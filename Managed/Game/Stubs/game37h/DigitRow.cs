using ZelvoEngine;

public class DigitRow : MonoBehaviour
{
    public void CreateDigits(int layer, int count, Object template, float textureSize, float frameLeft, float frameTop,
                             float frameWidth, float frameHeight, float z)
    {
    }

    public void SetNumber(int value)
    {
    }
}
