using System.Runtime.InteropServices;

namespace ZelvoEngine
{
    // The device's last location, laid out as the engine's 28-byte record.
    [StructLayout(LayoutKind.Sequential, Pack = 4)]
    public struct LocationInfo
    {
        public float latitude;
        public float longitude;
        public float altitude;
        public float horizontalAccuracy;
        public float verticalAccuracy;
        public double timestamp;
    }
}
