using System.Collections;
using ZelvoEngine;

// A coroutine that waits NaN seconds, then -3, then for ever, and says in which frame it got past each wait.
public class CoroutineWaitsProbe : MonoBehaviour
{
    void Start()
    {
        StartCoroutine(Waits());
    }

    IEnumerator Waits()
    {
        Debug.Log("waits: NaN from frame " + Time.frameCount);
        yield return new WaitForSeconds(float.NaN);
        Debug.Log("waits: -3 from frame " + Time.frameCount);
        yield return new WaitForSeconds(-3);
        Debug.Log("waits: infinity from frame " + Time.frameCount);
        yield return new WaitForSeconds(float.PositiveInfinity);
        Debug.Log("waits: past infinity in frame " + Time.frameCount);
    }
}
