using ZelvoEngine;
using Object = ZelvoEngine.Object;

namespace ZelvoTests
{
    public static class ControllerAndWheelTests
    {
        public static void TestCharacterControllerMovesAndReportsFlags()
        {
            GameObject floor = new GameObject("controller floor");
            floor.transform.position = new Vector3(100f, -0.5f, 0f);
            BoxCollider box = floor.AddComponent(typeof(BoxCollider)) as BoxCollider;
            box.size = new Vector3(20f, 1f, 20f);
            GameObject walker = new GameObject("walker");
            walker.transform.position = new Vector3(100f, 1.05f, 0f);
            CharacterController controller = walker.AddComponent(typeof(CharacterController)) as CharacterController;
            Check.True(controller != null, "AddComponent gives a CharacterController");
            controller.radius = 0.4f;
            Check.Equal(0.4f, controller.radius, "radius");
            controller.height = 1.8f;
            Check.Equal(1.8f, controller.height, "height");
            controller.slopeLimit = 45f;
            Check.Equal(45f, controller.slopeLimit, "slopeLimit");
            controller.stepOffset = 0.25f;
            Check.Equal(0.25f, controller.stepOffset, "stepOffset");
            controller.center = new Vector3(0f, 0.1f, 0f);
            Check.Equal(new Vector3(0f, 0.1f, 0f), controller.center, "center");
            controller.center = Vector3.zero;
            Check.True(controller.detectCollisions, "detectCollisions at first");

            CollisionFlags flags = controller.Move(new Vector3(0f, -0.5f, 0f));
            Check.Equal(CollisionFlags.Below, flags, "a fall onto the floor");
            Check.Equal(CollisionFlags.Below, controller.collisionFlags, "collisionFlags");
            Check.True(controller.isGrounded, "isGrounded");

            controller.detectCollisions = false;
            Check.True(!controller.detectCollisions, "detectCollisions off");
            Check.Equal(CollisionFlags.None, controller.Move(new Vector3(0f, -3f, 0f)), "through the floor");
            Object.DestroyImmediate(walker);
            Object.DestroyImmediate(floor);
        }

        public static void TestWheelColliderValuesRoundTrip()
        {
            GameObject owner = new GameObject("wheel");
            owner.transform.position = new Vector3(-100f, 50f, 0f);
            WheelCollider wheel = owner.AddComponent(typeof(WheelCollider)) as WheelCollider;
            Check.True(wheel != null, "AddComponent gives a WheelCollider");
            wheel.radius = 0.35f;
            Check.Equal(0.35f, wheel.radius, "radius");
            wheel.suspensionDistance = 0.2f;
            Check.Equal(0.2f, wheel.suspensionDistance, "suspensionDistance");
            JointSpring spring = new JointSpring();
            spring.spring = 3000f;
            spring.damper = 40f;
            spring.targetPosition = 0.5f;
            wheel.suspensionSpring = spring;
            Check.Equal(3000f, wheel.suspensionSpring.spring, "spring");
            Check.Equal(0.5f, wheel.suspensionSpring.targetPosition, "targetPosition");
            WheelFrictionCurve curve = wheel.forwardFriction;
            Check.Equal(20000f, curve.extremumValue, "Reset's curve");
            curve.extremumSlip = 0.4f;
            curve.stiffnessFactor = 0.5f;
            wheel.sidewaysFriction = curve;
            Check.Equal(0.4f, wheel.sidewaysFriction.extremumSlip, "extremumSlip");
            Check.Equal(0.5f, wheel.sidewaysFriction.stiffnessFactor, "stiffnessFactor");
            Check.Equal(10000f, wheel.sidewaysFriction.asymptoteValue, "asymptoteValue");
            wheel.mass = 0f;
            Check.Equal(0.00001f, wheel.mass, "mass floor");
            wheel.steerAngle = 90f;
            Check.True(Mathf.Abs(wheel.steerAngle - 90f) < 0.001f, "steerAngle");
            wheel.motorTorque = 5f;
            Check.Equal(5f, wheel.motorTorque, "motorTorque");
            wheel.brakeTorque = 2f;
            Check.Equal(2f, wheel.brakeTorque, "brakeTorque");
            Check.True(!wheel.isGrounded, "in the air");
            WheelHit hit;
            Check.True(!wheel.GetGroundHit(out hit), "no ground hit in the air");

            Object.DestroyImmediate(owner);
        }
    }
}
