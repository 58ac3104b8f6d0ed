using ZelvoEngine;

public class RandomSpawner : MonoBehaviour
{
    public Vector3 driftDirection;
    public float driftSpeed;
    public bool drift;
}
