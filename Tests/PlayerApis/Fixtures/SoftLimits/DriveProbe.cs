using ZelvoEngine;

// Drives and break limits of no limit, set by the script: +Infinity is the largest force. Each block hangs
// level 1 beside its anchor, free to swing down about the world z axis; a drive's spring holds it level. Logs
// what each setting reads back, then, after a second and a half, how far each block turned ("drive" lines)
// and whether each welded block kept its joint and how far it fell ("break" lines).
public class DriveProbe : MonoBehaviour
{
    static readonly string[] driven = { "Infinite Drive Block", "Finite Drive Block", "Undriven Block" };
    static readonly string[] welded = { "Unbreakable Block", "Breakable Block" };
    Transform[] blocks;
    float[] largest;
    int steps;

    static JointDrive Drive(float force)
    {
        JointDrive drive = new JointDrive();
        drive.mode = 1;
        drive.positionSpring = 1000;
        drive.positionDamper = 50;
        drive.maximumForce = force;
        return drive;
    }

    static Component Get(string name, System.Type type)
    {
        return GameObject.Find(name).GetComponent(type);
    }

    void Start()
    {
        float[] forces = { float.PositiveInfinity, 1000 };
        for (int i = 0; i < forces.Length; ++i)
        {
            ConfigurableJoint joint = (ConfigurableJoint)Get(driven[i], typeof(ConfigurableJoint));
            joint.angularYZDrive = Drive(forces[i]);
            JointDrive back = joint.angularYZDrive;
            Debug.Log("drive " + driven[i] + " reads " + back.mode + " " + back.positionSpring + " " + back.positionDamper +
                      " " + back.maximumForce);
        }
        CharacterJoint limb = (CharacterJoint)Get("Driven Limb", typeof(CharacterJoint));
        limb.rotationDrive = Drive(float.PositiveInfinity);
        Debug.Log("drive Driven Limb reads " + limb.rotationDrive.positionSpring + " " + limb.rotationDrive.maximumForce);

        FixedJoint unbreakable = (FixedJoint)Get("Unbreakable Block", typeof(FixedJoint));
        unbreakable.breakForce = float.PositiveInfinity;
        unbreakable.breakTorque = float.PositiveInfinity;
        Debug.Log("break Unbreakable Block reads " + unbreakable.breakForce + " " + unbreakable.breakTorque);
        // Its control breaks under its own weight, 9.81.
        FixedJoint breakable = (FixedJoint)Get("Breakable Block", typeof(FixedJoint));
        breakable.breakForce = 1;
        Debug.Log("break Breakable Block reads " + breakable.breakForce + " " + breakable.breakTorque);

        blocks = new Transform[driven.Length];
        largest = new float[driven.Length];
        for (int i = 0; i < driven.Length; ++i)
            blocks[i] = GameObject.Find(driven[i]).transform;
    }

    void FixedUpdate()
    {
        for (int i = 0; i < blocks.Length; ++i)
        {
            Vector3 right = blocks[i].TransformDirection(new Vector3(1, 0, 0));
            largest[i] = Mathf.Max(largest[i], -(float)System.Math.Atan2(right.y, right.x) * 57.29578f);
        }
        if (++steps != 75)
            return;
        for (int i = 0; i < blocks.Length; ++i)
            Debug.Log("drive " + driven[i] + " turned " + largest[i].ToString("F1"));
        for (int i = 0; i < welded.Length; ++i)
        {
            GameObject block = GameObject.Find(welded[i]);
            Debug.Log("break " + welded[i] + (block.GetComponent(typeof(FixedJoint)) != null ? " kept" : " lost") +
                      " its joint and fell " + (5 - block.transform.position.y).ToString("F1"));
        }
    }
}
