using ZelvoEngine;

// Sets the lamp's intensity, range, spot angle and colour to values that are no finite number in the second
// frame and reads back what the lamp kept after each kind; in the third the lamp gets a colour of 1e38 at
// intensity 8, whose product lies beyond a float's range.
public class LightValueProbe : MonoBehaviour
{
    public Light lamp;

    static string F(float value)
    {
        return value.ToString("0.00");
    }

    void Update()
    {
        if (Time.frameCount == 3)
        {
            lamp.color = new Color(1e38f, 1e38f, 1e38f, 1);
            lamp.intensity = 8;
            Color bright = lamp.color;
            Debug.Log("lamp bright: intensity " + F(lamp.intensity) + " colour (" + bright.r.ToString("E2") + ", " +
                      bright.g.ToString("E2") + ", " + bright.b.ToString("E2") + ", " + F(bright.a) + ")");
        }
        if (Time.frameCount != 2)
            return;
        float[] values = {float.NaN, float.PositiveInfinity, float.NegativeInfinity};
        foreach (float value in values)
        {
            lamp.intensity = value;
            lamp.range = value;
            lamp.spotAngle = value;
            lamp.color = new Color(1, 1, value, 1);
            Color c = lamp.color;
            Debug.Log("lamp after " + value + ": intensity " + F(lamp.intensity) + " range " + F(lamp.range) +
                      " spot angle " + F(lamp.spotAngle) + " colour (" + F(c.r) + ", " + F(c.g) + ", " + F(c.b) +
                      ", " + F(c.a) + ")");
        }
    }
}
