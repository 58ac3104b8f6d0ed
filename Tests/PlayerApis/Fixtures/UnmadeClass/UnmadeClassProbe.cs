using System;
using ZelvoEngine;

// Loads a level additively on top of the start level ("Extra", or the one UNMADE_PROBE_ADDITIVE names), then
// another in full, and says a frame after each what the scene holds. The test gives an object of each level a
// class the player cannot make.
public class UnmadeClassProbe : MonoBehaviour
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
            string additive = Environment.GetEnvironmentVariable("UNMADE_PROBE_ADDITIVE");
            Application.LoadLevelAdditive(additive ?? "Extra");
        }
        else if (frame == 3)
        {
            Report("additive");
            Application.LoadLevel("Whole");
        }
        else if (frame == 5)
            Report("whole");
    }

    void OnLevelWasLoaded(int level)
    {
        Report("loaded " + level);
    }

    static void Report(string what)
    {
        Color ambient = RenderSettings.ambientLight;
        string objects = "";
        foreach (string name in new string[] {"StartThing", "ExtraThing", "FirstThing", "Stranger", "LastThing"})
        {
            if (GameObject.Find(name) != null)
                objects += " " + name;
        }
        Debug.Log(string.Format("level: {0}: {1} '{2}', objects{3}, ambient {4:F1} {5:F1} {6:F1}", what,
                                Application.loadedLevel, Application.loadedLevelName, objects, ambient.r,
                                ambient.g, ambient.b));
    }
}
