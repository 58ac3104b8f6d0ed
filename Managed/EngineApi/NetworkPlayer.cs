using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace ZelvoEngine
{
    // A player of the session, by index.
    [StructLayout(LayoutKind.Sequential)]
    public struct NetworkPlayer
    {
        internal int index;

        internal NetworkPlayer(int playerIndex)
        {
            index = playerIndex;
        }

        public string ipAddress { get { return INTERNAL_CALL_Internal_GetIPAddress(index); } }
        public int port { get { return INTERNAL_CALL_Internal_GetPort(index); } }
        public string externalIP { get { return INTERNAL_CALL_Internal_GetExternalIP(); } }
        public int externalPort { get { return INTERNAL_CALL_Internal_GetExternalPort(); } }
        internal static string localIP { get { return INTERNAL_CALL_Internal_GetLocalIP(); } }
        internal static int localPort { get { return INTERNAL_CALL_Internal_GetLocalPort(); } }
        internal static int localIndex { get { return INTERNAL_CALL_Internal_GetPlayerIndex(); } }

        public override bool Equals(object other)
        {
            if (!(other is NetworkPlayer))
                return false;
            return ((NetworkPlayer)other).index == index;
        }

        public override int GetHashCode()
        {
            return index;
        }

        public override string ToString()
        {
            return index.ToString();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern string INTERNAL_CALL_Internal_GetIPAddress(int index);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int INTERNAL_CALL_Internal_GetPort(int index);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern string INTERNAL_CALL_Internal_GetExternalIP();
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int INTERNAL_CALL_Internal_GetExternalPort();
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern string INTERNAL_CALL_Internal_GetLocalIP();
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int INTERNAL_CALL_Internal_GetLocalPort();
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int INTERNAL_CALL_Internal_GetPlayerIndex();
    }
}
