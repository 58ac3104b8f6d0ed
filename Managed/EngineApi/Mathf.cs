using System;
using System.Runtime.CompilerServices;

namespace ZelvoEngine
{
    // Scalar functions for scripts and the other value types.
    public struct Mathf
    {
        internal const float kRad2Deg = 57.29578F;
        internal const float kDeg2Rad = 0.017453292F;

        // The smallest positive float: only an exact match is approximately equal.
        const float kApproximatelyBound = 1.401298e-45F;

        public static float Acos(float f)
        {
            return (float)Math.Acos(f);
        }

        public static float Sqrt(float f)
        {
            return (float)Math.Sqrt(f);
        }

        // -0 stays -0: only values below zero are negated.
        public static float Abs(float f)
        {
            return f < 0 ? -f : f;
        }

        // The smallest integer throws OverflowException.
        public static int Abs(int value)
        {
            return Math.Abs(value);
        }

        public static float Min(float a, float b)
        {
            return a < b ? a : b;
        }

        public static int Min(int a, int b)
        {
            return a < b ? a : b;
        }

        public static float Max(float a, float b)
        {
            return a > b ? a : b;
        }

        public static int Max(int a, int b)
        {
            return a > b ? a : b;
        }

        public static float Floor(float f)
        {
            return (float)Math.Floor(f);
        }

        // Halves go to the even neighbour.
        public static float Round(float f)
        {
            return (float)Math.Round(f);
        }

        public static int RoundToInt(float f)
        {
            return (int)Math.Round(f);
        }

        public static float Sign(float f)
        {
            return f >= 0.0F ? 1.0F : -1.0F;
        }

        // min wins over max when they cross; NaN passes through.
        public static float Clamp(float value, float min, float max)
        {
            if (value < min)
                return min;
            if (value > max)
                return max;
            return value;
        }

        public static int Clamp(int value, int min, int max)
        {
            if (value < min)
                return min;
            if (value > max)
                return max;
            return value;
        }

        public static float Clamp01(float value)
        {
            if (value < 0.0F)
                return 0.0F;
            if (value > 1.0F)
                return 1.0F;
            return value;
        }

        public static float Lerp(float a, float b, float t)
        {
            return a + (b - a) * Clamp01(t);
        }

        public static float SmoothStep(float from, float to, float t)
        {
            t = Clamp01(t);
            float s = -2.0F * t * t * t + 3.0F * t * t;
            return to * s + from * (1.0F - s);
        }

        public static bool Approximately(float a, float b)
        {
            return Abs(a - b) < kApproximatelyBound;
        }

        // With the frame's delta time and no speed limit.
        public static float SmoothDamp(float current, float target, ref float currentVelocity, float smoothTime)
        {
            float deltaTime = Time.deltaTime;
            return SmoothDamp(current, target, ref currentVelocity, smoothTime, float.PositiveInfinity, deltaTime);
        }

        // A critically damped spring; it never overshoots the target.
        public static float SmoothDamp(float current, float target, ref float currentVelocity, float smoothTime,
                                       float maxSpeed, float deltaTime)
        {
            smoothTime = Max(0.0001F, smoothTime);
            float omega = 2.0F / smoothTime;
            float x = omega * deltaTime;
            float decay = 1.0F / (1.0F + x + 0.48F * x * x + 0.235F * x * x * x);
            float change = current - target;
            float targetBefore = target;

            float maxChange = maxSpeed * smoothTime;
            change = Clamp(change, -maxChange, maxChange);
            target = current - change;

            float temp = (currentVelocity + omega * change) * deltaTime;
            currentVelocity = (currentVelocity - omega * temp) * decay;
            float output = target + (change + temp) * decay;

            if (targetBefore - current > 0.0F == output > targetBefore)
            {
                // Resting on the target: a paused frame (delta time 0) must not make the velocity 0 / 0.
                output = targetBefore;
                currentVelocity = 0.0F;
            }
            return output;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int INTERNAL_CALL_ClosestPowerOfTwo(int value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern float INTERNAL_CALL_PerlinNoise(float x, float y);
    }
}
