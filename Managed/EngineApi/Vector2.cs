using System.Runtime.InteropServices;

namespace ZelvoEngine
{
    // Laid out as the engine's Vector2f.
    [StructLayout(LayoutKind.Sequential)]
    public struct Vector2
    {
        public float x;
        public float y;

        // One step below the float nearest to 1e-10.
        const float kEqualityThreshold = 9.99999944e-11F;

        public Vector2(float x, float y)
        {
            this.x = x;
            this.y = y;
        }

        public float magnitude
        {
            get { return Mathf.Sqrt(x * x + y * y); }
        }

        public float squaredMagnitude
        {
            get { return x * x + y * y; }
        }

        public static float SquaredMagnitude(Vector2 a)
        {
            return a.x * a.x + a.y * a.y;
        }

        public static float Distance(Vector2 a, Vector2 b)
        {
            return (a - b).magnitude;
        }

        public static Vector2 zero
        {
            get { return new Vector2(0.0F, 0.0F); }
        }

        public static Vector2 operator +(Vector2 a, Vector2 b)
        {
            return new Vector2(a.x + b.x, a.y + b.y);
        }

        public static Vector2 operator -(Vector2 a, Vector2 b)
        {
            return new Vector2(a.x - b.x, a.y - b.y);
        }

        public static Vector2 operator -(Vector2 a)
        {
            return new Vector2(-a.x, -a.y);
        }

        public static Vector2 operator *(Vector2 a, float d)
        {
            return new Vector2(a.x * d, a.y * d);
        }

        public static implicit operator Vector2(Vector3 v)
        {
            return new Vector2(v.x, v.y);
        }

        public static implicit operator Vector3(Vector2 v)
        {
            return new Vector3(v.x, v.y, 0.0F);
        }

        // Closer than about 1e-5 counts as equal; a NaN component never does.
        public static bool operator ==(Vector2 a, Vector2 b)
        {
            return SquaredMagnitude(a - b) < kEqualityThreshold;
        }

        // The language requires the pair of ==.
        public static bool operator !=(Vector2 a, Vector2 b)
        {
            return !(a == b);
        }

        public override bool Equals(object other)
        {
            if (!(other is Vector2))
                return false;
            Vector2 rhs = (Vector2)other;
            return x.Equals(rhs.x) && y.Equals(rhs.y);
        }

        public override int GetHashCode()
        {
            return FloatBits.Of(x) ^ (FloatBits.Of(y) << 2);
        }

        public override string ToString()
        {
            return string.Format("({0:F1}, {1:F1})", x, y);
        }
    }
}
