using System;
using ZelvoEngine;

// Builds, for each case, a unit box B resting on a unit box A on the ground, and a unit box JB held beside a
// unit box JA by a hinge whose break limits are +Infinity, each pair 10 apart along x. Each case hands B (or
// the hinge, or A) what no body should pass on: a torque or force every fixed step, a constant force, a hinge
// motor or spring, a bounciness, a wheel's motor torque or a mass. In the hundredth step tells where A, B and
// JA are from where each started, whether the hinge still holds, and the masses read back. The control's pair
// is given nothing. Logs "cap" lines.
public class CapProbe : MonoBehaviour
{
    static readonly string[] names = {
        "control", "AddTorque 1e6", "AddTorque 1e10", "AddTorque 1e18", "ConstantForce.relativeTorque 1e18",
        "ConstantForce.force 1e18", "hinge motor 1e30", "hinge spring 1e30", "bounciness 1e30",
        "wheel motorTorque 1e30", "mass 0", "mass -1", "mass 1e25 beneath", "mass 1e8 beneath", "mass 1e3 above",
        "mass 1e5 above", "mass 1e7 above",
    };
    Rigidbody[] beneath, above, joined, held;
    HingeJoint[] hinges;
    int steps;

    static Rigidbody Box(string name, float x, float y, float z)
    {
        GameObject box = new GameObject(name);
        box.transform.position = new Vector3(x, y, z);
        box.AddComponent(typeof(BoxCollider));
        return (Rigidbody)box.AddComponent(typeof(Rigidbody));
    }

    void Start()
    {
        int count = names.Length;
        beneath = new Rigidbody[count];
        above = new Rigidbody[count];
        joined = new Rigidbody[count];
        held = new Rigidbody[count];
        hinges = new HingeJoint[count];
        for (int i = 0; i < count; ++i)
        {
            float x = 10 * i;
            GameObject ground = new GameObject("Ground " + i);
            ground.transform.position = new Vector3(x, -0.5f, 2);
            ((BoxCollider)ground.AddComponent(typeof(BoxCollider))).size = new Vector3(8, 1, 8);
            beneath[i] = Box("A " + i, x, 0.5f, 0);
            above[i] = Box("B " + i, x, 1.5f, 0);
            joined[i] = Box("JA " + i, x, 0.5f, 4);
            held[i] = Box("JB " + i, x + 1.5f, 0.5f, 4);
            hinges[i] = (HingeJoint)held[i].gameObject.AddComponent(typeof(HingeJoint));
            hinges[i].connectedBody = joined[i];
            hinges[i].anchor = new Vector3(-0.75f, 0, 0);
            hinges[i].axis = new Vector3(1, 0, 0);
            if (names[i] == "wheel motorTorque 1e30")
            {
                GameObject hub = new GameObject("Wheel " + i);
                hub.transform.parent = above[i].transform;
                hub.transform.localPosition = new Vector3(0, -0.2f, 0);
                WheelCollider wheel = (WheelCollider)hub.AddComponent(typeof(WheelCollider));
                wheel.radius = 0.3f;
                wheel.suspensionDistance = 0.1f;
            }
        }
    }

    void Give(int i)
    {
        Rigidbody body = above[i];
        HingeJoint hinge = hinges[i];
        switch (names[i])
        {
        case "ConstantForce.relativeTorque 1e18":
            ((ConstantForce)body.gameObject.AddComponent(typeof(ConstantForce))).relativeTorque = new Vector3(0, 1e18f, 0);
            break;
        case "ConstantForce.force 1e18":
            ((ConstantForce)body.gameObject.AddComponent(typeof(ConstantForce))).force = new Vector3(1e18f, 0, 0);
            break;
        case "hinge motor 1e30":
            JointMotor motor = new JointMotor();
            motor.targetVelocity = 1e30f;
            motor.force = 1e30f;
            hinge.motor = motor;
            hinge.useMotor = true;
            break;
        case "hinge spring 1e30":
            JointSpring spring = new JointSpring();
            spring.spring = 1e30f;
            spring.targetPosition = 90;
            hinge.spring = spring;
            hinge.useSpring = true;
            break;
        case "bounciness 1e30":
            ((Collider)body.collider).material.bouncyness = 1e30f;
            body.velocity = new Vector3(0, -3, 0);
            break;
        case "wheel motorTorque 1e30":
            ((WheelCollider)body.transform.Find("Wheel " + i).GetComponent(typeof(WheelCollider))).motorTorque = 1e30f;
            break;
        case "mass 0": body.mass = 0; break;
        case "mass -1": body.mass = -1; break;
        case "mass 1e25 beneath": beneath[i].mass = 1e25f; break;
        case "mass 1e8 beneath": beneath[i].mass = 1e8f; break;
        case "mass 1e3 above": body.mass = 1e3f; break;
        case "mass 1e5 above": body.mass = 1e5f; break;
        case "mass 1e7 above": body.mass = 1e7f; break;
        }
    }

    void Push(int i)
    {
        Rigidbody body = above[i];
        switch (names[i])
        {
        case "AddTorque 1e6": body.AddTorque(new Vector3(0, 1e6f, 0)); break;
        case "AddTorque 1e10": body.AddTorque(new Vector3(0, 1e10f, 0)); break;
        case "AddTorque 1e18": body.AddTorque(new Vector3(0, 1e18f, 0)); break;
        }
    }

    // A body rests when it is within 5 cm of where it started (resting boxes shift by a few tenths of a
    // millimetre, a box turning on another drags it by a centimetre); a joined body turned by its hinge's
    // motor or spring stays near, within 3 m.
    static string Moved(Rigidbody body, Vector3 start)
    {
        Vector3 p = body.position - start;
        float far = Mathf.Max(Mathf.Abs(p.x), Mathf.Max(Mathf.Abs(p.y), Mathf.Abs(p.z)));
        if (far <= 0.05f)
            return "rests";
        if (far <= 3)
            return "near";
        return "moved (" + p.x.ToString("G3") + ", " + p.y.ToString("G3") + ", " + p.z.ToString("G3") + ")";
    }

    void FixedUpdate()
    {
        ++steps;
        for (int i = 0; i < names.Length; ++i)
        {
            if (steps == 1)
                Give(i);
            Push(i);
        }
        if (steps != 100)
            return;
        for (int i = 0; i < names.Length; ++i)
        {
            float x = 10 * i;
            // Risen or sunk: the box on top, whose turn about the vertical never lifts it.
            float rise = above[i].position.y - 1.5f;
            Debug.Log("cap " + names[i] + " beneath " + Moved(beneath[i], new Vector3(x, 0.5f, 0)) + " joined " +
                      Moved(joined[i], new Vector3(x, 0.5f, 4)) + " hinge " + (hinges[i] != null ? "holds" : "broke") +
                      " above " + (Mathf.Abs(rise) <= 0.05f ? "level" : rise.ToString("G3")) + " masses " +
                      beneath[i].mass.ToString("G3") + " " + above[i].mass.ToString("G3"));
        }
    }
}
