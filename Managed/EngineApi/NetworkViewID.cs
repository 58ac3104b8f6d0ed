using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace ZelvoEngine
{
    // The identity of a network view across the session; all zero is unassigned.
    [StructLayout(LayoutKind.Sequential)]
    public struct NetworkViewID
    {
        int a;
        int b;
        int c;

        public static extern NetworkViewID unassigned { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public bool isMine
        {
            get
            {
                NetworkViewID self = this;
                return INTERNAL_CALL_Internal_IsMine(ref self);
            }
        }

        public NetworkPlayer owner
        {
            get
            {
                NetworkViewID self = this;
                NetworkPlayer player;
                INTERNAL_CALL_Internal_GetOwner(ref self, out player);
                return player;
            }
        }

        public static bool operator ==(NetworkViewID lhs, NetworkViewID rhs)
        {
            return INTERNAL_CALL_Internal_Compare(ref lhs, ref rhs);
        }

        public static bool operator !=(NetworkViewID lhs, NetworkViewID rhs)
        {
            return !INTERNAL_CALL_Internal_Compare(ref lhs, ref rhs);
        }

        public override bool Equals(object other)
        {
            if (!(other is NetworkViewID))
                return false;
            NetworkViewID self = this;
            NetworkViewID id = (NetworkViewID)other;
            return INTERNAL_CALL_Internal_Compare(ref self, ref id);
        }

        public override int GetHashCode()
        {
            return a ^ b ^ c;
        }

        public override string ToString()
        {
            NetworkViewID self = this;
            return INTERNAL_CALL_Internal_GetString(ref self);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_Internal_IsMine(ref NetworkViewID value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_GetOwner(ref NetworkViewID value, out NetworkPlayer player);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern string INTERNAL_CALL_Internal_GetString(ref NetworkViewID value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_Internal_Compare(ref NetworkViewID lhs, ref NetworkViewID rhs);
    }
}
