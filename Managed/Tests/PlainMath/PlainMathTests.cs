using System;
using ZelvoEngine;

// The value types' own arithmetic, run by plain mono without the engine: none of these cases may reach an
// internal call. Exits with the number of failed cases.
static class PlainMathTests
{
    static int s_Failed;
    static int s_Passed;

    static void Expect(bool condition, string what)
    {
        if (condition)
        {
            s_Passed++;
            return;
        }
        s_Failed++;
        Console.WriteLine("FAILED " + what);
    }

    // Bitwise equality, so that -0 and NaN are checked as the rules give them.
    static void Same(float expected, float actual, string what)
    {
        bool same = BitConverter.ToInt32(BitConverter.GetBytes(expected), 0) ==
                        BitConverter.ToInt32(BitConverter.GetBytes(actual), 0) ||
                    (float.IsNaN(expected) && float.IsNaN(actual));
        Expect(same, what + ": expected " + expected.ToString("R") + " got " + actual.ToString("R"));
    }

    static void Near(Vector3 expected, Vector3 actual, string what)
    {
        Expect(Math.Abs(expected.x - actual.x) < 1e-5F && Math.Abs(expected.y - actual.y) < 1e-5F &&
                   Math.Abs(expected.z - actual.z) < 1e-5F,
               what + ": expected " + expected + " got " + actual);
    }

    struct Case3
    {
        public string name;
        public float a, b, c, expected;

        public Case3(string name, float a, float b, float c, float expected)
        {
            this.name = name;
            this.a = a;
            this.b = b;
            this.c = c;
            this.expected = expected;
        }
    }

    static void ScalarTables()
    {
        Case3[] clamp = {
            new Case3("inside", 5, 0, 10, 5),
            new Case3("below", -1, 0, 10, 0),
            new Case3("above", 11, 0, 10, 10),
            // The lower bound is tested first, so a reversed range answers min for values below it.
            new Case3("reversed above", 5, 10, 0, 10),
            new Case3("reversed below", -1, 10, 0, 10),
            new Case3("NaN passes", float.NaN, 0, 1, float.NaN),
        };
        foreach (Case3 c in clamp)
            Same(c.expected, Mathf.Clamp(c.a, c.b, c.c), "Clamp " + c.name);

        Case3[] lerp = {
            new Case3("middle", 0, 10, 0.25F, 2.5F),
            new Case3("t below 0", 0, 10, -1, 0),
            new Case3("t above 1", 0, 10, 2, 10),
            // -2t³ + 3t² at t = 0.5 is 0.5.
            new Case3("smooth middle", 0, 10, 0.5F, 5),
        };
        for (int i = 0; i < 3; i++)
            Same(lerp[i].expected, Mathf.Lerp(lerp[i].a, lerp[i].b, lerp[i].c), "Lerp " + lerp[i].name);
        Same(lerp[3].expected, Mathf.SmoothStep(lerp[3].a, lerp[3].b, lerp[3].c), "SmoothStep " + lerp[3].name);

        // Halves go to the even neighbour.
        float[,] round = {{0.5F, 0}, {1.5F, 2}, {2.5F, 2}, {-2.5F, -2}, {3.5F, 4}, {-0.4F, -0.0F}};
        for (int i = 0; i < round.GetLength(0); i++)
            Same(round[i, 1], Mathf.Round(round[i, 0]), "Round " + round[i, 0]);
        Expect(Mathf.RoundToInt(2.5F) == 2, "RoundToInt 2.5");

        float[,] sign = {{0, 1}, {-0.0F, 1}, {3, 1}, {-3, -1}, {float.NaN, -1}};
        for (int i = 0; i < sign.GetLength(0); i++)
            Same(sign[i, 1], Mathf.Sign(sign[i, 0]), "Sign " + sign[i, 0]);

        Same(-0.0F, Mathf.Abs(-0.0F), "Abs -0 stays -0");
        Same(1, Mathf.Min(float.NaN, 1), "Min with NaN gives b");
        Same(1, Mathf.Max(float.NaN, 1), "Max with NaN gives b");
        Expect(!Mathf.Approximately(1, 1.0000001F), "Approximately is exact");
        Expect(Mathf.Approximately(0, -0.0F), "Approximately 0 and -0");
        // Resting on the target, also in a paused frame, leaves the velocity 0 (never 0 / 0).
        float[] frames = {0.02F, 0};
        foreach (float deltaTime in frames)
        {
            float velocity = 0;
            Same(5, Mathf.SmoothDamp(5, 5, ref velocity, 0.3F, float.PositiveInfinity, deltaTime),
                 "SmoothDamp at rest, dt " + deltaTime);
            Same(0, velocity, "SmoothDamp velocity at rest, dt " + deltaTime);
        }
        // A smooth time of 0 behaves as 0.0001: one 20 ms frame comes within 0.001 of the target.
        float moving = 0;
        Expect(Math.Abs(10 - Mathf.SmoothDamp(0, 10, ref moving, 0, float.PositiveInfinity, 0.02F)) < 0.001F,
               "SmoothDamp time 0");

        bool overflow = false;
        try
        {
            Mathf.Abs(int.MinValue);
        }
        catch (OverflowException)
        {
            overflow = true;
        }
        Expect(overflow, "Abs of the smallest int overflows");
    }

