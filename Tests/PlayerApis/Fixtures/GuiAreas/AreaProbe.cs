using ZelvoEngine;

// A scroll area over a larger view and a clip area, each holding buttons that the input script taps where
// they show and where they are cut off; a text field below them that a tap opens the on-screen keyboard
// for. Each click, and each new state of the field, is logged with its frame.
public class AreaProbe : MonoBehaviour
{
    Vector2 scroll = new Vector2(100, 20);
    string text = "abc";
    string shown;

    static void Clicked(string name)
    {
        Debug.Log("area click " + name + " in frame " + Time.frameCount);
    }

    void OnGUI()
    {
        // View (0, 0, 400, 400) in a 200 x 150 area: both bars show, and the scroll (100, 20) puts view point
        // (100, 20) at the area's top left (20, 20).
        scroll = GUI.BeginScrollArea(new Rect(20, 20, 200, 150), scroll, new Rect(0, 0, 400, 400));
        if (GUI.Button(new Rect(110, 30, 80, 30), ""))
            Clicked("near");
        if (GUI.Button(new Rect(100, 80, 300, 30), ""))
            Clicked("wide");
        GUI.EndScrollArea();

        GUI.BeginClipArea(new Rect(20, 250, 120, 60));
        if (GUI.Button(new Rect(60, 10, 120, 40), ""))
            Clicked("clipped");
        GUI.EndClipArea();

        text = GUI.TextLine(new Rect(20, 340, 200, 30), text, 5);
        if (Event.current.type != EventType.Repaint)
            return;
        string state = "'" + text + "' keyboard " + iPhoneKeyboard.visible;
        if (GUI.changed)
            state += " changed";
        if (state != shown)
            Debug.Log("area field " + state + " in frame " + Time.frameCount);
        shown = state;
    }
}
