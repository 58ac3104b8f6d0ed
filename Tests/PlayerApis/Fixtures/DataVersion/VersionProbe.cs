using ZelvoEngine;

// The name of a shader whose stored name differs from the one its source gives (the data's version decides
// which one scripts see), and version strings packed into numbers, logged as "version <case>: <value>".
public class VersionProbe : MonoBehaviour
{
    public Shader shader;

    static void Log(string name, string value)
    {
        Debug.Log("version " + name + ": " + value);
    }

    void Start()
    {
        Log("shader name", shader.name);
        foreach (string text in new string[] {"1.0b1x", "2.1a0x", "2.1f3 (beta)", "1.2b12"})
            Log("packed " + text, Application.GetNumericZelvoVersion(text).ToString("x8"));
    }
}
