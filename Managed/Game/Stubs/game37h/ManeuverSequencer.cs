using ZelvoEngine;

public class ManeuverSequencer : MonoBehaviour
{
    public bool busy;
}
