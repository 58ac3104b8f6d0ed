using System.Runtime.InteropServices;

namespace ZelvoEngine
{
    // One accelerometer sample: in g on the device's axes, and the seconds it covers.
    [StructLayout(LayoutKind.Sequential)]
    public struct iPhoneAccelerationEvent
    {
        float x;
        float y;
        float z;
        float m_TimeDelta;

        public Vector3 acceleration
        {
            get { return new Vector3(x, y, z); }
        }

        public float deltaTime
        {
            get { return m_TimeDelta; }
        }
    }
}
