using ZelvoEngine;

// The text editor's operations on the engine's own skin and clipboard, in the first GUI pass: cursor and
// word moves, selections, copy, cut and paste, deletion and the line moves of a multi-line text.
public class EditorProbe : MonoBehaviour
{
    bool done;

    static void Say(TextEditor editor, string what)
    {
        Debug.Log("editor " + what + ": \"" + editor.content.text.Replace("\n", "/") + "\" " + editor.anchor + " " +
                  editor.cursor);
    }

    void OnGUI()
    {
        if (done || Event.current.type != EventType.Repaint)
            return;
        done = true;
        TextEditor editor = new TextEditor();
        editor.style = GUI.skin.textField;
        editor.position = new Rect(20, 220, 280, 60);
        editor.content.text = "alpha beta gamma";
        editor.CursorToTextStart();
        editor.CursorWordRight();
        Say(editor, "word right");
        editor.ExtendWordRight();
        Say(editor, "extend word");
        editor.CopyToClipboard();
        Debug.Log("clipboard \"" + GUIUtility.systemCopyBuffer + "\"");
        editor.CursorToTextEnd();
        Say(editor, "text end");
        editor.PasteFromClipboard();
        Say(editor, "pasted");
        editor.CursorToTextStart();
        editor.ExtendRight();
        editor.ExtendRight();
        Debug.Log("cut " + editor.CutToClipboard() + " \"" + GUIUtility.systemCopyBuffer + "\"");
        Say(editor, "after cut");
        editor.DeleteForward();
        editor.InsertCharacter('P');
        Say(editor, "replaced");
        editor.SelectWholeText();
        Say(editor, "all selected");
        editor.DeleteBackward();
        Say(editor, "deleted");
        editor.ReplaceSelectedText("one\ntwo\nthree");
        editor.multiline = true;
        editor.CursorToTextStart();
        editor.CursorRight();
        editor.CursorDown();
        Say(editor, "down");
        editor.CursorToLineEnd();
        Say(editor, "line end");
        editor.ExtendToTextStart();
        Say(editor, "extend to start");
    }
}
