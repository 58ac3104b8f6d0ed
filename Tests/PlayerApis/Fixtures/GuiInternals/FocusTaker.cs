using ZelvoEngine;

// A second GUI behaviour, behind the probe (depth 10, set before the probe sets its own), with a keyboard control of its own after one that takes
// no focus: it claims keyboard control in every layout pass, so the focus step the probe passes on to other
// scripts in frame 3 lands here, and its pending step gives its own control the focus.
public class FocusTaker : MonoBehaviour
{
    void OnGUI()
    {
        if (Event.current.type == EventType.Layout)
            GUI.depth = 10;
        GUIUtility.NextControlID(2);
        int own = GUIUtility.NextControlID(1);
        GUIUtility.HandleTabKey();
        if (Event.current.type != EventType.Repaint)
            return;
        GUIUtility.ApplyPendingFocusStep();
        if (Time.frameCount == 3)
            Debug.Log("internals other behaviour focused " + (GUIUtility.focusedControlID == own) + " in frame " +
                      Time.frameCount);
    }
}
