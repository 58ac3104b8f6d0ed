namespace ZelvoEngine
{
    // Stand-ins for the immediate-mode GUI members the style, event and clip classes read; the controls,
    // skin and content classes replace this file.
    public partial class GUI
    {
        static bool s_Enabled = true;
        static GUISkin s_Skin;

        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_UpdateColors(ref Color color, ref Color backgroundColor,
                                                               ref Color contentColor);
        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_SetEnabled(bool enabled);

        public static extern int depth
        {
            [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
            get;
            [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
            set;
        }

        public static bool enabled
        {
            get { return s_Enabled; }
            set { s_Enabled = value; }
        }

        public static GUISkin skin
        {
            get
            {
                if (s_Skin == null)
                    s_Skin = new GUISkin();
                return s_Skin;
            }
        }
    }

    public partial class GUIUtility
    {
        public static int activeControlID;
        public static int focusedControlID;

        public static bool mouseConsumed
        {
            get { return GetMouseUsed(); }
            set { SetMouseUsed(value); }
        }
    }

    public class GUIContent
    {
        public string text;
        public Texture image;
    }

    public class GUISkin
    {
        GUISettings m_Settings = new GUISettings();

        public GUISettings settings
        {
            get { return m_Settings; }
        }
    }
}
