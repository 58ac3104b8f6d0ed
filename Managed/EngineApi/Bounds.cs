using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace ZelvoEngine
{
    // Laid out as the engine's AABB; carried between engine calls, not computed with.
    [StructLayout(LayoutKind.Sequential)]
    public struct Bounds
    {
#pragma warning disable 0649 // written by native code
        Vector3 m_Center;
        Vector3 m_Extents;
#pragma warning restore 0649

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_Internal_Contains(ref Bounds bounds, ref Vector3 point);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern float INTERNAL_CALL_Internal_SqrDistance(ref Bounds bounds, ref Vector3 point);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_Internal_IntersectRay(ref Ray ray, ref Bounds bounds);

        public override string ToString()
        {
            return string.Format("Center: {0}, Extents: {1}", m_Center, m_Extents);
        }
    }
}
