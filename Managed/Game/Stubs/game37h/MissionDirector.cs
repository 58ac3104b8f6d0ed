using ZelvoEngine;

public class MissionDirector : MonoBehaviour
{
    public ProfileStore profile;
    public float elapsed;
    public int wave = 1;
    public int killsLeft = 2;
}
