using System;
using System.Collections;
using ZelvoEngine;

public class CoroutineRunner : MonoBehaviour
{
    public Coroutine lastHandle;

    public void Run(string name) { lastHandle = StartCoroutine(name); TestLog.Add(lastHandle == null ? "null-handle" : "handle"); }

    public void RunEnumerator() { lastHandle = StartCoroutine(Outer()); }

    public void StopNamed(string name) { StopCoroutine(name); }

    public void StopAll() { StopAllCoroutines(); }

    IEnumerator YieldNull() { TestLog.Add("n0"); yield return null; TestLog.Add("n1"); }

    IEnumerator WaitSeconds() { TestLog.Add("s0"); yield return new WaitForSeconds(0.05f); TestLog.Add("s1"); }

    IEnumerator WaitFixed() { TestLog.Add("f0"); yield return new WaitForFixedUpdate(); TestLog.Add("f1"); }

    IEnumerator WaitEnd() { TestLog.Add("e0"); yield return new WaitForEndOfFrame(); TestLog.Add("e1"); }

    IEnumerator YieldInteger() { TestLog.Add("i0"); yield return 5; TestLog.Add("i1"); }

    IEnumerator Outer() { TestLog.Add("o0"); yield return StartCoroutine(Inner()); TestLog.Add("o1"); }

    IEnumerator Inner() { TestLog.Add("in0"); yield return null; TestLog.Add("in1"); }

    IEnumerator Thrower() { TestLog.Add("t0"); yield return null; throw new InvalidOperationException("coroutine failed"); }

    IEnumerator WaitOnThrower() { yield return StartCoroutine("Thrower"); TestLog.Add("after-thrower"); }

    IEnumerator Finishes() { TestLog.Add("done"); yield break; }

    IEnumerator Forever() { while (true) { TestLog.Add("tick"); yield return null; } }

    IEnumerator WaitOnFinished()
    {
        Coroutine finished = StartCoroutine("Quick");
        yield return null;
        yield return null;
        yield return finished;
        TestLog.Add("after-finished");
    }

    IEnumerator Quick() { yield return null; }

    IEnumerator TwoWaiters()
    {
        Coroutine shared = StartCoroutine("Inner");
        StartCoroutine(WaitFor(shared, "w1"));
        StartCoroutine(WaitFor(shared, "w2"));
        yield break;
    }

    IEnumerator WaitFor(Coroutine other, string tag) { yield return other; TestLog.Add(tag); }

    IEnumerator WaitKeyboard()
    {
        iPhoneKeyboard keyboard = iPhoneKeyboard.Open("abc", iPhoneKeyboardType.Default, false, false, false);
        TestLog.Add("k0");
        yield return keyboard;
        TestLog.Add("k1:" + keyboard.text + ":" + keyboard.done);
    }
}
