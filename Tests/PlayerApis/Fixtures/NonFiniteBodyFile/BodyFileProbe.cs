using System;
using ZelvoEngine;

// Tells, as the level starts, the physics values of the level's bodies, shapes and material as the player read
// them; after fifty fixed steps, where the box resting on the damaged box and the one resting on the control's
// box are, and where the damaged box is, from where each started. Logs "read" and "rests" lines.
public class BodyFileProbe : MonoBehaviour
{
    int steps;

    static string N(float value)
    {
        return value.ToString("0.#####");
    }

    static string V(Vector3 v)
    {
        return "(" + N(v.x) + ", " + N(v.y) + ", " + N(v.z) + ")";
    }

    // To the centimetre, a zero always unsigned.
    static string F(float value)
    {
        float rounded = Mathf.Round(value * 100) / 100;
        if (rounded == 0)
            rounded = 0;
        return rounded.ToString("F2");
    }

    static string Moved(string name, Vector3 start)
    {
        Vector3 p = Get<Rigidbody>(name).position - start;
        return "(" + F(p.x) + ", " + F(p.y) + ", " + F(p.z) + ")";
    }

    static T Get<T>(string name) where T : Component
    {
        return (T)GameObject.Find(name).GetComponent(typeof(T));
    }

    void Start()
    {
        Rigidbody body = Get<Rigidbody>("Damaged");
        BoxCollider box = Get<BoxCollider>("Damaged");
        PhysicMaterial material = box.sharedMaterial;
        Debug.Log("read body: mass " + N(body.mass) + " drag " + N(body.drag) + " angular drag " +
                  N(body.angularDrag) + " size " + V(box.size) + " centre " + V(box.center));
        Debug.Log("read material: dynamic " + N(material.dynamicFriction) + " static " +
                  N(material.staticFriction) + " bounce " + N(material.bouncyness));
        SphereCollider ball = Get<SphereCollider>("Ball");
        CapsuleCollider pill = Get<CapsuleCollider>("Pill");
        RaycastCollider feeler = Get<RaycastCollider>("Feeler");
        Debug.Log("read shapes: sphere " + N(ball.radius) + " " + V(ball.center) + " capsule " + N(pill.radius) +
                  " " + N(pill.height) + " " + V(pill.center) + " ray " + V(feeler.center) + " " +
                  N(feeler.length));
        WheelCollider wheel = Get<WheelCollider>("Cart");
        Debug.Log("read wheel: radius " + N(wheel.radius) + " travel " + N(wheel.suspensionDistance) +
                  " spring " + N(wheel.suspensionSpring.spring) + " mass " + N(wheel.mass) + " forward " +
                  N(wheel.forwardFriction.extremumValue) + " sideways " + N(wheel.sidewaysFriction.stiffnessFactor));
        CharacterController walker = Get<CharacterController>("Walker");
        Debug.Log("read controller: height " + N(walker.height) + " radius " + N(walker.radius) + " slope " +
                  N(walker.slopeLimit) + " step " + N(walker.stepOffset) + " centre " + V(walker.center));
        Debug.Log("read force: " + V(Get<ConstantForce>("Pushed").force));
    }

    void FixedUpdate()
    {
        if (++steps != 50)
            return;
        Debug.Log("rests: control " + Moved("Control Top", new Vector3(0, 1.5f, 0)) + " neighbour " +
                  Moved("Resting", new Vector3(5, 1.5f, 0)) + " damaged " + Moved("Damaged", new Vector3(5, 0.5f, 0)));
    }
}
