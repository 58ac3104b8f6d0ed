using ZelvoEngine;

// A damage part of a craft: gun particles of other crafts that hit it reach the craft with the part number.
public class CraftHitZone : MonoBehaviour
{
    public int part = 0;

    void OnParticleCollision(GameObject shot)
    {
        Transform parent = transform.parent;
        Craft craft = parent != null ? parent.GetComponent(typeof(Craft)) as Craft : null;
        if (craft != null && shot != null)
            craft.HitByShot(shot, part);
    }
}
