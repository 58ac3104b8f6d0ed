using System;
using ZelvoEngine;

// Reads texts whose bytes in the data file the test damaged: a text asset (twice), a game object's name, a
// GUI text, which also shows in the frames, a 3D text and a layer's name; then, when given a server, a
// download's text.
// Each is logged with its UTF-16 units.
public class DamagedTextProbe : MonoBehaviour
{
    public TextAsset asset;
    public GUIText label;
    public TextMesh sign;
    public GameObject named;
    WWW download;
    int frame;

    void Update()
    {
        ++frame;
        if (frame == 1)
        {
            Report("asset", asset.text);
            Report("asset again", asset.text);
            Report("name", named.name);
            Report("gui", label.text);
            Report("mesh", sign.text);
            Report("layer", LayerMask.LayerToName(8));
            string server = Environment.GetEnvironmentVariable("TEXT_PROBE_SERVER");
            if (server != null)
                download = new WWW(server + "/damaged.txt");
        }
        else if (download != null && download.isDone)
        {
            Report("download", download.data);
            download = null;
        }
    }

    static void Report(string what, string text)
    {
        string units = "";
        foreach (char c in text)
            units += " " + ((int)c).ToString("X4");
        Debug.Log("text: " + what + " " + text.Length + ":" + units);
    }
}
