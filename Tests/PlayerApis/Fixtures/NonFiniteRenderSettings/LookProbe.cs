using ZelvoEngine;

// Sets the render settings' ambient light, fog colour, fog density and halo and flare strengths to values that
// are no finite number in the second frame and reads back what the settings kept after each kind.
public class LookProbe : MonoBehaviour
{
    static string F(float value)
    {
        return value.ToString("0.00");
    }

    static string F(Color c)
    {
        return "(" + F(c.r) + ", " + F(c.g) + ", " + F(c.b) + ", " + F(c.a) + ")";
    }

    void Update()
    {
        if (Time.frameCount != 2)
            return;
        float[] values = {float.NaN, float.PositiveInfinity, float.NegativeInfinity};
        foreach (float value in values)
        {
            RenderSettings.ambientLight = new Color(value, 0, 0, 1);
            RenderSettings.fogColor = new Color(1, value, 1, 1);
            RenderSettings.fogDensity = value;
            RenderSettings.haloStrength = value;
            RenderSettings.flareStrength = value;
            Debug.Log("look after " + value + ": ambient " + F(RenderSettings.ambientLight) + " fog colour " +
                      F(RenderSettings.fogColor) + " fog density " + F(RenderSettings.fogDensity) + " halo " +
                      F(RenderSettings.haloStrength) + " flare " + F(RenderSettings.flareStrength));
        }
    }
}
