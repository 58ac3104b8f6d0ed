using ZelvoEngine;

// Reads back, in the first frame, what the render settings, the camera and the other components of the level
// hold.
public class FileLookProbe : MonoBehaviour
{
    public Camera view;
    public AudioSource hum;
    public GUIText caption;
    public ParticleEmitter emitter;
    public ParticleAnimator animator;
    public ParticleRenderer particles;
    public TrailRenderer trail;

    static string F(float value)
    {
        return value.ToString("0.000");
    }

    static string F(Color c)
    {
        return "(" + F(c.r) + ", " + F(c.g) + ", " + F(c.b) + ", " + F(c.a) + ")";
    }

    static string F(Rect r)
    {
        return "(" + F(r.x) + ", " + F(r.y) + ", " + F(r.width) + ", " + F(r.height) + ")";
    }

    void Update()
    {
        if (Time.frameCount != 1)
            return;
        Debug.Log("look: ambient " + F(RenderSettings.ambientLight) + " fog colour " + F(RenderSettings.fogColor) +
                  " fog density " + F(RenderSettings.fogDensity) + " halo " + F(RenderSettings.haloStrength) +
                  " flare " + F(RenderSettings.flareStrength));
        Debug.Log("view: background " + F(view.backgroundColor) + " rect " + F(view.rect) + " near " +
                  F(view.nearClipPlane) + " far " + F(view.farClipPlane) + " field of view " + F(view.fieldOfView) +
                  " orthographic size " + F(view.orthographicSize) + " depth " + F(view.depth));
        Debug.Log("parts: volume " + F(hum.volume) + " pitch " + F(hum.pitch) + " line spacing " +
                  F(caption.lineSpacing) + " min size " + F(emitter.minSize) + " damping " + F(animator.damping) +
                  " max particle size " + F(particles.maxParticleSize) + " trail time " + F(trail.time));
    }
}
