using ZelvoEngine;

public class HudController : MonoBehaviour
{
    public float[] abilityCosts;
    public Object lockMarker;
    public float energyTarget;
    public float healthTarget;
    public float boostTimer;
    public bool overheated;

    public void ShowHeat(float heat, float heatMax)
    {
    }

    public void AddShake(float amount, float max)
    {
    }

    public void ShowNearMissNote(Vector3 offset)
    {
    }

    public void ShowCriticalHitNote(Vector3 offset)
    {
    }

    public void ShowFireNote(Vector3 offset)
    {
    }

    public void ShowComboNote(int count, Vector3 offset)
    {
    }

    public void ShowScoreNote(int points, Vector3 offset)
    {
    }

    public void StartBoost()
    {
    }
}
