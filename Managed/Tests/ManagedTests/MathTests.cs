using System;
using System.Reflection;
using ZelvoEngine;

namespace ZelvoTests
{
    public static class MathTests
    {
        static void Near(float expected, float actual, string what)
        {
            Check.True(Math.Abs(expected - actual) < 1e-4F, what + ": expected " + expected + " got " + actual);
        }

        static void Near(Vector3 expected, Vector3 actual, string what)
        {
            Check.True(Vector3.Distance(expected, actual) < 1e-4F, what + ": expected " + expected + " got " + actual);
        }

        static void Near(Quaternion expected, Quaternion actual, string what)
        {
            // q and -q are the same rotation.
            float dot = expected.x * actual.x + expected.y * actual.y + expected.z * actual.z + expected.w * actual.w;
            Check.True(Math.Abs(Math.Abs(dot) - 1.0F) < 1e-4F, what + ": expected " + expected + " got " + actual);
        }

        static object CallPrivate(Type type, string name, params object[] arguments)
        {
            MethodInfo method = type.GetMethod(name, BindingFlags.NonPublic | BindingFlags.Static);
            return method.Invoke(null, arguments);
        }

        public static void TestVector2EqualityHasAThresholdAndNaNNeverMatches()
        {
            // 0.000009² = 8.1e-11 is below the threshold; 0.00001² = 1e-10 is not.
            Check.True(new Vector2(0, 0) == new Vector2(0.000009F, 0), "closer than the threshold");
            Check.True(new Vector2(0, 0) != new Vector2(0.00001F, 0), "at the threshold");
            Check.True(new Vector2(float.NaN, 0) != new Vector2(float.NaN, 0), "NaN");
        }

        public static void TestEqualsComparesExactTypeAndFieldsWithNaNEqual()
        {
            Vector3 a = new Vector3(1, float.NaN, 3);
            Check.True(a.Equals(new Vector3(1, float.NaN, 3)), "NaN equals NaN");
            Check.True(new Vector3(0, 0, 0).Equals(new Vector3(-0.0F, 0, 0)), "0 equals -0");
            Check.True(new Vector3(0, 0, 0).GetHashCode() != new Vector3(-0.0F, 0, 0).GetHashCode(), "hash of bits");
            Check.True(!a.Equals(null), "null");
            Check.True(!new Vector3(1, 2, 3).Equals(1.0F), "boxed float");
            Check.True(!new Vector3(0, 0, 0).Equals(new Vector4()), "boxed Vector4");
            Check.True(!new Quaternion(0, 0, 0, 1).Equals(new Vector4 {w = 1}), "Quaternion against Vector4");
            Check.True(new Rect(1, 2, 3, 4).Equals(new Rect(1, 2, 3, 4)), "Rect");
        }

        public static void TestHashesCombineFieldBitsWithShifts()
        {
            // 1.0F is 0x3F800000, 2.0F 0x40000000, -2.0F 0xC0000000 (the right shifts keep the sign).
            Check.Equal(0x3F800000 ^ (0x40000000 << 2), new Vector2(1, 2).GetHashCode(), "Vector2");
            Check.Equal(0x3F800000 ^ (0x40000000 << 2) ^ (unchecked((int)0xC0000000) >> 2),
                        new Vector3(1, 2, -2).GetHashCode(), "Vector3");
            Check.Equal(0x3F800000 ^ (unchecked((int)0xC0000000) >> 1), new Quaternion(1, 0, 0, -2).GetHashCode(),
                        "Quaternion");
            // Rect hashes x, width, y, height.
            Check.Equal(0x3F800000 ^ (0x40000000 >> 2), new Rect(1, 2, 0, 0).GetHashCode(), "Rect");
        }

