using ZelvoEngine;

// Scripts for the render hooks of script behaviours: the camera's events, drawing at render queues, the
// call before each culling, and destruction from inside a render.
public class RenderHookLog : MonoBehaviour
{
    void OnPreCull() { TestLog.Add("PreCull"); }
    void OnPreRender() { TestLog.Add("PreRender"); }
    void OnPostRender() { TestLog.Add("PostRender"); }
    void OnPreCullObject() { TestLog.Add("PreCullObject"); }
    void OnRenderObject(int queue) { TestLog.Add("RenderObject" + queue); }
}

public class QueuedRenderHook : MonoBehaviour
{
    [RenderBeforeQueues(1000, 3000)]
    void OnRenderObject(int queue) { TestLog.Add("Queued" + queue); }
}

public class PreCullOnlyHook : MonoBehaviour
{
    void OnPreCullObject() { TestLog.Add("PreCullOnly"); }
}

public class RenderDestroyer : MonoBehaviour
{
    GameObject target;

    public void Aim(string name) { target = GameObject.Find(name); }

    [RenderBeforeQueues(1000)]
    void OnRenderObject()
    {
        if (target == null)
            return;
        DestroyImmediate(target);
        TestLog.Add(target != null ? "StillThere" : "Gone");
        target = null;
    }
}
