using System.Runtime.InteropServices;

namespace ZelvoEngine
{
    // A character controller another one ran into while moving, as "OnControllerControllerHit" tells it.
    [StructLayout(LayoutKind.Sequential)]
    public class ControllerControllerHit
    {
#pragma warning disable 0649 // written by native code
        internal CharacterController m_Controller;
        internal CharacterController m_Other;
        internal short m_Push;
#pragma warning restore 0649

        public CharacterController controller { get { return m_Controller; } }
        public CharacterController other { get { return m_Other; } }
        public bool push { get { return m_Push != 0; } set { m_Push = (short)(value ? 1 : 0); } }
    }
}
