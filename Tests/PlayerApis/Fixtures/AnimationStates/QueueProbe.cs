using System;
using System.Globalization;
using ZelvoEngine;

// A short clip played once with another one queued behind it; the clip's event from the data and one the
// script adds are received here, and the event a receiver kept is read again after delivery.
public class QueueProbe : MonoBehaviour
{
    Animation anim;
    AnimationState queued;
    AnimationState startedNow;
    AnimationEvent kept;
    int frame;
    int events;

    static string F(float value)
    {
        return value.ToString("0.000", CultureInfo.InvariantCulture);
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
            return e.GetType().Name + " " + e.Message;
        }
    }

    void Start()
    {
        anim = (Animation)GetComponent(typeof(Animation));
        AnimationEvent late = new AnimationEvent();
        late.functionName = "OnLate";
        late.data = "from script";
        late.time = 0.16f;
        late.messageOptions = 1;
        Log("event made", late.functionName + " " + late.data + " " + F(late.time) + " " + late.messageOptions +
                              " " + (late.animationState == null));
        anim["Bump"].clip.AddEvent(late);
        // The clip keeps its own copy; an event added later at an earlier time goes before the others.
        late.time = 0.05f;
        late.data = "early";
        anim["Bump"].clip.AddEvent(late);
        late.time = 0.5f;
    }

    void Received(AnimationEvent e)
    {
        ++events;
        Log("event " + events, e.functionName + " " + e.data + " " + F(e.time) + " " + e.messageOptions + " " +
                                   e.animationState.name);
    }

    void OnBump(AnimationEvent e)
    {
        Received(e);
        Log("event refused", Failure(delegate { e.time = 1; }));
        kept = e;
    }

    void OnLate(AnimationEvent e)
    {
        Received(e);
    }

    void Update()
    {
        ++frame;
        if (frame == 3)
        {
            anim.Play("Bump");
            anim["Bump"].wrapMode = WrapMode.Once;
            queued = anim.PlayQueued("Slide");
            Log("queued", queued.name + " " + queued.enabled + " " + anim.IsPlaying("Slide"));
        }
        else if (frame == 4)
        {
            Log("queue waiting", anim["Bump"].enabled + " " + queued.enabled);
        }
        else if (frame == 14)
        {
            int count = 0;
            foreach (AnimationState state in anim)
                count += state != null ? 1 : 0;
            Log("queue started", anim["Bump"].enabled + " " + queued.enabled + " " + F(queued.weight) + " " +
                                     anim.IsPlaying("Slide - Queued Clone") + " " + count);
            Log("event kept", Failure(delegate { float t = kept.time; }));
        }
        else if (frame == 20)
        {
            startedNow = anim.CrossFadeQueued("Bump", 0.15f, QueueMode.PlayNow);
            Log("queued now", startedNow.name + " " + startedNow.enabled);
        }
    }

    void LateUpdate()
    {
        if (frame == 21)
            Log("queued now 1", F(startedNow.weight) + " " + startedNow.enabled + " " + F(queued.weight) + " " +
                                    queued.enabled);
    }
}
