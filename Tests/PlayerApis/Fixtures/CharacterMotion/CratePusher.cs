using ZelvoEngine;

// Asks the kit to push every body this controller walks into.
public class CratePusher : MonoBehaviour
{
    void OnControllerColliderHit(ControllerColliderHit hit)
    {
        if (hit.rigidbody != null)
            hit.push = true;
    }
}
