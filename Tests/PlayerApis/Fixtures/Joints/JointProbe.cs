using System.Collections;
using ZelvoEngine;

// Reads the joints of the scene back, changes some of them while they simulate and logs where their
// bodies end up.
public class JointProbe : MonoBehaviour
{
    static Component Get(string name, System.Type type)
    {
        return GameObject.Find(name).GetComponent(type);
    }

    static string F(float value)
    {
        return value.ToString("F2");
    }

    static string V(Vector3 v)
    {
        return "(" + F(v.x) + ", " + F(v.y) + ", " + F(v.z) + ")";
    }

    static string Limit(SoftJointLimit limit)
    {
        return F(limit.limit) + "/" + F(limit.bouncyness) + "/" + F(limit.spring) + "/" + F(limit.damper);
    }

    static string Drive(JointDrive drive)
    {
        return drive.mode + "/" + F(drive.positionSpring) + "/" + F(drive.positionDamper) + "/" + F(drive.maximumForce);
    }

    static void Say(string text)
    {
        Debug.Log("joint " + text);
    }

    // How far the body fell from where the file put it: every body starts 5 up.
    static float Drop(string name)
    {
        return 5 - GameObject.Find(name).transform.position.y;
    }

    // How far the body turned from where the file put it (unturned), in degrees.
    static float Turn(string name)
    {
        return 2 * Mathf.Acos(Mathf.Min(1, Mathf.Abs(GameObject.Find(name).transform.rotation.w))) * 57.29578f;
    }

    IEnumerator Start()
    {
        HingeJoint limited = (HingeJoint)Get("Limited Hinge", typeof(HingeJoint));
        JointLimits limits = limited.limits;
        Say("hinge limits " + F(limits.min) + " " + F(limits.max));
        HingeJoint spring = (HingeJoint)Get("Spring Hinge", typeof(HingeJoint));
        Say("hinge spring " + F(spring.spring.spring) + " " + F(spring.spring.damper) + " " +
            F(spring.spring.targetPosition) + " " + spring.useSpring);
        JointMotor motor = spring.motor;
        motor.freeSpin = true;
        motor.force = 3;
        spring.motor = motor;
        Say("hinge motor " + F(spring.motor.force) + " " + spring.motor.freeSpin + " " + spring.useMotor);
        spring.useSpring = true;

        Joint weld = (Joint)Get("Strong Weld", typeof(FixedJoint));
        Say("weld " + weld.breakForce + " " + weld.breakTorque + " " + V(weld.anchor) + " " + V(weld.axis));
        Joint chained = (Joint)Get("Chained Block", typeof(FixedJoint));
        Say("chained to " + chained.connectedBody.name);

        SpringJoint hanging = (SpringJoint)Get("Hanging Spring", typeof(SpringJoint));
        Say("spring " + F(hanging.spring) + " " + F(hanging.damper) + " " + F(hanging.minDistance) + " " +
            F(hanging.maxDistance));

        CharacterJoint limb = (CharacterJoint)Get("Limb", typeof(CharacterJoint));
        Say("limb " + Limit(limb.lowTwistLimit) + " " + Limit(limb.highTwistLimit) + " " + Limit(limb.swing1Limit) +
            " " + Limit(limb.swing2Limit) + " " + V(limb.swingAxis));
        Quaternion target = limb.targetRotation;
        Say("limb target " + F(target.x) + " " + F(target.y) + " " + F(target.z) + " " + F(target.w) + " drive " +
            Drive(limb.rotationDrive));
        JointDrive drive = new JointDrive();
        drive.mode = 3;
        drive.positionSpring = 10;
        drive.positionDamper = 1;
        drive.maximumForce = 5;
        limb.rotationDrive = drive;
        Say("limb drive " + Drive(limb.rotationDrive));

        ConfigurableJoint free = (ConfigurableJoint)Get("Free Block", typeof(ConfigurableJoint));
        Say("free block " + free.xMotion + free.yMotion + free.zMotion + free.angularXMotion + free.angularYMotion +
            free.angularZMotion + " " + free.projectionMode + " " + F(free.projectionDistance) + " " +
            F(free.projectionAngle) + " " + V(free.secondaryAxis) + " " + free.rotationDriveMode + " " +
            free.configuredInWorldSpace + " " + Drive(free.slerpDrive));
        ConfigurableJoint limitedBlock = (ConfigurableJoint)Get("Limited Block", typeof(ConfigurableJoint));
        Say("limited block " + limitedBlock.yMotion + " " + Limit(limitedBlock.linearLimit));
        ConfigurableJoint driven = (ConfigurableJoint)Get("Driven Block", typeof(ConfigurableJoint));
        Say("driven block " + Drive(driven.yDrive) + " " + V(driven.targetVelocity));


        ConfigurableJoint turned = (ConfigurableJoint)Get("Turned Block", typeof(ConfigurableJoint));
        turned.targetRotation = Quaternion.AngleAxis(60, Vector3.right);

        // Let everything settle for a second and a half.
        for (int i = 0; i < 45; ++i)
            yield return null;
        Say("limited hinge angle " + Mathf.Round(limited.angle) + " " + Mathf.Round(limited.velocity));
        HingeJoint motorHinge = (HingeJoint)Get("Motor Hinge", typeof(HingeJoint));
        Say("motor hinge velocity " + Mathf.Round(motorHinge.velocity));
        Say("spring hinge angle " + Mathf.Round(spring.angle));
        Say("weak weld gone " + (Get("Weak Weld", typeof(Joint)) == null) + ", fell " + (Drop("Weak Weld") > 1));
        Say("strong weld fell " + F(Drop("Strong Weld")) + ", chained block fell " + F(Drop("Chained Block") - 1.5f));
        Say("hanging spring fell " + Drop("Hanging Spring").ToString("F1"));
        Say("limb fell " + F(Drop("Limb")));
        Say("free block fell " + (Drop("Free Block") > 1) + ", locked block fell " + F(Drop("Locked Block")) +
            ", limited block fell " + Drop("Limited Block").ToString("F1") + ", driven block moved " +
            F(Mathf.Abs(Drop("Driven Block"))));

        Say("turned block " + Mathf.Round(Turn("Turned Block")) + ", twisted block " + Mathf.Round(Turn("Twisted Block")));

        // Changes to simulating joints.
        weld.breakForce = 1;
        // Held 1 to the side of its centre, the weld carries the body's weight as a torque of 9.81.
        ((Joint)Get("Torqued Weld", typeof(FixedJoint))).anchor = new Vector3(1, 0, 0);
        driven.targetVelocity = new Vector3(0, 2, 0);
        ConfigurableJoint locked = (ConfigurableJoint)Get("Locked Block", typeof(ConfigurableJoint));
        locked.configuredInWorldSpace = true;
        GameObject.Find("Anchor Block").transform.position = new Vector3(8, 6, 4);
        for (int i = 0; i < 15; ++i)
            yield return null;
        Say("strong weld gone " + (Get("Strong Weld", typeof(Joint)) == null) + ", torqued weld gone " +
            (Get("Torqued Weld", typeof(Joint)) == null));
        Rigidbody drivenBody = (Rigidbody)Get("Driven Block", typeof(Rigidbody));
        Say("driven block speed " + Mathf.Abs(drivenBody.velocity.y).ToString("F1"));
        Say("locked block " + locked.configuredInWorldSpace + " fell " + F(Drop("Locked Block")));
        Say("chained block rose with its anchor " + F(-(Drop("Chained Block") - 1.5f)));
    }
}
