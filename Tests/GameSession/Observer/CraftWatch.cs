using ZelvoEngine;

// A test's observer, compiled with the game's scripts into a copy of the game's data: once a frame it writes
// what the turret crafts and the wrecks of the mission do to the log, which the game itself does not tell.
//   "craft watch: turret ID FRAME TURNED TOGOAL": the barrel's angle from its rest (aimed at the tail) and from
//   the rotation the turret turns to, in degrees.
//   "craft watch: wreck ID FRAME PART FREE DISTANCE": a part of a dying craft, whether it has left the craft
//   (1) or still hangs under it (0), and its distance from the craft's body.
public class CraftWatch : MonoBehaviour
{
    void Update()
    {
        Quaternion rest = Quaternion.AngleAxis(270, Vector3.right);
        foreach (Object found in FindObjectsOfType(typeof(TurretAim)))
        {
            TurretAim turret = (TurretAim)found;
            if (!turret.pivot)
                continue;
            Vector3 barrel = turret.pivot.localRotation * Vector3.up;
            Debug.Log("craft watch: turret " + turret.GetInstanceID() + " " + Time.frameCount + " " +
                      Vector3.Angle(rest * Vector3.up, barrel) + " " +
                      Vector3.Angle(turret.goalRotation * Vector3.up, barrel));
        }
        foreach (Object found in FindObjectsOfType(typeof(CraftWreck)))
        {
            CraftWreck wreck = (CraftWreck)found;
            if (!wreck.craftTransform)
                continue;
            Transform[] parts = {wreck.rearPart, wreck.leftPart, wreck.rightPart};
            string[] names = {"rear", "left", "right"};
            for (int i = 0; i < parts.Length; i++)
            {
                if (!parts[i])
                    continue;
                Debug.Log("craft watch: wreck " + wreck.GetInstanceID() + " " + Time.frameCount + " " + names[i] +
                          " " + (parts[i].parent == null ? 1 : 0) + " " +
                          (parts[i].position - wreck.craftTransform.position).magnitude);
            }
        }
    }
}
