using System.Runtime.CompilerServices;

namespace ZelvoEngine
{
    // Keys, buttons, axes and the mouse; on the handheld the mouse is the one the touches emulate.
    public sealed class Input
    {
        Input()
        {
        }

        public static float GetAxis(string axisName)
        {
            return INTERNAL_CALL_GetAxis(axisName);
        }

        public static float GetAxisRaw(string axisName)
        {
            return INTERNAL_CALL_GetAxisRaw(axisName);
        }

        public static bool GetButton(string buttonName)
        {
            return INTERNAL_CALL_GetButton(buttonName);
        }

        public static bool GetButtonDown(string buttonName)
        {
            return INTERNAL_CALL_GetButtonDown(buttonName);
        }

        public static bool GetButtonUp(string buttonName)
        {
            return INTERNAL_CALL_GetButtonUp(buttonName);
        }

        public static bool GetKey(string name)
        {
            return GetKeyString(name);
        }

        public static bool GetKeyDown(string name)
        {
            return GetKeyDownString(name);
        }

        public static bool GetKeyUp(string name)
        {
            return GetKeyUpString(name);
        }

        public static bool GetMouseButton(int button)
        {
            return INTERNAL_CALL_GetMouseButton(button);
        }

        public static bool GetMouseButtonDown(int button)
        {
            return INTERNAL_CALL_GetMouseButtonDown(button);
        }

        public static bool GetMouseButtonUp(int button)
        {
            return INTERNAL_CALL_GetMouseButtonUp(button);
        }

        public static void ResetInputAxes()
        {
            INTERNAL_CALL_ResetInputAxes();
        }

        public static extern Vector3 mousePosition
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern bool anyKey
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern bool anyKeyDown
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern string inputString
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        static bool GetKeyString(string name)
        {
            return INTERNAL_CALL_GetKeyString(name);
        }

        static bool GetKeyDownString(string name)
        {
            return INTERNAL_CALL_GetKeyDownString(name);
        }

        static bool GetKeyUpString(string name)
        {
            return INTERNAL_CALL_GetKeyUpString(name);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_GetKeyInt(int key);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_GetKeyString(string name);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_GetKeyUpInt(int key);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_GetKeyUpString(string name);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_GetKeyDownInt(int key);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_GetKeyDownString(string name);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern float INTERNAL_CALL_GetAxis(string axisName);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern float INTERNAL_CALL_GetAxisRaw(string axisName);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_GetButton(string buttonName);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_GetButtonDown(string buttonName);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_GetButtonUp(string buttonName);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_GetMouseButton(int button);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_GetMouseButtonDown(int button);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_GetMouseButtonUp(int button);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_ResetInputAxes();
    }
}
