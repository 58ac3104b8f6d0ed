using ZelvoEngine;

public class ProfileStore : MonoBehaviour
{
    public int appearance;
    public int totalA;
    public int totalB;
    public int totalC;
    public int totalD;
    public int totalE;
    public float[] multipliers = new float[9];
}
