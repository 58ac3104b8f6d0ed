using System;
using ZelvoEngine;
using Random = ZelvoEngine.Random;

namespace ZelvoTests
{
    public static class RandomTests
    {
        // Seeds whose next draw is 0 and 32767: the states before 0 and before 0x7FFF0000.
        const int kSeedBeforeZeroDraw = -1586432447;
        const int kSeedBeforeTopDraw = -266602943;

        public static void TestDrawsFollowTheGeneratorFromTheSeed()
        {
            // state 0 * 214013 + 2531011 = 2531011; (2531011 >> 16) & 0x7FFF = 38.
            Random.seed = 0;
            Check.Equal(38 * 3.0518509e-05F, Random.value, "first draw");
            Check.Equal(2531011, Random.seed, "state after the draw");

            Random.seed = kSeedBeforeZeroDraw;
            Check.Equal(10.0F, Random.Range(0.0F, 10.0F), "a draw of 0 gives max");
            Random.seed = kSeedBeforeTopDraw;
            Check.Equal(0.0F, Random.Range(0.0F, 10.0F), "a draw of 32767 gives min");
            Random.seed = 7;
            Check.Equal(3.0F, Random.Range(3.0F, 3.0F), "equal ends");
        }

        public static void TestIntegerRanges()
        {
            Random.seed = 12345;
            Check.Equal(5, Random.Range(5, 5), "equal ends");
            Check.Equal(12345, Random.seed, "equal ends draw nothing");
            bool sawOne = false;
            bool sawTen = false;
            for (int i = 0; i < 2000; ++i)
            {
                Check.Equal(0, Random.Range(0, 1), "0 to 1 is always 0");
                int down = Random.Range(10, 0);
                Check.True(down >= 1 && down <= 10, "descending range: " + down);
                sawOne |= down == 1;
                sawTen |= down == 10;
            }
            Check.True(sawOne && sawTen, "descending range reaches both ends");
            // A span wider than 32 bits still lands inside.
            int wide = Random.Range(int.MinValue, int.MaxValue);
            Check.True(wide >= int.MinValue && wide < int.MinValue + 32768, "wide span: " + wide);
        }

        public static void TestPointsAndRotations()
        {
            Random.seed = 99;
            for (int i = 0; i < 500; ++i)
            {
                Check.True(Math.Abs(Random.onUnitSphere.magnitude - 1.0F) < 1e-4F, "on the sphere");
                Check.True(Random.insideUnitSphere.magnitude <= 1.0001F, "inside the sphere");
                Check.True(Random.insideUnitCircle.magnitude <= 1.0001F, "inside the circle");
                Quaternion q = Random.rotation;
                Check.True(q.w >= 0, "w never negative");
                Check.True(Math.Abs(Mathf.Sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w) - 1.0F) < 1e-4F,
                           "unit length");
            }
        }
    }
}
