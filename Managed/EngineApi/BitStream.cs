using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace ZelvoEngine
{
    // The stream a network view's state is written to or read from; the engine owns and frees it.
#pragma warning disable 649
    [StructLayout(LayoutKind.Sequential)]
    public sealed class BitStream
    {
        internal IntPtr m_Ptr;

        public extern bool isReading { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern bool isWriting { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public void Serialize(ref bool value) { INTERNAL_CALL_Serializeb(this, ref value); }
        public void Serialize(ref char value) { INTERNAL_CALL_Serializec(this, ref value); }
        public void Serialize(ref short value) { INTERNAL_CALL_Serializes(this, ref value); }
        public void Serialize(ref int value) { INTERNAL_CALL_Serializei(this, ref value); }
        public void Serialize(ref float value) { INTERNAL_CALL_Serializef(this, ref value, 0.00001f); }
        public void Serialize(ref float value, float maxDelta) { INTERNAL_CALL_Serializef(this, ref value, maxDelta); }
        public void Serialize(ref Quaternion value) { INTERNAL_CALL_Serializeq(this, ref value, 0.00001f); }
        public void Serialize(ref Quaternion value, float maxDelta)
        {
            INTERNAL_CALL_Serializeq(this, ref value, maxDelta);
        }
        public void Serialize(ref Vector3 value) { INTERNAL_CALL_Serializev(this, ref value, 0.00001f); }
        public void Serialize(ref Vector3 value, float maxDelta) { INTERNAL_CALL_Serializev(this, ref value, maxDelta); }
        public void Serialize(ref NetworkViewID value) { INTERNAL_CALL_Serializen(this, ref value); }
        public void Serialize(ref string value) { INTERNAL_CALL_Serialize(this, ref value); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Serializeb(BitStream self, ref bool value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Serializec(BitStream self, ref char value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Serializes(BitStream self, ref short value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Serializei(BitStream self, ref int value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Serializef(BitStream self, ref float value, float maxDelta);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Serializeq(BitStream self, ref Quaternion value, float maxDelta);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Serializev(BitStream self, ref Vector3 value, float maxDelta);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Serializen(BitStream self, ref NetworkViewID value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Serialize(BitStream self, ref string value);
    }
#pragma warning restore 649
}
