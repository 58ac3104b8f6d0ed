using System.Runtime.InteropServices;

namespace ZelvoEngine
{
    // Who sent a network message, and when; this player is never connected, so no message carries one.
    [StructLayout(LayoutKind.Sequential)]
    public struct NetworkMessageInfo
    {
        double m_TimeStamp;
        NetworkPlayer m_Sender;
        NetworkViewID m_ViewID;

        public double timestamp { get { return m_TimeStamp; } }
        public NetworkPlayer sender { get { return m_Sender; } }
        // No view is ever registered for a message.
        public NetworkView networkView { get { return null; } }
    }
}
