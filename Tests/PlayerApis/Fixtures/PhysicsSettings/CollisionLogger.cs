using ZelvoEngine;

// Logs the first collision its game object hears of, as this side of the pair sees it.
public class CollisionLogger : MonoBehaviour
{
    bool heard;

    static string F(float value)
    {
        return value.ToString("F2");
    }

    static string V(Vector3 value)
    {
        return "(" + F(value.x) + ", " + F(value.y) + ", " + F(value.z) + ")";
    }

    static string Name(Component component)
    {
        return component == null ? "none" : component.name;
    }

    void OnCollisionEnter(Collision collision)
    {
        if (heard)
            return;
        heard = true;
        string text = "settings hit " + name + " body " + Name(collision.rigidbody) + " collider "
                      + Name(collision.collider) + " relative velocity " + V(collision.relativeVelocity)
                      + " contacts " + collision.contacts.Length;
        foreach (ContactPoint contact in collision.contacts)
            text += " " + Name(contact.thisCollider) + " " + Name(contact.otherCollider) + " " + V(contact.normal);
        Debug.Log(text);
    }
}
