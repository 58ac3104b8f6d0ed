using System.Runtime.CompilerServices;

namespace ZelvoEngine
{
    // A display mode: pixels and refresh rate in hertz.
    public struct Resolution
    {
        int m_Width;
        int m_Height;
        int m_RefreshRate;

        public int width
        {
            get { return m_Width; }
            set { m_Width = value; }
        }

        public int height
        {
            get { return m_Height; }
            set { m_Height = value; }
        }

        public int refreshRate
        {
            get { return m_RefreshRate; }
            set { m_RefreshRate = value; }
        }
    }

    // The device's screen in its current orientation.
    public sealed class Screen
    {
        Screen()
        {
        }

        public static extern Resolution[] resolutions { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // The portrait size whatever the orientation.
        public static extern Resolution currentResolution { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // The size stays the screen's; a request only turns the screen between portrait and landscape.
        public static void SetResolution(int width, int height, bool fullscreen, int preferredRefreshRate)
        {
            INTERNAL_CALL_SetResolution(width, height, fullscreen, preferredRefreshRate);
        }

        public static void SetResolution(int width, int height, bool fullscreen)
        {
            INTERNAL_CALL_SetResolution(width, height, fullscreen, 0);
        }

        public static extern bool showCursor
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern bool lockCursor
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern int width { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static extern int height { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static extern bool fullScreen
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetResolution(int width, int height, bool fullscreen,
                                                       int preferredRefreshRate);
    }
}
