using System.Runtime.CompilerServices;
using ZelvoEngine;

namespace ZelvoTests
{
    // Whole frames of the player loop, run by the test program (input, time, fixed steps with physics,
    // Update, LateUpdate, coroutines).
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

        // The behaviour's Start, as its first frame calls it; frames after this one do not call it again.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Start(MonoBehaviour behaviour);

        // An accelerometer sample that reaches the scripts with the next frame.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Tilt(float x, float y, float z);
    }
}
