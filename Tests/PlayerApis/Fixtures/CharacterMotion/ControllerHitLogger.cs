using System.Collections.Generic;
using ZelvoEngine;

// Logs the first hit of each collider this controller meets, with the hit's normal.
public class ControllerHitLogger : MonoBehaviour
{
    readonly List<string> met = new List<string>();

    void OnControllerColliderHit(ControllerColliderHit hit)
    {
        string name = hit.collider != null ? hit.collider.name : "nothing";
        if (met.Contains(name))
            return;
        met.Add(name);
        Vector3 n = hit.normal;
        Debug.Log("hit " + hit.controller.name + " " + name + " " + hit.gameObject.name + " (" + n.x.ToString("F1") +
                  ", " + n.y.ToString("F1") + ", " + n.z.ToString("F1") + ")");
    }
}
