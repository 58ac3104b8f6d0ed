using ZelvoEngine;
using static Literals;

// The decision layer of an opponent that hunts other crafts: each frame it picks the nearest other craft
// and matches its thrust or breaks off, and decides whether to fire, turn towards its aim or hold course.
public class EnemyChaser : MonoBehaviour
{
    public Craft craft;
    public ManeuverSequencer manoeuvres;
    public float farDistance = 500;
    public float nearDistance = 85;
    public float alignedAngle = 10;

    void Start()
    {
        craft = GetComponent(typeof(Craft)) as Craft;
        manoeuvres = GetComponent(typeof(ManeuverSequencer)) as ManeuverSequencer;
    }

    void Update()
    {
        Retarget();
        Steer();
    }

    public void Retarget()
    {
        if (!manoeuvres.busy)
            ChooseTarget();
    }

    public static bool IsInCone(GameObject from, GameObject to, Vector3 offset, float maxAngle)
    {
        Vector3 d = (from.transform.forward + offset).normalized;
        Vector3 v = to.transform.position - from.transform.position;
        return Vector3.Angle(d, v) < maxAngle;
    }

    public static bool IsAhead(GameObject from, GameObject to, float maxAngle)
    {
        return IsInCone(from, to, from.transform.forward, maxAngle);
    }

    public float RandomTurn()
    {
        return Random.Range(0f, 1f) > 0.5f ? craft.maxTurn : -craft.maxTurn;
    }

    public void StartWander()
    {
        craft.steerInput = RandomTurn();
    }

    public GameObject FindNearestCraft()
    {
        GameObject nearest = null;
        float best = 0;
        foreach (GameObject other in GameObject.FindGameObjectsWithTag(TagCraft))
        {
            if (other == gameObject)
                continue;
            float d = Vector3.Distance(other.transform.position, transform.position);
            if (nearest == null || d < best)
            {
                nearest = other;
                best = d;
            }
        }
        return nearest;
    }

    public bool IsWorthChasing(GameObject other)
    {
        if (!IsAhead(gameObject, other, alignedAngle))
            return false;
        Rigidbody body = other.rigidbody as Rigidbody;
        if (body != null && body.velocity.magnitude == 0)
            return true;
        return Mathf.Abs(Vector3.Dot(transform.forward, other.transform.forward)) > 0.25f;
    }

    public void ChooseTarget()
    {
        GameObject n = FindNearestCraft();
        if (n == null || !IsWorthChasing(n))
            return;
        if (Vector3.Dot(transform.forward, n.transform.forward) > 0.8f)
        {
            Craft other = n.GetComponent(typeof(Craft)) as Craft;
            if (other != null)
                craft.targetThrust = other.thrust;
        }
        else
            StartWander();
    }

    public void Steer()
    {
        if (manoeuvres.busy || craft.jinking)
            return;
        if (craft.HoldsCourse())
        {
            if (craft.IsEnemyAhead())
                craft.Fire();
            else if (craft.IsAimBehind(30))
                craft.SteerTowardAim();
            return;
        }
        if (craft.HasTurnedLongerThan(4))
            craft.EvadeOrJink(false);
        else if (craft.IsAimAhead(alignedAngle) && craft.targetDistance > farDistance)
        {
        }
        else if (craft.IsAimAhead(alignedAngle) && craft.targetDistance < nearDistance)
        {
            if (craft.IsEnemyAhead())
                craft.Fire();
        }
        else
            craft.SteerTowardAim();
    }
}