        public static void TestVectorOperators()
        {
            Vector3 a = new Vector3(1, 2, 3);
            Vector3 b = new Vector3(4, -5, 6);
            Check.Equal(new Vector3(5, -3, 9), a + b, "+");
            Check.Equal(new Vector3(-3, 7, -3), a - b, "-");
            Check.Equal(new Vector3(-1, -2, -3), -a, "negate");
            Check.Equal(new Vector3(2, 4, 6), a * 2, "* scalar");
            Check.Equal(new Vector3(2, 4, 6), 2 * a, "scalar *");
            Check.Equal(new Vector3(0.5F, 1, 1.5F), a / 2, "/");
            Check.Equal(12.0F, Vector3.Dot(a, b), "dot");
            Check.Equal(new Vector3(1, -1, 0), Vector3.Reflect(new Vector3(1, 1, 0), Vector3.up), "reflect");
            Vector2 v2 = new Vector3(7, 8, 9);
            Check.True(v2 == new Vector2(7, 8), "Vector3 to Vector2 drops z");
            Vector3 v3 = new Vector2(7, 8);
            Check.Equal(new Vector3(7, 8, 0), v3, "Vector2 to Vector3");
        }

        public static void TestNormalizeGivesZeroBelowTheThreshold()
        {
            Check.Equal(Vector3.zero, Vector3.Normalize(Vector3.zero), "zero");
            Check.Equal(Vector3.zero, new Vector3(0, 0, 0.00001F).normalized, "at the threshold");
            Check.Equal(Vector3.zero, new Vector3(float.NaN, 0, 1).normalized, "NaN");
            Check.Equal(new Vector3(0, 0, 1), new Vector3(0, 0, 2e-5F).normalized, "just above");
        }

        public static void TestAngleIsClampedAndZeroVectorsGiveNinety()
        {
            Check.Equal(90.0F, Vector3.Angle(Vector3.zero, Vector3.right), "zero vector");
            Vector3 d = new Vector3(0.3F, 0.7F, 0.1F);
            Check.Equal(0.0F, Vector3.Angle(d, d), "equal directions");
            Near(90.0F, Vector3.Angle(Vector3.up, Vector3.forward), "right angle");
        }

        public static void TestLerpAndSlerpClampT()
        {
            Vector3 from = new Vector3(1, 0, 0);
            Vector3 to = new Vector3(0, 2, 0);
            Check.Equal(from, Vector3.Lerp(from, to, -1), "lerp below 0");
            Check.Equal(to, Vector3.Lerp(from, to, 2), "lerp above 1");
            Near(from, Vector3.Slerp(from, to, -1), "vector slerp below 0");
            Near(to, Vector3.Slerp(from, to, 2), "vector slerp above 1");
            // Halfway turns by 45 degrees and blends the length to 1.5.
            Near(new Vector3(1.5F, 1.5F, 0) / Mathf.Sqrt(2), Vector3.Slerp(from, to, 0.5F), "vector slerp halfway");

            Quaternion a = Quaternion.identity;
            Quaternion b = Quaternion.AngleAxis(90, Vector3.up);
            Near(a, Quaternion.Slerp(a, b, -1), "slerp below 0");
            Near(b, Quaternion.Slerp(a, b, 2), "slerp above 1");
            Near(Quaternion.AngleAxis(45, Vector3.up), Quaternion.Slerp(a, b, 0.5F), "slerp halfway");
        }

        public static void TestQuaternionProductAndRotation()
        {
            Quaternion q = new Quaternion(0.1F, 0.2F, 0.3F, 0.9F);
            Check.Equal(q, q * Quaternion.identity, "q * identity");
            Check.Equal(q, Quaternion.identity * q, "identity * q");
            Vector3 v = new Vector3(1, 2, 3);
            Check.Equal(v, Quaternion.identity * v, "identity rotation");

            Quaternion yaw = Quaternion.AngleAxis(90, Vector3.up);
            Quaternion pitch = Quaternion.AngleAxis(90, Vector3.right);
            Near(new Vector3(0, 0, -1), yaw * Vector3.right, "90 degrees about y takes x to -z");
            // lhs * rhs applies rhs first: forward pitched to -y, and yaw leaves -y alone.
            Near(new Vector3(0, -1, 0), (yaw * pitch) * Vector3.forward, "pitch then yaw");
            Near(new Vector3(1, 0, 0), (pitch * yaw) * Vector3.forward, "yaw then pitch");
            // A non-unit quaternion is not normalised: (2,0,0,0) takes y to 1 - 2·(2·2) = -7 times y.
            Check.Equal(new Vector3(0, -7, 0), new Quaternion(2, 0, 0, 0) * Vector3.up, "non-unit scales");
        }

