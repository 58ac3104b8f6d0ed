using ZelvoEngine;

// Receives the opening scene's sway clip's pulse event: each pulse shifts the camera's picture sideways
// and back, so that the event is seen in the frames.
public class SwayPulse : MonoBehaviour
{
    // The camera to shift; the camera of this game object when none is given.
    public Camera target;
    public float shift = 0.1f;
    public int pulses;

    void OnSwayPulse(AnimationEvent pulse)
    {
        if (target == null)
            target = camera as Camera;
        if (target == null)
            return;
        ++pulses;
        Rect rect = target.rect;
        rect.x = (pulses % 2 == 1) ? shift : 0.0f;
        target.rect = rect;
    }
}
