using ZelvoEngine;

// Frames of buttons for the GUI benchmark: each frame is the layout event and the repaint event of one
// owner, once with the rectangles from automatic layout and once with fixed rectangles.
public static class GUIBenchmarkLoops
{
    const int kOwner = 1;
    static GUIStyle s_Style;
    static Event s_Layout;
    static Event s_Repaint;

    static void Prepare()
    {
        if (s_Style != null)
            return;
        GUIStyle.recordDraws = false;
        s_Style = new GUIStyle();
        s_Style.stretchWidth = false;
        s_Style.margin.top = s_Style.margin.bottom = 2;
        s_Layout = new Event();
        s_Repaint = new Event();
    }

    static int Pass(Event evt, EventType type, int controls, bool layout)
    {
        evt.type = type;
        GUIUtility.BeginGUI(evt, 0, kOwner, layout);
        int clicked = 0;
        for (int i = 0; i < controls; i++)
        {
            Rect place = layout ? GUILayoutUtility.GetRect(80, 20, s_Style, null) : new Rect(0, i * 22, 80, 20);
            if (GUI.Button(place, "button", s_Style))
                clicked++;
        }
        GUIUtility.EndGUI(layout, false);
        return clicked;
    }

    public static int LayoutFrame(int controls)
    {
        Prepare();
        return Pass(s_Layout, EventType.Layout, controls, true) + Pass(s_Repaint, EventType.Repaint, controls, true);
    }

    public static int FixedFrame(int controls)
    {
        Prepare();
        return Pass(s_Layout, EventType.Layout, controls, false) + Pass(s_Repaint, EventType.Repaint, controls, false);
    }
}