        public static void TestEulerAnglesTurnAboutZThenXThenY()
        {
            Quaternion composed = Quaternion.AngleAxis(30, Vector3.up) * Quaternion.AngleAxis(20, Vector3.right) *
                                  Quaternion.AngleAxis(10, Vector3.forward);
            Near(composed, Quaternion.Euler(20, 30, 10), "Euler(x, y, z)");
            Near(composed, Quaternion.Euler(new Vector3(20, 30, 10)), "Euler(vector)");
            Near(new Vector3(20, 30, 10), composed.eulerAngles, "eulerAngles");

            Quaternion set = Quaternion.identity;
            set.eulerAngles = new Vector3(20, 30, 10);
            Near(composed, set, "set_eulerAngles");
            // A non-unit quaternion is normalised before the conversion.
            Near(new Vector3(20, 30, 10), new Quaternion(composed.x * 3, composed.y * 3, composed.z * 3,
                                                         composed.w * 3).eulerAngles, "non-unit");
        }

        public static void TestRotationBuilders()
        {
            Near(Quaternion.identity, Quaternion.AngleAxis(90, Vector3.zero), "zero axis");
            Near(Quaternion.AngleAxis(90, Vector3.up), Quaternion.FromToRotation(Vector3.forward, Vector3.right),
                 "from-to");
            Near(Quaternion.AngleAxis(90, Vector3.up), Quaternion.LookRotation(new Vector3(5, 0, 0)), "look");
            Near(Quaternion.identity, Quaternion.LookRotation(Vector3.zero), "zero look direction");
            // Straight up is parallel to the up vector: the turn from forward onto it.
            Near(new Vector3(0, 1, 0), Quaternion.LookRotation(Vector3.up) * Vector3.forward, "look along up");
        }

        public static void TestMatrixTRSInverseAndPoint()
        {
            Matrix4x4 m = Matrix4x4.TRS(new Vector3(1, 2, 3), Quaternion.AngleAxis(90, Vector3.up), new Vector3(2, 2, 2));
            // The translation sits in m03, m13, m23 of the column-major layout.
            Check.Equal(new Vector3(1, 2, 3), new Vector3(m.m03, m.m13, m.m23), "translation");
            // Scale 2, then x turns to -z, then move.
            Near(new Vector3(1, 2, 1), m.MultiplyPoint(Vector3.right), "point");
            Near(Vector3.right, m.inverse.MultiplyPoint(new Vector3(1, 2, 1)), "inverse");
            Check.True((m * m.inverse).isIdentity, "m * inverse");
            Check.True(!m.isIdentity, "TRS is not the identity");
            Check.Equal(new Vector3(1, 2, 3), Matrix4x4.identity.MultiplyPoint(new Vector3(1, 2, 3)), "identity");

            Matrix4x4 singular = Matrix4x4.identity;
            singular.m11 = 0;
            Check.Equal(new Matrix4x4(), Matrix4x4.Inverse(singular), "singular gives zeros");
            object[] arguments = new object[] {singular, null};
            Check.Equal(false, CallPrivate(typeof(Matrix4x4), "INTERNAL_CALL_Invert", arguments), "Invert");
            Check.Equal(new Matrix4x4(), arguments[1], "Invert result");
        }

        public static void TestMathfRules()
        {
            Check.Equal(10.0F, Mathf.Clamp(5.0F, 10.0F, 0.0F), "min over crossed max");
            Check.Equal(10.0F, Mathf.Clamp(-1.0F, 10.0F, 0.0F), "below min");
            Check.Equal(10, Mathf.Clamp(-1, 10, 0), "int");
            Check.True(float.IsNaN(Mathf.Clamp(float.NaN, 0, 1)), "NaN passes");
            Check.Equal(0.0F, Mathf.Round(0.5F), "0.5");
            Check.Equal(2.0F, Mathf.Round(1.5F), "1.5");
            Check.Equal(-2.0F, Mathf.Round(-2.5F), "-2.5");
            Check.Equal(2, Mathf.RoundToInt(2.5F), "RoundToInt");
            Check.Equal(1.0F, Mathf.Sign(-0.0F), "sign of -0");
            Check.Equal(-1.0F, Mathf.Sign(float.NaN), "sign of NaN");
            Check.True(!Mathf.Approximately(1, 1.0000001F), "one ulp apart");
            Check.True(Mathf.Approximately(0, -0.0F), "0 and -0");
            Check.Equal(0.5F, Mathf.SmoothStep(0, 1, 0.5F), "smooth step");
            Check.Equal(2.0F, Mathf.Lerp(0, 2, 7), "lerp clamps");
            try
            {
                Mathf.Abs(int.MinValue);
                throw new Exception("no overflow");
            }
            catch (OverflowException)
            {
            }
        }

