using System.Collections;
using ZelvoEngine;
using static Literals;

// Flies a craft's scripted manoeuvres. While one runs the sequencer is busy: the craft stops holding the
// plane and writing its rotation, and a coroutine writes the rotation each frame from the craft's composed
// rotation and the manoeuvre's pitch, roll and yaw.
public class ManeuverSequencer : MonoBehaviour
{
    public Craft craft;
    public Rigidbody body;
    public int maneuverType = -1;
    public int phase = 0;
    public bool busy = false;
    public float pitchAngle = 0;
    public float rollAngle = 0;
    public float yawAngle = 0;
    public float sideChoice = 0;
    public float presetSide = -1;

    static readonly Vector3 Right = new Vector3(1, 0, 0);
    static readonly Vector3 Up = new Vector3(0, 1, 0);
    static readonly Vector3 Ahead = new Vector3(0, 0, 1);

    void Start()
    {
        craft = GetComponent(typeof(Craft)) as Craft;
        body = GetComponent(typeof(Rigidbody)) as Rigidbody;
        busy = false;
        maneuverType = -1;
        presetSide = -1;
    }

    public void StartManeuver(int type)
    {
        if (busy)
            return;
        craft.keepLevel = false;
        craft.applyRotation = false;
        busy = true;
        pitchAngle = 360;
        rollAngle = 0;
        yawAngle = 0;
        phase = 1;
        maneuverType = type;
        bool player = craft.isPlayer;
        if (player && type != 2 && type != 4 && type != 5 && craft.hud != null)
            craft.hud.StartBoost();
        MissionDirector flags = player ? craft.mission : null;
        switch (type)
        {
        case 0:
            sideChoice = presetSide != -1 ? presetSide : Random.Range(0f, 1f);
            StartCoroutineByName(MethodNameManeuver0);
            break;
        case 1:
            if (flags != null)
                flags.manoeuvreFlag2 = true;
            StartCoroutineByName(MethodNameManeuver1);
            break;
        case 2:
            rollAngle = 360;
            if (flags != null)
                flags.manoeuvreFlag4 = true;
            StartCoroutineByName(MethodNameManeuver2);
            break;
        case 3:
            if (flags != null)
                flags.manoeuvreFlag1 = true;
            StartCoroutineByName(MethodNameManeuver3);
            break;
        case 4:
            rollAngle = 0;
            if (flags != null)
                flags.manoeuvreFlag4 = true;
            StartCoroutineByName(MethodNameManeuver4);
            break;
        case 5:
            if (craft.audioDirector != null)
                craft.audioDirector.PlayManoeuvre();
            if (flags != null)
                flags.manoeuvreFlag3 = true;
            StartCoroutineByName(MethodNameManeuver5);
            break;
        }
    }

    public void AbortManeuver()
    {
        if (!busy)
            return;
        switch (maneuverType)
        {
        case 0: StopCoroutine(MethodNameManeuver0); break;
        case 1: StopCoroutine(MethodNameManeuver1); break;
        case 2: StopCoroutine(MethodNameManeuver2); break;
        case 3: StopCoroutine(MethodNameManeuver3); break;
        case 4: StopCoroutine(MethodNameManeuver4); break;
        case 5: break;
        default: PrintToLog(TextUnknownManeuverPrefix + maneuverType + TextUnknownManeuverSuffix); break;
        }
        FinishManeuver();
    }

    public void FinishManeuver()
    {
        craft.keepLevel = true;
        craft.applyRotation = true;
        busy = false;
        maneuverType = -1;
        sideChoice = -1;
        presetSide = -1;
        if (craft.isPlayer)
        {
            if (craft.hud != null)
                craft.hud.boostTimer = 0;
            craft.boostTimer = 0;
        }
    }

    // The craft's rotation with the given factors after its composed rotation, each written in turn.
    void Turn(float yaw, bool withYaw, float pitch, float roll, bool withRoll)
    {
        Quaternion q = craft.ComposeRotation();
        if (withYaw)
        {
            q = q * Quaternion.AngleAxis(yaw, Up);
            transform.rotation = q;
        }
        q = q * Quaternion.AngleAxis(pitch, Right);
        transform.rotation = q;
        if (withRoll)
        {
            q = q * Quaternion.AngleAxis(roll, Ahead);
            transform.rotation = q;
        }
    }

    public IEnumerator BarrelRollHalfA()
    {
        while (pitchAngle < 360)
        {
            float dt = Time.deltaTime;
            if (phase == 1)
            {
                if (pitchAngle > 320)
                    pitchAngle -= 90 * dt;
                else
                    phase = 2;
            }
            if (phase == 2)
                pitchAngle += 90 * dt;
            rollAngle -= 180 * dt;
            Turn(0, false, pitchAngle, rollAngle, true);
            yield return null;
        }
    }

    public IEnumerator BarrelRollHalfB()
    {
        while (pitchAngle > 360)
        {
            float dt = Time.deltaTime;
            if (phase == 1)
            {
                if (pitchAngle < 400)
                    pitchAngle += 90 * dt;
                else
                    phase = 2;
            }
            if (phase == 2)
                pitchAngle -= 90 * dt;
            rollAngle -= 180 * dt;
            Turn(0, false, pitchAngle, rollAngle, true);
            yield return null;
        }
    }

