using System.Runtime.InteropServices;

namespace ZelvoEngine
{
    // A shape a character controller met while moving, as "OnControllerColliderHit" tells it.
    [StructLayout(LayoutKind.Sequential)]
    public class ControllerColliderHit
    {
#pragma warning disable 0649 // written by native code
        internal CharacterController m_Controller;
        internal Collider m_Collider;
        internal Vector3 m_Point;
        internal Vector3 m_Normal;
        internal Vector3 m_MoveDirection;
        internal float m_MoveLength;
        internal short m_Push;
#pragma warning restore 0649

        public CharacterController controller { get { return m_Controller; } }
        public Collider collider { get { return m_Collider; } }
        public Rigidbody rigidbody { get { return m_Collider != null ? m_Collider.attachedRigidbody : null; } }
        public GameObject gameObject { get { return m_Collider != null ? m_Collider.gameObject : null; } }
        public Transform transform { get { return m_Collider != null ? m_Collider.transform : null; } }
        public Vector3 point { get { return m_Point; } }
        public Vector3 normal { get { return m_Normal; } }
        public Vector3 moveDirection { get { return m_MoveDirection; } }
        public float moveLength { get { return m_MoveLength; } }
        // Set by the handler to push the hit body along the move.
        public bool push { get { return m_Push != 0; } set { m_Push = (short)(value ? 1 : 0); } }
    }
}
