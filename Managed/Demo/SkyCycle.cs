using ZelvoEngine;

// The sky of the opening scene: the camera's background passes through the colours of the sky, from day
// through dusk to night and back, one round every roundSeconds, so that time is seen passing from the
// first frame on.
public class SkyCycle : MonoBehaviour
{
    // The camera to colour; the camera of this game object when none is given.
    public Camera target;
    public float roundSeconds = 8.0f;
    public Color[] sky = {
        new Color(0.10f, 0.30f, 0.60f, 1.0f), // day
        new Color(0.85f, 0.45f, 0.20f, 1.0f), // dusk
        new Color(0.04f, 0.04f, 0.12f, 1.0f), // night
    };

    void Start()
    {
        if (target == null)
            target = camera as Camera;
        // Without a camera or colours there is nothing to do.
        if (target == null || sky == null || sky.Length == 0 || roundSeconds <= 0.0f)
            enabled = false;
    }

    void Update()
    {
        if (target == null)
            return;
        float phase = Time.time / roundSeconds * sky.Length;
        int index = (int)Mathf.Floor(phase);
        float t = phase - index;
        Color from = sky[index % sky.Length];
        Color to = sky[(index + 1) % sky.Length];
        target.backgroundColor = new Color(Mathf.Lerp(from.r, to.r, t), Mathf.Lerp(from.g, to.g, t),
                                           Mathf.Lerp(from.b, to.b, t), 1.0f);
    }
}
