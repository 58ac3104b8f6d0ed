using ZelvoEngine;

public class Craft : MonoBehaviour
{
    public void TakeDamage(int part, float amount, bool collision)
    {
    }
}
