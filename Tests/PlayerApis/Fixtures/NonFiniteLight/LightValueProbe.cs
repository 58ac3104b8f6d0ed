using ZelvoEngine;

// Sets the lamp's intensity, range, spot angle and colour to values that are no finite number in the second
// frame and reads back what the lamp kept after each kind.
public class LightValueProbe : MonoBehaviour
{
    public Light lamp;

    static string F(float value)
    {
        return value.ToString("0.00");
    }

    void Update()
    {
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
