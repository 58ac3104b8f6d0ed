using ZelvoEngine;

public class PlayerInputController : MonoBehaviour
{
    public Transform playerTransform;
    public Craft craft;
}
