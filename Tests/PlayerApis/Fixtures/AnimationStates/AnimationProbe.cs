using System;
using System.Globalization;
using ZelvoEngine;

// Curves built and evaluated by a script, states of the animation beside it sampled at chosen times, clips
// added with frame ranges and made by the script, and the states' clocks and weights read back over the
// frames of a cross-fade and a blend. Every result is logged as "anim <case>: <value>".
public class AnimationProbe : MonoBehaviour
{
    Animation anim;
    int frame;
    float timeAtSpeedChange;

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

    static string Failure(Action action)
    {
        try
        {
            action();
            return "accepted";
        }
        catch (Exception e)
        {
            return e.GetType().Name;
        }
    }

    string Position()
    {
        return V(transform.localPosition);
    }

    // Plays the state alone, puts it at the time and samples without advancing.
    string SampledAt(string name, float time)
    {
        anim.Play(name);
        anim[name].time = time;
        anim.Sample();
        return Position();
    }

    void Curves()
    {
        AnimationCurve sorted = new AnimationCurve(new Keyframe(3, 30), new Keyframe(1, 10), new Keyframe(2, 20));
        Keyframe[] keys = sorted.keys;
        Log("curve sorted", F(keys[0].time) + " " + F(keys[1].time) + " " + F(keys[2].time));
        Log("curve key at a taken time", sorted.AddKey(new Keyframe(2, 5)) + " " + sorted.length);
        Log("curve key out of range", Failure(delegate { Keyframe k = sorted[3]; }) + " " +
                                          Failure(delegate { sorted.RemoveKey(-1); }) + " " + sorted.length);

        AnimationCurve smooth = new AnimationCurve(new Keyframe(0, 0), new Keyframe(2, 0));
        int added = smooth.AddKey(1, 1);
        Log("curve smooth key", added + " " + F(smooth[0].outTangent) + " " + F(smooth[1].inTangent) + " " +
                                    F(smooth[1].outTangent) + " " + F(smooth[2].inTangent));

        string slopes = "";
        foreach (float weight in new float[] {1, -1, 0})
        {
            AnimationCurve bent = new AnimationCurve(new Keyframe(0, 0), new Keyframe(1, 1), new Keyframe(3, 0));
            bent.SmoothTangents(1, weight);
            slopes += (slopes.Length > 0 ? " " : "") + F(bent[1].outTangent);
        }
        Log("curve smooth weights", slopes);

        AnimationCurve moved = new AnimationCurve(new Keyframe(0, 0), new Keyframe(1, 1), new Keyframe(2, 2));
        int index = moved.MoveKey(1, new Keyframe(2.000005f, 7));
        Log("curve moved key", index + " " + F(moved[index].time) + " " + F(moved[index].value) + " " + moved.length);

        // value = t / 2 between the keys at 0 and 2.
        AnimationCurve line = new AnimationCurve(new Keyframe(0, 0, 0.5f, 0.5f), new Keyframe(2, 1, 0.5f, 0.5f));
        string clamped = F(line.Evaluate(1)) + " " + F(line.Evaluate(2.5f)) + " " + F(line.Evaluate(-3));
        line.postWrapMode = WrapMode.Loop;
        line.preWrapMode = WrapMode.Loop;
        string looped = F(line.Evaluate(2.5f)) + " " + F(line.Evaluate(-0.5f));
        line.postWrapMode = WrapMode.PingPong;
        line.preWrapMode = WrapMode.PingPong;
        string pingPong = F(line.Evaluate(2.5f)) + " " + F(line.Evaluate(-0.5f));
        Log("curve evaluate", clamped + " / " + looped + " / " + pingPong);

        string modes = "";
        foreach (WrapMode mode in new WrapMode[] {WrapMode.Once, WrapMode.Loop, WrapMode.PingPong, WrapMode.Default})
        {
            line.preWrapMode = mode;
            modes += (modes.Length > 0 ? " " : "") + (int)line.preWrapMode;
        }
        Log("curve wrap modes", modes);
    }

