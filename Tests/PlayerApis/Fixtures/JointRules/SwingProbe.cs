using ZelvoEngine;

// Joints whose settings the kit accepts, however wide: each body hangs level 1 beside its anchor and swings
// down about the world z axis under gravity. Follows every body step by step and logs, after two and a half
// seconds, the largest turn it reached, how far it ever rose above where it started and how far its anchor
// point ever moved. Logs "swing" lines.
public class SwingProbe : MonoBehaviour
{
    static readonly string[] names = {
        "Swing 1 Limb 120", "Swing 1 Limb 170", "Swing 2 Limb 170", "Twist Limb 170", "Both Swings Limb 120",
        "Both Swings Limb 120 Turned By 2", "Y Block 120", "Y Block 170", "Y Free Block",
    };
    Transform[] bodies;
    Vector3[] anchors;
    float[] turns, lastAngles, largest, rose, off;
    int steps;

    void Start()
    {
        int count = names.Length;
        bodies = new Transform[count];
        anchors = new Vector3[count];
        turns = new float[count];
        lastAngles = new float[count];
        largest = new float[count];
        rose = new float[count];
        off = new float[count];
        for (int i = 0; i < count; ++i)
        {
            bodies[i] = GameObject.Find(names[i]).transform;
            anchors[i] = bodies[i].TransformPoint(new Vector3(-1, 0, 0));
        }
    }

    // The body's turn about -z (the way gravity turns it), from its own x axis.
    static float Angle(Transform body)
    {
        Vector3 right = body.TransformDirection(new Vector3(1, 0, 0));
        return -(float)System.Math.Atan2(right.y, right.x) * 57.29578f;
    }

    void FixedUpdate()
    {
        for (int i = 0; i < bodies.Length; ++i)
        {
            // Unwrapped, so that a body carried past half a turn shows how far it went.
            float angle = Angle(bodies[i]);
            float step = angle - lastAngles[i];
            if (step > 180)
                step -= 360;
            else if (step < -180)
                step += 360;
            lastAngles[i] = angle;
            turns[i] += step;
            largest[i] = Mathf.Max(largest[i], turns[i]);
            rose[i] = Mathf.Max(rose[i], bodies[i].position.y - 5);
            Vector3 moved = bodies[i].TransformPoint(new Vector3(-1, 0, 0)) - anchors[i];
            off[i] = Mathf.Max(off[i], moved.magnitude);
        }
        if (++steps != 125)
            return;
        for (int i = 0; i < bodies.Length; ++i)
            Debug.Log("swing " + names[i] + " turned " + Mathf.Round(largest[i]) + " rose " + rose[i].ToString("F1") +
                      " off its anchor " + off[i].ToString("F1"));
    }
}
