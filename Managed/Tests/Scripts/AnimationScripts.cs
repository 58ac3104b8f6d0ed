using ZelvoEngine;

// Receives animation events: logs each with its data and the state's name, and on request tries to change
// the event, adds an event to the delivering clip, or keeps the event for later.
public class AnimationEventReceiver : MonoBehaviour
{
    public static AnimationEvent kept;
    public string mode = "";
    public float level;

    void OnStep(AnimationEvent evt)
    {
        TestLog.Add(evt.data + "@" + evt.animationState.name);
        if (mode == "write")
        {
            try
            {
                evt.time = 5;
            }
            catch (ZelvoException e)
            {
                TestLog.Add(e.Message);
            }
        }
        else if (mode == "destroy")
        {
            DestroyImmediate(evt.animationState.clip, true);
            mode = "";
        }
        else if (mode == "grow")
        {
            AnimationEvent added = new AnimationEvent();
            added.time = 0.99f;
            added.functionName = "OnStep";
            added.data = "added";
            evt.animationState.clip.AddEvent(added);
            mode = "";
        }
        kept = evt;
    }

    public void ReadKept()
    {
        try
        {
            TestLog.Add(kept.time.ToString());
        }
        catch (System.NullReferenceException e)
        {
            TestLog.Add(e.Message);
        }
    }
}
