using System.Runtime.InteropServices;

namespace ZelvoEngine
{
    // Laid out as the engine's Ray; carried between engine calls, not computed with.
    [StructLayout(LayoutKind.Sequential)]
    public struct Ray
    {
#pragma warning disable 0649 // written by native code
        Vector3 m_Origin;
        Vector3 m_Direction;
#pragma warning restore 0649

        public override string ToString()
        {
            return string.Format("Origin: {0}, Dir: {1}", m_Origin, m_Direction);
        }
    }
}
