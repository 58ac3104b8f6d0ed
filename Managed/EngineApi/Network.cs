using System;
using System.Runtime.CompilerServices;

namespace ZelvoEngine
{
    // The multiplayer session. This player has no network layer: it answers as a player that never
    // connected, and keeps the settings that live in plain fields.
    public sealed class Network
    {
        public static int InitializeServer(int connections, int listenPort)
        {
            return INTERNAL_CALL_InitializeServer(connections, listenPort);
        }

        public static int Connect(string IP, int remotePort)
        {
            return INTERNAL_CALL_Internal_ConnectToSingleIP(IP, remotePort, 0, "");
        }

        public static int Connect(string IP, int remotePort, string password)
        {
            return INTERNAL_CALL_Internal_ConnectToSingleIP(IP, remotePort, 0, password);
        }

        public static int Connect(string[] IPs, int remotePort, string password)
        {
            return INTERNAL_CALL_Internal_ConnectToIPs(IPs, remotePort, 0, password);
        }

        public static void InitializeSecurity()
        {
            INTERNAL_CALL_InitializeSecurity();
        }

        public static void Disconnect()
        {
            INTERNAL_CALL_Disconnect(200);
        }

        public static void Disconnect(int timeout)
        {
            INTERNAL_CALL_Disconnect(timeout);
        }

        public static void CloseConnection(NetworkPlayer target, bool sendDisconnectionNotification)
        {
            INTERNAL_CALL_CloseConnection(ref target, sendDisconnectionNotification);
        }

        public static void Destroy(NetworkViewID viewID)
        {
            INTERNAL_CALL_Destroy(ref viewID);
        }

        public static void DestroyPlayerObjects(NetworkPlayer playerID)
        {
            INTERNAL_CALL_DestroyPlayerObjects(ref playerID);
        }

        public static void RemoveRPCs(NetworkPlayer playerID)
        {
            NetworkViewID unassigned = NetworkViewID.unassigned;
            INTERNAL_CALL_Internal_RemoveRPCs(ref playerID, ref unassigned, 0xFFFFFFFF);
        }

        public static void RemoveRPCs(NetworkViewID viewID)
        {
            NetworkPlayer noPlayer = new NetworkPlayer(-1);
            INTERNAL_CALL_Internal_RemoveRPCs(ref noPlayer, ref viewID, 0xFFFFFFFF);
        }

        public static void SetLevelPrefix(int prefix)
        {
            INTERNAL_CALL_SetLevelPrefix(prefix);
        }

        public static void SetReceivingEnabled(NetworkPlayer player, int group, bool enabled)
        {
            INTERNAL_CALL_SetReceivingEnabled(ref player, group, enabled);
        }

        public static void SetSendingEnabled(int group, bool enabled)
        {
            INTERNAL_CALL_Internal_SetSendingGlobal(group, enabled);
        }

        public static void SetSendingEnabled(NetworkPlayer player, int group, bool enabled)
        {
            INTERNAL_CALL_Internal_SetSendingSpecific(ref player, group, enabled);
        }

        public static NetworkPlayer player
        {
            get { return new NetworkPlayer(INTERNAL_CALL_Internal_GetPlayer()); }
        }

        public static int GetLastPing(NetworkPlayer player)
        {
            return INTERNAL_CALL_GetLastPing(ref player);
        }

        public static int GetAveragePing(NetworkPlayer player)
        {
            return INTERNAL_CALL_GetAveragePing(ref player);
        }

        public static bool HavePublicAddress()
        {
            return INTERNAL_CALL_HavePublicAddress();
        }

        public static double time
        {
            get
            {
                double value;
                INTERNAL_CALL_Internal_GetTime(out value);
                return value;
            }
        }

        public static NetworkViewID AllocateViewID()
        {
            NetworkViewID id;
            INTERNAL_CALL_Internal_AllocateViewID(out id);
            return id;
        }

        public static int TestConnection()
        {
            return INTERNAL_CALL_TestConnection(false);
        }

        public static int TestConnection(bool forceTest)
        {
            return INTERNAL_CALL_TestConnection(forceTest);
        }

        public static int TestConnectionNAT()
        {
            return INTERNAL_CALL_TestConnectionNAT();
        }

        public static Object Instantiate(Object prefab, Vector3 position, Quaternion rotation, int group)
        {
            return INTERNAL_CALL_Instantiate(prefab, ref position, ref rotation, group);
        }

        public static extern int peerType { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern bool isClient { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern bool isServer { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern NetworkPlayer[] connections { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static extern int maxConnections
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern bool useNat
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern float sendRate
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern bool isMessageQueueRunning
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern int minimumAllocatableViewIDs
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern string incomingPassword
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern string natFacilitatorIP
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern int natFacilitatorPort
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern string connectionTesterIP
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern int connectionTesterPort
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern string proxyIP
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern int proxyPort
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern bool useProxy
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern string proxyPassword
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int INTERNAL_CALL_InitializeServer(int connections, int listenPort);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int INTERNAL_CALL_Internal_ConnectToSingleIP(string IP, int remotePort, int localPort,
                                                                    string password);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int INTERNAL_CALL_Internal_ConnectToIPs(string[] IPs, int remotePort, int localPort,
                                                               string password);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_InitializeSecurity();
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Disconnect(int timeout);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_CloseConnection(ref NetworkPlayer target, bool sendDisconnection);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Destroy(ref NetworkViewID viewID);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_DestroyPlayerObjects(ref NetworkPlayer playerID);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_RemoveRPCs(ref NetworkPlayer playerID, ref NetworkViewID viewID,
                                                             uint channelMask);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetLevelPrefix(int prefix);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetReceivingEnabled(ref NetworkPlayer player, int group, bool enabled);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_SetSendingGlobal(int group, bool enabled);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_SetSendingSpecific(ref NetworkPlayer player, int group,
                                                                     bool enabled);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int INTERNAL_CALL_Internal_GetPlayer();
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int INTERNAL_CALL_GetLastPing(ref NetworkPlayer player);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int INTERNAL_CALL_GetAveragePing(ref NetworkPlayer player);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_HavePublicAddress();
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_GetTime(out double time);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_AllocateViewID(out NetworkViewID viewID);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int INTERNAL_CALL_TestConnection(bool forceTest);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int INTERNAL_CALL_TestConnectionNAT();
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Object INTERNAL_CALL_Instantiate(Object prefab, ref Vector3 position, ref Quaternion rotation,
                                                       int group);
    }
}
