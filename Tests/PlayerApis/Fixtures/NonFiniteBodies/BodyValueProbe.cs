using ZelvoEngine;

// In the first fixed step gives gravity, one body's velocity, another's force and the third's every other
// velocity, force and torque values that are no finite number, reading back what each kept; in the eleventh
// tells how far and how fast each has fallen beside the control body, which was given nothing.
public class BodyValueProbe : MonoBehaviour
{
    public Rigidbody velocityBody;
    public Rigidbody forceBody;
    public Rigidbody turnedBody;
    public Rigidbody control;
    int steps;

    static string F(float value)
    {
        return value.ToString("F2");
    }

    static string V(Vector3 value)
    {
        return "(" + F(value.x) + ", " + F(value.y) + ", " + F(value.z) + ")";
    }

    static void Say(string text)
    {
        Debug.Log("bodies " + text);
    }

    static void Fell(string name, Rigidbody body)
    {
        Quaternion r = body.rotation;
        Say(name + " fell " + F(-body.position.y) + " at " + F(body.velocity.y) + " turned " + F(r.x) + " " +
            F(r.y) + " " + F(r.z) + " " + F(r.w));
    }

    void FixedUpdate()
    {
        // Each FixedUpdate runs before its step: at step n the bodies have been stepped n - 1 times.
        ++steps;
        if (steps == 1)
        {
            float nan = float.NaN, inf = float.PositiveInfinity;
            Physics.gravity = new Vector3(0, nan, 0);
            Say("gravity " + V(Physics.gravity));
            velocityBody.velocity = new Vector3(nan, 0, 0);
            Say("velocity " + V(velocityBody.velocity));
            forceBody.AddForce(new Vector3(0, inf, 0));
            turnedBody.angularVelocity = new Vector3(0, nan, 0);
            Say("angular velocity " + V(turnedBody.angularVelocity));
            turnedBody.AddRelativeForce(new Vector3(-inf, 0, 0));
            turnedBody.AddTorque(new Vector3(0, 0, nan));
            turnedBody.AddRelativeTorque(new Vector3(inf, 0, 0));
            turnedBody.AddForceAtPosition(new Vector3(0, nan, 0), Vector3.zero);
            turnedBody.AddForceAtPosition(Vector3.up, new Vector3(inf, 0, 0));
            turnedBody.AddExplosionForce(nan, Vector3.zero, 5);
            turnedBody.AddExplosionForce(10, new Vector3(0, -inf, 0), 5);
            turnedBody.AddExplosionForce(10, Vector3.zero, 5, nan);
            ConstantForce push = (ConstantForce)turnedBody.constantForce;
            push.force = new Vector3(nan, 0, 0);
            push.relativeTorque = new Vector3(0, inf, 0);
            Say("constant force " + V(push.force) + " relative torque " + V(push.relativeTorque));
        }
        if (steps == 11)
        {
            Fell("velocity", velocityBody);
            Fell("force", forceBody);
            Fell("turned", turnedBody);
            Fell("control", control);
        }
    }
}
