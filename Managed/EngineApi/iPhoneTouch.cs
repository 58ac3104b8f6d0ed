using System.Runtime.InteropServices;

namespace ZelvoEngine
{
    // One touch as the engine hands it out: a copy, laid out as the engine's touch slots begin.
    [StructLayout(LayoutKind.Sequential)]
    public struct iPhoneTouch
    {
        int m_FingerId;
        Vector2 m_Position;
        Vector2 m_PositionDelta;
        float m_TimeDelta;
        int m_TapCount;
        iPhoneTouchPhase m_Phase;

        public int fingerId
        {
            get { return m_FingerId; }
        }

        public Vector2 position
        {
            get { return m_Position; }
        }

        public Vector2 deltaPosition
        {
            get { return m_PositionDelta; }
        }

        public float deltaTime
        {
            get { return m_TimeDelta; }
        }

        public int tapCount
        {
            get { return m_TapCount; }
        }

        public iPhoneTouchPhase phase
        {
            get { return m_Phase; }
        }
    }
}
