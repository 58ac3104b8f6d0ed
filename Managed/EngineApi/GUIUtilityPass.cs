using System;
using System.Collections.Generic;

namespace ZelvoEngine
{
    // Ends a GUI pass quietly when raised from a GUI method.
    public sealed class GUIPassExitException : Exception
    {
    }

    // A control registered under a name, so that GUI code can focus it by that name.
    internal sealed class GUINamedControl
    {
        public int windowID;
        public int controlID;
        public int ownerInstanceID;

        public GUINamedControl(int controlID)
        {
            GUI.WindowRecord window = GUI.WindowRecord.s_CurrentWindow;
            windowID = window != null ? window.id : -1;
            this.controlID = controlID;
            ownerInstanceID = GUIUtility.ownerInstanceID;
        }

        public void Focus()
        {
            GUIUtility.focusedControlID = controlID;
            GUI.SetFocusedWindow(windowID);
            GUIUtility.SetKeyboardScriptInstanceID(ownerInstanceID);
        }
    }

    // The bookkeeping of GUI passes: begin and end, control IDs per owner, the controls that hold the mouse
    // and the keyboard, per-control state objects, named controls and keyboard focus steps.
    public partial class GUIUtility
    {
        // The control IDs one owner (a script instance or a window) has handed out, in order of first
        // request, and the ones among them that take keyboard focus.
        internal sealed class IDList
        {
            internal struct Contents
            {
                public int hint;
                public int id;

                public Contents(int hint, int id)
                {
                    this.hint = hint;
                    this.id = id;
                }
            }

            internal List<int> keyboardIDs = new List<int>();
            internal List<Contents> contents = new List<Contents>();
            int m_Index;

            internal static Dictionary<int, object> s_StateObjects = new Dictionary<int, object>();
            internal static Dictionary<string, GUINamedControl> s_NamedControls =
                new Dictionary<string, GUINamedControl>();
            internal static string s_NextControlName;
            static int s_NextID = 1;

            // An unchanged GUI finds each control's entry at the position after the previous match, so the
            // controls keep their IDs from pass to pass.
            public int Next(int hint, int focusType)
            {
                EventType type = Event.current.type;
                if (type == EventType.Used)
                    return -1;
                int id = 0;
                bool found = false;
                for (int i = m_Index; i < contents.Count; i++)
                {
                    if (contents[i].hint == hint)
                    {
                        id = contents[i].id;
                        m_Index = i + 1;
                        found = true;
                        break;
                    }
                }
                if (!found)
                {
                    id = s_NextID++;
                    contents.Add(new Contents(hint, id));
                    m_Index = contents.Count;
                }
                if (s_NextControlName != null)
                {
                    s_NamedControls[s_NextControlName] = new GUINamedControl(id);
                    s_NextControlName = null;
                }
                if (type == EventType.Layout && TakesKeyboardFocus(focusType))
                    keyboardIDs.Add(id);
                return id;
            }

            public void Rewind(bool clearKeyboardList)
            {
                m_Index = 0;
                if (clearKeyboardList)
                    keyboardIDs.Clear();
            }
        }

        static IDList s_CurrentIDList;
        static Dictionary<int, IDList> s_IDLists = new Dictionary<int, IDList>();
        static int s_ActiveControlID;
        static int s_FocusedControlID;
        static GUISkin[] s_BuiltinSkins = new GUISkin[3];
        static int s_SkinMode;
        static int s_OwnerInstanceID;
        static bool s_InsidePass;

        const EventType kLayout = EventType.Layout;
        const int kTabKey = 9;
        const int kShiftBit = 1;

        public static void BeginGUI(Event evt, int skinMode, int ownerInstanceID, bool useLayout)
        {
            s_InsidePass = true;
            s_SkinMode = skinMode;
            s_OwnerInstanceID = ownerInstanceID;
            GUI.skin = null;
            Event.current = evt;
            GUI.ResetState();
            EventType type = evt.type;
            GUIClip.Begin(evt, type);
            SelectControlList(ownerInstanceID, false, type == kLayout);
            if (useLayout)
                GUILayoutUtility.BeginOwnerLayout(ownerInstanceID);
            GUI.changed = false;
        }

