using System.Runtime.CompilerServices;

namespace ZelvoEngine
{
    // The quality level (0 to 5) and the settings of the current one.
    public sealed class QualitySettings
    {
        public static extern QualityLevel currentLevel
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern int pixelLightCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern int shadowCascades
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern float shadowDistance
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern bool softVegetation
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static void IncreaseLevel()
        {
            INTERNAL_CALL_IncreaseLevel();
        }

        public static void DecreaseLevel()
        {
            INTERNAL_CALL_DecreaseLevel();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_IncreaseLevel();

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_DecreaseLevel();
    }
}
