using System.Reflection;
using ZelvoEngine;
using Object = ZelvoEngine.Object;

namespace ZelvoTests
{
    // The physics records and assets as scripts see them: joint settings crossing into the engine and back,
    // physic materials and a collider's own instance, mesh colliders and the texture coordinate of a hit.
    public static class PhysicsTests
    {
        // The managed Ray has no constructor of its own here: its two fields are set through reflection.
        static Ray MakeRay(Vector3 origin, Vector3 direction)
        {
            object ray = new Ray();
            BindingFlags flags = BindingFlags.NonPublic | BindingFlags.Instance;
            typeof(Ray).GetField("m_Origin", flags).SetValue(ray, origin);
            typeof(Ray).GetField("m_Direction", flags).SetValue(ray, direction);
            return (Ray)ray;
        }

        public static void TestScriptMadeMaterialHasTheResetValues()
        {
            PhysicMaterial material = new PhysicMaterial("Slick");
            Check.Equal("Slick", material.name, "name");
            Check.Equal(0.4f, material.dynamicFriction, "dynamicFriction");
            Check.Equal(0.4f, material.staticFriction, "staticFriction");
            Check.Equal(0.0f, material.bouncyness, "bouncyness");
            Check.Equal(0, material.frictionCombine, "frictionCombine");
            Check.Equal(0, material.bounceCombine, "bounceCombine");
            Check.Equal(Vector3.zero, material.frictionDirection2, "frictionDirection2");
            material.bounceCombine = 3;
            material.frictionDirection2 = new Vector3(0, 2, 0);
            Check.Equal(3, material.bounceCombine, "bounceCombine set");
            Check.Equal(new Vector3(0, 2, 0), material.frictionDirection2, "frictionDirection2 kept as set");
            Object.DestroyImmediate(material);
        }

        public static void TestColliderMaterialIsItsOwnInstance()
        {
            GameObject owner = new GameObject("material owner");
            BoxCollider box = owner.AddComponent(typeof(BoxCollider)) as BoxCollider;
            Check.True(box.sharedMaterial == null, "no material at first");
            PhysicMaterial own = box.material;
            Check.Equal("Default (Instance)", own.name, "instance name");
            Check.True(box.material == own, "the same instance the second time");
            Check.True(box.sharedMaterial == own, "sharedMaterial is the instance");
            PhysicMaterial shared = new PhysicMaterial("Stone");
            box.sharedMaterial = shared;
            Check.Equal("Stone (Instance)", box.material.name, "a copy of a shared material");
            Check.Equal("Stone", shared.name, "the shared material stays");
            box.sharedMaterial = null;
            Check.True(box.sharedMaterial == null, "cleared");
            Object.DestroyImmediate(owner);
        }

        public static void TestJointRecordsRoundTrip()
        {
            GameObject owner = new GameObject("hinge owner");
            HingeJoint hinge = owner.AddComponent(typeof(HingeJoint)) as HingeJoint;
            Check.True(owner.GetComponent(typeof(Rigidbody)) != null, "a joint brings its rigid body");
            JointMotor motor = new JointMotor();
            motor.targetVelocity = 90;
            motor.force = 10;
            motor.freeSpin = true;
            hinge.motor = motor;
            Check.Equal(90.0f, hinge.motor.targetVelocity, "targetVelocity");
            Check.Equal(10.0f, hinge.motor.force, "force");
            Check.True(hinge.motor.freeSpin, "freeSpin");
            JointLimits limits = new JointLimits();
            limits.min = 30;
            limits.max = -30;
            limits.maxBounce = 0.5f;
            hinge.limits = limits;
            Check.Equal(30.0f, hinge.limits.min, "min stored as given");
            Check.Equal(0.5f, hinge.limits.maxBounce, "maxBounce");
            JointSpring spring = new JointSpring();
            spring.spring = 5;
            spring.targetPosition = 45;
            hinge.spring = spring;
            Check.Equal(45.0f, hinge.spring.targetPosition, "targetPosition");
            hinge.useLimits = true;
            Check.True(hinge.useLimits, "useLimits");
            Check.Equal(float.PositiveInfinity, hinge.breakForce, "unbreakable");
            hinge.axis = new Vector3(0, 0, 1);
            Check.Equal(new Vector3(0, 0, 1), hinge.axis, "axis");
            Check.True(hinge.connectedBody == null, "no connected body");

            CharacterJoint knee = owner.AddComponent(typeof(CharacterJoint)) as CharacterJoint;
            Check.Equal(-20.0f, knee.lowTwistLimit.limit, "low twist");
            Check.Equal(70.0f, knee.highTwistLimit.limit, "high twist");
            Check.Equal(50.0f, knee.rotationDrive.positionSpring, "drive spring");
            SoftJointLimit swing = knee.swing1Limit;
            swing.limit = 25;
            swing.bouncyness = 0.25f;
            knee.swing1Limit = swing;
            Check.Equal(0.25f, knee.swing1Limit.bouncyness, "swing bouncyness");

            SpringJoint rope = owner.AddComponent(typeof(SpringJoint)) as SpringJoint;
            Check.Equal(0.5f, rope.maxDistance, "maxDistance");
            Check.Equal(2.0f, rope.spring, "spring");
            rope.minDistance = 3;
            Check.Equal(3.0f, rope.minDistance, "minDistance");
            Object.DestroyImmediate(owner);
        }

        public static void TestMeshColliderHitGivesTheTextureCoordinate()
        {
            Mesh mesh = new Mesh();
            mesh.vertices = new Vector3[] {
                new Vector3(-1, 0, -1), new Vector3(1, 0, -1), new Vector3(-1, 0, 1), new Vector3(1, 0, 1) };
            mesh.uv = new Vector2[] { new Vector2(0, 0), new Vector2(1, 0), new Vector2(0, 1), new Vector2(1, 1) };
            mesh.triangles = new int[] { 0, 2, 1, 1, 2, 3 };
            GameObject owner = new GameObject("ground");
            MeshCollider ground = owner.AddComponent(typeof(MeshCollider)) as MeshCollider;
            ground.sharedMesh = mesh;
            Check.True(ground.sharedMesh == mesh, "sharedMesh");
            RaycastHit hit;
            Check.True(ground.Raycast(MakeRay(new Vector3(0.5f, 3, 0.5f), new Vector3(0, -1, 0)), out hit, 10),
                       "the ray hits");
            Check.Equal(1, hit.triangleIndex, "triangle");
            Check.True(Mathf.Abs(hit.textureCoord.x - 0.75f) < 1e-4f && Mathf.Abs(hit.textureCoord.y - 0.75f) < 1e-4f,
                       "texture coordinate " + hit.textureCoord);
            Check.Equal(hit.textureCoord, hit.textureCoord2, "the second set falls back to the first");
            ground.convex = true;
            Check.True(ground.convex, "convex");
            BoxCollider box = new GameObject("box").AddComponent(typeof(BoxCollider)) as BoxCollider;
            Check.True(box.Raycast(MakeRay(new Vector3(0, 3, 0), new Vector3(0, -1, 0)), out hit, 10), "box hit");
            Check.Equal(Vector2.zero, hit.textureCoord, "a box has no texture coordinate");
            Object.DestroyImmediate(box.gameObject);
            Object.DestroyImmediate(owner);
            Object.DestroyImmediate(mesh);
        }
    }
}
