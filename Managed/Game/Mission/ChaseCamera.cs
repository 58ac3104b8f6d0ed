using ZelvoEngine;
using static Literals;

// The mission's camera: above the player's craft looking ahead of it, higher when an opponent comes near, with
// a framing of its own for each manoeuvre; circling the craft in real time while the menu is up.
public class ChaseCamera : MonoBehaviour
{
    public Transform target;
    public ManeuverSequencer manoeuvres;
    public MissionDirector director;
    public float maxHeight = 60;
    public float minHeight = 20;
    public float height = 60;
    public float targetHeight = 60;
    public float nearRange = 220;
    public float riseTime = 1;
    public float fallTime = 3;
    public float smoothTime = 2;
    public float heightVelocity;
    public Vector3 cameraPosition;
    public Vector3 lookPoint;
    public bool following;
    public bool orbiting;
    public float lastRealtime;

    public void Start()
    {
        orbiting = false;
        targetHeight = maxHeight;
        height = maxHeight;
        cameraPosition = new Vector3(0, 60, 0);
        lookPoint = new Vector3(0, -600, 0);
        director = (MissionDirector)GameObject.Find(ObjectNameGameController).GetComponent(typeof(MissionDirector));
        transform.LookAt(lookPoint, Vector3.up);
    }

    public void AttachToPlayer()
    {
        target = GameObject.Find(ObjectNamePlayer).transform;
        manoeuvres = (ManeuverSequencer)target.GetComponent(typeof(ManeuverSequencer));
        cameraPosition = target.position + new Vector3(0, 45, 0);
        lookPoint = Vector3.zero;
        following = true;
    }

    public void Update()
    {
        Orbit(Time.realtimeSinceStartup);
    }

    public void LateUpdate()
    {
        Follow(Time.deltaTime);
    }

    // One orbit step at real time now: 5 degrees about the craft for every real second since the last step.
    public void Orbit(float now)
    {
        if (!orbiting)
            return;
        float dt = now - lastRealtime;
        if (target)
            transform.RotateAround(target.position, Vector3.up, 5 * dt);
        cameraPosition = transform.position;
        lastRealtime = now;
    }

    // One follow step of deltaTime seconds of game time.
    public void Follow(float deltaTime)
    {
        if (orbiting)
            return;
        if (!following)
        {
            cameraPosition = Vector3.zero;
            lookPoint = new Vector3(0, -600, 0);
            Place();
            return;
        }
        float nearest = float.PositiveInfinity;
        // No session has listed its crafts yet: nothing is near.
        if (director.crafts != null)
            foreach (GameObject other in director.crafts)
            {
                if (other.name == ObjectNamePlayer)
                    continue;
                float d = Vector3.Distance(target.position, other.transform.position);
                if (d < nearest)
                    nearest = d;
            }
        float h = maxHeight;
        if (!manoeuvres.busy && manoeuvres.maneuverType != 0)
            h = Mathf.Clamp(minHeight + nearRange / Mathf.Min(nearRange, nearest) * 20, minHeight, maxHeight);
        smoothTime = h < targetHeight ? fallTime : riseTime;
        targetHeight = h;
        height = Mathf.SmoothDamp(height, targetHeight, ref heightVelocity, smoothTime, float.PositiveInfinity,
                                  deltaTime);
        Frame();
        Place();
    }

    void Frame()
    {
        Vector3 p = target.position;
        Vector3 f = target.forward;
        Vector3 r = target.right;
        Vector3 u = new Vector3(0, height, 0);
        if (!(manoeuvres.busy && manoeuvres.maneuverType != 0))
        {
            float speed = ((Rigidbody)target.rigidbody).velocity.magnitude;
            lookPoint = Vector3.Lerp(lookPoint, p + f * 30, 0.1f);
            cameraPosition = Vector3.Slerp(cameraPosition, p + f * (speed - 15) + u, 0.036f);
            return;
        }
        switch (manoeuvres.maneuverType)
        {
        case 2:
            lookPoint = Vector3.Slerp(lookPoint, p + f * 30, 0.05f);
            cameraPosition = Vector3.Slerp(cameraPosition, p + r * 40 + u, 0.03f);
            break;
        case 4:
            lookPoint = Vector3.Slerp(lookPoint, p + f * 30, 0.05f);
            cameraPosition = Vector3.Slerp(cameraPosition, p - r * 40 + u, 0.03f);
            break;
        case 3:
            if (manoeuvres.phase < 3)
            {
                lookPoint = Vector3.Slerp(lookPoint, p + f, 0.4f);
                cameraPosition = Vector3.Slerp(cameraPosition, p + r * 20 + u, 0.02f);
            }
            else
            {
                Vector3 g = new Vector3(f.x, 0, f.z).normalized;
                lookPoint = Vector3.Lerp(lookPoint, p + g * 30, 0.05f);
                cameraPosition = Vector3.Slerp(cameraPosition, p + u, 0.04f);
            }
            break;
        default:
            // The loop (type 1) and any other type hang straight above the craft.
            cameraPosition = Vector3.Slerp(cameraPosition, p + u, 0.036f);
            break;
        }
    }

    void Place()
    {
        transform.position = cameraPosition;
        transform.LookAt(lookPoint, Vector3.up);
    }
}
