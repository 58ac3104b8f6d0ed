using System;
using ZelvoEngine;

// Gives each collider size values that are no number and reads it back; casts a ray at and checks an overlap
// with the sphere given NaN; makes a falling body's sphere huge and then small again; flings another body far
// too fast, then puts it back and stops it (a camera looks at its white box). Logs "sizes" lines.
public class SizeProbe : MonoBehaviour
{
    int steps;

    static string F(float value)
    {
        return value.ToString("F2");
    }

    static string V(Vector3 value)
    {
        return "(" + F(value.x) + ", " + F(value.y) + ", " + F(value.z) + ")";
    }

    static string Name(Component component)
    {
        return component == null ? "none" : component.name;
    }

    static void Say(string text)
    {
        Debug.Log("sizes " + text);
    }

    static Collider Find(string name)
    {
        return (Collider)GameObject.Find(name).GetComponent(typeof(Collider));
    }

    static readonly float[] kRefused = { float.PositiveInfinity, float.NegativeInfinity, float.NaN };

    static void Refuse(string size, Func<string> read, Action<float> write)
    {
        string line = size + " " + read();
        foreach (float value in kRefused)
        {
            write(value);
            line += " " + read();
        }
        Say(line);
    }

    void Start()
    {
        SphereCollider ball = (SphereCollider)Find("Ball");
        BoxCollider crate = (BoxCollider)Find("Crate");
        CapsuleCollider pill = (CapsuleCollider)Find("Pill");
        CharacterController walker = (CharacterController)Find("Walker");
        Refuse("SphereCollider.radius", () => F(ball.radius), v => ball.radius = v);
        // Each of the box's three sizes in turn.
        int axis = 0;
        Refuse("BoxCollider.size", () => V(crate.size), v =>
        {
            crate.size = new Vector3(axis == 0 ? v : 1, axis == 1 ? v : 1, axis == 2 ? v : 1);
            ++axis;
        });
        Refuse("CapsuleCollider.radius", () => F(pill.radius), v => pill.radius = v);
        Refuse("CapsuleCollider.height", () => F(pill.height), v => pill.height = v);
        Refuse("CharacterController.radius", () => F(walker.radius), v => walker.radius = v);
        Refuse("CharacterController.height", () => F(walker.height), v => walker.height = v);

        // The ball's last value was NaN: it is still where it was, as large as it was.
        RaycastHit hit;
        bool found = Physics.Raycast(new Vector3(0, 10, 0), new Vector3(0, -1, 0), out hit, 20);
        Say("ball ray " + found + " " + Name(hit.collider) + " " + F(hit.distance));
        Vector3 above = new Vector3(0, 1.9f, 0);
        Collider[] touching = Physics.OverlapSphere(above, 0.5f);
        Say("ball overlap " + Physics.CheckSphere(above, 0.5f) + " " + touching.Length + " "
            + (touching.Length > 0 ? Name(touching[0]) : "none"));
    }

    void FixedUpdate()
    {
        ++steps;
        Rigidbody drop = (Rigidbody)GameObject.Find("Drop").rigidbody;
        SphereCollider sphere = (SphereCollider)Find("Drop");
        Rigidbody flung = (Rigidbody)GameObject.Find("Flung").rigidbody;
        if (steps == 1)
        {
            sphere.radius = 1e30f;
            flung.velocity = new Vector3(1e15f, 0, 0);
        }
        if (steps == 6)
        {
            Say("flung " + V(flung.position) + " " + (flung.velocity.x / 1e15f).ToString("F2") + "e15");
            flung.position = new Vector3(-60, 3, 0);
            flung.velocity = Vector3.zero;
            flung.WakeUp();
        }
        if (steps == 16)
            Say("flung stopped " + V(flung.position));
        if (steps == 6)
        {
            Say("huge " + F(sphere.radius / 1e30f) + "e30 " + V(drop.position));
            RaycastHit hit;
            bool found = Physics.Raycast(new Vector3(40, 10, 0), new Vector3(0, -1, 0), out hit, float.PositiveInfinity);
            Say("huge ray " + found + " " + Name(hit.collider) + " " + F(hit.distance));
            Say("huge overlap " + Physics.OverlapSphere(new Vector3(40, 1.9f, 0), 0.5f).Length);
            sphere.radius = 0.5f;
        }
        if (steps == 16)
            Say("small again " + V(drop.position));
    }
}
