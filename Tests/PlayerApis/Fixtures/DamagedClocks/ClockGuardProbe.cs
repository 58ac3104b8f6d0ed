using ZelvoEngine;

// Says what time scale the player took from its file and how the clocks go on from it, then sets the time
// manager's clocks to values that are no finite number and reads back what each became.
public class ClockGuardProbe : MonoBehaviour
{
    int fixedSteps;

    static string F(float value)
    {
        return value.ToString("0.0000");
    }

    void FixedUpdate()
    {
        ++fixedSteps;
    }

    void Update()
    {
        if (Time.frameCount <= 6)
            Debug.Log("clocks frame " + Time.frameCount + " scale " + F(Time.timeScale) + " time " + F(Time.time) +
                      " fixed " + F(Time.fixedTime) + " steps " + fixedSteps);
        if (Time.frameCount == 4)
            SetFromTheScript();
    }

    void SetFromTheScript()
    {
        string scales = "";
        foreach (float value in new float[] { float.NegativeInfinity, float.PositiveInfinity, float.NaN, -1e30f })
        {
            Time.timeScale = 1;
            Time.timeScale = value;
            scales += " " + F(Time.timeScale);
        }
        Time.timeScale = 1;
        Debug.Log("clocks script scale" + scales);
        string steps = "";
        foreach (float value in new float[] { float.NegativeInfinity, float.PositiveInfinity, float.NaN })
        {
            Time.fixedDeltaTime = value;
            steps += " " + F(Time.fixedDeltaTime);
        }
        Time.fixedDeltaTime = 0.02f;
        string maxima = "";
        foreach (float value in new float[] { float.NegativeInfinity, float.PositiveInfinity, float.NaN })
        {
            Time.maximumDeltaTime = value;
            maxima += " " + F(Time.maximumDeltaTime);
        }
        Time.maximumDeltaTime = 1.0f / 3;
        string captures = "";
        foreach (int value in new int[] { int.MinValue, int.MaxValue })
        {
            Time.captureFramerate = value;
            captures += " " + Time.captureFramerate;
        }
        Time.captureFramerate = 0;
        Debug.Log("clocks script step" + steps + " max" + maxima + " capture" + captures);
    }
}
