using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace ZelvoEngine
{
    // Laid out as the engine's Vector3f.
    [StructLayout(LayoutKind.Sequential)]
    public struct Vector3
    {
        public float x;
        public float y;
        public float z;

        const float kNormalizeThreshold = 0.00001F;

        public Vector3(float x, float y, float z)
        {
            this.x = x;
            this.y = y;
            this.z = z;
        }

        public static Vector3 zero
        {
            get { return new Vector3(0.0F, 0.0F, 0.0F); }
        }

        public static Vector3 one
        {
            get { return new Vector3(1.0F, 1.0F, 1.0F); }
        }

        public static Vector3 forward
        {
            get { return new Vector3(0.0F, 0.0F, 1.0F); }
        }

        public static Vector3 up
        {
            get { return new Vector3(0.0F, 1.0F, 0.0F); }
        }

        public static Vector3 right
        {
            get { return new Vector3(1.0F, 0.0F, 0.0F); }
        }

        public static Vector3 operator +(Vector3 a, Vector3 b)
        {
            return new Vector3(a.x + b.x, a.y + b.y, a.z + b.z);
        }

        public static Vector3 operator -(Vector3 a, Vector3 b)
        {
            return new Vector3(a.x - b.x, a.y - b.y, a.z - b.z);
        }

        public static Vector3 operator -(Vector3 a)
        {
            return new Vector3(-a.x, -a.y, -a.z);
        }

        public static Vector3 operator *(Vector3 a, float d)
        {
            return new Vector3(a.x * d, a.y * d, a.z * d);
        }

        public static Vector3 operator *(float d, Vector3 a)
        {
            return new Vector3(d * a.x, d * a.y, d * a.z);
        }

        public static Vector3 operator /(Vector3 a, float d)
        {
            return new Vector3(a.x / d, a.y / d, a.z / d);
        }

        public static float Dot(Vector3 a, Vector3 b)
        {
            return a.x * b.x + a.y * b.y + a.z * b.z;
        }

        public static float Magnitude(Vector3 a)
        {
            return Mathf.Sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
        }

        public float magnitude
        {
            get { return Magnitude(this); }
        }

        public static float Distance(Vector3 a, Vector3 b)
        {
            return Magnitude(new Vector3(a.x - b.x, a.y - b.y, a.z - b.z));
        }

        // Too short (or NaN) to give a direction: the zero vector.
        public static Vector3 Normalize(Vector3 value)
        {
            float length = Magnitude(value);
            if (length > kNormalizeThreshold)
                return value / length;
            return zero;
        }

        public Vector3 normalized
        {
            get { return Normalize(this); }
        }

        // Degrees; the clamp keeps rounding of equal directions from leaving the arc cosine's domain.
        public static float Angle(Vector3 from, Vector3 to)
        {
            float cosine = Mathf.Clamp(Dot(from.normalized, to.normalized), -1.0F, 1.0F);
            return Mathf.Acos(cosine) * Mathf.kRad2Deg;
        }

        public static Vector3 Reflect(Vector3 inDirection, Vector3 inNormal)
        {
            return (-2.0F * Dot(inNormal, inDirection)) * inNormal + inDirection;
        }

        public static Vector3 Lerp(Vector3 from, Vector3 to, float t)
        {
            t = Mathf.Clamp01(t);
            return to * t + from * (1.0F - t);
        }

        public static Vector3 Slerp(Vector3 from, Vector3 to, float t)
        {
            return INTERNAL_CALL_Slerp(ref from, ref to, t);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Vector3 INTERNAL_CALL_Slerp(ref Vector3 from, ref Vector3 to, float t);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_OrthoNormalize2(ref Vector3 a, ref Vector3 b);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_OrthoNormalize3(ref Vector3 normal, ref Vector3 tangent,
                                                                    ref Vector3 binormal);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Vector3 INTERNAL_CALL_RotateTowards(ref Vector3 current, ref Vector3 target,
                                                          float maxRadiansDelta, float maxMagnitudeDelta);

        public override bool Equals(object other)
        {
            if (!(other is Vector3))
                return false;
            Vector3 rhs = (Vector3)other;
            return x.Equals(rhs.x) && y.Equals(rhs.y) && z.Equals(rhs.z);
        }

        public override int GetHashCode()
        {
            return FloatBits.Of(x) ^ (FloatBits.Of(y) << 2) ^ (FloatBits.Of(z) >> 2);
        }

        public override string ToString()
        {
            return string.Format("({0:F1}, {1:F1}, {2:F1})", x, y, z);
        }
    }
}
