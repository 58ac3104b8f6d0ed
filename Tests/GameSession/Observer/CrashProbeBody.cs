using ZelvoEngine;

// A body the crash probe puts in a craft's way: it keeps a set speed below the craft's whatever the craft's
// thrust does, tells the relative speed of the first collision it meets, then goes, so that it cannot hit the
// craft a second time.
public class CrashProbeBody : MonoBehaviour
{
    public Rigidbody craftBody;
    public float slower;

    void FixedUpdate()
    {
        if (craftBody == null)
            return;
        Vector3 velocity = craftBody.velocity;
        ((Rigidbody)GetComponent(typeof(Rigidbody))).velocity = velocity - velocity.normalized * slower;
    }

    void OnCollisionEnter(Collision collision)
    {
        Craft craft = craftBody != null ? craftBody.GetComponent(typeof(Craft)) as Craft : null;
        Debug.Log("crash probe: contact " + Time.frameCount + " " + collision.relativeVelocity.magnitude + " " +
                  (craft != null && craft.ramShield ? 1 : 0));
        craftBody = null;
        Destroy(gameObject);
    }
}
