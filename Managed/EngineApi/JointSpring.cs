using System.Runtime.InteropServices;

namespace ZelvoEngine
{
    // A spring towards a target position: joint springs and wheel suspensions.
    [StructLayout(LayoutKind.Sequential)]
    public struct JointSpring
    {
        public float spring;
        public float damper;
        public float targetPosition;
    }
}
