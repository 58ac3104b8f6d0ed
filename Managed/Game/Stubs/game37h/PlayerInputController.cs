using ZelvoEngine;

public class PlayerInputController : MonoBehaviour
{
    public float sliderY;
}
