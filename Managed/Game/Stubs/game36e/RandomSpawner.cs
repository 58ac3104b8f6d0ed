using ZelvoEngine;

public class RandomSpawner : MonoBehaviour
{
    public GameObject piecePrefab;
    public bool limitTotal;
    public int maxCount;
}