        public static void EndGUI(bool layout, bool windows)
        {
            try
            {
                if (layout && Event.current.type == kLayout)
                    GUILayoutUtility.PerformLayout();
                if (windows)
                    GUI.EndWindows();
                SelectControlList(s_OwnerInstanceID, false, false);
                GUIClip.End(Event.current.type);
            }
            finally
            {
                s_InsidePass = false;
            }
        }

        // True when the exception only asked to end the pass. Any other exception is the engine's to log; the
        // pass is over either way, so the next GUI call outside a pass is refused as it should be.
        public static bool EndGUIFromException(Exception exception)
        {
            if (exception == null)
                return false;
            if (!(exception is GUIPassExitException) && !(exception.InnerException is GUIPassExitException))
            {
                s_InsidePass = false;
                return false;
            }
            try
            {
                GUIClip.EndThroughException();
            }
            finally
            {
                s_InsidePass = false;
            }
            return true;
        }

        internal static bool insidePass
        {
            get { return s_InsidePass; }
        }

        public static void AssertInsideGUIPass()
        {
            if (!s_InsidePass)
                throw new ArgumentException("GUI functions can only be called from a GUI method.");
        }

        public static void AbortGUIPass()
        {
            throw new GUIPassExitException();
        }

        public static int NextControlID(int focusType)
        {
            return NextControlID(0, focusType);
        }

        public static int NextControlID(int hint, int focusType)
        {
            return s_CurrentIDList.Next(hint, focusType);
        }

        public static int NextControlID(GUIContent content, int focusType)
        {
            return NextControlID(content.TextHash(), focusType);
        }

        internal static void SelectControlList(int ownerID, bool isWindow, bool clearKeyboardList)
        {
            IDList list;
            if (!s_IDLists.TryGetValue(ownerID, out list))
            {
                list = new IDList();
                s_IDLists[ownerID] = list;
            }
            s_CurrentIDList = list;
            GUILayoutUtility.SelectOwnerLayout(ownerID, isWindow);
            list.Rewind(clearKeyboardList);
        }

        internal static IDList currentIDList
        {
            get { return s_CurrentIDList; }
        }

        // The state object of a control, made with the type's parameterless constructor when the table holds
        // none of exactly that type.
        public static object StateObjectFor(Type type, int controlID)
        {
            object state;
            if (!IDList.s_StateObjects.TryGetValue(controlID, out state) || state == null ||
                state.GetType() != type)
            {
                state = Activator.CreateInstance(type);
                IDList.s_StateObjects[controlID] = state;
            }
            return state;
        }

        public static object FindStateObject(Type type, int controlID)
        {
            object state;
            if (IDList.s_StateObjects.TryGetValue(controlID, out state) && type.IsInstanceOfType(state))
                return state;
            return null;
        }

        public static int activeControlID
        {
            get { return s_ActiveControlID; }
            set { s_ActiveControlID = value; }
        }

        public static int focusedControlID
        {
            get { return s_FocusedControlID; }
            set
            {
                IKeyboardFocusReceiver old =
                    FindStateObject(typeof(IKeyboardFocusReceiver), s_FocusedControlID) as IKeyboardFocusReceiver;
                if (old != null)
                    old.FocusLost();
                s_FocusedControlID = value;
                SetKeyboardScriptInstanceID(s_OwnerInstanceID);
                IKeyboardFocusReceiver gained =
                    FindStateObject(typeof(IKeyboardFocusReceiver), value) as IKeyboardFocusReceiver;
                if (gained != null)
                    gained.FocusGained();
            }
        }

        public static string nextControlName
        {
            set { IDList.s_NextControlName = value; }
        }

        public static int ownerInstanceID
        {
            get { return s_OwnerInstanceID; }
        }

        internal static int skinMode
        {
            get { return s_SkinMode; }
        }

        public static void FocusControlByName(string name)
        {
            GUINamedControl control;
            if (IDList.s_NamedControls.TryGetValue(name, out control) && control.controlID != s_FocusedControlID)
                control.Focus();
        }

        public static bool TakesKeyboardFocus(int focusType)
        {
            return focusType == 1 || focusType >= 3;
        }

        public static bool mouseConsumed
        {
            get { return GetMouseUsed(); }
            set { SetMouseUsed(value); }
        }

