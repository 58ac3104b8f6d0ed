using System.Runtime.CompilerServices;

namespace ZelvoEngine
{
    // The handheld's touches and tilt.
    public sealed class iPhoneInput
    {
        iPhoneInput()
        {
        }

        public static extern int touchCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static iPhoneTouch GetTouch(int index)
        {
            iPhoneTouch touch;
            INTERNAL_CALL_GetTouch(index, out touch);
            return touch;
        }

        public static iPhoneTouch[] touches
        {
            get
            {
                int count = touchCount;
                iPhoneTouch[] result = new iPhoneTouch[count];
                for (int i = 0; i < count; i++)
                    result[i] = GetTouch(i);
                return result;
            }
        }

        public static extern int accelerationEventCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static iPhoneAccelerationEvent GetAccelerationEvent(int index)
        {
            iPhoneAccelerationEvent value;
            INTERNAL_CALL_GetAccelerationEvent(index, out value);
            return value;
        }

        public static iPhoneAccelerationEvent[] accelerationEvents
        {
            get
            {
                int count = accelerationEventCount;
                iPhoneAccelerationEvent[] result = new iPhoneAccelerationEvent[count];
                for (int i = 0; i < count; i++)
                    result[i] = GetAccelerationEvent(i);
                return result;
            }
        }

        public static extern Vector3 acceleration
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern iPhoneOrientation orientation
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern LocationInfo lastLocation
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern bool multiTouchEnabled
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_GetTouch(int index, out iPhoneTouch touch);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_GetAccelerationEvent(int index, out iPhoneAccelerationEvent value);
    }
}
