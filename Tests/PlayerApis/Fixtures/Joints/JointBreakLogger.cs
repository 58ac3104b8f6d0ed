using ZelvoEngine;

// Logs the break of its game object's joint and tries to destroy the joint at once, which the physics
// callbacks refuse.
public class JointBreakLogger : MonoBehaviour
{
    void OnJointBreak(float force)
    {
        Debug.Log("joint break " + name + " at frame " + Time.frameCount + ", force above 1 " + (force > 1));
        DestroyImmediate(GetComponent(typeof(Joint)));
        Debug.Log("joint break " + name + " joint still there " + (GetComponent(typeof(Joint)) != null));
    }
}
