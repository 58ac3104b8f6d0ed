using System;
using System.Runtime.InteropServices;

namespace ZelvoEngine
{
    // One GUI event: the engine's event record, read and written by the engine in place (the engine finds the
    // fields by name, so their order is the record's only by convention).
    [StructLayout(LayoutKind.Sequential)]
    public sealed class Event
    {
        int m_Type;
        Vector2 m_MousePosition;
        Vector2 m_Delta;
        Ray m_Ray1;
        Ray m_Ray2;
        int m_Button;
        int m_Modifiers;
        float m_Pressure;
        int m_ClickCount;
        int m_Reserved;
        ushort m_Character;
        short m_KeyCode;
        IntPtr m_CommandName;

        static Event s_Current;

        // Registered by the engine; no managed method calls them.
        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_CopyInternal(Event from, Event to);
        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
        static extern string INTERNAL_CALL_ConvertCStringToString(IntPtr text);

        public Event()
        {
        }

        public static Event current
        {
            get { return s_Current; }
            set { s_Current = value; }
        }

        internal EventType rawType
        {
            get { return (EventType)m_Type; }
        }

        public EventType type
        {
            get
            {
                EventType t = (EventType)m_Type;
                if (this != s_Current)
                    return t;
                if (!GUI.enabled)
                    return t == EventType.Repaint || t == EventType.Layout || t == EventType.Used ? t : EventType.Ignore;
                if (!GUIClip.enabled && (t == EventType.MouseDown || t == EventType.MouseUp))
                    return EventType.Ignore;
                return t;
            }
            set { m_Type = (int)value; }
        }

        public EventType TypeForControl(int controlID)
        {
            int active = GUIUtility.activeControlID;
            if (active == 0)
                return type;
            EventType t = (EventType)m_Type;
            switch (t)
            {
                case EventType.MouseDown:
                case EventType.MouseUp:
                case EventType.MouseMove:
                case EventType.MouseDrag:
                    if (!GUI.enabled)
                        return EventType.Ignore;
                    return GUIClip.enabled || active == controlID ? t : EventType.Ignore;
                case EventType.KeyDown:
                case EventType.KeyUp:
                case EventType.ScrollWheel:
                    if (!GUI.enabled)
                        return EventType.Ignore;
                    return GUIClip.enabled || active == controlID || GUIUtility.focusedControlID == controlID
                               ? t
                               : EventType.Ignore;
                default:
                    return t;
            }
        }

        public Vector2 mousePosition
        {
            get { return m_MousePosition; }
        }

        public Vector2 delta
        {
            get { return m_Delta; }
        }

        public EventModifiers modifiers
        {
            get { return (EventModifiers)m_Modifiers; }
            set { m_Modifiers = (int)value; }
        }

        public int clickCount
        {
            get { return m_ClickCount; }
        }

        public char character
        {
            get { return (char)m_Character; }
            set { m_Character = (ushort)value; }
        }

        public KeyCode keyCode
        {
            get { return (KeyCode)m_KeyCode; }
            set { m_KeyCode = (short)value; }
        }

        public bool shift
        {
            get { return (m_Modifiers & (int)EventModifiers.Shift) != 0; }
        }

        public bool isKeyEvent
        {
            get
            {
                EventType t = type;
                return t == EventType.KeyDown || t == EventType.KeyUp;
            }
        }

        public bool isMouseEvent
        {
            get
            {
                EventType t = type;
                return t == EventType.MouseDown || t == EventType.MouseUp || t == EventType.MouseMove ||
                       t == EventType.MouseDrag;
            }
        }

        public void MarkUsed()
        {
            m_Type = (int)EventType.Used;
        }

        struct KeyName
        {
            public string name;
            public char character;
            public KeyCode code;
            public bool functionKey;

            public KeyName(string name, char character, KeyCode code, bool functionKey)
            {
                this.name = name;
                this.character = character;
                this.code = code;
                this.functionKey = functionKey;
            }
        }

        static KeyName[] s_KeyNames;

