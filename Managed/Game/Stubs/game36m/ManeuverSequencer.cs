using ZelvoEngine;

public class ManeuverSequencer : MonoBehaviour
{
    public int maneuverType = -1;
    public int phase;
    public bool busy;
}
