using System.Collections;
using ZelvoEngine;

// Sets and reads back the settings of rigid bodies, constant forces, colliders and joints, pushes bodies
// in every way the script API offers and logs how they move after a physics step.
public class BodyProbe : MonoBehaviour
{
    static Component Get(string name, System.Type type)
    {
        return GameObject.Find(name).GetComponent(type);
    }

    static Rigidbody Body(string name)
    {
        return (Rigidbody)Get(name, typeof(Rigidbody));
    }

    static string F(float value)
    {
        return value.ToString("F2");
    }

    static string V(Vector3 v)
    {
        return "(" + F(v.x) + ", " + F(v.y) + ", " + F(v.z) + ")";
    }

    static string Q(Quaternion q)
    {
        return "(" + F(q.x) + ", " + F(q.y) + ", " + F(q.z) + ", " + F(q.w) + ")";
    }

    static string Limit(SoftJointLimit limit)
    {
        return F(limit.limit) + "/" + F(limit.bouncyness) + "/" + F(limit.spring) + "/" + F(limit.damper);
    }

    static SoftJointLimit MakeLimit(float limit, float bounce, float spring, float damper)
    {
        SoftJointLimit result = new SoftJointLimit();
        result.limit = limit;
        result.bouncyness = bounce;
        result.spring = spring;
        result.damper = damper;
        return result;
    }

    static string Drive(JointDrive drive)
    {
        return drive.mode + "/" + F(drive.positionSpring) + "/" + F(drive.positionDamper) + "/" + F(drive.maximumForce);
    }

    static JointDrive MakeDrive(int mode, float spring, float damper, float force)
    {
        JointDrive drive = new JointDrive();
        drive.mode = mode;
        drive.positionSpring = spring;
        drive.positionDamper = damper;
        drive.maximumForce = force;
        return drive;
    }

    static void Say(string text)
    {
        Debug.Log("body " + text);
    }