        public static void TestSmoothDampApproachesWithoutOvershoot()
        {
            float velocity = 0;
            Check.Equal(3.0F, Mathf.SmoothDamp(3, 3, ref velocity, 0.5F, float.PositiveInfinity, 0.02F), "at target");
            Check.Equal(0.0F, velocity, "velocity stays 0");
            float position = 0;
            for (int frame = 0; frame < 200; ++frame)
            {
                position = Mathf.SmoothDamp(position, 10, ref velocity, 0.3F, float.PositiveInfinity, 0.02F);
                Check.True(position <= 10, "never past the target");
            }
            Near(10.0F, position, "arrives");
            // Smooth time 0 acts as 0.0001: one step of 0.02 lands within 2e-4 of the target.
            velocity = 0;
            float step = Mathf.SmoothDamp(0, 5, ref velocity, 0, float.PositiveInfinity, 0.02F);
            Check.True(Math.Abs(step - 5.0F) < 2e-4F, "smooth time 0: " + step);
        }

        public static void TestClosestPowerOfTwoAndPerlinNoise()
        {
            int[,] cases = {{0, 0}, {1, 1}, {3, 4}, {5, 4}, {6, 8}, {1000, 1024}, {1024, 1024}};
            for (int i = 0; i < cases.GetLength(0); ++i)
                Check.Equal(cases[i, 1], CallPrivate(typeof(Mathf), "INTERNAL_CALL_ClosestPowerOfTwo", cases[i, 0]),
                            "ClosestPowerOfTwo(" + cases[i, 0] + ")");
            // The raw noise is 0 at lattice points, so the rescaled value is 0.69 / 1.483.
            Near(0.69F / 1.483F, (float)CallPrivate(typeof(Mathf), "INTERNAL_CALL_PerlinNoise", 3.0F, 4.0F), "noise");
        }

        public static void TestRectEdgesAndContainment()
        {
            Rect r = new Rect(0, 0, 10, 10);
            Check.True(r.Contains(new Vector2(0, 0)), "minimum corner inside");
            Check.True(!r.Contains(new Vector2(10, 5)), "maximum edge outside");
            Check.True(!new Rect(0, 0, -5, 5).Contains(new Vector2(-1, 1)), "negative width holds nothing");
            Rect moved = new Rect(2, 0, 4, 1);
            moved.xMin = 1;
            Check.Equal(new Rect(1, 0, 5, 1), moved, "xMin keeps the right edge");
            moved.yMax = 3;
            Check.Equal(3.0F, moved.height, "yMax sets the height");
            Check.True(new Rect(float.NaN, 0, 0, 0) != new Rect(float.NaN, 0, 0, 0), "NaN differs");
            RectOffset offset = new RectOffset();
            offset.left = 1;
            offset.right = 2;
            offset.top = 3;
            offset.bottom = 4;
            Check.Equal(new Rect(9, 7, 103, 57), offset.Add(new Rect(10, 10, 100, 50)), "offset add");
            Check.Equal(3, offset.horizontal, "horizontal");
        }

        public static void TestLayerNames()
        {
            Check.Equal("Default", LayerMask.LayerToName(0), "layer 0");
            Check.Equal("Water", LayerMask.LayerToName(4), "layer 4");
            Check.Equal("", LayerMask.LayerToName(32), "outside the table");
            Check.Equal("", LayerMask.LayerToName(-1), "negative");
            Check.Equal(2, LayerMask.NameToLayer("Ignore Raycast"), "name to layer");
            Check.Equal(-1, LayerMask.NameToLayer("No Such Layer"), "unknown name");
        }
    }
}