        public static void StepKeyboardFocus(int index, bool forward, bool passToOtherScripts)
        {
            List<int> ids = s_CurrentIDList.keyboardIDs;
            int count = ids.Count;
            if (index == -1)
                index = forward ? -1 : count;
            int next = forward ? index + 1 : index - 1;
            if (next >= count)
            {
                if (passToOtherScripts)
                    SetKeyboardDirection(1);
                else if (count > 0)
                    focusedControlID = ids[0];
                return;
            }
            if (next < 0)
            {
                if (passToOtherScripts)
                    SetKeyboardDirection(-1);
                else if (count > 0)
                    focusedControlID = ids[count - 1];
                return;
            }
            focusedControlID = ids[next];
        }

        public static void HandleTabKey()
        {
            Event evt = Event.current;
            EventType type = evt.type;
            List<int> ids = s_CurrentIDList.keyboardIDs;
            if (type == kLayout && ids.Count != 0)
                SetHasKeyboardControl(true);
            if (type == EventType.KeyDown && (int)evt.keyCode == kTabKey && CurrentScriptHasKeyboardFocus())
            {
                bool forward = ((int)evt.modifiers & kShiftBit) == 0;
                int index = ids.IndexOf(s_FocusedControlID);
                if (index < 0)
                    index = ids.Count;
                StepKeyboardFocus(index, forward, true);
                evt.type = EventType.Used;
            }
        }

        public static void HandleTabKeyInWindows()
        {
            Event evt = Event.current;
            if (evt.type != EventType.KeyDown || (int)evt.keyCode != kTabKey)
                return;
            int index = s_CurrentIDList.keyboardIDs.IndexOf(s_FocusedControlID);
            if (index >= 0)
                StepKeyboardFocus(index, ((int)evt.modifiers & kShiftBit) == 0, false);
        }

        public static void ApplyPendingFocusStep()
        {
            if (Event.current.type == kLayout || !CurrentScriptHasKeyboardFocus())
                return;
            int direction = GetKeyboardDirection();
            if (s_CurrentIDList.contents.Count == 0)
            {
                SetKeyboardDirection(direction);
                return;
            }
            if (direction == 1)
            {
                SetKeyboardDirection(0);
                StepKeyboardFocus(-1, true, true);
            }
            else if (direction == -1)
            {
                SetKeyboardDirection(0);
                StepKeyboardFocus(-1, false, true);
            }
        }

        public static Vector2 GUIPointToScreen(Vector2 point)
        {
            return GUIClip.Unclip(point);
        }

        public static Vector2 ScreenPointToGUI(Vector2 point)
        {
            return GUIClip.Clip(point);
        }

        public static void RotateGUIAroundPoint(float angle, Vector2 pivot)
        {
            Matrix4x4 old = GUI.matrix;
            GUI.matrix = Matrix4x4.identity;
            Vector2 p = GUIPointToScreen(pivot);
            Vector3 at = new Vector3(p.x, p.y, 0);
            GUI.matrix = Matrix4x4.TRS(at, Quaternion.Euler(0, 0, angle), Vector3.one) *
                         Matrix4x4.TRS(-at, Quaternion.identity, Vector3.one) * old;
        }

        public static void ScaleGUIAroundPoint(Vector2 scale, Vector2 pivot)
        {
            Matrix4x4 old = GUI.matrix;
            Vector2 p = GUIPointToScreen(pivot);
            Vector3 at = new Vector3(p.x, p.y, 0);
            GUI.matrix = Matrix4x4.TRS(at, Quaternion.identity, new Vector3(scale.x, scale.y, 1)) *
                         Matrix4x4.TRS(-at, Quaternion.identity, Vector3.one) * old;
        }

        // Built-in skin 0 is loaded once and again only when destroyed; skins 1 and 2 exist only outside the
        // player.
        internal static GUISkin BuiltinSkin(int number)
        {
            if (!s_BuiltinSkins[0])
            {
                s_BuiltinSkins[0] = Internal_LoadSkin(0, typeof(GUISkin)) as GUISkin;
                if (Application.IsNotPlayer)
                {
                    s_BuiltinSkins[1] = Internal_LoadSkin(1, typeof(GUISkin)) as GUISkin;
                    s_BuiltinSkins[2] = Internal_LoadSkin(2, typeof(GUISkin)) as GUISkin;
                }
            }
            return s_BuiltinSkins[number];
        }

        internal static GUISkin DefaultSkin()
        {
            return BuiltinSkin(s_SkinMode);
        }
    }
}
