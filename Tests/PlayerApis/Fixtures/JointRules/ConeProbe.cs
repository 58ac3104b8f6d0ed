using ZelvoEngine;

// Joints whose three angular motions may all turn a quarter turn or more, and a limb and a block whose swing
// limit is cut below their angle while they are there: each body hangs level 1 beside its anchor and swings down about the
// world z axis under gravity. Follows every body step by step and logs, after two and a half seconds, the
// largest turn it reached (for a cut body, since it came back inside its new limit), how far its own z axis
// ever left world z (its tilt out of the plane and its spin about its own axis; for a cut body, since the
// cut), how far its anchor point ever moved (likewise) and how far it is off it at the end, rounded up to
// hundredths. Logs "cone" lines.
public class ConeProbe : MonoBehaviour
{
    static readonly string[] names = {
        "Cone Limb", "Twist Cone Block", "Wide Cone Block", "Free Twist Cone Block", "Cut Limb", "Cut Block",
    };
    // The last two are cut.
    const int firstCut = 4;
    Transform[] bodies;
    Vector3[] anchors;
    float[] turns, lastAngles, largest, leaves, off;
    bool[] wasCut, back;
    int steps;

    void Start()
    {
        int count = names.Length;
        bodies = new Transform[count];
        anchors = new Vector3[count];
        turns = new float[count];
        lastAngles = new float[count];
        largest = new float[count];
        leaves = new float[count];
        off = new float[count];
        wasCut = new bool[count];
        back = new bool[count];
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

    static float Off(Transform body, Vector3 anchor)
    {
        return (body.TransformPoint(new Vector3(-1, 0, 0)) - anchor).magnitude;
    }

    // A distance rounded up to hundredths.
    static string Within(float distance)
    {
        return (System.Math.Ceiling(distance * 100) / 100).ToString("F2");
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
            // A cut body counts from when it is back at its new limit.
            if (wasCut[i] && turns[i] <= 41)
                back[i] = true;
            if (i < firstCut || back[i])
                largest[i] = Mathf.Max(largest[i], turns[i]);
            leaves[i] = Mathf.Max(leaves[i], Vector3.Angle(bodies[i].TransformDirection(new Vector3(0, 0, 1)),
                                                          new Vector3(0, 0, 1)));
            off[i] = Mathf.Max(off[i], Off(bodies[i], anchors[i]));
        }
        // Swing 1 (the block's angular y) of 170 cut to 40 once the body has swung over to 165.
        for (int i = firstCut; i < bodies.Length; ++i)
        {
            if (wasCut[i] || turns[i] < 165)
                continue;
            wasCut[i] = true;
            if (i == firstCut)
            {
                CharacterJoint limb = (CharacterJoint)bodies[i].GetComponent(typeof(CharacterJoint));
                SoftJointLimit limit = limb.swing1Limit;
                limit.limit = 40;
                limb.swing1Limit = limit;
            }
            else
            {
                ConfigurableJoint block = (ConfigurableJoint)bodies[i].GetComponent(typeof(ConfigurableJoint));
                SoftJointLimit limit = block.angularYLimit;
                limit.limit = 40;
                block.angularYLimit = limit;
            }
            Debug.Log("cone " + names[i] + " cut at " + Mathf.Round(turns[i]));
            leaves[i] = 0;
            off[i] = 0;
        }
        if (++steps != 125)
            return;
        for (int i = 0; i < bodies.Length; ++i)
            Debug.Log("cone " + names[i] + " turned " + Mathf.Round(largest[i]) + " leaves its plane " +
                      Mathf.Round(leaves[i]) + " off its anchor " + off[i].ToString("F1") + " at the end within " +
                      Within(Off(bodies[i], anchors[i])));
    }
}
