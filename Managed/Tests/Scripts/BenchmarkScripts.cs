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
