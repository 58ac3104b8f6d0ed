using System;
using System.Collections;
using System.Collections.Generic;

namespace ZelvoEngine
{
    // A font, the styles the GUI controls pick by role, any number of custom styles and the text-editing
    // settings; styles are found by name without regard to case.
    [SerializePrivateVariables]
    public sealed class GUISkin : ScriptableObject, IEnumerable
    {
        // Filled from the skin asset.
#pragma warning disable 649, 169
        Font m_Font;
        GUIStyle m_Box;
        GUIStyle m_Button;
        GUIStyle m_Toggle;
        GUIStyle m_Label;
        GUIStyle m_TextField;
        GUIStyle m_TextArea;
        GUIStyle m_Window;
        GUIStyle m_HorizontalSlider;
        GUIStyle m_HorizontalSliderThumb;
        GUIStyle m_VerticalSlider;
        GUIStyle m_VerticalSliderThumb;
        GUIStyle m_HorizontalScrollbar;
        GUIStyle m_HorizontalScrollbarThumb;
        GUIStyle m_HorizontalScrollbarLeftButton;
        GUIStyle m_HorizontalScrollbarRightButton;
        GUIStyle m_VerticalScrollbar;
        GUIStyle m_VerticalScrollbarThumb;
        GUIStyle m_VerticalScrollbarUpButton;
        GUIStyle m_VerticalScrollbarDownButton;
        GUIStyle m_ScrollView;
        // Twenty more styles the skin record carries and no control reads.
        GUIStyle m_SpareStyle0;
        GUIStyle m_SpareStyle1;
        GUIStyle m_SpareStyle2;
        GUIStyle m_SpareStyle3;
        GUIStyle m_SpareStyle4;
        GUIStyle m_SpareStyle5;
        GUIStyle m_SpareStyle6;
        GUIStyle m_SpareStyle7;
        GUIStyle m_SpareStyle8;
        GUIStyle m_SpareStyle9;
        GUIStyle m_SpareStyle10;
        GUIStyle m_SpareStyle11;
        GUIStyle m_SpareStyle12;
        GUIStyle m_SpareStyle13;
        GUIStyle m_SpareStyle14;
        GUIStyle m_SpareStyle15;
        GUIStyle m_SpareStyle16;
        GUIStyle m_SpareStyle17;
        GUIStyle m_SpareStyle18;
        GUIStyle m_SpareStyle19;
#pragma warning restore 649, 169
        GUIStyle[] m_CustomStyles;
        GUISettings m_Settings;
        [NonSerialized]
        Dictionary<string, GUIStyle> m_StyleCache;
        // Styles filled from a skin asset have not sent their values to native code yet.
        [NonSerialized]
        bool m_StylesApplied;

        static GUIStyle s_ErrorStyle = new GUIStyle();
        static GUISkin s_Current;

        public GUISkin()
        {
            m_CustomStyles = new GUIStyle[1];
            m_Settings = new GUISettings();
        }

        public Font font
        {
            get { return m_Font; }
        }

        public GUIStyle box
        {
            get { return m_Box; }
        }

        public GUIStyle button
        {
            get { return m_Button; }
        }

        public GUIStyle toggle
        {
            get { return m_Toggle; }
        }

        public GUIStyle label
        {
            get { return m_Label; }
        }

        public GUIStyle textField
        {
            get { return m_TextField; }
        }

        public GUIStyle textArea
        {
            get { return m_TextArea; }
        }

        public GUIStyle window
        {
            get { return m_Window; }
        }

        public GUIStyle horizontalSlider
        {
            get { return m_HorizontalSlider; }
        }

        public GUIStyle horizontalSliderThumb
        {
            get { return m_HorizontalSliderThumb; }
        }

        public GUIStyle verticalSlider
        {
            get { return m_VerticalSlider; }
        }

        public GUIStyle verticalSliderThumb
        {
            get { return m_VerticalSliderThumb; }
        }

        public GUIStyle horizontalScrollbar
        {
            get { return m_HorizontalScrollbar; }
        }

        public GUIStyle horizontalScrollbarThumb
        {
            get { return m_HorizontalScrollbarThumb; }
        }

        public GUIStyle horizontalScrollbarLeftButton
        {
            get { return m_HorizontalScrollbarLeftButton; }
        }

        public GUIStyle horizontalScrollbarRightButton
        {
            get { return m_HorizontalScrollbarRightButton; }
        }

        public GUIStyle verticalScrollbar
        {
            get { return m_VerticalScrollbar; }
        }

        public GUIStyle verticalScrollbarThumb
        {
            get { return m_VerticalScrollbarThumb; }
        }

        public GUIStyle verticalScrollbarUpButton
        {
            get { return m_VerticalScrollbarUpButton; }
        }

        public GUIStyle verticalScrollbarDownButton
        {
            get { return m_VerticalScrollbarDownButton; }
        }

        public GUIStyle scrollView
        {
            get { return m_ScrollView; }
        }

