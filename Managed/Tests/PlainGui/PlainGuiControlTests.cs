using System;
using System.Collections.Generic;
using System.Reflection;
using ZelvoEngine;

// The controls, the pass bookkeeping, skins and windows over the stand-ins: each "event" below is one GUI
// pass of one owner, as the engine runs them.
static partial class PlainGuiTests
{
    const int kOwner = 5;
    static GUISkin s_Skin;

    static GUIStyle NamedStyle(string name, float fixedWidth, float fixedHeight)
    {
        GUIStyle style = new GUIStyle();
        style.name = name;
        style.fixedWidth = fixedWidth;
        style.fixedHeight = fixedHeight;
        return style;
    }

    static void SetSkinField(GUISkin skin, string field, object value)
    {
        typeof(GUISkin).GetField(field, BindingFlags.NonPublic | BindingFlags.Instance).SetValue(skin, value);
    }

    // A skin like a loaded asset: its roles set, two custom styles, one of them named like a role.
    static GUISkin MakeSkin()
    {
        GUISkin skin = new GUISkin();
        skin.name = "test skin";
        foreach (string role in new string[] {"Box", "Button", "Toggle", "Label", "TextField", "TextArea", "Window",
                                              "HorizontalSlider", "HorizontalSliderThumb", "VerticalSlider",
                                              "VerticalSliderThumb", "ScrollView"})
            SetSkinField(skin, "m_" + role, NamedStyle(role, 0, 0));
        SetSkinField(skin, "m_HorizontalScrollbar", NamedStyle("", 0, 10));
        SetSkinField(skin, "m_HorizontalScrollbarThumb", NamedStyle("", 0, 0));
        SetSkinField(skin, "m_HorizontalScrollbarLeftButton", NamedStyle("", 10, 10));
        SetSkinField(skin, "m_HorizontalScrollbarRightButton", NamedStyle("", 10, 10));
        SetSkinField(skin, "m_VerticalScrollbar", NamedStyle("", 10, 0));
        SetSkinField(skin, "m_VerticalScrollbarThumb", NamedStyle("", 0, 0));
        SetSkinField(skin, "m_VerticalScrollbarUpButton", NamedStyle("", 10, 10));
        SetSkinField(skin, "m_VerticalScrollbarDownButton", NamedStyle("", 10, 10));
        SetSkinField(skin, "m_CustomStyles", new GUIStyle[] {NamedStyle("Fancy", 0, 0), NamedStyle("BUTTON", 0, 0),
                                                            NamedStyle("segleft", 0, 0),
                                                            NamedStyle("segright", 0, 0)});
        return skin;
    }

    static Event MakeEvent(EventType type, float x, float y)
    {
        Event evt = new Event();
        evt.type = type;
        evt.mousePosition = new Vector2(x, y);
        return evt;
    }

    static T Pass<T>(EventType type, float x, float y, Func<T> gui)
    {
        GUIUtility.BeginGUI(MakeEvent(type, x, y), 0, kOwner, false);
        T result = gui();
        GUIUtility.EndGUI(false, false);
        return result;
    }

    static void Pass(EventType type, float x, float y, Action gui)
    {
        Pass<int>(type, x, y, () => {
            gui();
            return 0;
        });
    }

    struct ClickCase
    {
        public string name;
        public Vector2 down, up;
        public bool clicked;

        public ClickCase(string name, float downX, float upX, bool clicked)
        {
            this.name = name;
            down = new Vector2(downX, 5);
            up = new Vector2(upX, 5);
            this.clicked = clicked;
        }
    }

