using System;
using System.Collections.Generic;

namespace ZelvoEngine
{
    // Floating, draggable, ordered windows. A script registers its windows in every pass; their functions run
    // when the pass ends (layout and repaint) and when the engine offers an input event to the windows.
    public partial class GUI
    {
        public delegate void WindowCallback(int id);

        internal sealed class WindowRecord : IComparable<WindowRecord>
        {
            public GUIStyle style;
            public GUIContent title = new GUIContent();
            public WindowCallback callback;
            public GUISkin skin;
            public Rect rect;
            // Smaller is nearer the front.
            public int depth;
            public int id;
            // Registered during the current layout event.
            public bool used;
            // Dragged: the next registration keeps this rectangle.
            public bool moved;
            public bool forceRect;
            public Color color;
            public Color backgroundColor;
            public Color contentColor;
            public Matrix4x4 matrix;
            public bool enabled;

            internal static Dictionary<int, WindowRecord> s_Windows = new Dictionary<int, WindowRecord>();
            internal static WindowRecord s_CurrentWindow;

            public WindowRecord(int id)
            {
                this.id = id;
            }

            public int CompareTo(WindowRecord other)
            {
                return depth - other.depth;
            }

            internal static WindowRecord FindWindowRecord(int id)
            {
                WindowRecord record;
                if (s_Windows.TryGetValue(id, out record))
                    return record;
                Debug.LogError("No GUI window with ID " + id);
                return null;
            }

            internal void RunWindowFunction()
            {
                Event evt = Event.current;
                GUIUtility.SelectControlList(id, true, evt.type == EventType.Layout);
                s_CurrentWindow = this;
                GUIClip.Push(rect);
                GUIStyle.showKeyboardFocus = id == s_FocusedWindow;
                try
                {
                    callback(id);
                }
                finally
                {
                    GUIStyle.showKeyboardFocus = true;
                    GUIClip.Pop(evt, evt.type);
                    s_CurrentWindow = null;
                }
            }

            internal void ApplySavedState()
            {
                GUI.color = color;
                GUI.backgroundColor = backgroundColor;
                GUI.contentColor = contentColor;
                GUI.matrix = matrix;
                GUI.skin = skin;
                GUI.enabled = enabled;
            }
        }

        // A window drag in progress.
        internal sealed class DragRecord
        {
            public Vector2 dragStartOffset;
            public Rect startRect;
        }

        // Drag handles keep their record apart from the handle's own state object.
        const int kDragRecordKeyOffset = 100;
        const int kDragHandleHint = 0;
        const int kFrontDepth = -1;
        const int kBackDepth = 10000;

        public static Rect Window(int id, Rect clientRect, WindowCallback func, string text)
        {
            return WindowControl(id, clientRect, func, GUIContent.ScratchText(text), skin.window, true);
        }

        public static Rect Window(int id, Rect clientRect, WindowCallback func, Texture image)
        {
            return WindowControl(id, clientRect, func, GUIContent.ScratchImage(image), skin.window, true);
        }

        public static Rect Window(int id, Rect clientRect, WindowCallback func, GUIContent content)
        {
            return WindowControl(id, clientRect, func, content, skin.window, true);
        }

        public static Rect Window(int id, Rect clientRect, WindowCallback func, string text, GUIStyle style)
        {
            return WindowControl(id, clientRect, func, GUIContent.ScratchText(text), style, true);
        }

        public static Rect Window(int id, Rect clientRect, WindowCallback func, Texture image, GUIStyle style)
        {
            return WindowControl(id, clientRect, func, GUIContent.ScratchImage(image), style, true);
        }

        public static Rect Window(int id, Rect clientRect, WindowCallback func, GUIContent content, GUIStyle style)
        {
            return WindowControl(id, clientRect, func, content, style, true);
        }

