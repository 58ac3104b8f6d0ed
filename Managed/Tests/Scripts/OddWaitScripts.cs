using System.Collections;
using ZelvoEngine;

// Waits of seconds that are no count of time: not a number, negative, endless.
public class OddWaitRunner : MonoBehaviour
{
    public void Run(string name) { TestLog.Add(StartCoroutine(name) == null ? "null-handle" : "handle"); }

    IEnumerator OddWaits()
    {
        TestLog.Add("nan");
        yield return new WaitForSeconds(float.NaN);
        TestLog.Add("negative");
        yield return new WaitForSeconds(-3);
        TestLog.Add("endless");
        yield return new WaitForSeconds(float.PositiveInfinity);
        TestLog.Add("after-endless");
    }
}