    static void Buttons()
    {
        Rect place = new Rect(0, 0, 50, 20);
        ClickCase[] cases = {
            new ClickCase("pressed and released inside", 10, 20, true),
            new ClickCase("released outside", 10, 80, false),
            new ClickCase("pressed outside", 80, 10, false),
        };
        foreach (ClickCase c in cases)
        {
            bool down = Pass(EventType.MouseDown, c.down.x, c.down.y, () => GUI.Button(place, "go"));
            bool up = Pass(EventType.MouseUp, c.up.x, c.up.y, () => GUI.Button(place, "go"));
            Expect(!down && up == c.clicked, "button " + c.name);
            Expect(GUIUtility.activeControlID == 0, "button " + c.name + " leaves no control holding the mouse");
        }

        // Two buttons on one place: the first one in the pass takes the press.
        bool firstClicked = false, secondClicked = false;
        Action both = () => {
            firstClicked |= GUI.Button(place, "a");
            secondClicked |= GUI.Button(place, "b");
        };
        Pass(EventType.MouseDown, 5, 5, both);
        Pass(EventType.MouseUp, 5, 5, both);
        Expect(firstClicked && !secondClicked, "the first of two overlapping buttons takes the click");

        // Held for three repaint frames: true in each repaint, false in every other event.
        int trueCount = 0;
        Func<bool> hold = () => GUI.HoldButton(place, "hold");
        Expect(!Pass(EventType.MouseDown, 5, 5, hold), "hold button press");
        for (int frame = 0; frame < 3; frame++)
        {
            Expect(!Pass(EventType.Layout, 5, 5, hold), "hold button layout");
            if (Pass(EventType.Repaint, 5, 5, hold))
                trueCount++;
        }
        Pass(EventType.MouseUp, 5, 5, hold);
        Expect(trueCount == 3 && !Pass(EventType.Repaint, 5, 5, hold), "hold button true once per held repaint");

        // A toggle released inside flips and sets changed; released outside it keeps both.
        Pass(EventType.MouseDown, 5, 5, () => GUI.Toggle(place, false, "t"));
        bool changedAfter = false;
        bool flipped = Pass(EventType.MouseUp, 5, 5, () => {
            bool value = GUI.Toggle(place, false, "t");
            changedAfter = GUI.changed;
            return value;
        });
        Expect(flipped && changedAfter, "toggle released inside flips and sets changed");
        Pass(EventType.MouseDown, 5, 5, () => GUI.Toggle(place, false, "t"));
        bool kept = Pass(EventType.MouseUp, 90, 5, () => {
            bool value = GUI.Toggle(place, false, "t");
            changedAfter = GUI.changed;
            return value;
        });
        Expect(!kept && !changedAfter, "toggle released outside keeps its value and changed");

        GUIStyle.draws.Clear();
        Pass(EventType.Repaint, 5, 5, () => GUI.Toggle(place, true, "t"));
        Expect(GUIStyle.draws.Count == 1 && GUIStyle.draws[0].on, "a toggle that is on draws on");
    }

    static void Sliders()
    {
        // 112 wide without padding: 100 pixels of travel for the 12-pixel thumb, one per unit from 0 to 100.
        Rect place = new Rect(0, 0, 112, 20);
        GUIStyle slider = NamedStyle("slider", 0, 0);
        GUIStyle thumb = NamedStyle("thumb", 0, 0);
        float jumped = Pass(EventType.MouseDown, 50, 5, () => GUI.HSlider(place, 80, 0, 100, slider, thumb));
        // The thumb centre lands under the mouse: 50 - 12 / 2.
        Same(44, jumped, "a click beside the thumb jumps it");
        float dragged = Pass(EventType.MouseDrag, 70, 5, () => GUI.HSlider(place, jumped, 0, 100, slider, thumb));
        Same(64, dragged, "dragging moves one unit per pixel");
        Pass(EventType.MouseUp, 70, 5, () => GUI.HSlider(place, dragged, 0, 100, slider, thumb));
        Expect(GUIUtility.activeControlID == 0, "the slider lets go on release");

        // From 10 to 0 the thumb runs the other way: the value 10 sits at the left edge.
        GUIStyle.draws.Clear();
        Pass(EventType.Repaint, 0, 0, () => GUI.HSlider(place, 10, 10, 0, slider, thumb));
        Same(0, GUIStyle.draws[1].position.x, "a reversed slider puts its start at the left");
        GUIStyle.draws.Clear();
        Pass(EventType.Repaint, 0, 0, () => GUI.HSlider(place, 0, 10, 0, slider, thumb));
        Same(100, GUIStyle.draws[1].position.x, "a reversed slider puts its end at the right");

        // A scrollbar 0..100 with a 10-unit thumb keeps its value within 0..90.
        Rect bar = new Rect(0, 0, 120, 10);
        Same(90, Pass(EventType.Repaint, 500, 500, () => GUI.HScrollbar(bar, 95, 10, 0, 100)), "scrollbar clamps");
        // Holding the right arrow (at 110..120) steps by 10 in each repaint.
        float value = 20;
        Pass(EventType.MouseDown, 115, 5, () => GUI.HScrollbar(bar, value, 10, 0, 100));
        for (int frame = 0; frame < 2; frame++)
            value = Pass(EventType.Repaint, 115, 5, () => GUI.HScrollbar(bar, value, 10, 0, 100));
        Pass(EventType.MouseUp, 115, 5, () => GUI.HScrollbar(bar, value, 10, 0, 100));
        Same(40, value, "two held repaints of the arrow step twice by 10");
        // The slider part spans 10..110 with 100 - 12 pixels for 100 units; a click far right of the thumb
        // pages by 0.9 of the thumb's size.
        float paged = Pass(EventType.MouseDown, 105, 5, () => GUI.HScrollbar(bar, 0, 10, 0, 100));
        Same(9, paged, "a page click moves 9");
        Pass(EventType.MouseUp, 105, 5, () => GUI.HScrollbar(bar, paged, 10, 0, 100));
    }

