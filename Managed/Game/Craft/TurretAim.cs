using ZelvoEngine;
using static Literals;

// A tail turret: turns its pivot towards the craft's aim direction within an arc around the tail, fires
// the craft's guns while the aim is in the arc, and decides the craft's steering.
public class TurretAim : MonoBehaviour
{
    public Transform pivot;
    public Craft craft;
    public ManeuverSequencer manoeuvres;
    public float arc = 180;
    public float turnSpeed = 0.9f;
    public Quaternion currentRotation;
    public Quaternion goalRotation;
    public float relativeAngle = 0;

    void Start()
    {
        craft = GetComponent(typeof(Craft)) as Craft;
        pivot = transform.Find(ObjectNameTurretPivot);
        currentRotation = goalRotation =
            Quaternion.AngleAxis(270, Vector3.right) * Quaternion.AngleAxis(0, Vector3.forward);
        manoeuvres = GetComponent(typeof(ManeuverSequencer)) as ManeuverSequencer;
    }

    void Update()
    {
        if (manoeuvres != null && manoeuvres.busy)
            return;
        Aim();
        if (craft.HoldsCourse())
        {
            if (InArc())
                craft.Fire();
        }
        else if (craft.HasTurnedLongerThan(4))
            craft.EvadeOrJink(false);
        else if (craft.IsAimBehind(arc))
        {
            if (InArc())
            {
                craft.steerInput = 0;
                craft.Fire();
            }
        }
        else
            craft.SteerTowardAim();
    }

    public void Aim()
    {
        Vector3 aim = craft.aimDirection;
        float half = arc / 2;
        float a = Vector3.Angle(-transform.forward, aim);
        if (Vector3.Angle(transform.right, aim) < Vector3.Angle(-transform.right, aim))
            a = -a;
        relativeAngle = a;
        a = Mathf.Clamp(a, -half, half);
        goalRotation = Quaternion.AngleAxis(270, Vector3.right) * Quaternion.AngleAxis(a, Vector3.forward);
        currentRotation = Quaternion.Slerp(currentRotation, goalRotation, turnSpeed * Time.deltaTime);
        if (pivot != null)
            pivot.localRotation = currentRotation;
    }

    public bool InArc()
    {
        float half = arc / 2;
        return -half < relativeAngle && relativeAngle < half;
    }
}
