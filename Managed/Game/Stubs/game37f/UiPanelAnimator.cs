using ZelvoEngine;

public class UiPanelAnimator : MonoBehaviour
{
    public Vector3 restPosition;
    public Vector3 targetPosition;
    public Quaternion targetRotation;
    public bool animating;
    public float progress;
    public bool fadeMode;

    public void SetFrameRect(float x, float y, bool immediate)
    {
    }
}