        public GUIStyle[] customStyles
        {
            get { return m_CustomStyles; }
        }

        public GUISettings settings
        {
            get { return m_Settings; }
        }

        internal static GUISkin current
        {
            get { return s_Current; }
        }

        internal static GUIStyle error
        {
            get { return s_ErrorStyle; }
        }

        internal void BuildStyleCache()
        {
            m_StyleCache = new Dictionary<string, GUIStyle>();
            AddRoleStyle(m_Box, "box");
            AddRoleStyle(m_Button, "button");
            AddRoleStyle(m_Toggle, "toggle");
            AddRoleStyle(m_Label, "label");
            AddRoleStyle(m_Window, "window");
            AddRoleStyle(m_TextField, "textfield");
            AddRoleStyle(m_TextArea, "textarea");
            AddRoleStyle(m_HorizontalSlider, "horizontalslider");
            AddRoleStyle(m_HorizontalSliderThumb, "horizontalsliderthumb");
            AddRoleStyle(m_VerticalSlider, "verticalslider");
            AddRoleStyle(m_VerticalSliderThumb, "verticalsliderthumb");
            AddRoleStyle(m_HorizontalScrollbar, "horizontalscrollbar");
            AddRoleStyle(m_HorizontalScrollbarThumb, "horizontalscrollbarthumb");
            AddRoleStyle(m_HorizontalScrollbarLeftButton, "horizontalscrollbarleftbutton");
            AddRoleStyle(m_HorizontalScrollbarRightButton, "horizontalscrollbarrightbutton");
            AddRoleStyle(m_VerticalScrollbar, "verticalscrollbar");
            AddRoleStyle(m_VerticalScrollbarThumb, "verticalscrollbarthumb");
            AddRoleStyle(m_VerticalScrollbarUpButton, "verticalscrollbarupbutton");
            AddRoleStyle(m_VerticalScrollbarDownButton, "verticalscrollbardownbutton");
            AddRoleStyle(m_ScrollView, "scrollview");
            if (m_CustomStyles != null)
            {
                foreach (GUIStyle style in m_CustomStyles)
                {
                    if (style != null && style.name != null)
                        m_StyleCache[style.name.ToLower()] = style;
                }
            }
            s_ErrorStyle.stretchHeight = true;
            s_ErrorStyle.normal.textColor = new Color(1, 0, 0, 1);
        }

        // An asset may leave a role unset; such a role is not registered.
        void AddRoleStyle(GUIStyle style, string key)
        {
            if (style == null)
                return;
            m_StyleCache[key] = style;
            style.name = key;
        }

        public GUIStyle FindStyle(string name)
        {
            string key = name.ToLower();
            if (!this)
            {
                Debug.LogError("The skin to look up style \"" + name + "\" in is gone.");
                return null;
            }
            if (m_StyleCache == null)
                BuildStyleCache();
            GUIStyle style;
            if (m_StyleCache.TryGetValue(key, out style))
                return style;
            return null;
        }

        public GUIStyle GetStyle(string name)
        {
            GUIStyle style = FindStyle(name);
            if (style != null)
                return style;
            Debug.LogWarning("Unable to find style '" + name + "' in skin '" + this.name + "' " +
                             Event.current.type.ToString());
            return s_ErrorStyle;
        }

        // The style cache gives the role styles their names, which the controls that find a style's parts by
        // name (scrollbars, button rows) read: it is built before the skin serves its first pass.
        public void MakeCurrent()
        {
            s_Current = this;
            if (m_StyleCache == null)
                BuildStyleCache();
            if (!m_StylesApplied)
                ApplyStylesToNative();
            GUIStyle.SetDefaultFont(m_Font);
        }

        void ApplyStylesToNative()
        {
            m_StylesApplied = true;
            GUIStyle[] roles = {m_Box, m_Button, m_Toggle, m_Label, m_TextField, m_TextArea, m_Window, m_HorizontalSlider, m_HorizontalSliderThumb, m_VerticalSlider, m_VerticalSliderThumb, m_HorizontalScrollbar, m_HorizontalScrollbarThumb, m_HorizontalScrollbarLeftButton, m_HorizontalScrollbarRightButton, m_VerticalScrollbar, m_VerticalScrollbarThumb, m_VerticalScrollbarUpButton, m_VerticalScrollbarDownButton, m_ScrollView};
            foreach (GUIStyle style in roles)
                ApplyToNative(style);
            if (m_CustomStyles != null)
            {
                foreach (GUIStyle style in m_CustomStyles)
                    ApplyToNative(style);
            }
        }

        static void ApplyToNative(GUIStyle style)
        {
            IRectOffsetOwner owner = style as IRectOffsetOwner;
            if (owner != null)
                owner.Apply();
        }

        public IEnumerator GetEnumerator()
        {
            if (m_StyleCache == null)
                BuildStyleCache();
            return m_StyleCache.Values.GetEnumerator();
        }
    }
}