    void States()
    {
        int count = 0;
        foreach (AnimationState state in anim)
            count += state != null ? 1 : 0;
        AnimationState slide = anim["Slide"];
        Log("states", count + " " + slide.name + " " + ReferenceEquals(slide, anim["Slide"]) + " " +
                          (anim["Missing"] == null));
        Log("play missing", anim.Play("Missing").ToString());

        slide.normalizedTime = 0.5f;
        string clock = F(slide.length) + " " + F(slide.time) + " " + F(slide.normalizedSpeed);
        slide.normalizedSpeed = 1;
        clock += " " + F(slide.speed);
        slide.speed = 1;
        Log("state clock", clock);
        slide.time = float.NaN;
        slide.normalizedTime = float.NaN;
        slide.speed = float.PositiveInfinity;
        slide.normalizedSpeed = float.NaN;
        Log("state clock no number", F(slide.time) + " " + F(slide.speed) + " " + F(slide.normalizedSpeed));

        Log("sample alone", SampledAt("Slide", 1));
        slide.weight = 0.25f;
        slide.weight = float.NaN;
        slide.weight = float.NegativeInfinity;
        Log("state weight no number", F(slide.weight));

        // Two states of one layer share the weight 0.3 : 0.1; a higher layer takes its weight first.
        AnimationState hold = anim["Hold"];
        slide.weight = 0.3f;
        hold.enabled = true;
        hold.weight = 0.1f;
        anim.Sample();
        Log("sample blend", Position());
        hold.layer = 1;
        hold.weight = 0.5f;
        slide.weight = 1;
        anim.Sample();
        Log("sample layers", Position());
        hold.weight = 1;
        anim.Sample();
        Log("sample top layer", Position());
        hold.layer = 0;
        hold.weight = 0;

        anim.Play("Slide");
        slide.time = 1;
        slide.blendMode = AnimationBlendMode.Additive;
        transform.localPosition = new Vector3(10, 0, 0);
        anim.Sample();
        Log("sample additive", Position());
        slide.blendMode = AnimationBlendMode.Blend;

        string wrapped = "";
        foreach (WrapMode mode in new WrapMode[] {WrapMode.Loop, WrapMode.PingPong, WrapMode.Once, WrapMode.ClampForever})
        {
            anim.Play("Ramp");
            anim["Ramp"].wrapMode = mode;
            SampledAt("Ramp", 1.25f);
            wrapped += (wrapped.Length > 0 ? " " : "") + F(transform.localPosition.x);
        }
        Log("state wrap modes", wrapped + " " + F(anim["Ramp"].time));
    }

    void Clips()
    {
        AnimationClip ramp = anim["Ramp"].clip;
        int before = anim.GetClipCount();
        anim.AddClip(ramp, "Part", 3, 7);
        Log("clip part", before + " " + anim.GetClipCount() + " " + F(anim["Part"].length) + " " +
                             SampledAt("Part", 0) + " " + SampledAt("Part", 4f / 30));
        anim.AddClip(ramp, "Looped", 0, 9, true);
        Log("clip looped", F(anim["Looped"].length) + " " + SampledAt("Looped", 9f / 30) + " " +
                               SampledAt("Looped", 10f / 30));
        anim.AddClip(ramp, "Ramp");
        int sameName = anim.GetClipCount();
        anim.AddClip(ramp, "Copy");
        Log("clip whole", sameName + " " + (anim["Ramp"].clip == ramp) + " " + anim.GetClipCount() + " " +
                              (anim["Copy"].clip == ramp) + " " + F(anim["Copy"].length));

        AnimationClip made = new AnimationClip();
        string fresh = F(made.frameRate) + " " + float.IsNegativeInfinity(made.length);
        made.SetCurve("", typeof(Transform), "localPosition.y",
                      new AnimationCurve(new Keyframe(0, 0, 10, 10), new Keyframe(1, 10, 10, 10)));
        made.name = "Made";
        anim.AddClip(made, "Made");
        Log("clip made", fresh + " " + F(made.length) + " " + (anim["Made"].clip == made) + " " +
                             SampledAt("Made", 0.5f));

        // A quarter turn about y stored once as q and once as -q: the keys cancel half way until the
        // clip puts them on one hemisphere.
        AnimationClip turn = new AnimationClip();
        AnimationCurve half = new AnimationCurve(new Keyframe(0, 0.7071068f), new Keyframe(1, -0.7071068f));
        turn.SetCurve("", typeof(Transform), "localRotation.y", half);
        turn.SetCurve("", typeof(Transform), "localRotation.w", half);
        turn.name = "Turn";
        anim.AddClip(turn, "Turn");
        SampledAt("Turn", 0.5f);
        string rotations = F(transform.localRotation.y) + " " + F(transform.localRotation.w);
        turn.EnsureQuaternionContinuity();
        anim.Sample();
        Log("clip turn", rotations + " / " + F(transform.localRotation.y) + " " + F(transform.localRotation.w));

        // One component of a rotation cannot be taken away, only the whole rotation curve.
        turn.SetCurve("", typeof(Transform), "localRotation.x", null);
        string partly = F(turn.length);
        turn.SetCurve("", typeof(Transform), "localRotation", null);
        Log("clip curve removed", partly + " " + float.IsNegativeInfinity(turn.length));

        // Clearing the curves keeps the events, which then alone make the clip's length.
        AnimationEvent mark = new AnimationEvent();
        mark.time = 0.7f;
        made.AddEvent(mark);
        made.ClearCurves();
        Log("clip cleared", F(made.length));
    }

