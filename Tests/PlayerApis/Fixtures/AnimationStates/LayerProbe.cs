using System;
using System.Globalization;
using ZelvoEngine;

// A script class that no script asset names: clips cannot animate its fields.
public class Unlisted : MonoBehaviour
{
    public float level;
}

// An arm with a hand below it: a curve field read from the data, a state limited to the hand, a field of this script and one of the animation
// animated by a clip the script makes, a clip sampled onto a game object without an animation, and two clips of different
// lengths kept in step on one layer beside one of no length; an animation that advances in the physics steps, and
// one whose game object is switched off and on again.
public class LayerProbe : MonoBehaviour
{
    public float level;
    public Animation pendulum;
    public Animation spinner;
    public Material paint;
    public AnimationCurve shape;
    Animation anim;
    Transform hand;
    int frame;

    static string F(float value)
    {
        if (Math.Abs(value) < 0.0005f)
            value = 0;
        return value.ToString("0.000", CultureInfo.InvariantCulture);
    }

    static string V(Vector3 v)
    {
        return "(" + F(v.x) + ", " + F(v.y) + ", " + F(v.z) + ")";
    }

    static void Log(string name, string value)
    {
        Debug.Log("anim " + name + ": " + value);
    }

    void Start()
    {
        anim = (Animation)GetComponent(typeof(Animation));
        hand = transform.Find("Hand");
    }

    void Fields()
    {
        AnimationClip fields = new AnimationClip();
        fields.SetCurve("", typeof(LayerProbe), "level",
                        new AnimationCurve(new Keyframe(0, 0, 8, 8), new Keyframe(1, 8, 8, 8)));
        fields.SetCurve("", typeof(Animation), "m_PlayAutomatically",
                        new AnimationCurve(new Keyframe(0, 0, 0.004f, 0.004f), new Keyframe(1, 0.004f, 0.004f, 0.004f)));
        fields.SetCurve("", typeof(Unlisted), "level", new AnimationCurve(new Keyframe(0, 0), new Keyframe(1, 1)));
        fields.SetCurve("Hand", typeof(Material), "_Color.g", new AnimationCurve(new Keyframe(0, 0, 1, 1), new Keyframe(1, 1, 1, 1)));
        fields.name = "Fields";
        anim.AddClip(fields, "Fields");
        string values = "";
        foreach (float time in new float[] {0.125f, 0.5f})
        {
            anim.Play("Fields");
            anim["Fields"].time = time;
            anim.Sample();
            values += (values.Length > 0 ? " " : "") + F(level) + " " + anim.playAutomatically;
        }
        Log("fields", values);
        Renderer drawn = (Renderer)hand.GetComponent(typeof(Renderer));
        Log("material", (drawn.sharedMaterial == paint) + " " + F(drawn.sharedMaterial.color.g) + " " +
                            F(paint.color.g));
    }

    void Update()
    {
        ++frame;
        if (frame == 1)
        {
            AnimationState wave = anim["Wave"];
            wave.AddMixingTransform(hand);
            transform.localPosition = new Vector3(7, 7, 7);
            anim.Play("Wave");
            wave.time = 1;
            anim.Sample();
            Log("mixing", V(transform.localPosition) + " " + V(hand.localPosition));

            Fields();
            Log("curve field", shape.length + " " + F(shape.Evaluate(0.25f)) + " " + F(shape.Evaluate(1.5f)) + " " +
                                   (int)shape.postWrapMode);
            Log("curve field far", F(shape.Evaluate(1e8f)) + " " + F(shape.Evaluate(2.2e9f)));

            // Once: beyond the end the end values.
            hand.localPosition = Vector3.zero;
            hand.gameObject.SampleAnimation(anim["Slide"].clip, 5);
            Log("sample onto object", V(hand.localPosition));
            anim.Stop();
        }
        else if (frame == 3)
        {
            pendulum.Play("Slide");
            anim.SyncLayer(2);
            // A clip of no length on the synced layer beside them: one key at 0.
            AnimationClip still = new AnimationClip();
            still.SetCurve("", typeof(LayerProbe), "level", new AnimationCurve(new Keyframe(0, 5)));
            anim.AddClip(still, "Still");
            anim["Still"].wrapMode = WrapMode.Loop;
            foreach (string name in new string[] {"Slide", "Ramp", "Still"})
            {
                AnimationState state = anim[name];
                state.layer = 2;
                state.enabled = true;
                state.weight = 1;
            }
        }
        else if (frame == 6)
        {
            AnimationState slide = anim["Slide"];
            AnimationState ramp = anim["Ramp"];
            Log("synced layer", F(slide.time) + " " + F(ramp.time) + " " + F(slide.speed) + " " + F(ramp.speed));
            AnimationState still = anim["Still"];
            Log("synced layer no length", F(still.time) + " " + F(still.speed) + " " + still.enabled);
        }
        else if (frame == 7)
        {
            Log("physics steps", F(pendulum["Slide"].time) + " " + F(pendulum.transform.localPosition.x) + " " +
                                     pendulum.animatePhysics);
        }
        else if (frame == 8)
        {
            // Deactivation lets the states go; a script that still holds one keeps it, detached.
            AnimationState held = spinner["Slide"];
            held.speed = 3;
            float before = held.time;
            string playing = spinner.IsPlaying("Slide") + " " + (before > 0);
            spinner.gameObject.active = false;
            playing += " " + spinner.IsPlaying("Slide");
            spinner.gameObject.active = true;
            AnimationState fresh = spinner["Slide"];
            Log("reactivated", playing + " / " + (held.clip == null) + " " + (held.time == before) + " " +
                                   (held.name == "") + " / " + fresh.enabled + " " + F(fresh.time) + " " +
                                   F(fresh.speed));
        }
    }
}
