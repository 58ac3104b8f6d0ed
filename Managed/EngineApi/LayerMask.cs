using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace ZelvoEngine
{
    // A 32-bit set of layers, laid out as the engine's BitField.
    [StructLayout(LayoutKind.Sequential)]
    public struct LayerMask
    {
        int m_Mask;

        public int value
        {
            get { return m_Mask; }
            set { m_Mask = value; }
        }

        public static implicit operator int(LayerMask mask)
        {
            return mask.m_Mask;
        }

        public static implicit operator LayerMask(int bits)
        {
            LayerMask mask;
            mask.m_Mask = bits;
            return mask;
        }

        // "" for a layer without name or outside 0 to 31.
        public static string LayerToName(int layer)
        {
            return INTERNAL_CALL_LayerToName(layer);
        }

        // -1 when no layer has the name.
        public static int NameToLayer(string layerName)
        {
            return INTERNAL_CALL_NameToLayer(layerName);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern string INTERNAL_CALL_LayerToName(int layer);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int INTERNAL_CALL_NameToLayer(string layerName);
    }
}
