using System;
using ZelvoEngine;

// Records every engine event it receives.
public class EventRecorder : MonoBehaviour
{
    void Awake() { TestLog.Add("Awake"); }
    void OnEnable() { TestLog.Add("OnEnable"); }
    void Start() { TestLog.Add("Start"); }
    void Update() { TestLog.Add("Update"); }
    void LateUpdate() { TestLog.Add("LateUpdate"); }
    void FixedUpdate() { TestLog.Add("FixedUpdate"); }
    void OnDisable() { TestLog.Add("OnDisable"); }
}

// Without OnEnable, Awake waits for the next delayed-call pass.
public class AwakeAndUpdate : MonoBehaviour
{
    void Awake() { TestLog.Add("Awake"); }
    void Update() { TestLog.Add("Update"); }
}

// Awake switches its own behaviour off: OnEnable must not run.
public class DisablesInAwake : MonoBehaviour
{
    void Awake() { TestLog.Add("Awake"); enabled = false; }
    void OnEnable() { TestLog.Add("OnEnable"); }
    void OnDisable() { TestLog.Add("OnDisable"); }
    void Update() { TestLog.Add("Update"); }
}

public class ThrowsInUpdate : MonoBehaviour
{
    int frames;

    void Update()
    {
        frames++;
        Fail(frames);
    }

    void Fail(int frame)
    {
        if (frame > 0)
            throw new InvalidOperationException("update failed");
    }
}

// Small enough to be inlined into the engine's call wrapper.
public class ThrowsInTinyUpdate : MonoBehaviour
{
    void Update() { throw new InvalidOperationException("tiny update failed"); }
}

public class CountsUpdates : MonoBehaviour
{
    void Update() { TestLog.Add("counted"); }
}

// Script errors of the method cache.
public class BadSignatures : MonoBehaviour
{
    System.Collections.IEnumerator Update() { yield return null; }
    void LateUpdate(int x) { }
    System.Collections.IEnumerator Start() { TestLog.Add("Start"); yield return null; TestLog.Add("Start1"); }
}

public abstract class AbstractBehaviour : MonoBehaviour
{
}

public class PlainClass
{
}

public class DerivedRecorder : EventRecorder
{
    void Update() { TestLog.Add("DerivedUpdate"); }
}

// Uses engine objects the way scripts do, including destroyed ones.
public class ObjectUser : MonoBehaviour
{
    public void UseDestroyedObject()
    {
        GameObject made = new GameObject("made");
        TestLog.Add(made.name);
        DestroyImmediate(made);
        TestLog.Add(made == null ? "null" : "alive");
        try
        {
            string name = made.name;
            TestLog.Add("no exception " + name);
        }
        catch (NullReferenceException e)
        {
            TestLog.Add("NullReferenceException:" + e.Message);
        }
    }

    public int divisor = 0;

    // Faults the runtime turns into exceptions (through its signal handlers).
    public void FaultInScript()
    {
        int[] none = null;
        try
        {
            TestLog.Add("length " + none.Length);
        }
        catch (NullReferenceException)
        {
            TestLog.Add("NullReferenceException");
        }
        try
        {
            TestLog.Add("quotient " + 100 / divisor);
        }
        catch (DivideByZeroException)
        {
            TestLog.Add("DivideByZeroException");
        }
    }

    public void CreateUnnamed()
    {
        GameObject made = new GameObject();
        TestLog.Add(made.name);
    }

    public void AddAndFind()
    {
        Component added = gameObject.AddComponent("CountsUpdates");
        TestLog.Add(added != null ? added.GetType().Name : "none");
        TestLog.Add(GetComponent(typeof(CountsUpdates)) == added ? "found" : "missing");
        TestLog.Add(gameObject.GetComponent("CountsUpdates") == added ? "byname" : "missing");
        TestLog.Add(GetComponents(typeof(MonoBehaviour)).Length.ToString());
    }

    public void BadTag()
    {
        try
        {
            gameObject.CompareTag("NoSuchTag");
        }
        catch (ZelvoException e)
        {
            TestLog.Add(e.Message);
        }
    }
}
