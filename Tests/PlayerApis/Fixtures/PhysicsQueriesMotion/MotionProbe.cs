using ZelvoEngine;

// Physic materials read back and seen at work: falling boxes on a layer-3 shelf, spheres bouncing by the
// four combine modes, boxes sliding by them, and boxes of a grooved (anisotropic) material pushed along and
// across the groove. Heights and distances are logged for the test to compare.
public class MotionProbe : MonoBehaviour
{
    static readonly string[] kModes = { "Average", "Minimum", "Multiply", "Maximum" };
    // The sphere without a material of its own takes the scene's default, the physics manager's "Springy".
    static readonly string[] kBounces = { "Average", "Minimum", "Multiply", "Maximum", "Default" };
    // The regrooved boxes' material is loaded grooved along z and given a groove along x by this script.
    static readonly string[] kGrooves = { "GrooveAlong", "GrooveAcross", "GrooveTurned", "GrooveFaint", "RegroovedX",
                                          "RegroovedZ" };
    float[] peaks = new float[5];
    bool[] landed = new bool[5];
    Vector3[] starts = new Vector3[10];

    static string F(float value)
    {
        return value.ToString("F2");
    }

    static void Say(string text)
    {
        Debug.Log("motion " + text);
    }

    static string Describe(PhysicMaterial material)
    {
        Vector3 d = material.frictionDirection2;
        return material.name + " " + F(material.dynamicFriction) + " " + F(material.staticFriction) + " "
               + F(material.bouncyness) + " " + material.frictionCombine + " " + material.bounceCombine + " ("
               + F(d.x) + ", " + F(d.y) + ", " + F(d.z) + ") " + F(material.dynamicFriction2) + " "
               + F(material.staticFriction2);
    }

    static Collider Find(string name)
    {
        return (Collider)GameObject.Find(name).collider;
    }

    static Rigidbody Body(string name)
    {
        return (Rigidbody)GameObject.Find(name).rigidbody;
    }

    void Start()
    {
        PhysicMaterial made = new PhysicMaterial("Made");
        Say("made " + Describe(made));
        made.dynamicFriction = 0.25f;
        made.staticFriction = 0.75f;
        made.bouncyness = 0.5f;
        made.frictionCombine = 3;
        made.bounceCombine = 2;
        made.frictionDirection2 = new Vector3(0, 3, 4);
        made.dynamicFriction2 = 0.125f;
        made.staticFriction2 = 0.375f;
        Say("set " + Describe(made));

        Collider coated = Find("Coated");
        Say("shared " + Describe(coated.sharedMaterial));
        PhysicMaterial own = coated.material;
        Say("instance " + own.name + " " + (coated.material == own) + " " + (coated.sharedMaterial == own) + " "
            + Describe(own));
        own.dynamicFriction = 0.1f;
        PhysicMaterial other = Find("CoatedToo").material;
        Say("second " + other.name + " " + (other == own) + " " + F(other.dynamicFriction) + " "
            + F(Find("CoatedToo").sharedMaterial.dynamicFriction));
        Collider bare = Find("Bare");
        Say("bare " + (bare.sharedMaterial == null) + " " + Describe(bare.material) + " "
            + (bare.sharedMaterial == bare.material));
        bare.sharedMaterial = null;
        Say("cleared " + (bare.sharedMaterial == null));

        // Layers: the shelf and one faller are on layer 3; one pair is ignored; an inactive collider is refused.
        Physics.IgnoreCollision(Find("Ignored"), Find("Shelf"));
        Physics.IgnoreCollision((Collider)asleep.collider, Find("Shelf"));

        for (int i = 0; i < 4; ++i)
        {
            PhysicMaterial bounce = Find("Bounce" + kModes[i]).material;
            bounce.bouncyness = 1;
            bounce.bounceCombine = i;
            PhysicMaterial slide = Find("Slide" + kModes[i]).material;
            slide.frictionCombine = i;
            Body("Slide" + kModes[i]).velocity = new Vector3(3, 0, 0);
            starts[i] = Body("Slide" + kModes[i]).position;
        }
        springy.bouncyness = 1;
        springy.bounceCombine = 3;
        Find("RegroovedX").sharedMaterial.frictionDirection2 = new Vector3(4, 0, 0);
        Vector3[] pushes = { new Vector3(0, 0, 3), new Vector3(3, 0, 0), new Vector3(3, 0, 0), new Vector3(0, 0, 3),
                             new Vector3(3, 0, 0), new Vector3(0, 0, 3) };
        for (int i = 0; i < 6; ++i)
        {
            Body(kGrooves[i]).velocity = pushes[i];
            starts[4 + i] = Body(kGrooves[i]).position;
        }
    }

    public GameObject asleep;
    public PhysicMaterial springy;

    void FixedUpdate()
    {
        for (int i = 0; i < 5; ++i)
        {
            float y = Body("Bounce" + kBounces[i]).position.y;
            if (y < 0.6f)
                landed[i] = true;
            if (landed[i] && y > peaks[i])
                peaks[i] = y;
        }
    }

    void Update()
    {
        if (Time.frameCount != 60)
            return;
        foreach (string name in new string[] { "Faller3", "Faller0", "Ignored" })
            Say("layer " + name + " " + F(Body(name).position.y));
        for (int i = 0; i < 5; ++i)
            Say("bounce " + kBounces[i] + " " + F(peaks[i]));
        for (int i = 0; i < 4; ++i)
            Say("slide " + kModes[i] + " " + F((Body("Slide" + kModes[i]).position - starts[i]).magnitude) + " "
                + F(Body("Slide" + kModes[i]).velocity.magnitude));
        for (int i = 0; i < 6; ++i)
            Say("groove " + kGrooves[i] + " " + F((Body(kGrooves[i]).position - starts[4 + i]).magnitude) + " "
                + F(Body(kGrooves[i]).velocity.magnitude));
    }
}
