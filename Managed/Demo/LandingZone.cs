using ZelvoEngine;

// A patch of ground that notices what falls onto it: every body that enters its trigger is logged and turns
// the marker to the zone's colour; it turns back when the last body has left.
public class LandingZone : MonoBehaviour
{
    // The camera whose clear colour shows the zone's state (the marker).
    public Camera target;
    public Color occupiedColour = new Color(0.95f, 0.55f, 0.10f, 1.0f);

    int inside;
    Color previous;

    void OnTriggerEnter(Collider other)
    {
        Debug.Log(other.gameObject.name + " entered the landing zone");
        if (inside == 0 && target != null)
        {
            previous = target.backgroundColor;
            target.backgroundColor = occupiedColour;
        }
        ++inside;
    }

    void OnTriggerExit(Collider other)
    {
        Debug.Log(other.gameObject.name + " left the landing zone");
        if (inside > 0 && --inside == 0 && target != null)
            target.backgroundColor = previous;
    }

    void OnCollisionEnter(Collision collision)
    {
        Debug.Log(collision.gameObject.name + " landed, " + collision.contacts.Length + " contact points");
    }
}
