using System.Runtime.InteropServices;

namespace ZelvoEngine
{
    // Carried as a field type only.
    [StructLayout(LayoutKind.Sequential)]
    public struct Vector4
    {
        public float x;
        public float y;
        public float z;
        public float w;

        public override bool Equals(object other)
        {
            if (!(other is Vector4))
                return false;
            Vector4 rhs = (Vector4)other;
            return x.Equals(rhs.x) && y.Equals(rhs.y) && z.Equals(rhs.z) && w.Equals(rhs.w);
        }

        public override int GetHashCode()
        {
            return FloatBits.Of(x) ^ (FloatBits.Of(y) << 2) ^ (FloatBits.Of(z) >> 2) ^ (FloatBits.Of(w) >> 1);
        }

        // Shared with Quaternion.
        internal const string kFourComponentFormat = "({0:F1}, {1:F1}, {2:F1}, {3:F1})";

        public override string ToString()
        {
            return string.Format(kFourComponentFormat, new object[] {x, y, z, w});
        }
    }
}
