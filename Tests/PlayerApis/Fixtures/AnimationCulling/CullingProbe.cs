using System;
using System.Globalization;
using ZelvoEngine;

// An animation culled through the skinned renderer it drives: the camera looks away from the renderer and
// back while the state plays. A second one whose renderer is destroyed while the camera looks away. And a clip
// played once with a fade, whose fade-out ends with its end. A third whose renderer's updateWhenOffscreen a
// script sets while it is out of view and clears while it is in view. Logged as "cull <case>: <value>".
public class CullingProbe : MonoBehaviour
{
    public Animation skin;
    public Transform bone;
    public Animation fader;
    public Animation lone;
    public Transform loneBone;
    public SkinnedMeshRenderer loneRenderer;
    public Animation flagged;
    public Transform flaggedBone;
    public SkinnedMeshRenderer flaggedRenderer;
    int frame;

    static string F(float value)
    {
        if (Math.Abs(value) < 0.0005f)
            value = 0;
        return value.ToString("0.000", CultureInfo.InvariantCulture);
    }

    static void Log(string name, string value)
    {
        Debug.Log("cull " + name + ": " + value);
    }

    static string Drift(Animation animation, Transform driven)
    {
        AnimationState drift = animation["Drift"];
        return F(drift.time) + " " + F(driven.localPosition.x) + " " + drift.enabled;
    }

    string Drift()
    {
        return Drift(skin, bone);
    }

    void Update()
    {
        ++frame;
        if (frame == 3)
        {
            skin.Play("Drift");
            lone.Play("Drift");
            flagged.Play("Drift");
            fader.CrossFade("Rise", 0.25f);
            fader["Rise"].wrapMode = WrapMode.Once;
        }
        else if (frame == 6)
            transform.position = new Vector3(1000, 0, -10);
        else if (frame == 8)
            Destroy(loneRenderer);
        else if (frame == 10)
        {
            lone.Stop();
            lone.Play("Drift");
        }
        else if (frame == 12)
            transform.position = new Vector3(0, 0, -10);
        else if (frame == 13)
            Log("shown again", Drift());
        else if (frame == 15 || frame == 24)
            flagged.transform.position = new Vector3(1000, 0, 0);
        else if (frame == 16)
            flaggedRenderer.updateWhenOffscreen = true;
        else if (frame == 19)
            flagged.transform.position = new Vector3(-3, 0, 0);
        else if (frame == 22)
            flaggedRenderer.updateWhenOffscreen = false;
    }

    void LateUpdate()
    {
        if (frame == 6)
            Log("seen", Drift());
        else if (frame == 7)
            Log("lone hidden", Drift(lone, loneBone));
        else if (frame == 9)
            Log("lone renderer gone", Drift(lone, loneBone));
        else if (frame == 11)
        {
            Log("hidden", Drift());
            Log("lone played again", Drift(lone, loneBone));
        }
        else if (frame == 12)
            Log("turned back", Drift());
        else if (frame == 13)
            Log("going on", Drift());
        else if (frame == 18)
            Log("flagged out of view", Drift(flagged, flaggedBone));
        else if (frame == 21)
            Log("flagged in view", Drift(flagged, flaggedBone));
        else if (frame == 23)
            Log("flag cleared in view", Drift(flagged, flaggedBone));
        else if (frame == 27)
            Log("flag cleared, out of view", Drift(flagged, flaggedBone));
        else if (frame == 34)
        {
            AnimationState rise = fader["Rise"];
            Log("faded out", F(fader.transform.localPosition.y) + " " + rise.enabled + " " + F(rise.weight) + " " +
                                 F(rise.time));
        }
    }
}
