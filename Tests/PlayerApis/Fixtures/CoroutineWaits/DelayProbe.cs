using ZelvoEngine;

// Destroys a game object and invokes two methods after NaN seconds in its Start, and says in which frame each
// happened and whether the calls were still waiting; a repeat rate of NaN is refused as one below 0.00001.
public class DelayProbe : MonoBehaviour
{
    void Start()
    {
        Destroy(new GameObject("Victim"), float.NaN);
        Invoke("Called", float.NaN);
        InvokeRepeating("Repeated", float.NaN, 1000);
        try
        {
            InvokeRepeating("Called", 0, float.NaN);
        }
        catch (ZelvoException e)
        {
            Debug.Log("delays: a NaN rate throws " + e.Message);
        }
        Debug.Log("delays: set in frame " + Time.frameCount + ", invoking " + IsInvoking("Called"));
    }

    void Update()
    {
        if (Time.frameCount <= 3)
            Debug.Log("delays: frame " + Time.frameCount + " victim " + (GameObject.Find("Victim") != null) +
                      ", invoking " + IsInvoking("Called") + " " + IsInvoking("Repeated"));
    }

    void Called()
    {
        Debug.Log("delays: Called in frame " + Time.frameCount);
    }

    void Repeated()
    {
        Debug.Log("delays: Repeated in frame " + Time.frameCount);
    }
}
