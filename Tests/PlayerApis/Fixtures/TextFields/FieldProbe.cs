using System.Reflection;
using ZelvoEngine;

// A password field over three labels of the same style (white text in every state, no background): four
// masks, seven masks and the first password in clear, for the test to compare the field's pixels with. Below
// them the four other fields whose keyboards differ in lines: a plain text line, the text line with a length
// and a style, a plain text block and the text block with a length and a style. Logs what the password
// field returns when it changes, the text of the keyboard the tap opened, and what the field shows in the
// first event of each type.
public class FieldProbe : MonoBehaviour
{
    string password = "pw42";
    string[] texts = {"line", "line max", "block", "block max"};
    GUIStyle plain;
    bool keyboardLogged;
    string typesSeen = "";

    static string Masked(string password)
    {
        MethodInfo method = typeof(GUI).GetMethod("MaskedDisplayText", BindingFlags.NonPublic | BindingFlags.Static);
        return (string)method.Invoke(null, new object[] {password, '*'});
    }

    void OnGUI()
    {
        if (plain == null)
        {
            plain = new GUIStyle();
            foreach (GUIStyleAppearance state in new GUIStyleAppearance[] {plain.normal, plain.hover, plain.active,
                                                                           plain.focused, plain.onNormal,
                                                                           plain.onHover, plain.onActive,
                                                                           plain.onFocused})
                state.textColor = Color.white;
        }
        EventType type = Event.current.type;
        if (typesSeen.IndexOf("|" + type + "|") < 0)
        {
            typesSeen += "|" + type + "|";
            Debug.Log("field shows in " + type + ": '" + Masked(password) + "'");
        }

        bool changedBefore = GUI.changed;
        string returned = GUI.SecretTextLine(new Rect(20, 20, 200, 30), password, '*', plain);
        if (returned != password)
            Debug.Log("field returned '" + returned + "' in frame " + Time.frameCount + ", changed " + GUI.changed +
                      " (before " + changedBefore + ")");
        password = returned;
        GUI.Label(new Rect(20, 60, 200, 30), "****", plain);
        GUI.Label(new Rect(20, 100, 200, 30), "*******", plain);
        GUI.Label(new Rect(20, 140, 200, 30), "pw42", plain);

        texts[0] = GUI.TextLine(new Rect(20, 200, 200, 30), texts[0]);
        texts[1] = GUI.TextLine(new Rect(20, 240, 200, 30), texts[1], 10, plain);
        texts[2] = GUI.TextBlock(new Rect(20, 280, 200, 30), texts[2]);
        texts[3] = GUI.TextBlock(new Rect(20, 320, 200, 30), texts[3], 10, plain);

        if (!keyboardLogged && type == EventType.Repaint && GUIUtility.focusedControlID != 0)
        {
            keyboardLogged = true;
            TextEditor editor =
                (TextEditor)GUIUtility.FindStateObject(typeof(TextEditor), GUIUtility.focusedControlID);
            Debug.Log("field keyboard in frame " + Time.frameCount + ": '" + editor.keyboardOnScreen.text + "'");
        }
    }
}
