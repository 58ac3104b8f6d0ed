using System;
using System.Collections.Generic;

// Stand-ins for the engine-backed classes that the layout engine and the text editor call, so that both run
// under plain mono. The style measures text on a grid: every character is kCharWidth wide and every line
// kLineHeight high, measured from the position's top left.
namespace ZelvoEngine
{
    public class Object
    {
        public string name = "";
        public bool destroyed;

        public static implicit operator bool(Object exists)
        {
            return (object)exists != null && !exists.destroyed;
        }
    }

    public class ScriptableObject : Object
    {
    }

    public class Texture : Object
    {
    }

    public class Texture2D : Texture
    {
    }

    // Has a glyph for letters, digits and spaces.
    public sealed class Font : Object
    {
        public bool HasCharacter(char c)
        {
            return char.IsLetterOrDigit(c) || c == ' ';
        }
    }

    public sealed class iPhoneKeyboard
    {
        public static iPhoneKeyboard lastOpened;
        public string text;
        public bool done;
        public bool multiline;
        public bool secure;

        public static iPhoneKeyboard Open(string text, iPhoneKeyboardType keyboardType, bool autocorrection,
                                          bool multiline, bool secure)
        {
            lastOpened = new iPhoneKeyboard();
            lastOpened.text = text;
            lastOpened.multiline = multiline;
            lastOpened.secure = secure;
            return lastOpened;
        }
    }

    public static class Time
    {
        public static float deltaTime
        {
            get { return 0.02F; }
        }
    }

    public static class Screen
    {
        public static int width = 320;
        public static int height = 480;
    }

    public static class Application
    {
        public static int platform = 0;
        public static bool IsNotPlayer;
    }

    public sealed class Debug
    {
        public static List<string> lines = new List<string>();

        public static void Log(object message)
        {
            lines.Add(message.ToString());
        }

        public static void LogWarning(object message)
        {
            lines.Add("warning: " + message);
        }

        public static void LogError(object message)
        {
            lines.Add("error: " + message);
        }
    }

    // Identity coordinates; counts pushes and pops so that tests see the areas balance.
    public static class GUIClip
    {
        public static int depth;
        public static Matrix4x4 matrix = Matrix4x4.identity;
        public static bool enabled = true;

        public static void Push(Rect rect)
        {
            depth++;
        }

        public static void Push(Rect rect, Vector2 scrollOffset)
        {
            depth++;
        }

        public static void Pop(Event evt, EventType type)
        {
            depth--;
        }

        public static Vector2 Unclip(Vector2 point)
        {
            return point;
        }

        public static Vector2 Clip(Vector2 point)
        {
            return point;
        }

        public static Matrix4x4 GetMatrix()
        {
            return matrix;
        }

        public static void SetMatrix(Event evt, EventType type, Matrix4x4 value)
        {
            matrix = value;
        }

        public static void Begin(Event evt, EventType type)
        {
            depth = 0;
        }

        public static void End(EventType type)
        {
        }

        public static void EndThroughException()
        {
            depth = 0;
        }

        public static Vector2 GetAbsoluteMousePosition()
        {
            return Event.current.mousePosition;
        }
    }

    public sealed class GUIStyleAppearance
    {
        public Color textColor = new Color(0, 0, 0, 1);
    }

    // One Draw call as the control made it.
    public struct DrawCall
    {
        public GUIStyle style;
        public Rect position;
        public bool on;
        public bool hover;
        public int controlID;
    }

    public class GUIStyle : IRectOffsetOwner
    {
        public static List<DrawCall> draws = new List<DrawCall>();
        public static bool recordDraws = true;
        public static bool showKeyboardFocus = true;
        public int applied;

        public void Apply()
        {
            applied++;
        }

        public static void SetDefaultFont(Font font)
        {
        }

        void Record(Rect position, bool hover, bool on, int id)
        {
            if (!recordDraws)
                return;
            DrawCall call = new DrawCall();
            call.style = this;
            call.position = position;
            call.hover = hover;
            call.on = on;
            call.controlID = id;
            draws.Add(call);
        }

