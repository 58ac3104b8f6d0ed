using System;
using ZelvoEngine;

// Logs its game object's name at every GUI call.
public class GUIRecorder : MonoBehaviour
{
    void OnGUI()
    {
        TestLog.Add(gameObject.name);
    }
}

// Destroys its target's game object from inside its GUI method.
public class GUIDestroyer : MonoBehaviour
{
    public GameObject target;

    void OnGUI()
    {
        TestLog.Add("destroyer");
        if (target != null)
            DestroyImmediate(target);
    }
}

public class GUIThrower : MonoBehaviour
{
    void OnGUI()
    {
        TestLog.Add("thrower");
        throw new InvalidOperationException("thrown in OnGUI");
    }
}

// What the engine wrote into a managed event, and a marked-used event for the engine to read back.
public static class GUIEventProbe
{
    public static string Describe(Event e)
    {
        return (int)e.type + " " + e.mousePosition.x + " " + e.mousePosition.y + " " + e.clickCount + " " +
               (int)e.keyCode + " " + (int)e.character;
    }

    public static void MarkUsed(Event e)
    {
        e.MarkUsed();
    }
}
