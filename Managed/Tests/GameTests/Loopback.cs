using System.Runtime.CompilerServices;
using ZelvoEngine;

namespace ZelvoTests
{
    // Sound the tests can hear: the audio manager on the loopback device, tone clips, the level of the mix.
    public static class Loopback
    {
        // Puts the audio manager in place; sources play only once it is open.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Open();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern AudioClip MakeToneClip(float frequency, float seconds);

        // Root mean square of the mix over the next seconds (no frames are stepped).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float HeardLevel(float seconds);
    }
}
