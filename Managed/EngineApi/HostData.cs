using System.Runtime.InteropServices;

namespace ZelvoEngine
{
    // One hosted game of the master server's list; the engine fills the fields by position.
#pragma warning disable 649
    [StructLayout(LayoutKind.Sequential)]
    public sealed class HostData
    {
        int m_Nat;
        string m_GameType;
        string m_GameName;
        int m_ConnectedPlayers;
        int m_PlayerLimit;
        string[] m_IP;
        int m_Port;
        int m_PasswordProtected;
        string m_Comment;

        public bool useNat { get { return m_Nat != 0; } }
        public string gameType { get { return m_GameType; } }
        public string gameName { get { return m_GameName; } }
        public int connectedPlayers { get { return m_ConnectedPlayers; } }
        public int playerLimit { get { return m_PlayerLimit; } }
        public string[] ip { get { return m_IP; } }
        public int port { get { return m_Port; } }
        public bool passwordProtected { get { return m_PasswordProtected != 0; } }
        public string comment { get { return m_Comment; } }
    }
#pragma warning restore 649
}
