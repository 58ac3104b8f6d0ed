using ZelvoEngine;

// Reads back, in the first frame, what each lamp of the level holds.
public class FileLightProbe : MonoBehaviour
{
    public Light[] lamps;

    static string F(float value)
    {
        return value.ToString("0.00");
    }

    void Update()
    {
        if (Time.frameCount != 1)
            return;
        foreach (Light lamp in lamps)
        {
            Color c = lamp.color;
            Debug.Log("lamp " + lamp.name + ": colour (" + F(c.r) + ", " + F(c.g) + ", " + F(c.b) + ", " + F(c.a) +
                      ") intensity " + F(lamp.intensity) + " range " + F(lamp.range) + " spot angle " +
                      F(lamp.spotAngle));
        }
    }
}
