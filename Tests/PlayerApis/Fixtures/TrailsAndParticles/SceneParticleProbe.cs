using System;
using ZelvoEngine;

// A trail, a skinned panel, particle systems and meshes drawn with property blocks, each changed by a script
// and read back. The trail's object moves for six frames and then rests until its trail has faded; the skinned
// panel's bones are swapped; one particle is put in place; the mesh emitter walks its mesh's vertices.
public class SceneParticleProbe : MonoBehaviour
{
    public Transform comet;
    public TrailRenderer trail;
    public SkinnedMeshRenderer skin;
    public ParticleEmitter shown;
    public ParticleAnimator shownAnimator;
    public ParticleAnimator idleAnimator;
    public ParticleRenderer idleRenderer;
    public ParticleEmitter meshEmitter;
    public Mesh panel;
    // Shared by the blue and the refilled block; the full block's panel has its own.
    public Material tinted;
    public Material tintedAlone;
    MaterialPropertyBlock blue = new MaterialPropertyBlock();
    MaterialPropertyBlock full = new MaterialPropertyBlock();
    MaterialPropertyBlock refilled = new MaterialPropertyBlock();

    static string F(float value)
    {
        return value.ToString("0.00");
    }

    static string V(Vector3 v)
    {
        return "(" + F(v.x) + ", " + F(v.y) + ", " + F(v.z) + ")";
    }

    static string C(Color c)
    {
        return "(" + F(c.r) + ", " + F(c.g) + ", " + F(c.b) + ", " + F(c.a) + ")";
    }

    static string Bones(Transform[] bones)
    {
        string text = bones.Length.ToString();
        foreach (Transform bone in bones)
            text += " " + bone.name;
        return text;
    }

    static Particle Make(Vector3 position, float size, float energy, Color color)
    {
        Particle particle = new Particle();
        particle.position = position;
        particle.size = size;
        particle.energy = energy;
        particle.color = color;
        return particle;
    }

