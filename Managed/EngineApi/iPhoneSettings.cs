using System.Runtime.CompilerServices;

namespace ZelvoEngine
{
    // The handheld's screen settings.
    public sealed class iPhoneSettings
    {
        iPhoneSettings()
        {
        }

        public static extern iPhoneScreenOrientation screenOrientation
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern bool verticalOrientation
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}