    static void VectorTables()
    {
        Vector3[,] normalize = {
            {new Vector3(0, 0, 0), new Vector3(0, 0, 0)},
            {new Vector3(0, 0, 0.00001F), new Vector3(0, 0, 0)},
            {new Vector3(0, 0, 2e-5F), new Vector3(0, 0, 1)},
            {new Vector3(float.NaN, 0, 1), new Vector3(0, 0, 0)},
            {new Vector3(3, 0, 4), new Vector3(0.6F, 0, 0.8F)},
        };
        for (int i = 0; i < normalize.GetLength(0); i++)
            Near(normalize[i, 1], Vector3.Normalize(normalize[i, 0]), "Normalize " + normalize[i, 0]);

        Same(90, Vector3.Angle(new Vector3(0, 0, 0), new Vector3(1, 0, 0)), "Angle from zero");
        Same(0, Vector3.Angle(new Vector3(0.3F, 0.3F, 0.3F), new Vector3(0.3F, 0.3F, 0.3F)), "Angle of equals");
        Near(new Vector3(1, -1, 0), Vector3.Reflect(new Vector3(1, 1, 0), new Vector3(0, 1, 0)), "Reflect");
        Near(new Vector3(5, 5, 5), new Vector3(1, 2, 3) + new Vector3(4, 3, 2), "Add");
        Near(new Vector3(2, 4, 6), 2 * new Vector3(1, 2, 3), "scalar times vector");
        Near(new Vector3(0.5F, 1, 1.5F), new Vector3(1, 2, 3) / 2, "divide");

        Quaternion turn = new Quaternion(0, 0.70710677F, 0, 0.70710677F); // 90 degrees about y
        Near(new Vector3(0, 0, -1), turn * new Vector3(1, 0, 0), "Rotate x about y");
        Near(new Vector3(1, 2, 3), Quaternion.identity * new Vector3(1, 2, 3), "Rotate by identity");
        Quaternion twice = turn * turn;
        Near(new Vector3(-1, 0, 0), twice * new Vector3(1, 0, 0), "product turns twice");
        Expect((turn * Quaternion.identity).Equals(turn) && (Quaternion.identity * turn).Equals(turn),
               "identity is neutral");
    }

    static void RectAndMatrix()
    {
        Rect r = new Rect(0, 0, 10, 10);
        Expect(!r.Contains(new Vector2(10, 5)), "Contains excludes the maximum edge");
        Expect(r.Contains(new Vector2(0, 0)), "Contains includes the minimum corner");
        Expect(!new Rect(0, 0, -1, 1).Contains(new Vector2(-0.5F, 0.5F)), "negative width contains nothing");
        Rect moved = new Rect(2, 0, 4, 1);
        moved.xMin = 1;
        Expect(moved.x == 1 && moved.width == 5, "xMin keeps the right edge");
        RectOffset offset = new RectOffset();
        offset.left = 1;
        offset.right = 2;
        offset.top = 3;
        offset.bottom = 4;
        Expect(offset.Add(new Rect(10, 10, 100, 50)) == new Rect(9, 7, 103, 57), "RectOffset.Add");

        Matrix4x4 m = Matrix4x4.identity;
        m.m03 = 1;
        m.m13 = 2;
        m.m23 = 3;
        Near(new Vector3(2, 2, 3), m.MultiplyPoint(new Vector3(1, 0, 0)), "translation moves the point");
        Matrix4x4 twice = m * m;
        Expect(twice.m03 == 2 && twice.m13 == 4 && twice.m23 == 6, "product adds translations");
        Near(new Vector3(4, 5, 6), Matrix4x4.identity.MultiplyPoint(new Vector3(4, 5, 6)), "identity");
    }

    static int Main()
    {
        ScalarTables();
        VectorTables();
        RectAndMatrix();
        Console.WriteLine(s_Passed + " passed, " + s_Failed + " failed");
        return s_Failed;
    }
}
