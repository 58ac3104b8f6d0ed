using ZelvoEngine;
using static Literals;

// The craft's contact zone, a trigger on a child of the craft: obstacles ram the craft, a ram-shielded craft
// rams whatever craft it touches, and any other contact counts as a near miss.
public class CraftContactZone : MonoBehaviour
{
    void OnTriggerEnter(Collider other)
    {
        Transform parent = transform.parent;
        if (parent == null)
            return;
        Craft craft = parent.GetComponent(typeof(Craft)) as Craft;
        if (craft == null)
            return;
        if (other.gameObject.name == ObjectNameObstacle)
            craft.OnRam(other);
        else if (craft.ramShield)
        {
            Transform otherParent = other.transform.parent;
            Craft rammed = otherParent != null ? otherParent.GetComponent(typeof(Craft)) as Craft : null;
            if (rammed != null)
                rammed.OnRam(collider as Collider);
        }
        else
            craft.nearMissTimer = 0.5f;
    }
}
