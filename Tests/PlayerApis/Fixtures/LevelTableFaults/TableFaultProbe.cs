using System;
using ZelvoEngine;

// Logs its string field and its string array field, whose stored bytes the test damaged, then asks for a full
// load of the level the test names (TABLE_FAULT_LEVEL), whose file it damaged too, says what the scene holds a
// frame later, and loads a sound level. It survives every load.
public class TableFaultProbe : MonoBehaviour
{
    public string label;
    public string[] labels;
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
            Debug.Log("faults: label " + label.Length + ":" + Units(label));
            string elements = "";
            foreach (string element in labels)
                elements += (elements.Length > 0 ? " /" : "") + Units(element);
            Debug.Log("faults: labels " + labels.Length + ":" + elements);
            Report("start");
            string level = Environment.GetEnvironmentVariable("TABLE_FAULT_LEVEL");
            if (level != null)
                Application.LoadLevel(level);
        }
        else if (frame == 3)
        {
            Report("damaged");
            Application.LoadLevel("Plain");
        }
        else if (frame == 5)
            Report("plain");
    }

    static string Units(string text)
    {
        string units = "";
        foreach (char c in text)
            units += " " + ((int)c).ToString("X4");
        return units;
    }

    void OnLevelWasLoaded(int level)
    {
        Report("loaded " + level);
    }

    static void Report(string what)
    {
        Color ambient = RenderSettings.ambientLight;
        int things = 0;
        for (int i = 0; i <= 40; ++i)
        {
            if (GameObject.Find("Thing" + i) != null)
                ++things;
        }
        Debug.Log(string.Format("faults: {0}: {1} '{2}', ambient {3:F1} {4:F1} {5:F1}, things {6}, {7}, {8}, {9}",
                                what, Application.loadedLevel, Application.loadedLevelName, ambient.r, ambient.g,
                                ambient.b, things, Father("Child"), Father("Adopted"), Children("Father")));
    }

    static string Father(string name)
    {
        GameObject found = GameObject.Find(name);
        if (found == null)
            return name + " absent";
        Transform father = found.transform.parent;
        return name + "'s father " + (father != null ? father.gameObject.name : "none");
    }

    static string Children(string name)
    {
        GameObject found = GameObject.Find(name);
        return found == null ? name + " absent" : name + "'s children " + found.transform.childCount;
    }
}
