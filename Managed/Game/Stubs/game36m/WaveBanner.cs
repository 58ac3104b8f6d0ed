using ZelvoEngine;

public class WaveBanner : MonoBehaviour
{
    public void SetTexts(string first, string second, string third)
    {
    }

    public void Show()
    {
    }

    public void Hide()
    {
    }
}
