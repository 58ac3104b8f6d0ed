using ZelvoEngine;

// Asks for a full load, by index, of a level whose file the test damaged, says what the scene holds a frame
// later, then loads a sound level. It survives every load; the start level's object does not.
public class DamagedLevelProbe : MonoBehaviour
{
    int frame;

    void Start()
    {
        DontDestroyOnLoad(gameObject);
    }

    void Update()
    {
        ++frame;
        if (frame == 1)
        {
            Report("start");
            Application.LoadLevel(1);
        }
        else if (frame == 3)
        {
            Report("after the damaged load");
            Application.LoadLevel("Sound");
        }
        else if (frame == 5)
            Report("after the sound load");
    }

    void OnLevelWasLoaded(int level)
    {
        Report("loaded " + level);
    }

    static void Report(string what)
    {
        Color ambient = RenderSettings.ambientLight;
        Debug.Log(string.Format("level: {0}: {1} '{2}', objects{3}{4}{5}, ambient {6:F1} {7:F1} {8:F1}", what,
                                Application.loadedLevel, Application.loadedLevelName, Present("StartThing"),
                                Present("DamagedThing"), Present("SoundThing"), ambient.r, ambient.g, ambient.b));
    }

    static string Present(string name)
    {
        return GameObject.Find(name) != null ? " " + name : "";
    }
}
