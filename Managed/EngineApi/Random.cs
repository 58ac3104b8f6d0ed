using System.Runtime.CompilerServices;

namespace ZelvoEngine
{
    // The engine's random numbers: one generator for the whole process.
    public sealed class Random
    {
        public static extern int seed
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // 0 to 1, both included.
        public static extern float value { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // Both ends can occur.
        public static float Range(float min, float max)
        {
            return INTERNAL_CALL_Range(min, max);
        }

        // max is never returned (unless it equals min).
        public static int Range(int min, int max)
        {
            return RandomRangeInt(min, max);
        }

        public static int RandomRangeInt(int min, int max)
        {
            return INTERNAL_CALL_RandomRangeInt(min, max);
        }

        public static Vector2 insideUnitCircle
        {
            get
            {
                Vector2 point;
                INTERNAL_CALL_GetRandomUnitCircle(out point);
                return point;
            }
        }

        public static extern Vector3 onUnitSphere { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static extern Vector3 insideUnitSphere { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static extern Quaternion rotation { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern float INTERNAL_CALL_Range(float min, float max);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int INTERNAL_CALL_RandomRangeInt(int min, int max);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_GetRandomUnitCircle(out Vector2 output);
    }
}
