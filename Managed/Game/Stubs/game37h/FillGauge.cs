using ZelvoEngine;

public class FillGauge : MonoBehaviour
{
    public void Setup(GameObject backQuad, GameObject fillQuad, float u, float v, float width, float height, float scale)
    {
    }

    public void SetValue(float fill)
    {
    }
}
