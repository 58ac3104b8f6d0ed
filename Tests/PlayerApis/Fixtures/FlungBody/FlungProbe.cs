using ZelvoEngine;

// Flings one of two like spheres, each of radius 2e5, far too fast, then stops it, and compares how far it
// falls afterwards with how far the other, never flung, falls from the start. Logs "flung" lines.
public class FlungProbe : MonoBehaviour
{
    int steps;
    float stillFell;

    static string F(float value)
    {
        return value.ToString("F2");
    }

    static void Say(string text)
    {
        Debug.Log("flung " + text);
    }

    void FixedUpdate()
    {
        // Each FixedUpdate runs before its step: at step n the bodies have been stepped n - 1 times.
        ++steps;
        Rigidbody flung = (Rigidbody)GameObject.Find("Flung").rigidbody;
        Rigidbody still = (Rigidbody)GameObject.Find("Still").rigidbody;
        if (steps == 1)
            flung.velocity = new Vector3(0, 1e8f, 0);
        if (steps == 11)
            stillFell = -still.position.y;
        if (steps == 5)
        {
            Say("held " + F(flung.position.y) + " at " + (flung.velocity.y / 1e8f).ToString("F2") + "e8");
            flung.velocity = Vector3.zero;
            flung.WakeUp();
        }
        if (steps == 15)
            Say("stopped fell " + F(-flung.position.y) + " in ten steps, the other " + F(stillFell));
    }
}
