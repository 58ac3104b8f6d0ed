using ZelvoEngine;

public class CraftStatusOverlay : MonoBehaviour
{
    public Transform lockTarget;
    public float shieldAlphaTarget;
    public bool shieldReleased;
    public float lockTime;
    public float timerRemaining;
    public bool timerActive;

    public void StartPulse()
    {
    }

    public void StartShield()
    {
    }

    public void StartSpin()
    {
    }

    public void StopSpin()
    {
    }

    public void StartLockOn()
    {
    }

    public void ReleaseLockOn()
    {
    }

    public void SetLockTarget(GameObject target)
    {
    }
}