    public IEnumerator BarrelRoll()
    {
        craft.targetThrust = craft.maxThrust;
        if (sideChoice < 0.5f)
        {
            pitchAngle = 360.1f;
            yield return StartCoroutine_Auto(BarrelRollHalfB());
            phase = 1;
            yield return StartCoroutine_Auto(BarrelRollHalfA());
        }
        else
        {
            pitchAngle = 359.9f;
            yield return StartCoroutine_Auto(BarrelRollHalfA());
            phase = 1;
            yield return StartCoroutine_Auto(BarrelRollHalfB());
        }
        FinishManeuver();
    }

    public IEnumerator Loop()
    {
        while (pitchAngle > 0)
        {
            pitchAngle -= 90 * Time.deltaTime;
            Turn(0, false, pitchAngle, 0, false);
            if (pitchAngle < 180 && craft.critBonus == 0)
                craft.GrantCritBonus(0.1f, 8);
            yield return null;
        }
        FinishManeuver();
    }

    public IEnumerator HalfLoopTurn()
    {
        while (pitchAngle > 180)
        {
            pitchAngle -= 90 * Time.deltaTime;
            Turn(0, false, pitchAngle, 0, false);
            yield return null;
        }
        phase = 2;
        if (craft.critBonus == 0)
            craft.GrantCritBonus(0.1f, 10);
        while (rollAngle < 180)
        {
            float dt = Time.deltaTime;
            pitchAngle = Mathf.Clamp(pitchAngle - 90 * dt, 135, 270);
            if (pitchAngle < 140)
                phase = 3;
            rollAngle += 90 * dt;
            Turn(0, false, pitchAngle, rollAngle, true);
            yield return null;
        }
        phase = 4;
        while (pitchAngle < 190)
        {
            pitchAngle += 180 * Time.deltaTime;
            Turn(0, false, pitchAngle, rollAngle, true);
            yield return null;
        }
        FinishManeuver();
        craft.heading -= 180;
    }

    public IEnumerator SidestepA()
    {
        return Sidestep(false);
    }

    public IEnumerator SidestepB()
    {
        return Sidestep(true);
    }

    // The two rolling sidesteps: A rolls 0 -> 360 and yaws to -30, B rolls 360 -> 0 and yaws to +30 with
    // gravity on. Each ends once the craft has come below y = 0, or after the time-out below: a craft that
    // climbs instead of falling would otherwise keep the sequencer busy for ever.
    IEnumerator Sidestep(bool mirrored)
    {
        bool done = false;
        float pitchVelocity = 0;
        float yawVelocity = 0;
        float rollVelocity = 0;
        float elapsed = 0;
        if (mirrored)
            body.useGravity = true;
        while (!done)
        {
            float dt = Time.deltaTime;
            bool firstHalf;
            if (!mirrored)
            {
                if (rollAngle < 360)
                    rollAngle = Mathf.SmoothDamp(rollAngle, 360, ref rollVelocity, 1.0f);
                firstHalf = rollAngle < 180;
            }
            else
            {
                if (rollAngle > 0)
                    rollAngle = Mathf.SmoothDamp(rollAngle, 0, ref rollVelocity, 1.0f);
                firstHalf = rollAngle > 180;
            }
            float y = transform.position.y;
            if (firstHalf)
            {
                pitchAngle = Mathf.SmoothDamp(pitchAngle, 330, ref pitchVelocity, 0.5f);
                yawAngle = Mathf.SmoothDamp(yawAngle, mirrored ? 30 : -30, ref yawVelocity, 0.5f);
            }
            else
            {
                if (craft.critBonus == 0)
                    craft.GrantCritBonus(0.1f, 5);
                if (y < 6.5f)
                {
                    if (y < 0)
                        done = true;
                    pitchAngle = Mathf.SmoothDamp(pitchAngle, 365, ref pitchVelocity, 0.8f);
                }
                else
                    pitchAngle = Mathf.SmoothDamp(pitchAngle, 385, ref pitchVelocity, 0.5f);
                yawAngle = Mathf.SmoothDamp(yawAngle, 0, ref yawVelocity, 0.5f);
            }
            bool rolled = mirrored ? rollAngle <= 0 : rollAngle >= 360;
            if (rolled && y < 0)
                done = true;
            elapsed += dt;
            if (elapsed >= SidestepTimeout)
                done = true;
            Turn(yawAngle, true, pitchAngle, rollAngle, true);
            yield return null;
        }
        if (!mirrored)
        {
            craft.heading -= yawAngle;
            FinishManeuver();
        }
        else
        {
            craft.heading += yawAngle;
            FinishManeuver();
            body.useGravity = false;
        }
    }

    // Longest a sidestep may run before it ends on its own.
    public const float SidestepTimeout = 6;

    public IEnumerator Repair()
    {
        GameObject hudObject = GameObject.Find(ObjectNameHud);
        CraftStatusOverlay overlay =
            hudObject != null ? hudObject.GetComponent(typeof(CraftStatusOverlay)) as CraftStatusOverlay : null;
        if (overlay != null)
            overlay.StartPulse();
        craft.Repair(0.2f);
        bool done = true;
        yield return null;
        if (done)
            FinishManeuver();
    }
}
