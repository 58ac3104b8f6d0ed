using ZelvoEngine;

// In the second frame sets each float of the particle emitter, animator and renderer, the trail, the line, the
// GUI text, the GUI texture and the lens flare to NaN twice, then the emitter's minimum size and the text's line
// spacing to a sound value and to NaN again, reads back what each kept, then copies their game
// objects out of sight and reads what the copied emitter holds.
public class PartValueProbe : MonoBehaviour
{
    public ParticleEmitter emitter;
    public ParticleAnimator animator;
    public ParticleRenderer particles;
    public TrailRenderer trail;
    public LineRenderer line;
    public GUIText caption;
    public GUITexture badge;
    public LensFlare glint;

    static string F(float value)
    {
        return value.ToString("0.00");
    }

    static string F(Vector3 v)
    {
        return "(" + F(v.x) + ", " + F(v.y) + ", " + F(v.z) + ")";
    }

    static string F(Color c)
    {
        return "(" + F(c.r) + ", " + F(c.g) + ", " + F(c.b) + ", " + F(c.a) + ")";
    }

    static string F(Rect r)
    {
        return "(" + F(r.x) + ", " + F(r.y) + ", " + F(r.width) + ", " + F(r.height) + ")";
    }

    static string Emitter(ParticleEmitter e)
    {
        return "sizes " + F(e.minSize) + " " + F(e.maxSize) + " energies " + F(e.minEnergy) + " " + F(e.maxEnergy) +
               " emission " + F(e.minEmission) + " " + F(e.maxEmission) + " velocity scale " +
               F(e.emitterVelocityScale) + " velocities " + F(e.worldVelocity) + " " + F(e.localVelocity) + " " +
               F(e.rndVelocity);
    }

    void Spoil()
    {
        float nan = float.NaN;
        Vector3 nans = new Vector3(0, nan, 0);
        emitter.minSize = nan;
        emitter.maxSize = nan;
        emitter.minEnergy = nan;
        emitter.maxEnergy = nan;
        emitter.minEmission = nan;
        emitter.maxEmission = nan;
        emitter.emitterVelocityScale = nan;
        emitter.worldVelocity = nans;
        emitter.localVelocity = nans;
        emitter.rndVelocity = nans;
        animator.worldRotationAxis = nans;
        animator.localRotationAxis = nans;
        animator.sizeGrow = nan;
        animator.rndForce = nans;
        animator.force = nans;
        animator.damping = nan;
        particles.lengthScale = nan;
        particles.velocityScale = nan;
        particles.cameraVelocityScale = nan;
        particles.maxParticleSize = nan;
        particles.uvAnimationCycles = nan;
        trail.time = nan;
        trail.startWidth = nan;
        trail.endWidth = nan;
        line.SetWidth(nan, nan);
        line.SetPosition(0, nans);
        caption.lineSpacing = nan;
        caption.tabSize = nan;
        caption.pixelOffset = new Vector2(nan, 0);
        badge.color = new Color(nan, 0, 0, 1);
        badge.pixelInset = new Rect(0, 0, nan, 32);
        glint.brightness = nan;
        glint.color = new Color(0, 0, nan, 0);
    }

    void Update()
    {
        if (Time.frameCount != 2)
            return;
        // Each refusal is said once: again only after a sound value was taken.
        Spoil();
        Spoil();
        emitter.minSize = 0.5f;
        emitter.minSize = float.NaN;
        caption.lineSpacing = 1;
        caption.lineSpacing = float.NaN;

        Debug.Log("kept emitter: " + Emitter(emitter));
        Debug.Log("kept animator: axes " + F(animator.worldRotationAxis) + " " + F(animator.localRotationAxis) +
                  " size grow " + F(animator.sizeGrow) + " forces " + F(animator.rndForce) + " " + F(animator.force) +
                  " damping " + F(animator.damping));
        Debug.Log("kept renderer: length scale " + F(particles.lengthScale) + " velocity scale " +
                  F(particles.velocityScale) + " camera velocity scale " + F(particles.cameraVelocityScale) +
                  " max particle size " + F(particles.maxParticleSize) + " cycles " + F(particles.uvAnimationCycles));
        Debug.Log("kept trail: time " + F(trail.time) + " widths " + F(trail.startWidth) + " " + F(trail.endWidth));
        Debug.Log("kept text: line spacing " + F(caption.lineSpacing) + " tab size " + F(caption.tabSize) +
                  " offset (" + F(caption.pixelOffset.x) + ", " + F(caption.pixelOffset.y) + ")");
        Debug.Log("kept texture: colour " + F(badge.color) + " inset " + F(badge.pixelInset));
        Debug.Log("kept flare: brightness " + F(glint.brightness) + " colour " + F(glint.color));

        // Copies out of sight, so that the picture stays the original's.
        Vector3 away = new Vector3(10, 10, 0);
        Component[] parts = {emitter, trail, line, caption, badge, glint};
        ParticleEmitter copied = null;
        foreach (Component part in parts)
        {
            GameObject copy = (GameObject)Instantiate(part.gameObject, away, Quaternion.identity);
            if (copy.name == "Spray(Clone)")
                copied = (ParticleEmitter)copy.GetComponent(typeof(ParticleEmitter));
        }
        Debug.Log("kept copy: " + copied.name + " " + Emitter(copied));
    }
}
