using System;

namespace ZelvoTests
{
    // Failed checks throw; the runner reports the message.
    static class Check
    {
        public static void True(bool condition, string what)
        {
            if (!condition)
                throw new Exception("check failed: " + what);
        }

        public static void Equal(object expected, object actual, string what)
        {
            if (!object.Equals(expected, actual))
                throw new Exception("check failed: " + what + ": expected <" + expected + "> got <" + actual + ">");
        }
    }
}
