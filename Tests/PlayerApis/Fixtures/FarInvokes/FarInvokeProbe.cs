using ZelvoEngine;

// Invokes and repeats methods after times that are no finite number, lie too far back for the repeat rate
// to move them, or are sound (now, a little back, far ahead), and counts the calls of each over the frames.
public class FarInvokeProbe : MonoBehaviour
{
    static readonly string[] names = { "MinusInfinity", "FarBack", "Now", "SlightlyBack", "FarAhead",
                                       "OnceMinusInfinity", "OncePlusInfinity", "OnceFarBack" };
    int[] calls = new int[names.Length];
    int[] inThisFrame = new int[names.Length];
    int[] frameOfLast = new int[names.Length];
    int[] mostInAFrame = new int[names.Length];

    void Start()
    {
        InvokeRepeating("MinusInfinity", float.NegativeInfinity, 0.5f);
        InvokeRepeating("FarBack", -1e30f, 0.5f);
        InvokeRepeating("Now", 0, 0.5f);
        InvokeRepeating("SlightlyBack", -0.25f, 0.5f);
        InvokeRepeating("FarAhead", 1e30f, 0.5f);
        // A million seconds back a float moves by 0.0625 at least: 0.01 would never move the time.
        InvokeRepeating("TooFarForItsRate", -1e6f, 0.01f);
        Invoke("OnceMinusInfinity", float.NegativeInfinity);
        Invoke("OncePlusInfinity", float.PositiveInfinity);
        Invoke("OnceFarBack", -1e30f);
        foreach (float rate in new float[] { float.NegativeInfinity, -1e30f })
        {
            try
            {
                InvokeRepeating("Now", 0, rate);
            }
            catch (ZelvoException e)
            {
                Debug.Log("invokes: a rate of " + rate + " throws " + e.Message);
            }
        }
    }

    void Count(int which)
    {
        ++calls[which];
        if (frameOfLast[which] != Time.frameCount)
            inThisFrame[which] = 0;
        frameOfLast[which] = Time.frameCount;
        if (++inThisFrame[which] > mostInAFrame[which])
            mostInAFrame[which] = inThisFrame[which];
    }

    void MinusInfinity() { Count(0); }
    void FarBack() { Count(1); }
    void Now() { Count(2); }
    void SlightlyBack() { Count(3); }
    void FarAhead() { Count(4); }
    void OnceMinusInfinity() { Count(5); }
    void OncePlusInfinity() { Count(6); }
    void OnceFarBack() { Count(7); }
    void TooFarForItsRate() {}

    void Update()
    {
        if (Time.frameCount != 90)
            return;
        for (int i = 0; i < names.Length; i++)
            Debug.Log("invokes: " + names[i] + " called " + calls[i] + ", at most " + mostInAFrame[i] +
                      " in a frame, invoking " + IsInvoking(names[i]));
    }
}
