using ZelvoEngine;

// Reads the simulation's settings as loaded, sets each and reads it back, also to values that are no number;
// times a body falling under the new gravity; casts rays with a direction five units long; reshapes a sphere
// collider under rays; and asks wheels in the air, on the ground and on an inactive object what they hold, and
// gives one values that are no number. Logs "settings" lines.
public class SettingsProbe : MonoBehaviour
{
    public WheelCollider parked;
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
        Debug.Log("settings " + text);
    }

    static void Ray(string label, Vector3 origin, Vector3 direction, float distance)
    {
        RaycastHit hit;
        bool found = Physics.Raycast(origin, direction, out hit, distance);
        Say(label + " " + found + " " + Name(hit.collider) + (found ? " " + F(hit.distance) + " " + V(hit.point) : ""));
    }

    static void Wheel(string label, WheelCollider wheel)
    {
        WheelHit hit = new WheelHit();
        hit.force = 7;
        bool found = wheel.GetGroundHit(out hit);
        Say(label + " " + wheel.isGrounded + " " + found + " " + Name(hit.collider) + " " + F(hit.force));
    }

    void Start()
    {
        Say("gravity " + V(Physics.gravity));
        Physics.gravity = new Vector3(0, -20, 0);
        Say("gravity " + V(Physics.gravity));
        Say("minPenetrationForPenalty " + F(Physics.minPenetrationForPenalty));
        Physics.minPenetrationForPenalty = 0.04f;
        Say("minPenetrationForPenalty " + F(Physics.minPenetrationForPenalty));
        Say("bounceThreshold " + F(Physics.bounceThreshold));
        Physics.bounceThreshold = 3;
        Say("bounceThreshold " + F(Physics.bounceThreshold));
        Say("sleepVelocity " + F(Physics.sleepVelocity));
        Physics.sleepVelocity = 0.4f;
        Say("sleepVelocity " + F(Physics.sleepVelocity));
        Say("sleepAngularVelocity " + F(Physics.sleepAngularVelocity));
        Physics.sleepAngularVelocity = 0.6f;
        Say("sleepAngularVelocity " + F(Physics.sleepAngularVelocity));
        Say("maxAngularVelocity " + F(Physics.maxAngularVelocity));
        Physics.maxAngularVelocity = 12;
        Say("maxAngularVelocity " + F(Physics.maxAngularVelocity));
        Physics.sleepVelocity = float.NaN;
        Physics.maxAngularVelocity = float.PositiveInfinity;
        Say("refused sleepVelocity " + F(Physics.sleepVelocity) + " maxAngularVelocity " + F(Physics.maxAngularVelocity));
        string counts = "solverIterationCount " + Physics.solverIterationCount;
        foreach (int count in new int[] { 0, 1000, 20 })
        {
            Physics.solverIterationCount = count;
            counts += " " + Physics.solverIterationCount;
        }
        Say(counts);
        string penalty = "penetrationPenaltyForce " + F(Physics.penetrationPenaltyForce);
        Physics.penetrationPenaltyForce = 5;
        Say(penalty + " " + F(Physics.penetrationPenaltyForce));

        // The target box lies 10 along z from the rays' origin; its near face at 9.5.
        Vector3 origin = new Vector3(-50, 5, 0);
        Ray("ray unit", origin, new Vector3(0, 0, 1), float.PositiveInfinity);
        Ray("ray long", origin, new Vector3(0, 0, 5), float.PositiveInfinity);
        Ray("ray long reaches", origin, new Vector3(0, 0, 5), 9.6f);
        Ray("ray long short", origin, new Vector3(0, 0, 5), 9.4f);
        Say("ray long test " + Physics.Raycast(origin, new Vector3(0, 0, 5), 9.6f) + " "
            + Physics.Raycast(origin, new Vector3(0, 0, 5), 9.4f));
        RaycastHit[] hits = Physics.RaycastAll(origin, new Vector3(0, 0, 5), 20);
        Say("ray long all " + hits.Length
            + (hits.Length > 0 ? " " + Name(hits[0].collider) + " " + F(hits[0].distance) : ""));

        // The ball sits at (30, 0, 0); rays come down from y 10 over its centre and 1.5 to the side.
        SphereCollider ball = (SphereCollider)GameObject.Find("Ball").collider;
        string[] labels = { "loaded", "radius 2", "centre (0, 3, 0)" };
        for (int i = 0; i < 3; ++i)
        {
            if (i == 1)
                ball.radius = 2;
            if (i == 2)
                ball.center = new Vector3(0, 3, 0);
            Say("ball " + labels[i] + " " + F(ball.radius) + " " + V(ball.center));
            Vector3 down = new Vector3(0, -1, 0);
            Ray("ball " + labels[i] + " middle", new Vector3(30, 10, 0), down, float.PositiveInfinity);
            Ray("ball " + labels[i] + " aside", new Vector3(31.5f, 10, 0), down, float.PositiveInfinity);
        }

        WheelCollider aloft = (WheelCollider)GameObject.Find("Aloft").collider;
        aloft.mass = 0;
        aloft.steerAngle = 90;
        Say("wheel mass " + aloft.mass.ToString("F5") + " steer " + F(aloft.steerAngle));
        parked.steerAngle = 90;
        Say("wheel parked steer " + F(parked.steerAngle));
    }

    void FixedUpdate()
    {
        ++steps;
        // The step count's FixedUpdate runs before that step: ten steps under the new gravity have passed.
        if (steps == 11)
        {
            Rigidbody faller = (Rigidbody)GameObject.Find("Faller").rigidbody;
            Say("faller " + F(faller.velocity.y) + " " + F(50 - faller.position.y));
            Wheel("wheel aloft", (WheelCollider)GameObject.Find("Aloft").collider);
            Wheel("wheel grounded", (WheelCollider)GameObject.Find("Grounded").collider);
            WheelCollider aloft = (WheelCollider)GameObject.Find("Aloft").collider;
            aloft.mass = float.NaN;
            aloft.radius = float.NaN;
            aloft.suspensionDistance = -1;
            aloft.steerAngle = float.PositiveInfinity;
            aloft.motorTorque = float.NaN;
            Say("wheel refused mass " + aloft.mass.ToString("F5") + " radius " + F(aloft.radius) + " suspensionDistance "
                + F(aloft.suspensionDistance) + " steer " + F(aloft.steerAngle) + " motorTorque " + F(aloft.motorTorque));
            WheelCollider backward = (WheelCollider)GameObject.Find("Backward").collider;
            Wheel("wheel file travel " + F(backward.suspensionDistance), backward);
            ((WheelCollider)GameObject.Find("Grounded").collider).suspensionDistance = -1;
        }
        // A few steps after its travel changed, the spring no longer moves.
        if (steps == 15)
        {
            WheelCollider grounded = (WheelCollider)GameObject.Find("Grounded").collider;
            Wheel("wheel grounded travel " + F(grounded.suspensionDistance), grounded);
        }
    }
}
