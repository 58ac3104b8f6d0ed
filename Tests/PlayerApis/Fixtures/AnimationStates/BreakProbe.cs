using System;
using ZelvoEngine;

// Receivers that change what delivers their event: one adds events to the playing clip, throws, and then
// takes the clip away from the animation; the other destroys its animation at once.
public class BreakProbe : MonoBehaviour
{
    public bool destroyer;
    Animation anim;
    int frame;
    int heard;

    static void Log(string name, string value)
    {
        Debug.Log("anim " + name + ": " + value);
    }

    void Start()
    {
        anim = (Animation)GetComponent(typeof(Animation));
    }

    void OnSnap(AnimationEvent e)
    {
        ++heard;
        AnimationClip clip = e.animationState.clip;
        if (destroyer)
        {
            DestroyImmediate(anim);
            return;
        }
        if (heard == 1)
        {
            for (int i = 0; i < 8; ++i)
            {
                AnimationEvent more = new AnimationEvent();
                more.functionName = "OnSnap";
                more.time = 0.15f + i * 0.001f;
                clip.AddEvent(more);
            }
            throw new InvalidOperationException("thrown by the receiver");
        }
        anim.RemoveClip(clip);
    }

    void Update()
    {
        ++frame;
        if (frame == 3)
            anim.Play("Snap");
        else if (frame == 20)
            Log(destroyer ? "destroyed while delivering" : "removed while delivering",
                heard + " " + (anim == null ? "gone" : anim.GetClipCount() + " " + anim.isPlaying));
    }
}
