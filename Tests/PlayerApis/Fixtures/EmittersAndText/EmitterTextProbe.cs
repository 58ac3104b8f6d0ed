using ZelvoEngine;

// A particle emitter, its animator and renderer, a line, a GUI text and texture, a font and a 3D text, each
// changed by a script and read back. The emitter then emits on its own for four frames; the line and the GUI
// texture show in the frames after the first.
public class EmitterTextProbe : MonoBehaviour
{
    public ParticleEmitter emitter;
    public ParticleAnimator animator;
    public ParticleRenderer particleRenderer;
    public LineRenderer line;
    public GUIText label;
    public GUITexture badge;
    public TextMesh sign;
    public Font grid;
    public Texture green;
    public Material other;
    int emittedBefore;

    static string F(float value)
    {
        return value.ToString("0.00");
    }

    static string V(Vector3 v)
    {
        return "(" + F(v.x) + ", " + F(v.y) + ", " + F(v.z) + ")";
    }

    static string V2(Vector2 v)
    {
        return "(" + F(v.x) + ", " + F(v.y) + ")";
    }

    static string C(Color c)
    {
        return "(" + F(c.r) + ", " + F(c.g) + ", " + F(c.b) + ", " + F(c.a) + ")";
    }

    static string P(Particle p)
    {
        return V(p.position) + " velocity " + V(p.velocity) + " size " + F(p.size) + " energy " + F(p.energy) +
               " colour " + C(p.color);
    }

    static string Name(Object o)
    {
        return o != null ? o.name : "null";
    }

    static string Curve(AnimationCurve curve)
    {
        return curve.length + (curve.length > 0 ? " " + F(curve.Evaluate(1)) : "");
    }

    void Emitters()
    {
        emitter.minSize = 0.5f;
        emitter.maxSize = 0.5f;
        emitter.minEnergy = 2;
        emitter.maxEnergy = 2;
        emitter.minEmission = 45;
        emitter.maxEmission = 45;
        emitter.emitterVelocityScale = 0.25f;
        emitter.worldVelocity = new Vector3(1, 2, 3);
        emitter.localVelocity = new Vector3(0, 0, 4);
        emitter.rndVelocity = new Vector3(0.5f, 0.25f, 0);
        bool worldBefore = emitter.useWorldSpace;
        emitter.useWorldSpace = false;
        bool local = emitter.useWorldSpace;
        emitter.useWorldSpace = true;
        Debug.Log("emitter sizes " + F(emitter.minSize) + " " + F(emitter.maxSize) + " energies " +
                  F(emitter.minEnergy) + " " + F(emitter.maxEnergy) + " emission " + F(emitter.minEmission) + " " +
                  F(emitter.maxEmission) + " velocity scale " + F(emitter.emitterVelocityScale));
        Debug.Log("emitter velocities " + V(emitter.worldVelocity) + " " + V(emitter.localVelocity) + " " +
                  V(emitter.rndVelocity) + " world space " + worldBefore + " " + local + " " +
                  emitter.useWorldSpace);

        // Without a random part the emitted speed can be read exactly.
        emitter.rndVelocity = Vector3.zero;
        emitter.Emit(2);
        emitter.Emit(new Vector3(1, 2, 3), new Vector3(0, -1, 0), 0.75f, 1.5f, new Color(1, 0, 0, 1));
        Particle[] particles = emitter.particles;
        // A new particle lives its energy plus the frame it is born in, and has moved on along its velocity
        // for a random part of that frame.
        Particle first = particles[0];
        float travel = (first.position - emitter.transform.position).magnitude;
        Debug.Log("emitter emitted " + emitter.particleCount + ": velocity " + V(first.velocity) + " size " +
                  F(first.size) + " energy " + F(first.energy - Time.deltaTime) + " travel within the frame " +
                  (travel <= first.velocity.magnitude * Time.deltaTime) + " colour " + C(first.color) +
                  " dt " + Time.deltaTime.ToString("0.0000"));
        Debug.Log("emitter one " + P(particles[2]));
        emitter.ClearParticles();
        Debug.Log("emitter cleared " + emitter.particleCount + " " + emitter.particles.Length);

        bool emitBefore = emitter.emit;
        emitter.emit = true;
        Debug.Log("emitter emit " + emitBefore + " " + emitter.emit);

        bool colour = animator.doesAnimateColor;
        animator.doesAnimateColor = false;
        Debug.Log("animator animates colour " + colour + " " + animator.doesAnimateColor);

        AnimationCurve height = particleRenderer.heightCurve;
        height.AddKey(0, 1);
        height.AddKey(1, 0.25f);
        string heightUnchanged = Curve(particleRenderer.heightCurve);
        particleRenderer.heightCurve = height;
        string heightAssigned = Curve(particleRenderer.heightCurve);
        AnimationCurve rotation = particleRenderer.rotationCurve;
        rotation.AddKey(0, 0);
        rotation.AddKey(0.5f, 2);
        rotation.AddKey(1, 3);
        string rotationUnchanged = Curve(particleRenderer.rotationCurve);
        particleRenderer.rotationCurve = rotation;
        string rotationAssigned = Curve(particleRenderer.rotationCurve);
        particleRenderer.rotationCurve = null;
        Debug.Log("renderer height keys " + heightUnchanged + ", " + heightAssigned + "; rotation keys " +
                  rotationUnchanged + ", " + rotationAssigned + ", " + Curve(particleRenderer.rotationCurve));
    }