        static KeyName[] KeyNames()
        {
            if (s_KeyNames != null)
                return s_KeyNames;
            var names = new System.Collections.Generic.List<KeyName>();
            for (int i = 0; i < 10; ++i)
                names.Add(new KeyName("[" + i + "]", (char)('0' + i), (KeyCode)(256 + i), false));
            names.Add(new KeyName("[.]", '.', KeyCode.KeypadPeriod, false));
            names.Add(new KeyName("[/]", '/', KeyCode.KeypadDivide, false));
            names.Add(new KeyName("[-]", '-', KeyCode.KeypadMinus, false));
            names.Add(new KeyName("[+]", '+', KeyCode.KeypadPlus, false));
            names.Add(new KeyName("[=]", '=', KeyCode.KeypadEquals, false));
            names.Add(new KeyName("equals", '=', KeyCode.KeypadEquals, false));
            names.Add(new KeyName("enter", '\n', KeyCode.KeypadEnter, false));
            names.Add(new KeyName("up", '\0', KeyCode.UpArrow, true));
            names.Add(new KeyName("down", '\0', KeyCode.DownArrow, true));
            names.Add(new KeyName("left", '\0', KeyCode.LeftArrow, true));
            names.Add(new KeyName("right", '\0', KeyCode.RightArrow, true));
            names.Add(new KeyName("insert", '\0', KeyCode.Insert, true));
            names.Add(new KeyName("home", '\0', KeyCode.Home, true));
            names.Add(new KeyName("end", '\0', KeyCode.End, true));
            names.Add(new KeyName("pgdown", '\0', KeyCode.PageDown, true));
            names.Add(new KeyName("page up", '\0', KeyCode.PageUp, true));
            names.Add(new KeyName("pgup", '\0', KeyCode.PageUp, true));
            names.Add(new KeyName("page down", '\0', KeyCode.PageDown, true));
            names.Add(new KeyName("backspace", '\0', KeyCode.Backspace, true));
            names.Add(new KeyName("delete", '\0', KeyCode.Delete, true));
            names.Add(new KeyName("tab", '\0', KeyCode.Tab, false));
            for (int i = 1; i <= 15; ++i)
                names.Add(new KeyName("f" + i, '\0', (KeyCode)(281 + i), true));
            names.Add(new KeyName("escape", '\0', KeyCode.Escape, false));
            names.Add(new KeyName("return", '\n', KeyCode.Return, false));
            names.Add(new KeyName("space", ' ', KeyCode.None, false));
            s_KeyNames = names.ToArray();
            return s_KeyNames;
        }

        // A key-down event from a short description: modifier prefixes ("#" shift, "^" control, "&" alt,
        // "%" command) and a key name or a single character.
        public static Event FromKeyString(string key)
        {
            Event e = new Event();
            e.m_Type = (int)EventType.KeyDown;
            int start = 0;
            while (start < key.Length)
            {
                char c = key[start];
                if (c == '#')
                    e.m_Modifiers |= (int)EventModifiers.Shift;
                else if (c == '^')
                    e.m_Modifiers |= (int)EventModifiers.Control;
                else if (c == '&')
                    e.m_Modifiers |= (int)EventModifiers.Alt;
                else if (c == '%')
                    e.m_Modifiers |= (int)EventModifiers.Command;
                else
                    break;
                ++start;
            }
            string name = key.Substring(start).ToLowerInvariant();
            foreach (KeyName entry in KeyNames())
            {
                if (entry.name != name)
                    continue;
                e.m_Character = entry.character;
                e.m_KeyCode = (short)entry.code;
                if (entry.functionKey)
                    e.m_Modifiers |= (int)EventModifiers.FunctionKey;
                return e;
            }
            if (name.Length != 1)
                Debug.LogError("Unable to find key name that matches '" + name + "'");
            if (name.Length > 0)
            {
                e.m_Character = name[0];
                e.m_KeyCode = (short)name[0];
            }
            if (e.m_Modifiers != 0)
                e.m_Character = (ushort)0;
            return e;
        }

        public override bool Equals(object obj)
        {
            if (obj == null)
                return false;
            if (ReferenceEquals(this, obj))
                return true;
            if (obj.GetType() != GetType())
                return false;
            Event other = (Event)obj;
            if (type != other.type || m_Modifiers != other.m_Modifiers)
                return false;
            if (isKeyEvent)
                return m_KeyCode == other.m_KeyCode;
            if (isMouseEvent)
                return m_MousePosition == other.m_MousePosition;
            return false;
        }

        public override int GetHashCode()
        {
            int h = 1;
            if (isKeyEvent)
                h = (ushort)m_KeyCode;
            if (isMouseEvent)
                h = m_MousePosition.GetHashCode();
            return unchecked(h * 37) | m_Modifiers;
        }

        public override string ToString()
        {
            if (isKeyEvent)
            {
                if (m_Character == 0)
                    return string.Format("Event:{0}   Character:\\0   Modifiers:{1}   KeyCode:{2}", type, modifiers,
                                         keyCode);
                return "Event:" + type + "   Character:" + (int)m_Character + "   Modifiers:" + modifiers +
                       "   KeyCode:" + keyCode;
            }
            if (isMouseEvent)
                return string.Format("Event: {0}   Position: {1} Modifiers: {2}", type, m_MousePosition, modifiers);
            return "Event: " + type;
        }
    }
}
