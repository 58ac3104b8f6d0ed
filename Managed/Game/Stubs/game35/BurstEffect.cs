using ZelvoEngine;

public class BurstEffect : MonoBehaviour
{
    public float fadeRate;
    public bool fadeWhenDone;
    public bool keepAlive;
    public float maxLife;
}