    class FocusProbe : IKeyboardFocusReceiver
    {
        public List<string> calls = new List<string>();

        public void FocusGained()
        {
            calls.Add("gained");
        }

        public void FocusLost()
        {
            calls.Add("lost");
        }
    }

    class DerivedProbe : FocusProbe
    {
    }

    static void ControlIDs()
    {
        const int hint = 777;
        int[] first = Pass(EventType.Layout, 0, 0,
                           () => new int[] {GUIUtility.NextControlID(hint, 0), GUIUtility.NextControlID(hint, 0),
                                            GUIUtility.NextControlID(hint + 1, 0)});
        Expect(first[0] != first[1], "two controls with one hint get two IDs in the first pass");
        int[] again = Pass(EventType.Repaint, 0, 0,
                           () => new int[] {GUIUtility.NextControlID(hint, 0), GUIUtility.NextControlID(hint, 0),
                                            GUIUtility.NextControlID(hint + 1, 0)});
        Expect(again[0] == first[0] && again[1] == first[1] && again[2] == first[2],
               "the next pass hands out the same IDs");
        int skipped = Pass(EventType.Repaint, 0, 0, () => GUIUtility.NextControlID(hint + 1, 0));
        Expect(skipped == first[2], "a control keeps its ID when the controls before it stop asking");
        int used = Pass(EventType.Used, 0, 0, () => GUIUtility.NextControlID(hint + 2, 0));
        int fresh = Pass(EventType.Repaint, 0, 0, () => GUIUtility.NextControlID(hint + 3, 0));
        Expect(used == -1 && fresh == first[2] + 1, "a used event registers nothing and takes no number");

        // Focus notifications: also setting the same value again loses and gains.
        FocusProbe probe = (FocusProbe)GUIUtility.StateObjectFor(typeof(FocusProbe), 9001);
        GUIUtility.focusedControlID = 9001;
        GUIUtility.focusedControlID = 9001;
        Expect(string.Join(",", probe.calls.ToArray()) == "gained,lost,gained", "focus notifications");
        GUIUtility.focusedControlID = 0;
        Expect(GUIUtility.StateObjectFor(typeof(DerivedProbe), 9001) != probe, "a different type replaces the object");
        Expect(GUIUtility.FindStateObject(typeof(FocusProbe), 9001) is DerivedProbe,
               "a base type finds the stored object");

        // Keyboard steps wrap within the owner's focusable controls without passing on.
        int[] keys = Pass(EventType.Layout, 0, 0,
                          () => new int[] {GUIUtility.NextControlID(50, 1), GUIUtility.NextControlID(51, 0),
                                           GUIUtility.NextControlID(52, 1)});
        Pass(EventType.Repaint, 0, 0, () => {
            GUIUtility.StepKeyboardFocus(1, true, false);
            Expect(GUIUtility.focusedControlID == keys[0], "stepping past the last wraps to the first");
            GUIUtility.StepKeyboardFocus(0, false, false);
            Expect(GUIUtility.focusedControlID == keys[2], "stepping before the first wraps to the last");
            GUIUtility.keyboardDirection = 0;
            GUIUtility.StepKeyboardFocus(1, true, true);
            Expect(GUIUtility.keyboardDirection == 1, "passing on at the end asks for the next behaviour");
        });
        GUIUtility.focusedControlID = 0;
    }

