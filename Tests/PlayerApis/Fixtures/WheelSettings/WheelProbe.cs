using ZelvoEngine;

// Sets each setting of the wheel on its own body and reads it back. Logs "wheel" lines.
public class WheelProbe : MonoBehaviour
{
    static string F(float value)
    {
        return value.ToString("F2");
    }

    static string V(Vector3 value)
    {
        return "(" + F(value.x) + ", " + F(value.y) + ", " + F(value.z) + ")";
    }

    static string Curve(WheelFrictionCurve curve)
    {
        return F(curve.extremumSlip) + " " + F(curve.extremumValue) + " " + F(curve.asymptoteSlip) + " "
               + F(curve.asymptoteValue) + " " + F(curve.stiffnessFactor);
    }

    static WheelFrictionCurve MakeCurve(float extremumSlip, float extremumValue, float asymptoteSlip,
                                        float asymptoteValue, float stiffnessFactor)
    {
        WheelFrictionCurve curve = new WheelFrictionCurve();
        curve.extremumSlip = extremumSlip;
        curve.extremumValue = extremumValue;
        curve.asymptoteSlip = asymptoteSlip;
        curve.asymptoteValue = asymptoteValue;
        curve.stiffnessFactor = stiffnessFactor;
        return curve;
    }

    static void Say(string text)
    {
        Debug.Log("wheel " + text);
    }

    void Start()
    {
        WheelCollider wheel = (WheelCollider)collider;
        wheel.center = new Vector3(0.0f, 1.0f, 0.5f);
        Say("center " + V(wheel.center));
        wheel.radius = 0.75f;
        Say("radius " + F(wheel.radius));
        wheel.suspensionDistance = 0.25f;
        Say("suspensionDistance " + F(wheel.suspensionDistance));
        JointSpring spring = new JointSpring();
        spring.spring = 4000.0f;
        spring.damper = 450.0f;
        spring.targetPosition = 0.5f;
        wheel.suspensionSpring = spring;
        JointSpring back = wheel.suspensionSpring;
        Say("suspensionSpring " + F(back.spring) + " " + F(back.damper) + " " + F(back.targetPosition));
        wheel.forwardFriction = MakeCurve(0.8f, 6000.0f, 1.6f, 3000.0f, 0.9f);
        Say("forwardFriction " + Curve(wheel.forwardFriction));
        wheel.sidewaysFriction = MakeCurve(1.2f, 7000.0f, 2.4f, 3500.0f, 0.7f);
        Say("sidewaysFriction " + Curve(wheel.sidewaysFriction));
        wheel.motorTorque = 120.0f;
        Say("motorTorque " + F(wheel.motorTorque));
        wheel.brakeTorque = 35.0f;
        Say("brakeTorque " + F(wheel.brakeTorque));
    }
}
