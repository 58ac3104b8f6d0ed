using ZelvoEngine;

// One of each main control of the built-in skin; a click on the button is logged.
public class GuiControls : MonoBehaviour
{
    bool checkedBox;
    float amount = 0.25f;
    string text = "abc";
    Rect windowRect = new Rect(160, 300, 140, 120);

    void OnGUI()
    {
        if (GUI.Button(new Rect(20, 20, 120, 40), "Press"))
            Debug.Log("button clicked");
        checkedBox = GUI.Toggle(new Rect(20, 80, 120, 30), checkedBox, "Check");
        amount = GUI.HSlider(new Rect(20, 130, 200, 20), amount, 0, 1);
        text = GUI.TextLine(new Rect(20, 170, 200, 30), text);
        windowRect = GUI.Window(1, windowRect, DrawWindow, "Window");
    }

    void DrawWindow(int id)
    {
        GUI.Label(new Rect(10, 30, 120, 30), "Inside");
    }
}