    IEnumerator Start()
    {
        // Plain settings of a body, each set and read back.
        Rigidbody plain = Body("Plain");
        Say("file " + F(plain.drag) + " " + F(plain.angularDrag) + " " + F(plain.mass) + " " + plain.useGravity + " " +
            plain.isKinematic + " " + plain.interpolation + " " + plain.useConeFriction + " " + plain.detectCollisions);
        plain.drag = 0.5f;
        plain.angularDrag = 0.25f;
        plain.interpolation = RigidbodyInterpolation.Interpolate;
        plain.useConeFriction = false;
        plain.detectCollisions = false;
        plain.freezeRotation = true;
        plain.sleepVelocity = 0.3f;
        plain.sleepAngularVelocity = 0.4f;
        plain.maxAngularVelocity = 3;
        plain.solverIterationCount = 12;
        Say("set " + F(plain.drag) + " " + F(plain.angularDrag) + " " + plain.interpolation + " " +
            plain.useConeFriction + " " + plain.detectCollisions + " " + plain.freezeRotation + " " +
            F(plain.sleepVelocity) + " " + F(plain.sleepAngularVelocity) + " " + F(plain.maxAngularVelocity) + " " +
            plain.solverIterationCount);

        // Mass and what the shapes make of it.
        Rigidbody heavy = Body("Heavy");
        Say("unit box inertia " + V(heavy.inertiaTensor) + " centre " + V(heavy.centerOfMass));
        heavy.mass = 2;
        Say("mass 2 " + F(heavy.mass) + " inertia " + V(heavy.inertiaTensor));
        heavy.SetDensity(3);
        Say("density 3 mass " + F(heavy.mass));
        heavy.centerOfMass = new Vector3(0, 1, 0);
        heavy.inertiaTensor = new Vector3(1, 2, 3);
        heavy.inertiaTensorRotation = Quaternion.AngleAxis(90, Vector3.right);
        Say("explicit centre " + V(heavy.centerOfMass) + " world " + V(heavy.worldCenterOfMass) + " inertia " +
            V(heavy.inertiaTensor) + " rotation " + Q(heavy.inertiaTensorRotation));
        // With explicit mass properties a new mass is stored as it is and the inertia stays.
        heavy.mass = 5;
        Say("explicit mass 5 " + F(heavy.mass) + " inertia " + V(heavy.inertiaTensor));

        // Placement.
        Rigidbody placed = Body("Placed");
        placed.position = new Vector3(1, 2, 3);
        placed.rotation = Quaternion.AngleAxis(90, Vector3.up);
        Say("placed " + V(placed.position) + " " + Q(placed.rotation));
        placed.MovePosition(new Vector3(4, 5, 6));
        placed.MoveRotation(Quaternion.AngleAxis(90, Vector3.forward));
        Say("moved " + V(placed.position) + " " + Q(placed.rotation));

        // Point velocities of a body spinning about z at 1 radian a second, taken at 1 along x.
        Rigidbody spinning = Body("Spinning");
        spinning.angularVelocity = new Vector3(0, 0, 1);
        Say("spin " + V(spinning.angularVelocity) + " point " +
            V(spinning.GetPointVelocity(spinning.position + new Vector3(1, 0, 0))) + " relative point " +
            V(spinning.GetRelativePointVelocity(new Vector3(1, 0, 0))));

        // The unit box at (0, 5, 20): the closest point of its bounds.
        Rigidbody bounded = Body("Bounded");
        Say("closest " + V(bounded.ClosestPointOnBounds(new Vector3(3, 5.2f, 20))) + " inside " +
            V(bounded.ClosestPointOnBounds(new Vector3(0.1f, 5, 20))));
        BoxCollider box = (BoxCollider)Get("Bounded", typeof(BoxCollider));
        box.size = new Vector3(2, 1, 1);
        box.center = new Vector3(0, 1, 0);
        Collider collider = box;
        Bounds bounds = collider.bounds;
        Say("box " + V(box.size) + " " + V(box.center) + " bounds " + bounds +
            " closest " + V(collider.ClosestPointOnBounds(new Vector3(3, 6.2f, 20))));
        Collider turned = (Collider)Get("Turned Box", typeof(BoxCollider));
        Say("turned box bounds " + turned.bounds + " closest " +
            V(turned.ClosestPointOnBounds(new Vector3(30, 6, 25))) + " " +
            V(turned.ClosestPointOnBounds(new Vector3(33, 6.2f, 20))));
        Say("trigger " + collider.isTrigger);
        collider.isTrigger = true;
        Say("trigger " + collider.isTrigger);

        MeshCollider mesh = (MeshCollider)Get("Meshed", typeof(MeshCollider));
        Say("smooth " + mesh.smoothSphereCollisions);
        mesh.smoothSphereCollisions = true;
        Say("smooth " + mesh.smoothSphereCollisions);

        CharacterController controller = (CharacterController)Get("Walker", typeof(CharacterController));
        controller.radius = 0.75f;
        controller.height = 3;
        controller.center = new Vector3(0, 1.5f, 0);
        controller.detectCollisions = false;
        Say("controller " + F(controller.radius) + " " + F(controller.height) + " " + V(controller.center) + " " +
            controller.detectCollisions);
        Say("controller bounds " + ((Collider)controller).bounds);

        // Pushes, all velocity changes on bodies of mass 1 without gravity or drag.
        Body("Turned Push").AddRelativeForce(new Vector3(0, 0, 1), ForceMode.VelocityChange);
        Body("Turned Twist").AddRelativeTorque(new Vector3(0, 0, 1), ForceMode.VelocityChange);
        Rigidbody offCentre = Body("Off Centre");
        offCentre.AddForceAtPosition(new Vector3(0, 0, 1), offCentre.position + new Vector3(1, 0, 0),
                                     ForceMode.VelocityChange);
        Rigidbody blasted = Body("Blasted");
        blasted.AddExplosionForce(10, blasted.position + new Vector3(-2, 0, 0), 6, 0, ForceMode.VelocityChange);
        Rigidbody capped = Body("Capped");
        capped.maxAngularVelocity = 3;
        capped.AddTorque(new Vector3(0, 10, 0), ForceMode.VelocityChange);
        Rigidbody anchor = Body("Anchor");
        anchor.AddForce(new Vector3(0, 0, 5), ForceMode.VelocityChange);
        Rigidbody sleeper = Body("Sleeper");
        sleeper.Sleep();
        Say("sleeping " + sleeper.IsSleeping());
        sleeper.WakeUp();
        Say("woken, sleeping " + sleeper.IsSleeping());
        Rigidbody pusher = Body("Pusher");
        pusher.MovePosition(new Vector3(40.5f, 5, 0));

        ConstantForce constant = (ConstantForce)Get("Pushed", typeof(ConstantForce));
        constant.force = new Vector3(1, 2, 3);
        constant.torque = new Vector3(4, 5, 6);
        Say("constant " + V(constant.force) + " " + V(constant.torque));
        constant.force = Vector3.zero;
        constant.torque = Vector3.zero;
        constant.relativeForce = new Vector3(0, 0, 1);
        constant.relativeTorque = new Vector3(0, 0, 1);
        Say("constant relative " + V(constant.relativeForce) + " " + V(constant.relativeTorque));

        Joints();

        yield return new WaitForFixedUpdate();
        yield return null;
        Say("turned push " + V(Body("Turned Push").velocity));
        Say("turned twist " + V(Body("Turned Twist").angularVelocity));
        Say("off centre " + V(offCentre.velocity) + " " + V(offCentre.angularVelocity));
        Say("blasted " + V(blasted.velocity) + " " + V(blasted.angularVelocity));
        Say("capped " + V(capped.angularVelocity));
        Say("kinematic anchor " + anchor.isKinematic + " " + V(anchor.velocity));
        Rigidbody pushed = Body("Pushed");
        Say("constant pushes along " + V(pushed.velocity.normalized) + " turns about " +
            V(pushed.angularVelocity.normalized));
        Say("kinematic pusher at " + V(pusher.position) + " pushes along " +
            V(Body("Pushee").velocity.normalized));

        // The swung hinge turns at 6 a second about its axis until its upper limit stops it.
        HingeJoint swung = (HingeJoint)Get("Swung", typeof(HingeJoint));
        // Its twin goes back and forth between its limits.
        float slowest = 0, fastest = 0;
        for (int step = 0; step < 10; ++step)
        {
            yield return new WaitForFixedUpdate();
            float turn = Body("Bounced").angularVelocity.z;
            slowest = Mathf.Min(slowest, turn);
            fastest = Mathf.Max(fastest, turn);
        }
        Say("swung angle " + Mathf.Round(swung.angle) + " resting " +
            (Mathf.Abs(Body("Swung").angularVelocity.z) < 0.1f));
        Say("bounced turns between " + F(slowest) + " and " + F(fastest));
    }

