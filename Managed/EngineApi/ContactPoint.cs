using System.Runtime.InteropServices;

namespace ZelvoEngine
{
    // One point of a contact, seen from the receiver of the collision message.
    [StructLayout(LayoutKind.Sequential)]
    public struct ContactPoint
    {
#pragma warning disable 0649 // written by native code
        internal Vector3 m_Point;
        internal Vector3 m_Normal;
        internal Collider m_ThisCollider;
        internal Collider m_OtherCollider;
#pragma warning restore 0649

        public Vector3 point { get { return m_Point; } }
        public Vector3 normal { get { return m_Normal; } }
        public Collider thisCollider { get { return m_ThisCollider; } }
        public Collider otherCollider { get { return m_OtherCollider; } }
    }
}
