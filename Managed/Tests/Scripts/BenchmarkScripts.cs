using ZelvoEngine;

public class EmptyUpdate : MonoBehaviour
{
    void Update() { }
}

public static class PropertyLoop
{
    // Reads a leaf engine property count times.
    public static int ReadEnabled(Behaviour behaviour, int count)
    {
        int enabled = 0;
        for (int i = 0; i < count; i++)
        {
            if (behaviour.enabled)
                enabled++;
        }
        return enabled;
    }

    public static void Empty() { }
}

public static class CoreLoops
{
    // count steps of Vector3 arithmetic: scale, add, dot.
    public static float VectorArithmetic(int count)
    {
        Vector3 a = new Vector3(1, 2, 3);
        Vector3 b = new Vector3(0.5F, 0.25F, 0.125F);
        float sum = 0;
        for (int i = 0; i < count; i++)
        {
            a = a * 0.5F + b;
            sum += Vector3.Dot(a, b);
        }
        return sum;
    }

    // count reads and writes of the world position.
    public static void PositionAccess(Transform transform, int count)
    {
        Vector3 step = new Vector3(0.001F, 0, 0);
        for (int i = 0; i < count; i++)
            transform.position = transform.position + step;
    }
}