    void Joints()
    {
        Joint hinged = (Joint)Get("Hinged", typeof(HingeJoint));
        hinged.connectedBody = Body("Anchor");
        hinged.axis = new Vector3(0, 0, 2);
        hinged.breakTorque = 50;
        Say("joint " + hinged.connectedBody.name + " " + V(hinged.axis) + " " + F(hinged.breakTorque));

        HingeJoint hinge = (HingeJoint)hinged;
        JointLimits limits = new JointLimits();
        limits.min = -10;
        limits.minBounce = 0.5f;
        limits.max = 20;
        limits.maxBounce = 0.25f;
        hinge.limits = limits;
        JointSpring spring = new JointSpring();
        spring.spring = 7;
        spring.damper = 2;
        spring.targetPosition = 15;
        hinge.spring = spring;
        Say("hinge uses " + hinge.useMotor + " " + hinge.useLimits);
        hinge.useMotor = true;
        hinge.useLimits = true;
        // A hinge to the world about the axis z the script gives it, held within -10 and 20 degrees.
        HingeJoint swung = (HingeJoint)Get("Swung", typeof(HingeJoint));
        swung.axis = new Vector3(0, 0, 1);
        JointLimits swing = new JointLimits();
        swing.min = -10;
        swing.max = 20;
        swung.limits = swing;
        swung.useLimits = true;
        Body("Swung").angularVelocity = new Vector3(0, 0, 6);
        // Its twin bounces back from its limits at the speed it met them with.
        HingeJoint bounced = (HingeJoint)Get("Bounced", typeof(HingeJoint));
        bounced.axis = new Vector3(0, 0, 1);
        swing.minBounce = 1;
        swing.maxBounce = 1;
        bounced.limits = swing;
        bounced.useLimits = true;
        Body("Bounced").angularVelocity = new Vector3(0, 0, 6);
        Say("swung " + V(swung.axis) + " " + F(swung.limits.min) + " " + F(swung.limits.max));

        Say("hinge " + F(hinge.limits.min) + " " + F(hinge.limits.minBounce) + " " + F(hinge.limits.max) + " " +
            F(hinge.limits.maxBounce) + " " + F(hinge.spring.spring) + " " + F(hinge.spring.damper) + " " +
            F(hinge.spring.targetPosition) + " " + hinge.useMotor + " " + hinge.useLimits);

        SpringJoint springy = (SpringJoint)Get("Springy", typeof(SpringJoint));
        springy.spring = 30;
        springy.damper = 4;
        springy.minDistance = 0.5f;
        springy.maxDistance = 2;
        Say("spring " + F(springy.spring) + " " + F(springy.damper) + " " + F(springy.minDistance) + " " +
            F(springy.maxDistance));

        CharacterJoint limb = (CharacterJoint)Get("Limb", typeof(CharacterJoint));
        limb.swingAxis = new Vector3(1, 0, 0);
        limb.lowTwistLimit = MakeLimit(-30, 0.1f, 1, 2);
        limb.highTwistLimit = MakeLimit(45, 0.2f, 3, 4);
        limb.swing1Limit = MakeLimit(25, 0.3f, 5, 6);
        limb.swing2Limit = MakeLimit(35, 0.4f, 7, 8);
        limb.targetRotation = Quaternion.AngleAxis(90, Vector3.right);
        limb.targetAngularVelocity = new Vector3(1, 2, 3);
        Say("limb " + V(limb.swingAxis) + " " + Limit(limb.lowTwistLimit) + " " + Limit(limb.highTwistLimit) + " " +
            Limit(limb.swing1Limit) + " " + Limit(limb.swing2Limit) + " " + Q(limb.targetRotation) + " " +
            V(limb.targetAngularVelocity));

        ConfigurableJoint block = (ConfigurableJoint)Get("Block", typeof(ConfigurableJoint));
        Say("block file " + Limit(block.lowAngularXLimit) + " " + Limit(block.highAngularXLimit) + " " +
            Limit(block.angularYLimit) + " " + Limit(block.angularZLimit) + " " + Drive(block.xDrive) + " " +
            Drive(block.zDrive) + " " + Drive(block.angularXDrive) + " " + Drive(block.angularYZDrive) + " " +
            V(block.targetPosition) + " " + Q(block.targetRotation) + " " + V(block.targetAngularVelocity));
        block.xMotion = 0;
        block.yMotion = 1;
        block.zMotion = 2;
        block.angularXMotion = 1;
        block.angularYMotion = 0;
        block.angularZMotion = 1;
        block.linearLimit = MakeLimit(0.5f, 0.1f, 2, 3);
        block.lowAngularXLimit = MakeLimit(-20, 0.2f, 0, 0);
        block.highAngularXLimit = MakeLimit(30, 0.3f, 0, 0);
        block.angularYLimit = MakeLimit(40, 0, 1, 0);
        block.angularZLimit = MakeLimit(50, 0, 0, 1);
        block.xDrive = MakeDrive(1, 10, 1, 100);
        block.yDrive = MakeDrive(2, 20, 2, 200);
        block.zDrive = MakeDrive(3, 30, 3, 300);
        block.angularXDrive = MakeDrive(1, 40, 4, 400);
        block.angularYZDrive = MakeDrive(2, 50, 5, 500);
        block.slerpDrive = MakeDrive(3, 60, 6, 600);
        block.rotationDriveMode = 1;
        block.projectionMode = 1;
        block.projectionDistance = 0.25f;
        block.projectionAngle = 10;
        block.targetPosition = new Vector3(0, 0.5f, 0);
        block.targetAngularVelocity = new Vector3(0, 1, 0);
        block.secondaryAxis = new Vector3(0, 0, 1);
        Say("block motions " + block.xMotion + block.yMotion + block.zMotion + block.angularXMotion +
            block.angularYMotion + block.angularZMotion + " " + Limit(block.linearLimit));
        Say("block limits " + Limit(block.lowAngularXLimit) + " " + Limit(block.highAngularXLimit) + " " +
            Limit(block.angularYLimit) + " " + Limit(block.angularZLimit));
        Say("block drives " + Drive(block.xDrive) + " " + Drive(block.yDrive) + " " + Drive(block.zDrive) + " " +
            Drive(block.angularXDrive) + " " + Drive(block.angularYZDrive) + " " + Drive(block.slerpDrive));
        Say("block rest " + block.rotationDriveMode + " " + block.projectionMode + " " + F(block.projectionDistance) +
            " " + F(block.projectionAngle) + " " + V(block.targetPosition) + " " + V(block.targetAngularVelocity) +
            " " + V(block.secondaryAxis));
    }
}
