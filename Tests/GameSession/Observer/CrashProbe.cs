using ZelvoEngine;
using static Literals;

// A test's observer, compiled with the game's scripts into a copy of the game's data, that the input script
// drives by messages to its object ("message CrashProbe METHOD VALUE"):
//   Collide SPEED: a body of a craft's size and mass is put ahead of the player's craft on its heading, moving
//   the craft's way but SPEED units a second slower, so that the craft runs into it at that relative speed.
//   Ram: an opponent is put just ahead of the player's craft, flying with it, inside its contact zone; the
//   probe writes "crash probe: ram FRAME HEALTH", the opponent's health before.
//   Armour FACTOR: the player's craft takes FACTOR times its health, as an armour stronger than any the
//   pilot's codes give; the probe writes "crash probe: armour FRAME HEALTH", the health it now has.
// Once a frame from the first message on it writes to the log what the game does not tell:
//   "crash probe: health FRAME PLAYER OPPONENT FACTOR": the player craft's health, the rammed opponent's (0
//   before a ram) and the pilot's ram factor (the ninth multiplier).
// Its bodies write "crash probe: contact FRAME SPEED SHIELD", the relative speed of the collision they meet and
// whether the player's ram shield was up (1) or not (0).
public class CrashProbe : MonoBehaviour
{
    Craft rammed;
    // Set by the first message: other runs on the observed data are not told of every frame.
    bool watching;

    Craft Player()
    {
        GameObject player = GameObject.Find(ObjectNamePlayer);
        return player != null ? player.GetComponent(typeof(Craft)) as Craft : null;
    }

    void Collide(float speed)
    {
        watching = true;
        Craft player = Player();
        if (player == null)
            return;
        Rigidbody craftBody = (Rigidbody)player.GetComponent(typeof(Rigidbody));
        Vector3 heading = craftBody.velocity.normalized;
        GameObject body = new GameObject("CrashProbeBody");
        // One unit off the craft's nose (both are 12 long, the craft scaled by 1.2): the contact comes within a
        // few frames, before the craft's thrust has changed its speed by much.
        body.transform.position = player.transform.position + heading * 14.2f;
        body.transform.rotation = player.transform.rotation;
        BoxCollider box = (BoxCollider)body.AddComponent(typeof(BoxCollider));
        box.size = new Vector3(10, 3, 12);
        Rigidbody rigidbody = (Rigidbody)body.AddComponent(typeof(Rigidbody));
        rigidbody.mass = 120;
        rigidbody.useGravity = false;
        rigidbody.freezeRotation = true;
        rigidbody.velocity = craftBody.velocity - heading * speed;
        CrashProbeBody keeper = (CrashProbeBody)body.AddComponent(typeof(CrashProbeBody));
        keeper.craftBody = craftBody;
        keeper.slower = speed;
    }

    void Ram()
    {
        watching = true;
        Craft player = Player();
        MissionDirector mission = (MissionDirector)FindObjectOfType(typeof(MissionDirector));
        if (player == null || mission == null || mission.crafts == null)
            return;
        foreach (GameObject other in mission.crafts)
        {
            Craft craft = other != null ? other.GetComponent(typeof(Craft)) as Craft : null;
            if (craft == null || craft.isPlayer || !craft.alive)
                continue;
            Rigidbody craftBody = (Rigidbody)player.GetComponent(typeof(Rigidbody));
            Vector3 heading = craftBody.velocity.normalized;
            // The bodies clear each other (a craft is 14.4 long); the contact zone (radius 9.6) reaches the
            // opponent's body zone, which ends 7.2 behind the opponent's centre.
            other.transform.position = player.transform.position + heading * 15.5f;
            other.transform.rotation = player.transform.rotation;
            ((Rigidbody)other.GetComponent(typeof(Rigidbody))).velocity = craftBody.velocity;
            rammed = craft;
            Debug.Log("crash probe: ram " + Time.frameCount + " " + craft.health);
            return;
        }
    }

    void Armour(float factor)
    {
        Craft player = Player();
        if (player == null)
            return;
        player.health *= factor;
        player.maxHealth *= factor;
        Debug.Log("crash probe: armour " + Time.frameCount + " " + player.health);
    }

    void Update()
    {
        if (!watching)
            return;
        Craft player = Player();
        MissionDirector mission = (MissionDirector)FindObjectOfType(typeof(MissionDirector));
        if (player == null || mission == null || mission.profile == null)
            return;
        Debug.Log("crash probe: health " + Time.frameCount + " " + player.health + " " +
                  (rammed != null ? rammed.health : 0) + " " + mission.profile.multipliers[8]);
    }
}
