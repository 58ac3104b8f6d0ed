using System.Runtime.CompilerServices;

namespace ZelvoEngine
{
    // The registry of hosted games. This player never reaches one: the host list stays empty.
    public sealed class MasterServer
    {
        public static extern string ipAddress
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern int port
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern int updateRate
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern bool dedicatedServer
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static void RequestHostList(string gameTypeName)
        {
            INTERNAL_CALL_RequestHostList(gameTypeName);
        }

        public static HostData[] PollHostList()
        {
            return INTERNAL_CALL_PollHostList();
        }

        public static void RegisterHost(string gameTypeName, string gameName)
        {
            INTERNAL_CALL_RegisterHost(gameTypeName, gameName, "");
        }

        public static void RegisterHost(string gameTypeName, string gameName, string comment)
        {
            INTERNAL_CALL_RegisterHost(gameTypeName, gameName, comment);
        }

        public static void UnregisterHost()
        {
            INTERNAL_CALL_UnregisterHost();
        }

        public static void ClearHostList()
        {
            INTERNAL_CALL_ClearHostList();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_RequestHostList(string gameTypeName);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern HostData[] INTERNAL_CALL_PollHostList();
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_RegisterHost(string gameTypeName, string gameName, string comment);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_UnregisterHost();
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_ClearHostList();
    }
}