    void Controls()
    {
        Log("controls playing", anim.clip.name + " " + anim.playAutomatically + " " + anim.isPlaying + " " +
                                    anim.IsPlaying("Turn"));
        anim.Stop("Turn");
        string stopped = anim.isPlaying + " " + anim.IsPlaying("Turn");
        anim.wrapMode = WrapMode.Loop;
        stopped += " " + (int)anim.wrapMode + " " + (int)anim["Slide"].wrapMode;
        anim.wrapMode = WrapMode.Default;
        anim.animatePhysics = true;
        stopped += " " + anim.animatePhysics;
        anim.animatePhysics = false;
        anim["Slide"].time = 1.5f;
        anim.Rewind("Slide");
        Log("controls stopped", stopped + " " + F(anim["Slide"].time));

        int count = anim.GetClipCount();
        anim.RemoveClip("Copy");
        string removed = count + " " + anim.GetClipCount() + " " + (anim["Copy"] == null);
        anim.RemoveClip(anim["Made"].clip);
        Log("controls removed", removed + " " + anim.GetClipCount() + " " + (anim["Made"] == null));
        Log("controls default", anim.Play() + " " + anim.IsPlaying("Slide"));
    }

    void Start()
    {
        anim = (Animation)GetComponent(typeof(Animation));
    }

    void Update()
    {
        ++frame;
        AnimationState slide = anim["Slide"];
        if (frame == 1)
        {
            Curves();
            States();
            Clips();
            Controls();
            anim.Stop();
            anim.Play("Slide");
        }
        else if (frame == 3)
        {
            slide.speed = 3;
            timeAtSpeedChange = slide.time;
        }
        else if (frame == 6)
        {
            // Three frames of 1/30 s at speed 3 (from the third frame on the frames are 1/30 s apart).
            Log("state speed", F(slide.time - timeAtSpeedChange) + " " + F(slide.speed));
            slide.speed = 1;
            anim.CrossFade("Hold", 0.5f);
        }
        else if (frame == 27)
        {
            anim.Blend("Slide", 0.5f, 0.3f);
        }
    }

    void LateUpdate()
    {
        AnimationState slide = anim["Slide"];
        AnimationState hold = anim["Hold"];
        string weights = F(slide.weight) + " " + slide.enabled + " " + F(hold.weight) + " " + hold.enabled;
        if (frame == 6 || frame == 7 || frame == 26)
            Log("cross-fade " + (frame - 6), weights);
        if (frame == 27 || frame == 28 || frame == 41)
            Log("blend " + (frame - 27), weights);
    }
}
