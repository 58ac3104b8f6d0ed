using ZelvoEngine;

// A small cart on four wheels: it drives forward for a while, then brakes, and tells the log how fast its
// wheels turned and where it stopped.
public class CartDriver : MonoBehaviour
{
    public WheelCollider frontLeft;
    public WheelCollider frontRight;
    public WheelCollider rearLeft;
    public WheelCollider rearRight;
    public float motorTorque = 4.0f;
    public float brakeTorque = 40.0f;
    public float driveSeconds = 3.0f;

    float driven;
    bool braking;

    void FixedUpdate()
    {
        driven += Time.deltaTime;
        if (!braking && driven >= driveSeconds)
        {
            braking = true;
            if (rearLeft != null)
                Debug.Log("Cart brakes at " + rearLeft.rpm.ToString("0") + " rpm");
        }
        float torque = braking ? 0.0f : motorTorque;
        float brake = braking ? brakeTorque : 0.0f;
        Drive(rearLeft, torque, brake);
        Drive(rearRight, torque, brake);
        Drive(frontLeft, 0.0f, brake);
        Drive(frontRight, 0.0f, brake);
    }

    static void Drive(WheelCollider wheel, float torque, float brake)
    {
        if (wheel == null)
            return;
        wheel.motorTorque = torque;
        wheel.brakeTorque = brake;
    }
}
