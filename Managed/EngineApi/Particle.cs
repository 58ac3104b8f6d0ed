using System.Runtime.InteropServices;

namespace ZelvoEngine
{
    // One particle as scripts see it: the engine's record layout (48 bytes).
    [StructLayout(LayoutKind.Sequential)]
    public struct Particle
    {
        Vector3 m_Position;
        Vector3 m_Velocity;
        float m_Size;
        float m_Energy;
        Color m_Color;

        public Vector3 position { get { return m_Position; } set { m_Position = value; } }
        public Vector3 velocity { get { return m_Velocity; } set { m_Velocity = value; } }
        public float size { get { return m_Size; } set { m_Size = value; } }
        // Remaining life in seconds.
        public float energy { get { return m_Energy; } set { m_Energy = value; } }
        public Color color { get { return m_Color; } set { m_Color = value; } }
    }
}
