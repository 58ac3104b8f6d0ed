using System.Runtime.CompilerServices;

namespace ZelvoEngine
{
    // The engine-side GUI state behind GUIUtility: keyboard focus between behaviours, the mouse-used flag,
    // the copy buffer and the built-in skin.
    public partial class GUIUtility
    {
        internal static void SetDidGUIWindowsEatLastEvent(bool value)
        {
            INTERNAL_CALL_SetDidGUIWindowsEatLastEvent(value);
        }

        internal static void SetHasKeyboardControl(bool value)
        {
            INTERNAL_CALL_SetHasKeyboardControl(value);
        }

        internal static void SetKeyboardDirection(int direction)
        {
            INTERNAL_CALL_SetKeyboardDirection(direction);
        }

        internal static int GetKeyboardDirection()
        {
            return INTERNAL_CALL_GetKeyboardDirection();
        }

        internal static bool CurrentScriptHasKeyboardFocus()
        {
            return INTERNAL_CALL_CurrentScriptHasKeyboardFocus();
        }

        internal static bool GetMouseUsed()
        {
            return INTERNAL_CALL_GetMouseUsed();
        }

        internal static void SetMouseUsed(bool value)
        {
            INTERNAL_CALL_SetMouseUsed(value);
        }

        internal static void SetKeyboardScriptInstanceID(int instanceID)
        {
            INTERNAL_CALL_SetKeyboardScriptInstanceID(instanceID);
        }

        internal static object Internal_LoadSkin(int skin, System.Type type)
        {
            return INTERNAL_CALL_Internal_LoadSkin(skin);
        }

        public static extern string systemCopyBuffer
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetDidGUIWindowsEatLastEvent(bool value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern object INTERNAL_CALL_Internal_LoadSkin(int skin);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetHasKeyboardControl(bool value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetKeyboardDirection(int direction);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int INTERNAL_CALL_GetKeyboardDirection();

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_CurrentScriptHasKeyboardFocus();

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_GetMouseUsed();

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetMouseUsed(bool value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetKeyboardScriptInstanceID(int instanceID);
    }
}
