using ZelvoEngine;

public class HudController : MonoBehaviour
{
    public PlayerInputController throttleInput;
    public float energyTarget;
    public float energyMax = 200;
    public float experienceShown;
    public float experienceTarget;
    public float experienceMax = 100;
    public float healthMax;
    public bool blinkEnabled;
    public bool blinkIdle = true;

    public void Setup()
    {
    }

    public Transform CreateMarker(object kind)
    {
        return null;
    }

    public void ShowCounterPanel()
    {
    }

    public void ShowTimePanel()
    {
    }

    public void FadeIn()
    {
    }

    public void FadeOut()
    {
    }

    public void ShowIndicatorIdle()
    {
    }
}