        // Registers the window with the state current now; its function runs later.
        internal static Rect WindowControl(int id, Rect clientRect, WindowCallback func, GUIContent content,
                                           GUIStyle style, bool forceRect)
        {
            GUIUtility.AssertInsideGUIPass();
            Dictionary<int, WindowRecord> windows = WindowRecord.s_Windows;
            WindowRecord record;
            if (!windows.TryGetValue(id, out record))
            {
                record = new WindowRecord(id);
                record.depth = windows.Count;
                windows[id] = record;
                s_WindowOrderDirty = true;
            }
            if (!record.moved)
                record.rect = clientRect;
            record.moved = false;
            record.style = style;
            record.title.text = content.text;
            record.title.image = content.image;
            record.title.tooltip = content.tooltip;
            record.callback = func;
            record.used = true;
            record.enabled = enabled;
            record.color = color;
            record.backgroundColor = backgroundColor;
            record.matrix = matrix;
            record.skin = skin;
            record.contentColor = contentColor;
            record.forceRect = forceRect;
            return record.rect;
        }

        public static void WindowDragHandle()
        {
            WindowDragHandle(new Rect(0, 0, 10000, 10000));
        }

        public static void WindowDragHandle(Rect position)
        {
            GUIUtility.AssertInsideGUIPass();
            WindowRecord window = WindowRecord.s_CurrentWindow;
            if (window == null)
            {
                Debug.LogError("A window drag handle works only inside a window function.");
                return;
            }
            int id = GUIUtility.NextControlID(kDragHandleHint, kFocusPassive);
            DragRecord drag = (DragRecord)GUIUtility.StateObjectFor(typeof(DragRecord), id + kDragRecordKeyOffset);
            Event evt = Event.current;
            switch (evt.TypeForControl(id))
            {
            case EventType.MouseDown:
                if (MouseInside(position) && GUIUtility.activeControlID == 0)
                {
                    GUIUtility.activeControlID = id;
                    evt.MarkUsed();
                    Vector3 corner = window.matrix.MultiplyPoint(new Vector3(window.rect.x, window.rect.y, 0));
                    drag.dragStartOffset = GUIClip.GetAbsoluteMousePosition() - new Vector2(corner.x, corner.y);
                    drag.startRect = window.rect;
                }
                break;
            case EventType.MouseUp:
                ReleaseMouse(evt, id);
                break;
            case EventType.MouseDrag:
                if (GUIUtility.activeControlID == id)
                {
                    Vector2 at = GUIClip.GetAbsoluteMousePosition() - drag.dragStartOffset;
                    Vector3 p = window.matrix.inverse.MultiplyPoint(new Vector3(at.x, at.y, 0));
                    window.rect = new Rect(p.x, p.y, drag.startRect.width, drag.startRect.height);
                    window.moved = true;
                    evt.MarkUsed();
                }
                break;
            }
        }

        public static void RaiseWindow(int id)
        {
            SetWindowDepth(id, kFrontDepth);
        }

        public static void LowerWindow(int id)
        {
            SetWindowDepth(id, kBackDepth);
        }

        static void SetWindowDepth(int id, int depth)
        {
            GUIUtility.AssertInsideGUIPass();
            WindowRecord record = WindowRecord.FindWindowRecord(id);
            if (record == null)
                return;
            record.depth = depth;
            s_WindowOrderDirty = true;
        }

        public static void SetFocusedWindow(int id)
        {
            GUIUtility.AssertInsideGUIPass();
            s_FocusedWindow = id;
        }

        public static void ClearFocusedWindow()
        {
            GUIUtility.AssertInsideGUIPass();
            s_FocusedWindow = -1;
        }

        // Front first.
        static List<WindowRecord> SortedWindows()
        {
            List<WindowRecord> sorted = new List<WindowRecord>(WindowRecord.s_Windows.Values);
            sorted.Sort();
            return sorted;
        }

        static WindowRecord WindowUnderMouse()
        {
            Event evt = Event.current;
            foreach (WindowRecord record in SortedWindows())
            {
                matrix = record.matrix;
                if (record.rect.Contains(evt.mousePosition))
                    return record;
            }
            return null;
        }