    void Start()
    {
        trail.time = 0.3f;
        trail.startWidth = 0.5f;
        trail.endWidth = 0.5f;
        trail.autodestruct = true;
        Debug.Log("trail time " + F(trail.time) + " widths " + F(trail.startWidth) + " " + F(trail.endWidth) +
                  " autodestruct " + trail.autodestruct);

        string before = Bones(skin.bones);
        Transform[] bones = skin.bones;
        skin.bones = new Transform[] {bones[1], bones[0]};
        skin.quality = 4;
        skin.skinNormals = false;
        skin.updateWhenOffscreen = true;
        Debug.Log("skin bones " + before + ", then " + Bones(skin.bones) + ", quality " + skin.quality + ", mesh " +
                  skin.sharedMesh.name + ", normals " + skin.skinNormals + ", offscreen " +
                  skin.updateWhenOffscreen);

        Color[] blues = new Color[5];
        for (int i = 0; i < 5; ++i)
            blues[i] = new Color(0, 0, 1, 1);
        shownAnimator.doesAnimateColor = true;
        shownAnimator.colorAnimation = blues;
        string shortArray, nullArray;
        try
        {
            shownAnimator.colorAnimation = new Color[4];
            shortArray = "accepted";
        }
        catch (ZelvoException e)
        {
            shortArray = "'" + e.Message + "'";
        }
        try
        {
            shownAnimator.colorAnimation = null;
            nullArray = "accepted";
        }
        catch (NullReferenceException)
        {
            nullArray = "refused";
        }
        Debug.Log("colour animation " + shownAnimator.colorAnimation.Length + " " +
                  C(shownAnimator.colorAnimation[4]) + ", four colours " + shortArray + ", null " + nullArray);

        // The particle without energy is dropped.
        shown.particles = new Particle[] {Make(new Vector3(-2, -1.5f, 0), 1.5f, 10, Color.red),
                                          Make(new Vector3(2, -1.5f, 0), 1.5f, 0, Color.red)};
        Particle kept = shown.particles[0];
        Debug.Log("particles " + shown.particleCount + " at " + V(kept.position) + " size " + F(kept.size) +
                  " energy " + F(kept.energy) + " colour " + C(kept.color));

        idleAnimator.worldRotationAxis = new Vector3(0, 1, 0);
        idleAnimator.localRotationAxis = new Vector3(1, 0, 0);
        idleAnimator.sizeGrow = -0.5f;
        idleAnimator.rndForce = new Vector3(1, 2, 3);
        idleAnimator.force = new Vector3(0, -9.8f, 0);
        idleAnimator.damping = 0.5f;
        idleAnimator.autodestruct = true;
        Debug.Log("animator axes " + V(idleAnimator.worldRotationAxis) + " " + V(idleAnimator.localRotationAxis) +
                  " grow " + F(idleAnimator.sizeGrow) + " forces " + V(idleAnimator.rndForce) + " " +
                  V(idleAnimator.force) + " damping " + F(idleAnimator.damping) + " autodestruct " +
                  idleAnimator.autodestruct);

        idleRenderer.particleRenderMode = ParticleRenderMode.Stretch;
        idleRenderer.lengthScale = 3;
        idleRenderer.velocityScale = 0.25f;
        idleRenderer.cameraVelocityScale = 0.5f;
        idleRenderer.maxParticleSize = 0.75f;
        idleRenderer.uvAnimationXTile = 4;
        idleRenderer.uvAnimationYTile = 2;
        idleRenderer.uvAnimationCycles = 1.5f;
        idleRenderer.uvTiles = new Rect[] {new Rect(0, 0, 0.5f, 0.5f), new Rect(0.5f, 0.5f, 0.5f, 0.5f)};
        AnimationCurve width = idleRenderer.widthCurve;
        int keysBefore = width.length;
        width.AddKey(0, 1);
        width.AddKey(1, 0.5f);
        string unchanged = idleRenderer.widthCurve.length.ToString();
        idleRenderer.widthCurve = width;
        string assigned = idleRenderer.widthCurve.length + " " + F(idleRenderer.widthCurve.Evaluate(1));
        idleRenderer.widthCurve = null;
        Debug.Log("renderer mode " + idleRenderer.particleRenderMode + " scales " + F(idleRenderer.lengthScale) +
                  " " + F(idleRenderer.velocityScale) + " " + F(idleRenderer.cameraVelocityScale) + " size " +
                  F(idleRenderer.maxParticleSize) + " tiles " + idleRenderer.uvAnimationXTile + "x" +
                  idleRenderer.uvAnimationYTile + " cycles " + F(idleRenderer.uvAnimationCycles) + " uv tiles " +
                  idleRenderer.uvTiles.Length + " " + idleRenderer.uvTiles[1] + ", width keys " + keysBefore +
                  " " + unchanged + " " + assigned + " " + idleRenderer.widthCurve.length);

        meshEmitter.Emit(6);
        meshEmitter.Emit(6);
        string positions = "";
        foreach (Particle particle in meshEmitter.particles)
            positions += " " + V(particle.position);
        Debug.Log("mesh emitter " + meshEmitter.particleCount + positions);
        Debug.Log("mesh emitter velocity " + V(meshEmitter.particles[0].velocity));

        blue.AddColor("_Color", new Color(0, 0, 1, 1));
        // Two matrices fill the block's 144 bytes: the colour after them does not fit.
        full.AddMatrix("_Unused", Matrix4x4.identity);
        full.AddMatrix("_Unused", Matrix4x4.identity);
        full.AddColor("_Color", new Color(0, 1, 0, 1));
        refilled.AddMatrix("_Unused", Matrix4x4.identity);
        refilled.AddMatrix("_Unused", Matrix4x4.identity);
        refilled.Clear();
        refilled.AddColor("_Color", new Color(0, 1, 0, 1));
    }

    void Update()
    {
        int frame = Time.frameCount;
        if (frame <= 6)
            comet.position = new Vector3(-3 + 0.5f * frame, 3.5f, 0);
        if (frame == 20)
        {
            Debug.Log("trail object gone " + (GameObject.Find("Comet") == null));
            skin.bones = null;
            Debug.Log("skin bones after null " + skin.bones.Length);
        }
        Graphics.DrawMesh(panel, new Vector3(-2.5f, -4, 0), Quaternion.identity, tinted, 0, null, 0, blue);
        Graphics.DrawMesh(panel, new Vector3(0, -4, 0), Quaternion.identity, tintedAlone, 0, null, 0, full);
        Graphics.DrawMesh(panel, new Vector3(2.5f, -4, 0), Quaternion.identity, tinted, 0, null, 0, refilled);
    }
}
