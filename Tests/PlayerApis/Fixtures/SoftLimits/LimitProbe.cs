using ZelvoEngine;

// Bouncy and soft joint limits: each body hangs level 1 beside its anchor and swings down about the world z
// axis under gravity, its one free turn limited. Logs, for the bouncy ones and their controls, in degrees a
// second, its fastest on the way out to its limit, the speed it met the limit with and left it with (the
// steps before and after its first reversal) and its fastest on the way back, until it turns out again
// ("bounce" lines); for the soft ones and their hard controls, the angle each rests at after twelve seconds,
// in degrees ("rest" lines).
public class LimitProbe : MonoBehaviour
{
    static readonly string[] bouncers = {
        "Bouncy Limb", "Dead Limb", "Bouncy Block", "Dead Block", "Bouncy Cone Limb", "Dead Cone Limb",
    };
    static readonly string[] resters = { "Soft Limb", "Hard Limb", "Soft Block", "Hard Block", "Soft Cone Limb" };
    Rigidbody[] bouncing;
    float[] lastRates, outs, met, left, backs;
    int[] phases;
    Transform[] resting;
    int steps;

    void Start()
    {
        bouncing = new Rigidbody[bouncers.Length];
        lastRates = new float[bouncers.Length];
        outs = new float[bouncers.Length];
        met = new float[bouncers.Length];
        left = new float[bouncers.Length];
        backs = new float[bouncers.Length];
        phases = new int[bouncers.Length];
        for (int i = 0; i < bouncers.Length; ++i)
            bouncing[i] = (Rigidbody)GameObject.Find(bouncers[i]).GetComponent(typeof(Rigidbody));
        resting = new Transform[resters.Length];
        for (int i = 0; i < resters.Length; ++i)
            resting[i] = GameObject.Find(resters[i]).transform;

        // The soft block's limit is set on its live joint.
        ConfigurableJoint block = (ConfigurableJoint)GameObject.Find("Soft Block").GetComponent(typeof(ConfigurableJoint));
        SoftJointLimit soft = block.angularYLimit;
        soft.spring = 20;
        soft.damper = 1;
        block.angularYLimit = soft;
        Debug.Log("limit Soft Block " + block.angularYLimit.limit + " " + block.angularYLimit.bouncyness + " " +
                  block.angularYLimit.spring + " " + block.angularYLimit.damper);
    }

    // The body's turn about -z (the way gravity turns it), from its own x axis.
    static float Angle(Transform body)
    {
        Vector3 right = body.TransformDirection(new Vector3(1, 0, 0));
        return -(float)System.Math.Atan2(right.y, right.x) * 57.29578f;
    }

    void FixedUpdate()
    {
        for (int i = 0; i < bouncing.Length; ++i)
        {
            // Degrees a second the way gravity turns it: out towards the limit, back after its first reversal
            // there, until it turns out again.
            float rate = -bouncing[i].angularVelocity.z * 57.29578f;
            if (phases[i] == 0)
            {
                outs[i] = Mathf.Max(outs[i], rate);
                if (lastRates[i] > 0 && rate < 0)
                {
                    phases[i] = 1;
                    met[i] = lastRates[i];
                    left[i] = -rate;
                }
            }
            else if (phases[i] == 1)
            {
                backs[i] = Mathf.Max(backs[i], -rate);
                if (rate > 0)
                {
                    phases[i] = 2;
                    Debug.Log("bounce " + bouncers[i] + " swung out at " + Mathf.Round(outs[i]) + ", met its limit at " +
                              Mathf.Round(met[i]) + ", left it at " + Mathf.Round(left[i]) + " and swung back at " +
                              Mathf.Round(backs[i]));
                }
            }
            lastRates[i] = rate;
        }
        ++steps;
        if (steps != 600)
            return;
        for (int i = 0; i < resting.Length; ++i)
            Debug.Log("rest " + resters[i] + " at " + Angle(resting[i]).ToString("F1"));
    }
}
