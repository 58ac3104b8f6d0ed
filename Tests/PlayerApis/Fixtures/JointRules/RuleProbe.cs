using System.Collections;
using ZelvoEngine;

// Joints whose settings the physics kit refuses: the "Loaded" ones hold them in the file, the "Live" ones are
// given them by this script while they simulate. Logs what each joint reads back and how far its body fell
// in half a second. Logs "rules" lines.
public class RuleProbe : MonoBehaviour
{
    static Component Get(string name, System.Type type)
    {
        return GameObject.Find(name).GetComponent(type);
    }

    static CharacterJoint Limb(string name)
    {
        return (CharacterJoint)Get(name, typeof(CharacterJoint));
    }

    static ConfigurableJoint Block(string name)
    {
        return (ConfigurableJoint)Get(name, typeof(ConfigurableJoint));
    }

    static SoftJointLimit Limit(float value)
    {
        SoftJointLimit limit = new SoftJointLimit();
        limit.limit = value;
        return limit;
    }

    static string F(float value)
    {
        return value.ToString("F2");
    }

    // Every body starts 5 up.
    static string Drop(string name)
    {
        return (5 - GameObject.Find(name).transform.position.y).ToString("F1");
    }

    static void Say(string text)
    {
        Debug.Log("rules " + text);
    }

    IEnumerator Start()
    {
        Limb("Live Swing Limb").swing1Limit = Limit(190);
        Limb("Live Twist Limb").lowTwistLimit = Limit(-200);
        ConfigurableJoint twist = Block("Live Twist Block");
        twist.lowAngularXLimit = Limit(-200);
        twist.highAngularXLimit = Limit(40);
        Block("Live Free Swing Block").angularYLimit = Limit(100);
        Block("Live Wide Swing Block").angularYLimit = Limit(190);
        ConfigurableJoint slerp = Block("Live Slerp Block");
        slerp.angularXMotion = 0;
        slerp.angularYMotion = 0;
        slerp.angularZMotion = 0;

        for (int i = 0; i < 15; ++i)
            yield return null;
        foreach (string kind in new string[] { "Loaded", "Live" })
        {
            string name = kind + " Swing Limb";
            Say(name + " " + F(Limb(name).swing1Limit.limit) + " fell " + Drop(name));
            name = kind + " Twist Limb";
            Say(name + " " + F(Limb(name).lowTwistLimit.limit) + " fell " + Drop(name));
            name = kind + " Twist Block";
            Say(name + " " + F(Block(name).lowAngularXLimit.limit) + " " + F(Block(name).highAngularXLimit.limit) +
                " fell " + Drop(name));
            name = kind + " Free Swing Block";
            Say(name + " " + F(Block(name).angularYLimit.limit) + " " + Block(name).angularZMotion + " fell " +
                Drop(name));
            name = kind + " Wide Swing Block";
            Say(name + " " + F(Block(name).angularYLimit.limit) + " fell " + Drop(name));
            name = kind + " Slerp Block";
            ConfigurableJoint block = Block(name);
            Say(name + " " + block.angularXMotion + block.angularYMotion + block.angularZMotion + " " +
                block.rotationDriveMode + " fell " + Drop(name));
        }
    }
}
