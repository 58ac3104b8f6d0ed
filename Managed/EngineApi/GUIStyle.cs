using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace ZelvoEngine
{
    // How one state of a GUI style looks: a background image and a text colour. Changing either refreshes the
    // owning style's native record (the engine reads the first two fields by name).
    [Serializable]
    [SerializePrivateVariables]
    [StructLayout(LayoutKind.Sequential)]
    public sealed class GUIStyleAppearance
    {
        Texture2D m_Background;
        Color m_TextColor;
        [NonSerialized]
        internal GUIStyle m_Owner;

        public GUIStyleAppearance()
        {
            m_TextColor = new Color(0, 0, 0, 1);
        }

        public Texture2D background
        {
            get { return m_Background; }
            set
            {
                m_Background = value;
                if (m_Owner != null)
                    m_Owner.ApplyToCache();
            }
        }

        public Color textColor
        {
            get { return m_TextColor; }
            set
            {
                m_TextColor = value;
                if (m_Owner != null)
                    m_Owner.ApplyToCache();
            }
        }
    }

    // How one kind of GUI element looks and measures; every value the engine draws with is mirrored into a
    // native record after each change. Skins store styles as serialized fields.
    [Serializable]
    [SerializePrivateVariables]
    [StructLayout(LayoutKind.Sequential)]
    public sealed class GUIStyle : IRectOffsetOwner
    {
        [NonSerialized]
        internal IntPtr nativeStyle;
        string m_Name;
        GUIStyleAppearance m_Normal = new GUIStyleAppearance();
        GUIStyleAppearance m_Hover = new GUIStyleAppearance();
        GUIStyleAppearance m_Active = new GUIStyleAppearance();
        GUIStyleAppearance m_Focused = new GUIStyleAppearance();
        GUIStyleAppearance m_OnNormal = new GUIStyleAppearance();
        GUIStyleAppearance m_OnHover = new GUIStyleAppearance();
        GUIStyleAppearance m_OnActive = new GUIStyleAppearance();
        GUIStyleAppearance m_OnFocused = new GUIStyleAppearance();
        RectOffset m_Border = new RectOffset();
        RectOffset m_Padding = new RectOffset();
        RectOffset m_Margin = new RectOffset();
        RectOffset m_Overflow = new RectOffset();
        Font m_Font;
        int m_ImagePosition;
        int m_Alignment;
        bool m_WordWrap;
        int m_Clipping;
        Vector2 m_ContentOffset;
        float m_FixedWidth;
        float m_FixedHeight;
        bool m_StretchWidth;
        bool m_StretchHeight;

        public static bool showKeyboardFocus = true;
        static GUIStyle s_None;

        public GUIStyle()
        {
            m_Clipping = 1;
            m_ContentOffset = new Vector2(0, 0);
            m_StretchWidth = true;
            Init();
            LinkOwners();
            // The native record starts with the managed defaults.
            ApplyToCache();
        }

        void LinkOwners()
        {
            foreach (GUIStyleAppearance appearance in Appearances())
                appearance.m_Owner = this;
            m_Border.m_SourceStyle = this;
            m_Padding.m_SourceStyle = this;
            m_Margin.m_SourceStyle = this;
            m_Overflow.m_SourceStyle = this;
        }

        // The loader calls this once a style's fields are read from serialized data. A style read as an array
        // element was made without its constructor, so it may have no native record and no owner links yet.
        void Apply()
        {
            if (nativeStyle == IntPtr.Zero)
                Init();
            LinkOwners();
            ApplyToCache();
        }

        ~GUIStyle()
        {
            Cleanup();
        }

        GUIStyleAppearance[] Appearances()
        {
            return new GUIStyleAppearance[] { m_Normal, m_Hover, m_Active, m_Focused, m_OnNormal, m_OnHover,
                                              m_OnActive, m_OnFocused };
        }

        public static GUIStyle none
        {
            get
            {
                if (s_None == null)
                    s_None = new GUIStyle();
                return s_None;
            }
        }

        public string name
        {
            get { return m_Name; }
            set { m_Name = value; }
        }

        public GUIStyleAppearance normal { get { return m_Normal; } }
        public GUIStyleAppearance hover { get { return m_Hover; } }
        public GUIStyleAppearance active { get { return m_Active; } }
        public GUIStyleAppearance focused { get { return m_Focused; } }
        public GUIStyleAppearance onNormal { get { return m_OnNormal; } }
        public GUIStyleAppearance onHover { get { return m_OnHover; } }
        public GUIStyleAppearance onActive { get { return m_OnActive; } }
        public GUIStyleAppearance onFocused { get { return m_OnFocused; } }
        public RectOffset border { get { return m_Border; } }
        public RectOffset padding { get { return m_Padding; } }
        public RectOffset margin { get { return m_Margin; } }
        public RectOffset overflow { get { return m_Overflow; } }
        public Font font { get { return m_Font; } }
        public float fixedWidth { get { return m_FixedWidth; } }
        public float fixedHeight { get { return m_FixedHeight; } }
        public int imagePosition { get { return m_ImagePosition; } }
        public int alignment { get { return m_Alignment; } }
        public bool wordWrap { get { return m_WordWrap; } }
        public int clipping { get { return m_Clipping; } }
        public Vector2 contentOffset { get { return m_ContentOffset; } }

        public bool stretchWidth
        {
            get { return m_StretchWidth; }
            set
            {
                m_StretchWidth = value;
                ApplyToCache();
            }
        }

        public bool stretchHeight
        {
            get { return m_StretchHeight; }
            set
            {
                m_StretchHeight = value;
                ApplyToCache();
            }
        }

        public float lineHeight
        {
            get { return Mathf.Round(INTERNAL_CALL_Internal_GetLineHeight(nativeStyle)); }
        }

        void IRectOffsetOwner.Apply()
        {
            Apply();
        }

        internal void ApplyToCache()
        {
            INTERNAL_CALL_Internal_ApplyToCache(nativeStyle, m_Font, m_Normal, m_Hover, m_Active, m_Focused,
                                                m_OnNormal, m_OnHover, m_OnActive, m_OnFocused, m_Border,
                                                m_Padding, m_Margin, m_Overflow, m_WordWrap, m_Alignment,
                                                m_Clipping, ref m_ContentOffset, m_ImagePosition, m_FixedWidth,
                                                m_FixedHeight);
        }

        public void Draw(Rect position, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
        {
            INTERNAL_CALL_Internal_Draw(nativeStyle, ref position, null, null, isHover, isActive, on,
                                        hasKeyboardFocus);
        }

        public void Draw(Rect position, GUIContent content, bool isHover, bool isActive, bool on,
                         bool hasKeyboardFocus)
        {
            INTERNAL_CALL_Internal_Draw(nativeStyle, ref position, content.text, content.image, isHover, isActive,
                                        on, hasKeyboardFocus);
        }

        public void Draw(Rect position, GUIContent content, int controlID)
        {
            Draw(position, content, controlID, false);
        }

        public void Draw(Rect position, GUIContent content, int controlID, bool on)
        {
            Vector2 mouse = Event.current.mousePosition;
            bool contains = position.Contains(mouse);
            bool mouseInside = contains && GUIClip.enabled;
            int activeID = GUIUtility.activeControlID;
            bool isHover = mouseInside && (activeID == controlID || activeID == 0);
            if (mouseInside)
                GUIUtility.mouseConsumed = true;
            bool isActive = controlID == activeID && GUI.enabled && contains;
            bool hasKeyboardFocus = controlID == GUIUtility.focusedControlID && GUI.enabled && showKeyboardFocus;
            INTERNAL_CALL_Internal_Draw(nativeStyle, ref position, content.text, content.image, isHover, isActive,
                                        on, hasKeyboardFocus);
        }

        public void DrawWithTextSelection(Rect position, GUIContent content, int controlID, int firstSelected,
                                          int lastSelected)
        {
            Color cursorColor = new Color(0, 0, 0, 0);
            GUISettings settings = GUI.skin.settings;
            float flash = settings.cursorFlashSpeed;
            double phase = Math.IEEERemainder(0, 1);
            double ratio = 0;
            if (flash != 0)
            {
                phase = (Time.realtimeSinceStartup - (double)INTERNAL_CALL_Internal_GetCursorFlashOffset()) % flash;
                ratio = phase / flash;
            }
            if (flash == 0 || ratio < 0.5)
                cursorColor = settings.cursorColor;
            bool isHover = position.Contains(Event.current.mousePosition);
            bool isActive = controlID == GUIUtility.activeControlID;
            bool hasKeyboardFocus = controlID == GUIUtility.focusedControlID && showKeyboardFocus;
            Color selectionColor = settings.selectionColor;
            INTERNAL_CALL_Internal_DrawWithTextSelection(nativeStyle, ref position, content.text, content.image,
                                                         isHover, isActive, false, hasKeyboardFocus, firstSelected,
                                                         lastSelected, ref cursorColor, ref selectionColor);
        }

        public Vector2 GetCursorPixelPosition(Rect position, GUIContent content, int cursorStringIndex)
        {
            return INTERNAL_CALL_Internal_GetCursorPixelPosition(nativeStyle, ref position, content.text,
                                                                 content.image, cursorStringIndex);
        }

        public int GetCursorStringIndex(Rect position, GUIContent content, Vector2 cursorPixelPosition)
        {
            return INTERNAL_CALL_Internal_GetCursorStringIndex(nativeStyle, ref position, content.text,
                                                               content.image, ref cursorPixelPosition);
        }

        public static void SetDefaultFont(Font font)
        {
            INTERNAL_CALL_SetDefaultFont(font);
        }

        public override string ToString()
        {
            return string.Format("GUIStyle '{0}'", m_Name);
        }

        void Init()
        {
            INTERNAL_CALL_Init(this);
        }

        // Runs at most once per record: a second call (a finalizer after an explicit clean-up) finds none.
        void Cleanup()
        {
            INTERNAL_CALL_Cleanup(this);
            nativeStyle = IntPtr.Zero;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Init(GUIStyle self);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Cleanup(GUIStyle self);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern float INTERNAL_CALL_Internal_GetLineHeight(IntPtr target);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_ApplyToCache(IntPtr target, Font font, GUIStyleAppearance normal,
                                                               GUIStyleAppearance hover, GUIStyleAppearance active,
                                                               GUIStyleAppearance focused,
                                                               GUIStyleAppearance onNormal,
                                                               GUIStyleAppearance onHover,
                                                               GUIStyleAppearance onActive,
                                                               GUIStyleAppearance onFocused, RectOffset border,
                                                               RectOffset padding, RectOffset margin,
                                                               RectOffset overflow, bool wordWrap, int alignment,
                                                               int clipping, ref Vector2 contentOffset,
                                                               int imagePosition, float fixedWidth,
                                                               float fixedHeight);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_Draw(IntPtr target, ref Rect position, string text, Texture image,
                                                       bool isHover, bool isActive, bool on,
                                                       bool hasKeyboardFocus);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern float INTERNAL_CALL_Internal_GetCursorFlashOffset();

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_DrawWithTextSelection(IntPtr target, ref Rect position,
                                                                        string text, Texture image, bool isHover,
                                                                        bool isActive, bool on,
                                                                        bool hasKeyboardFocus, int firstSelected,
                                                                        int lastSelected, ref Color cursorColor,
                                                                        ref Color selectionColor);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetDefaultFont(Font font);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Vector2 INTERNAL_CALL_Internal_GetCursorPixelPosition(IntPtr target, ref Rect position,
                                                                            string text, Texture image,
                                                                            int cursorStringIndex);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int INTERNAL_CALL_Internal_GetCursorStringIndex(IntPtr target, ref Rect position, string text,
                                                                      Texture image,
                                                                      ref Vector2 cursorPixelPosition);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Vector2 INTERNAL_CALL_Internal_CalcSize(IntPtr target, string text, Texture image);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern float INTERNAL_CALL_Internal_CalcHeight(IntPtr target, string text, Texture image,
                                                              float width);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_CalcMinMaxWidth(IntPtr target, string text, Texture image,
                                                                  out float minWidth, out float maxWidth);
    }
}