    static void PassEnds()
    {
        bool threw = false;
        try
        {
            GUI.Button(new Rect(0, 0, 1, 1), "x");
        }
        catch (ArgumentException)
        {
            threw = true;
        }
        Expect(threw, "a control outside a GUI pass is refused");

        Expect(!GUIUtility.EndGUIFromException(null), "no exception is not handled");
        GUIUtility.BeginGUI(MakeEvent(EventType.Repaint, 0, 0), 0, kOwner, false);
        Expect(GUIUtility.EndGUIFromException(new GUIPassExitException()) && !GUIUtility.insidePass,
               "the exit exception ends the pass quietly");
        GUIUtility.BeginGUI(MakeEvent(EventType.Repaint, 0, 0), 0, kOwner, false);
        Expect(GUIUtility.EndGUIFromException(new Exception("wrapped", new GUIPassExitException())),
               "the exit exception wrapped once is handled");
        GUIUtility.BeginGUI(MakeEvent(EventType.Repaint, 0, 0), 0, kOwner, false);
        Exception twice = new Exception("outer", new Exception("inner", new GUIPassExitException()));
        Expect(!GUIUtility.EndGUIFromException(twice), "the exit exception wrapped twice is not handled");
        Expect(!GUIUtility.insidePass, "a foreign exception still ends the pass");

        // A window function that throws while the pass ends: the pass is over all the same.
        Event layout = MakeEvent(EventType.Layout, 0, 0);
        GUIUtility.BeginGUI(layout, 0, kOwner, true);
        GUI.Window(4, new Rect(0, 0, 50, 50), id => { throw new InvalidOperationException("broken window"); }, "w");
        threw = false;
        try
        {
            GUIUtility.EndGUI(true, true);
        }
        catch (InvalidOperationException)
        {
            threw = true;
        }
        Expect(threw && !GUIUtility.insidePass, "a pass whose end raises is over");
        Expect(GUIClip.depth == 0, "the window's clip is popped when its function raises");
        Expect(GUIStyle.showKeyboardFocus, "the focus look is restored when a window function raises");
        // The next layout pass without the window drops it.
        GUI.BeginWindows(MakeEvent(EventType.Layout, 0, 0), 0);
        GUIUtility.BeginGUI(MakeEvent(EventType.Layout, 0, 0), 0, kOwner, true);
        GUIUtility.EndGUI(true, true);
    }

    static void Skins()
    {
        GUISkin skin = s_Skin;
        Expect(skin.FindStyle("Toggle") == skin.FindStyle("toggle") && skin.FindStyle("toggle") == skin.toggle,
               "styles are found without regard to case");
        Expect(skin.FindStyle("button") != skin.button && skin.FindStyle("button").name == "BUTTON",
               "a custom style replaces the role's entry but not the role");
        Debug.lines.Clear();
        GUIStyle missing = skin.GetStyle("nothing");
        Expect(missing == skin.GetStyle("nothing too") && Debug.lines.Count == 2 &&
                   Debug.lines[0].StartsWith("warning: "),
               "an unknown name warns and gives the one error style");
        Expect(missing.stretchHeight && missing.normal.textColor.Equals(new Color(1, 0, 0, 1)), "the error style is red");
        Expect(skin.toggle.applied == 1, "a loaded skin's styles send their values to native code once");
        Expect(GUIUtility.skinLoads == 1, "the built-in skin is loaded once");
        int count = 0;
        foreach (GUIStyle style in skin)
            count++;
        Expect(count == 23, "the skin enumerates its registered styles, got " + count);
    }

