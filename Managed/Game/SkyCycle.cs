using ZelvoEngine;

// The sky of the opening scene: the camera's background passes from day through dusk to night and back,
// one round every few seconds, so that time is seen passing from the first frame on.
public class SkyCycle : MonoBehaviour
{
    const float kRoundSeconds = 8.0f;

    static readonly Color[] kSky = {
        new Color(0.10f, 0.30f, 0.60f, 1.0f), // day
        new Color(0.85f, 0.45f, 0.20f, 1.0f), // dusk
        new Color(0.04f, 0.04f, 0.12f, 1.0f), // night
    };

    Camera m_Camera;

    void Start()
    {
        // Without a camera on its game object there is nothing to colour.
        m_Camera = camera as Camera;
        if (m_Camera == null)
            enabled = false;
    }

    void Update()
    {
        if (m_Camera == null)
            return;
        float phase = Time.time / kRoundSeconds * kSky.Length;
        int index = (int)Mathf.Floor(phase);
        float t = phase - index;
        Color from = kSky[index % kSky.Length];
        Color to = kSky[(index + 1) % kSky.Length];
        m_Camera.backgroundColor = new Color(Mathf.Lerp(from.r, to.r, t), Mathf.Lerp(from.g, to.g, t),
                                             Mathf.Lerp(from.b, to.b, t), 1.0f);
    }
}
