using System.Reflection;
using ZelvoEngine;

// The GUI calls the engine's own GUI code makes for scripts: points taken through a scroll area's clip,
// the clip's mouse switch, a window dragged by a touch, keyboard focus passed on past the last control and
// taken back, the GUI depth, the text cursor's blink speed and a selection drawn, and a pass aborted inside
// a clip, the real time at which the text cursor's blink starts as touches press and release, and a focus
// step passed on to the other GUI behaviour. Each reading is logged with its frame.
public class InternalsProbe : MonoBehaviour
{
    Vector2 scroll = new Vector2(100, 20);
    Rect window = new Rect(180, 300, 100, 80);
    float flashStart;
    bool stepped;

    static void Log(string text)
    {
        Debug.Log("internals " + text + " in frame " + Time.frameCount);
    }

    // Between passes the clip stack is empty, so a point leaves it as zero, even after a pass aborted inside
    // the scroll area.
    // The blink's start, read through the text style's own call: moved by a press or a release, never past now.
    static float CursorFlashStart()
    {
        MethodInfo call = typeof(GUIStyle).GetMethod("INTERNAL_CALL_Internal_GetCursorFlashOffset",
                                                     BindingFlags.NonPublic | BindingFlags.Static);
        return (float)call.Invoke(null, null);
    }

    void Update()
    {
        if (Time.frameCount <= 5)
        {
            float start = CursorFlashStart();
            Log("flash start " + (start == 0 ? "zero" : start == flashStart ? "kept" : "moved") + " " +
                (start <= Time.realtimeSinceStartup));
            flashStart = start;
        }
        if (Time.frameCount == 11)
            Log("between passes " + GUIUtility.GUIPointToScreen(new Vector2(100, 20)));
    }

    void Window(int id)
    {
        GUI.WindowDragHandle();
    }

    void OnGUI()
    {
        Event e = Event.current;
        int frame = Time.frameCount;
        bool repaint = e.type == EventType.Repaint;
        if (e.type == EventType.Layout && frame == 1)
        {
            int before = GUI.depth;
            GUI.depth = 7;
            Log("depth " + before + " -> " + GUI.depth);
        }

        int first = GUIUtility.NextControlID(1);
        GUIUtility.NextControlID(1);
        GUIUtility.HandleTabKey();
        // The first input event of frame 3 steps past the last control: the step goes to the other behaviour.
        if (frame == 3 && !stepped && e.type != EventType.Layout && e.type != EventType.Repaint)
        {
            stepped = true;
            GUIUtility.StepKeyboardFocus(1, true, true);
        }
        if (repaint && frame == 1)
        {
            int focused = GUIUtility.focusedControlID;
            GUIUtility.StepKeyboardFocus(1, true, true);
            GUIUtility.ApplyPendingFocusStep();
            Log("focus " + focused + " -> first " + (GUIUtility.focusedControlID == first));
            Log("flash " + GUI.skin.settings.cursorFlashSpeed + " repaint depth " + GUI.depth);
        }

        scroll = GUI.BeginScrollArea(new Rect(20, 20, 200, 150), scroll, new Rect(0, 0, 400, 400));
        GUI.Button(new Rect(110, 30, 80, 30), "");
        if (repaint && frame == 1)
            Log("scroll " + GUIUtility.GUIPointToScreen(new Vector2(100, 20)) + " " +
                GUIUtility.ScreenPointToGUI(new Vector2(20, 20)));
        if (repaint && (frame == 1 || frame == 3))
            Log("consumed " + GUIUtility.mouseConsumed);
        if (repaint && frame == 3)
        {
            GUIClip.enabled = false;
            bool off = GUIClip.enabled;
            GUIClip.enabled = true;
            Log("clip enabled " + off + " -> " + GUIClip.enabled);
        }
        if (repaint && frame == 10)
            GUIUtility.AbortGUIPass();
        GUI.EndScrollArea();

        if (repaint)
            GUI.skin.textField.DrawWithTextSelection(new Rect(20, 200, 200, 30), new GUIContent("abcdef"), first, 0,
                                                     6);
        Rect moved = GUI.Window(1, window, Window, "W");
        if (moved != window)
            Log("window " + moved);
        window = moved;
    }
}