    static void Grids()
    {
        GUIStyle cell = NamedStyle("cell", 0, 0);
        GUIContent[] five = GUIContent.FromTexts(new string[] {"a", "b", "c", "d", "e"});
        Rect place = new Rect(0, 0, 100, 60);
        GUIStyle.draws.Clear();
        Pass(EventType.Repaint, 500, 500, () => GUI.ButtonGrid(place, -1, five, 2, cell));
        Expect(GUIStyle.draws.Count == 5 && GUIStyle.draws[4].position.y == 40 && GUIStyle.draws[4].position.height == 20,
               "five cells in two columns make three rows of 20");
        bool anyOn = false;
        foreach (DrawCall call in GUIStyle.draws)
            anyOn |= call.on;
        Expect(!anyOn, "with no selection no cell is drawn on");

        Pass(EventType.MouseDown, 10, 10, () => GUI.ButtonGrid(place, 0, five, 2, cell));
        bool changed = false;
        int picked = Pass(EventType.MouseUp, 60, 55, () => {
            int result = GUI.ButtonGrid(place, 0, five, 2, cell);
            changed = GUI.changed;
            return result;
        });
        Expect(picked == 4 && changed, "a release between cells selects the nearest one, got " + picked);

        // A row finds its first and last segment styles by name; a single button keeps the base style.
        GUIStyle segment = NamedStyle("seg", 0, 0);
        GUIContent[] two = GUIContent.FromTexts(new string[] {"a", "b"});
        GUIStyle.draws.Clear();
        Pass(EventType.Repaint, 500, 500, () => GUI.ButtonRow(place, 0, two, segment));
        Expect(GUIStyle.draws.Count == 2 && GUIStyle.draws[0].style == s_Skin.FindStyle("segright") &&
                   GUIStyle.draws[1].style == s_Skin.FindStyle("segleft") && GUIStyle.draws[1].on,
               "two buttons in a row use the last and first segments, the selected one drawn last and on");
        GUIStyle.draws.Clear();
        Pass(EventType.Repaint, 500, 500, () => GUI.ButtonRow(place, 0, new GUIContent[] {two[0]}, segment));
        Expect(GUIStyle.draws.Count == 1 && GUIStyle.draws[0].style == segment, "a single button uses the base");

        GUIStyle fixedCell = NamedStyle("fixed", 30, 0);
        Rect[] cells = GUI.GridCellRects(place, 3, 3, 30, 20, fixedCell, fixedCell, fixedCell, fixedCell);
        Expect(cells[0].width == 30 && cells[1].x == 30 && cells[2].x == 60, "fixed-width cells");

        GUIStyle left = NamedStyle("l", 0, 0);
        left.margin.right = 4;
        GUIStyle middle = NamedStyle("m", 0, 0);
        middle.margin.left = 2;
        middle.margin.right = 3;
        GUIStyle right = NamedStyle("r", 0, 0);
        right.margin.left = 5;
        Expect(GUI.GridSpacingTotal(4, middle, left, middle, right) == 4 + 5 + 3, "spacing of four segments");
        Expect(GUI.GridSpacingTotal(1, middle, left, middle, right) == 0, "one segment has no spacing");
    }