        static WindowRecord FocusedWindowRecord()
        {
            WindowRecord record;
            if (s_FocusedWindow != -1 && WindowRecord.s_Windows.TryGetValue(s_FocusedWindow, out record))
                return record;
            return null;
        }

        // Offers an event to the windows. The pass begun here stays open; the next begin starts afresh.
        public static void BeginWindows(Event evt, int skinMode)
        {
            GUIUtility.BeginGUI(evt, skinMode, 0, true);
            Matrix4x4 saved = matrix;
            WindowRecord target = null;
            EventType type = evt.type;
            switch ((int)type)
            {
            case (int)EventType.Layout:
                foreach (WindowRecord record in WindowRecord.s_Windows.Values)
                    record.used = false;
                break;
            case (int)EventType.MouseDown:
                s_FocusedWindow = -1;
                List<WindowRecord> sorted = SortedWindows();
                foreach (WindowRecord record in sorted)
                {
                    matrix = record.matrix;
                    if (record.rect.Contains(evt.mousePosition))
                    {
                        target = record;
                        s_FocusedWindow = record.id;
                        record.depth = kFrontDepth;
                        break;
                    }
                }
                if (target != null || s_WindowOrderDirty)
                {
                    sorted.Sort();
                    for (int i = 0; i < sorted.Count; i++)
                        sorted[i].depth = i;
                    s_WindowOrderDirty = false;
                }
                break;
            case (int)EventType.MouseUp:
            case (int)EventType.MouseDrag:
                target = GUIUtility.activeControlID == 0 ? WindowUnderMouse() : FocusedWindowRecord();
                break;
            case 9:
            case 10:
            case 15:
                target = WindowUnderMouse();
                break;
            case (int)EventType.Repaint:
                break;
            default:
                target = FocusedWindowRecord();
                break;
            }
            if (target != null)
            {
                target.ApplySavedState();
                target.RunWindowFunction();
                GUIUtility.SetDidGUIWindowsEatLastEvent(true);
            }
            if (evt.type == EventType.KeyDown && (int)evt.keyCode == kTabCode)
                GUIUtility.HandleTabKeyInWindows();
            matrix = saved;
        }

        // Runs the window functions of the pass: layout builds each used window's layout and drops the
        // windows not registered; repaint draws them back to front.
        internal static void EndWindows()
        {
            ResetState();
            Event evt = Event.current;
            EventType type = evt.type;
            if (type == EventType.Layout)
            {
                Dictionary<int, WindowRecord> kept = new Dictionary<int, WindowRecord>();
                foreach (WindowRecord record in new List<WindowRecord>(WindowRecord.s_Windows.Values))
                {
                    if (!record.used)
                        continue;
                    GUILayoutOption[] options = null;
                    if (record.forceRect)
                        options = new GUILayoutOption[] {GUILayout.Width(record.rect.width),
                                                         GUILayout.Height(record.rect.height)};
                    GUILayoutUtility.BeginWindowLayout(record.id, record.style, options);
                    record.ApplySavedState();
                    record.RunWindowFunction();
                    GUILayoutUtility.LayoutAll();
                    kept[record.id] = record;
                }
                WindowRecord.s_Windows = kept;
            }
            else if (type == EventType.Repaint)
            {
                List<WindowRecord> sorted = SortedWindows();
                sorted.Reverse();
                foreach (WindowRecord record in sorted)
                {
                    record.ApplySavedState();
                    bool inside = record.rect.Contains(evt.mousePosition);
                    if (record.style != GUIStyle.none)
                        record.style.Draw(record.rect, record.title, inside, false, record.id == s_FocusedWindow,
                                          false);
                    if (inside)
                        GUIUtility.mouseConsumed = true;
                    record.RunWindowFunction();
                }
            }
        }
    }
}
