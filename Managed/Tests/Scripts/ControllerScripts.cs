using ZelvoEngine;

// Logs the shapes its character controller meets and pushes the one named "Crate".
public class ControllerHitRecorder : MonoBehaviour
{
    void OnControllerColliderHit(ControllerColliderHit hit)
    {
        CharacterController own = GetComponent(typeof(CharacterController)) as CharacterController;
        string side = hit.normal.y > 0.9f ? "below" : (hit.normal.x < -0.9f ? "ahead" : "other");
        TestLog.Add(hit.gameObject.name + ":" + side + ":" + (hit.controller == own ? "own" : "foreign") +
                    ":" + (hit.moveLength > 0f && hit.moveDirection.x > 0f ? "forward" : "still"));
        if (hit.gameObject.name == "Crate")
            hit.push = true;
    }
}