        public void Draw(Rect position, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
        {
            Record(position, isHover, on, 0);
        }

        public void Draw(Rect position, GUIContent content, bool isHover, bool isActive, bool on,
                         bool hasKeyboardFocus)
        {
            Record(position, isHover, on, 0);
        }

        public void Draw(Rect position, GUIContent content, int controlID)
        {
            Record(position, false, false, controlID);
        }

        public void Draw(Rect position, GUIContent content, int controlID, bool on)
        {
            Record(position, false, on, controlID);
        }

        public const float kCharWidth = 10;
        public const float kLineHeight = 20;

        public string name;
        public GUIStyleAppearance normal = new GUIStyleAppearance();
        public RectOffset border = new RectOffset();
        public RectOffset padding = new RectOffset();
        public RectOffset margin = new RectOffset();
        public RectOffset overflow = new RectOffset();
        public Font font;
        public float fixedWidth;
        public float fixedHeight;
        public bool stretchWidth = true;
        public bool stretchHeight;
        public int drawnSelections;

        public static GUIStyle none = new GUIStyle();

        public float lineHeight
        {
            get { return kLineHeight; }
        }

        static string[] Lines(GUIContent content)
        {
            return (content.text ?? "").Split('\n');
        }

        public Vector2 GetCursorPixelPosition(Rect position, GUIContent content, int index)
        {
            string[] lines = Lines(content);
            int line = 0;
            while (line < lines.Length - 1 && index > lines[line].Length)
            {
                index -= lines[line].Length + 1;
                line++;
            }
            return new Vector2(position.x + index * kCharWidth, position.y + line * kLineHeight);
        }

        public int GetCursorStringIndex(Rect position, GUIContent content, Vector2 point)
        {
            string[] lines = Lines(content);
            int line = (int)Math.Floor((point.y - position.y) / kLineHeight);
            if (line < 0)
                return 0;
            if (line >= lines.Length)
                return (content.text ?? "").Length;
            int column = (int)Math.Round((point.x - position.x) / kCharWidth);
            column = Math.Max(0, Math.Min(column, lines[line].Length));
            int index = 0;
            for (int i = 0; i < line; i++)
                index += lines[i].Length + 1;
            return index + column;
        }

        public void DrawWithTextSelection(Rect position, GUIContent content, int controlID, int first, int last)
        {
            drawnSelections++;
        }
    }

    // Key events compare by key code and modifiers, as the real event does; the parser knows the prefixes
    // and the handful of key names the tests press.
    public sealed class Event
    {
        public Vector2 mousePosition;
        public Vector2 delta;
        public int clickCount;

        public EventType TypeForControl(int controlID)
        {
            return type;
        }

        public void MarkUsed()
        {
            type = EventType.Used;
        }

        public static Event current;
        public EventType type;
        public EventModifiers modifiers;
        public int keyCode;
        public char character;

        static Dictionary<string, int> s_Names = new Dictionary<string, int> {
            {"left", 276}, {"right", 275}, {"up", 273}, {"down", 274}, {"home", 278}, {"end", 279},
            {"page up", 280}, {"page down", 281}, {"delete", 127}, {"backspace", 8},
        };

        public static Event FromKeyString(string key)
        {
            Event evt = new Event();
            evt.type = EventType.KeyDown;
            int i = 0;
            for (; i < key.Length && "#^&%".IndexOf(key[i]) >= 0; i++)
                evt.modifiers |= (EventModifiers)(1 << "#^&%".IndexOf(key[i]));
            string rest = key.Substring(i).ToLower();
            int code;
            if (s_Names.TryGetValue(rest, out code))
            {
                evt.keyCode = code;
                evt.modifiers |= EventModifiers.FunctionKey;
            }
            else
            {
                evt.keyCode = rest[0];
            }
            return evt;
        }

        public override bool Equals(object other)
        {
            Event evt = other as Event;
            return evt != null && evt.type == type && evt.modifiers == modifiers && evt.keyCode == keyCode;
        }

        public override int GetHashCode()
        {
            return (keyCode * 37) | (int)modifiers;
        }
    }

    public partial class GUIUtility
    {
        public static string systemCopyBuffer = "";
        public static bool mouseUsed;
        public static int keyboardDirection;
        public static bool windowsAteEvent;
        public static int keyboardScript;
        public static bool scriptHasKeyboardFocus;
        public static GUISkin builtinSkin;
        public static int skinLoads;

        internal static void SetDidGUIWindowsEatLastEvent(bool value)
        {
            windowsAteEvent = value;
        }

        internal static void SetHasKeyboardControl(bool value)
        {
        }

        internal static void SetKeyboardDirection(int value)
        {
            keyboardDirection = value;
        }

        internal static int GetKeyboardDirection()
        {
            return keyboardDirection;
        }

        internal static bool CurrentScriptHasKeyboardFocus()
        {
            return scriptHasKeyboardFocus;
        }

        internal static bool GetMouseUsed()
        {
            return mouseUsed;
        }

        internal static void SetMouseUsed(bool value)
        {
            mouseUsed = value;
        }

        internal static void SetKeyboardScriptInstanceID(int id)
        {
            keyboardScript = id;
        }

        internal static object Internal_LoadSkin(int number, Type type)
        {
            skinLoads++;
            return number == 0 ? builtinSkin : null;
        }
    }

    public partial class GUI
    {
        public static Color lastColor;
        public static int depth;

        static void INTERNAL_CALL_Internal_UpdateColors(ref Color color, ref Color backgroundColor,
                                                        ref Color contentColor)
        {
            lastColor = color;
        }

        static void INTERNAL_CALL_Internal_SetEnabled(bool enabled)
        {
        }
    }
}