    void Line()
    {
        line.SetVertexCount(2);
        line.SetPosition(0, new Vector3(-3, 3, 0));
        line.SetPosition(1, new Vector3(3, 3, 0));
        line.SetPosition(2, new Vector3(0, 0, 0));
        line.SetWidth(1, 1);
        line.SetColors(new Color(0, 1, 0, 1), new Color(0, 1, 0, 1));
        bool world = line.useWorldSpace;
        line.useWorldSpace = false;
        Debug.Log("line world space " + world + " " + line.useWorldSpace);
    }

    void Texts()
    {
        string text = label.text;
        label.text = "Score";
        string score = label.text;
        label.text = null;
        Debug.Log("text '" + text + "' '" + score + "' '" + label.text + "'");
        label.text = "AB";

        label.alignment = (TextAlignment)65538;
        label.anchor = (TextAnchor)65540;
        label.lineSpacing = 1.5f;
        label.tabSize = 8;
        Debug.Log("text alignment " + (int)label.alignment + " anchor " + (int)label.anchor + " spacing " +
                  F(label.lineSpacing) + " tab " + F(label.tabSize));

        string font = Name(label.font);
        label.font = grid;
        string set = Name(label.font);
        Material first = label.material;
        Material second = label.material;
        label.material = other;
        Debug.Log("text font " + font + " -> " + set + ", material " + Name(first) + " same " +
                  ReferenceEquals(first, second) + ", then " + Name(label.material));

        Vector2 offset = label.pixelOffset;
        Rect before = label.GetScreenRect();
        label.pixelOffset = new Vector2(10, -20);
        Rect after = label.GetScreenRect();
        Debug.Log("text offset " + V2(offset) + " -> " + V2(label.pixelOffset) + ", rect moved by " +
                  F(after.x - before.x) + " " + F(after.y - before.y) + " size kept " +
                  (after.width == before.width && after.height == before.height));

        Color tint = badge.color;
        badge.color = new Color(1, 0.25f, 0, 0.75f);
        Color changed = badge.color;
        badge.color = tint;
        string texture = Name(badge.texture);
        badge.texture = green;
        Debug.Log("texture colour " + C(tint) + " -> " + C(changed) + ", texture " + texture + " -> " +
                  Name(badge.texture));

        Vector2 hacked = grid.hackedOffset;
        grid.hackedOffset = new Vector2(3, -2);
        Debug.Log("font offset " + V2(hacked) + " -> " + V2(grid.hackedOffset));

        string signText = sign.text;
        sign.text = null;
        string emptied = sign.text;
        sign.text = "Goodbye";
        string signFont = Name(sign.font);
        sign.font = grid;
        Debug.Log("mesh text '" + signText + "' '" + emptied + "' '" + sign.text + "', font " + signFont + " -> " +
                  Name(sign.font));
    }

    void Start()
    {
        Emitters();
        Line();
        Texts();
    }

    void Update()
    {
        int count = emitter.particleCount;
        Debug.Log("emitter frame " + Time.frameCount + " added " + (count - emittedBefore) + " dt " + Time.deltaTime.ToString("0.0000"));
        emittedBefore = count;
    }
}
