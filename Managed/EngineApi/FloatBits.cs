using System.Runtime.InteropServices;

namespace ZelvoEngine
{
    // The bit pattern of a float without allocating: the value types hash their fields by their bits.
    [StructLayout(LayoutKind.Explicit)]
    internal struct FloatBits
    {
        [FieldOffset(0)]
        float m_Float;
        [FieldOffset(0)]
        int m_Bits;

        public static int Of(float value)
        {
            FloatBits bits = new FloatBits();
            bits.m_Float = value;
            return bits.m_Bits;
        }
    }
}
