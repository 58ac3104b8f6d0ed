using System.Runtime.CompilerServices;
using ZelvoEngine;

namespace ZelvoTests
{
    // Whole frames of the player loop, run by the test program (time, fixed steps with physics, Update,
    // LateUpdate, coroutines).
    public static class Frames
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Step(int frames, int framesPerSecond);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DefineTag(string name);

        public static void Step(int frames)
        {
            Step(frames, 50);
        }
    }
}
