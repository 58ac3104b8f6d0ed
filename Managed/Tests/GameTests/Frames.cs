using System.Runtime.CompilerServices;
using ZelvoEngine;

namespace ZelvoTests
{
    // Frames of the test runner: each step moves game time by 1/50 s times the time scale, runs the
    // behaviours and coroutines and mixes 1/50 s of audio on the loopback device.
    public static class Frames
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Step(int count);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern AudioClip MakeToneClip(float frequency, float seconds);

        // Gives a tag name a number, as the levels' tag manager does for the game's tags.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void RegisterTag(string name);

        // Root mean square of the mix over the next seconds (no frames are stepped).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float HeardLevel(float seconds);
    }
}
