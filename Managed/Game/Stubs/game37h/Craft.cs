using ZelvoEngine;

public class Craft : MonoBehaviour
{
    public float targetThrust;
    public float minThrust = 750;
    public float maxThrust = 3000;
    public float health = 100;
    public float maxHealth = 100;
    public bool burning;
    public bool alive = true;

    public float HazardEvent()
    {
        return 0;
    }
}