    static void Windows()
    {
        Rect rectA = new Rect(0, 0, 100, 100);
        Rect rectB = new Rect(50, 50, 100, 100);
        List<int> ran = new List<int>();
        GUI.WindowCallback note = id => ran.Add(id);
        Action register = () => {
            GUI.Window(1, rectA, note, "a");
            GUI.Window(2, rectB, note, "b");
        };
        Action<EventType, float, float> frame = (type, x, y) => {
            GUI.BeginWindows(MakeEvent(type, x, y), 0);
            GUIUtility.BeginGUI(MakeEvent(type, x, y), 0, kOwner, true);
            register();
            GUIUtility.EndGUI(true, true);
        };
        frame(EventType.Layout, 0, 0);
        ran.Clear();
        // The overlap belongs to window 1, registered first and so in front.
        frame(EventType.MouseDown, 75, 75);
        Expect(ran.Count == 1 && ran[0] == 1, "the front window takes a click on the overlap");
        ran.Clear();
        frame(EventType.MouseDown, 140, 140);
        Expect(ran.Count == 1 && ran[0] == 2, "a click on the back window reaches it");
        ran.Clear();
        frame(EventType.MouseDown, 75, 75);
        Expect(ran.Count == 1 && ran[0] == 2, "a clicked window comes to the front");
        frame(EventType.MouseDown, 300, 300);
        ran.Clear();
        GUIStyle.draws.Clear();
        frame(EventType.Repaint, 300, 300);
        Expect(ran.Count == 2 && ran[0] == 1 && ran[1] == 2, "windows repaint back to front");
        Expect(GUIStyle.draws.FindAll(d => d.style == s_Skin.window).Count == 2 &&
                   !GUIStyle.draws.Exists(d => d.on && d.style == s_Skin.window),
               "a click outside every window clears the focus");

        // A window function that lowers the other window: renumbering puts it last.
        GUIUtility.BeginGUI(MakeEvent(EventType.Repaint, 0, 0), 0, kOwner, false);
        GUI.LowerWindow(2);
        GUIUtility.EndGUI(false, false);
        frame(EventType.MouseDown, 300, 300);
        ran.Clear();
        frame(EventType.Repaint, 300, 300);
        Expect(ran.Count == 2 && ran[0] == 2, "a lowered window draws first, behind the others");

        // A layout pass without window 1 drops it; registered again it comes back behind window 2.
        GUI.BeginWindows(MakeEvent(EventType.Layout, 0, 0), 0);
        GUIUtility.BeginGUI(MakeEvent(EventType.Layout, 0, 0), 0, kOwner, true);
        GUI.Window(2, rectB, note, "b");
        GUIUtility.EndGUI(true, true);
        frame(EventType.Layout, 0, 0);
        ran.Clear();
        frame(EventType.Repaint, 300, 300);
        Expect(ran.Count == 2 && ran[0] == 1, "a window dropped and registered again starts behind the others");
    }

    static void ScrollAreas()
    {
        Rect place = new Rect(0, 0, 100, 100);
        Rect view = new Rect(0, 0, 300, 95);
        List<int> ids = new List<int>();
        Func<Vector2> area = () => {
            Vector2 scroll = GUI.BeginScrollArea(place, Vector2.zero, view);
            ids.Add(GUIUtility.NextControlID(4242, 0));
            GUI.EndScrollArea();
            return scroll;
        };
        Pass(EventType.Layout, 0, 0, area);
        GUIStyle.draws.Clear();
        Pass(EventType.Repaint, 0, 0, area);
        Expect(ids[0] == ids[1], "the control after a scroll area keeps its ID between layout and repaint");
        // The horizontal bar leaves 90 of height for a 95-high view: the vertical bar shows too.
        Expect(GUIStyle.draws.Exists(d => d.style == s_Skin.verticalScrollbar),
               "the horizontal bar makes room for a vertical one");
        Event wheel = MakeEvent(EventType.ScrollWheel, 50, 50);
        wheel.delta = new Vector2(1, 0.5F);
        GUIUtility.BeginGUI(wheel, 0, kOwner, false);
        area();
        GUIUtility.EndGUI(false, false);
        Vector2 scrolled = Pass(EventType.Repaint, 0, 0, area);
        Expect(scrolled.x == 20, "the wheel scrolls 20 per unit from the next pass on, got " + scrolled);
        Expect(GUIClip.depth == 0, "scroll areas balance their clips");

        // The visible part is 90 high (100 less the 10 of the horizontal bar); a rectangle whose bottom edge
        // is at 170 needs 80 of scrolling, from the next pass on.
        Rect tall = new Rect(0, 0, 300, 400);
        Vector2 revealed = Vector2.zero;
        Action reveal = () => {
            revealed = GUI.BeginScrollArea(place, revealed, tall);
            GUI.RevealInScrollArea(new Rect(0, 150, 10, 20));
            GUI.EndScrollArea();
        };
        Pass(EventType.Repaint, 0, 0, reveal);
        Pass(EventType.Repaint, 0, 0, reveal);
        Expect(revealed.y == 80 && revealed.x == 0, "a reveal scrolls just far enough, got " + revealed);
    }

