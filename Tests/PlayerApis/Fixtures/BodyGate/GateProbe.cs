using System;
using ZelvoEngine;

// Builds, for each case, a unit box B resting on a unit box A on the ground, and a unit box JB held beside a unit
// box JA by a fixed joint, each pair 10 apart along x. In the first fixed step gives B and JB (or JB's joint)
// the case's value, one the physics cannot take; in the hundredth tells where A and JA are, from where each
// started. The control's pair is given nothing. Logs "gate" lines.
public class GateProbe : MonoBehaviour
{
    const float nan = float.NaN;
    static readonly string[] names = {
        "control", "drag", "angularDrag", "inertiaTensor", "inertiaTensorRotation", "centerOfMass", "position",
        "rotation", "MovePosition", "MoveRotation", "transform.position", "mass", "maxAngularVelocity",
        "sleepVelocity", "BoxCollider.center", "PhysicMaterial.dynamicFriction", "velocity 3e38",
        "AddForce 1e38", "AddTorque 1e38", "Joint.anchor", "Joint.axis", "Joint.breakForce",
    };
    Rigidbody[] beneath, above, joined, held;
    FixedJoint[] joints;
    int steps;

    static Rigidbody Box(string name, float x, float y, float z)
    {
        GameObject box = new GameObject(name);
        box.transform.position = new Vector3(x, y, z);
        box.AddComponent(typeof(BoxCollider));
        return (Rigidbody)box.AddComponent(typeof(Rigidbody));
    }

    void Start()
    {
        int count = names.Length;
        beneath = new Rigidbody[count];
        above = new Rigidbody[count];
        joined = new Rigidbody[count];
        held = new Rigidbody[count];
        joints = new FixedJoint[count];
        for (int i = 0; i < count; ++i)
        {
            float x = 10 * i;
            GameObject ground = new GameObject("Ground " + i);
            ground.transform.position = new Vector3(x, -0.5f, 2);
            ((BoxCollider)ground.AddComponent(typeof(BoxCollider))).size = new Vector3(8, 1, 8);
            beneath[i] = Box("A " + i, x, 0.5f, 0);
            above[i] = Box("B " + i, x, 1.5f, 0);
            joined[i] = Box("JA " + i, x, 0.5f, 4);
            held[i] = Box("JB " + i, x + 1.5f, 0.5f, 4);
            joints[i] = (FixedJoint)held[i].gameObject.AddComponent(typeof(FixedJoint));
            joints[i].connectedBody = joined[i];
        }
    }

    static void Give(string name, Rigidbody body, FixedJoint joint)
    {
        Quaternion noTurn = new Quaternion(nan, 0, 0, 1);
        Vector3 none = new Vector3(nan, 0, 0);
        switch (name)
        {
        case "drag": body.drag = nan; break;
        case "angularDrag": body.angularDrag = nan; break;
        case "inertiaTensor": body.inertiaTensor = new Vector3(nan, nan, nan); break;
        case "inertiaTensorRotation": body.inertiaTensorRotation = noTurn; break;
        case "centerOfMass": body.centerOfMass = none; break;
        case "position": body.position = none; break;
        case "rotation": body.rotation = noTurn; break;
        case "MovePosition": body.MovePosition(none); break;
        case "MoveRotation": body.MoveRotation(noTurn); break;
        case "transform.position": body.transform.position = none; break;
        case "mass": body.mass = nan; break;
        case "maxAngularVelocity": body.maxAngularVelocity = nan; break;
        case "sleepVelocity": body.sleepVelocity = nan; break;
        case "BoxCollider.center": ((BoxCollider)body.collider).center = none; break;
        case "PhysicMaterial.dynamicFriction": ((Collider)body.collider).material.dynamicFriction = nan; break;
        case "velocity 3e38": body.velocity = new Vector3(3e38f, 0, 0); break;
        case "AddForce 1e38": body.AddForce(new Vector3(1e38f, 0, 0), ForceMode.VelocityChange); break;
        case "AddTorque 1e38": body.AddTorque(new Vector3(0, 1e38f, 0), ForceMode.VelocityChange); break;
        case "Joint.anchor": if (joint != null) joint.anchor = none; break;
        case "Joint.axis": if (joint != null) joint.axis = none; break;
        case "Joint.breakForce": if (joint != null) joint.breakForce = nan; break;
        }
    }

    static string R(float value)
    {
        return value.ToString("R");
    }

    static string V(Vector3 v)
    {
        return "(" + R(v.x) + ", " + R(v.y) + ", " + R(v.z) + ")";
    }

    static string Q(Quaternion q)
    {
        return "(" + R(q.x) + ", " + R(q.y) + ", " + R(q.z) + ", " + R(q.w) + ")";
    }

    // What the case's setting reads on JB (or its joint); for the force and torque, the velocity they would
    // have changed.
    static string Read(string name, Rigidbody body, FixedJoint joint)
    {
        switch (name)
        {
        case "drag": return R(body.drag);
        case "angularDrag": return R(body.angularDrag);
        case "inertiaTensor": return V(body.inertiaTensor);
        case "inertiaTensorRotation": return Q(body.inertiaTensorRotation);
        case "centerOfMass": return V(body.centerOfMass);
        // What the body refuses from its Transform is its own position.
        case "position": case "MovePosition": case "transform.position": return V(body.position);
        case "rotation": case "MoveRotation": return Q(body.rotation);
        case "mass": return R(body.mass);
        case "maxAngularVelocity": return R(body.maxAngularVelocity);
        case "sleepVelocity": return R(body.sleepVelocity);
        case "BoxCollider.center": return V(((BoxCollider)body.collider).center);
        case "PhysicMaterial.dynamicFriction": return R(((Collider)body.collider).material.dynamicFriction);
        case "velocity 3e38": case "AddForce 1e38": return V(body.velocity);
        case "AddTorque 1e38": return V(body.angularVelocity);
        case "Joint.anchor": return V(joint.anchor);
        case "Joint.axis": return V(joint.axis);
        case "Joint.breakForce": return R(joint.breakForce);
        }
        return "";
    }

    // To the centimetre, a zero always unsigned: resting boxes shift by a few tenths of a millimetre.
    static string F(float value)
    {
        float rounded = Mathf.Round(value * 100) / 100;
        if (rounded == 0)
            rounded = 0;
        return rounded.ToString("F2");
    }

    static string Moved(Rigidbody body, Vector3 start)
    {
        Vector3 p = body.position - start;
        return "(" + F(p.x) + ", " + F(p.y) + ", " + F(p.z) + ")";
    }

    void FixedUpdate()
    {
        ++steps;
        if (steps == 1)
        {
            string[] before = new string[names.Length];
            for (int i = 0; i < names.Length; ++i)
            {
                before[i] = Read(names[i], held[i], joints[i]);
                Give(names[i], above[i], null);
                Give(names[i], held[i], joints[i]);
            }
            // Each refused setting reads back as it was.
            for (int i = 1; i < names.Length; ++i)
            {
                string after = Read(names[i], held[i], joints[i]);
                Debug.Log("gate read " + names[i] + (after == before[i] ? " kept" : " was " + before[i] + " now " + after));
            }
        }
        if (steps != 100)
            return;
        for (int i = 0; i < names.Length; ++i)
        {
            float x = 10 * i;
            Debug.Log("gate " + names[i] + " beneath " + Moved(beneath[i], new Vector3(x, 0.5f, 0)) + " joined " +
                      Moved(joined[i], new Vector3(x, 0.5f, 4)));
        }
    }
}
