using ZelvoEngine;

public class Craft : MonoBehaviour
{
    public Transform indicatorArrow;
    public Transform indicatorFrame;
    public Transform indicatorIcon;
    public AudioDirector audioDirector;
    public AudioSource ambienceSource;
    public int mode;
    public bool keepLevel = true;
    public bool musicOn;
    public float thrust = 1500;
    public float maxThrust = 3000;
    public float gunDamage = 3;
    public float coolRate = 10;
    public float energy;
    public float maxEnergy = 200;
    public float killScore = 25;
    public float turnRate;
    public float health = 100;
    public float maxHealth = 100;
    public bool isPlayer;

    public void TakeDamage(int part, float amount, bool collision)
    {
    }

    public bool GrantCritBonus(float bonus, float seconds)
    {
        return false;
    }
}