    static void TextFields()
    {
        Rect place = new Rect(0, 0, 100, 20);
        Application.IsNotPlayer = false;
        string text = "hi";
        Pass(EventType.MouseDown, 5, 5, () => GUI.TextLine(place, text, 4, s_Skin.textField));
        iPhoneKeyboard keyboard = iPhoneKeyboard.lastOpened;
        Expect(keyboard != null && keyboard.text == "hi" && keyboard.multiline,
               "a tap opens the keyboard; this overload edits several lines");
        keyboard.text = "hello";
        bool changed = false;
        text = Pass(EventType.Repaint, 5, 5, () => {
            string result = GUI.TextLine(place, text, 4, s_Skin.textField);
            changed = GUI.changed;
            return result;
        });
        Expect(text == "hell" && !changed, "the field follows the keyboard, cut to its maximum length");
        keyboard.done = true;
        Pass(EventType.Repaint, 5, 5, () => {
            text = GUI.TextLine(place, text, 4, s_Skin.textField);
            changed = GUI.changed;
        });
        Expect(changed, "closing the keyboard sets changed");

        GUIStyle.draws.Clear();
        string secret = Pass(EventType.MouseDown, 5, 5, () => GUI.SecretTextLine(place, "pw", '*'));
        Expect(secret == "pw" && iPhoneKeyboard.lastOpened.secure && iPhoneKeyboard.lastOpened.text == "pw" &&
                   !iPhoneKeyboard.lastOpened.multiline,
               "a password field opens a secure single-line keyboard with the real password");
        Expect(Pass(EventType.Layout, 0, 0, () => GUI.MaskedDisplayText("pw", '*')) == "pw" &&
                   Pass(EventType.Repaint, 0, 0, () => GUI.MaskedDisplayText("pw", '*')) == "**",
               "the mask shows only where the text is drawn");
        GUIUtility.focusedControlID = 0;

        // Outside the player, key events edit the text of the focused field.
        Application.IsNotPlayer = true;
        SetSkinField(s_Skin, "m_Font", new Font());
        string typed = "ab";
        Func<Event, string> key = evt => {
            GUIUtility.BeginGUI(evt, 0, kOwner, false);
            typed = GUI.TextLine(place, typed);
            bool changedNow = GUI.changed;
            GUIUtility.EndGUI(false, false);
            return changedNow ? "changed" : "same";
        };
        Event press = MakeEvent(EventType.MouseDown, 200, 5);
        press.clickCount = 1;
        key(press);
        Expect(GUIUtility.focusedControlID == 0, "a press outside the field does not focus it");
        press = MakeEvent(EventType.MouseDown, 10, 5);
        key(press);
        key(MakeEvent(EventType.MouseUp, 10, 5));
        Event typedX = MakeEvent(EventType.KeyDown, 0, 0);
        typedX.character = 'x';
        Expect(key(typedX) == "changed" && typed == "axb", "a typed character goes in at the cursor, got " + typed);
        Event tab = MakeEvent(EventType.KeyDown, 0, 0);
        tab.character = '\t';
        Event newLine = MakeEvent(EventType.KeyDown, 0, 0);
        newLine.character = '\n';
        Expect(key(tab) == "same" && key(newLine) == "same" && typed == "axb",
               "a single line takes neither tabs nor new lines");
        Expect(key(Event.FromKeyString("backspace")) == "changed" && typed == "ab", "backspace edits the field");
        GUIUtility.focusedControlID = 0;
        Application.IsNotPlayer = false;
    }

    static void ControlTests()
    {
        s_Skin = MakeSkin();
        GUIUtility.builtinSkin = s_Skin;
        Buttons();
        Sliders();
        ControlIDs();
        PassEnds();
        Skins();
        Grids();
        Windows();
        ScrollAreas();
        TextFields();
    }
}
