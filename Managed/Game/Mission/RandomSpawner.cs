using ZelvoEngine;
using static Literals;

// Emits short-lived pieces from its own position on a timer, at most maxCount alive, and holds one expired
// piece to hand out again before it copies the prefab.
public class RandomSpawner : MonoBehaviour
{
    public GameObject spawnRoot;
    public GameObject piecePrefab;
    public GameObject sparePiece;
    public float intervalMin;
    public float intervalMax;
    public bool randomInterval;
    public bool fillUp;
    public bool limitTotal;
    public float lifeMax;
    public float lifeMin;
    public bool randomLife;
    public float spawnTimer;
    public int maxCount;
    public int aliveCount;
    public int spawnedCount;
    public Vector3 driftDirection;
    public float driftSpeed;
    public bool drift;

    public void Start()
    {
        if (!spawnRoot)
        {
            spawnRoot = GameObject.Find(ObjectNameSpawnRoot);
            if (!spawnRoot)
                PrintToLog(TextNoSpawnRoot);
        }
        spawnTimer = NextInterval();
        aliveCount = 0;
    }

    public void Update()
    {
        Step(Time.deltaTime);
    }

    // One frame of deltaTime seconds; the overshoot below 0 is carried into the next interval.
    public void Step(float deltaTime)
    {
        spawnTimer -= deltaTime;
        if (spawnTimer < 0)
        {
            SpawnBatch();
            spawnTimer = spawnTimer + NextInterval();
        }
    }

    public float NextInterval()
    {
        return randomInterval ? Random.Range(intervalMin, intervalMax) : intervalMin;
    }

    public void SpawnBatch()
    {
        if (aliveCount >= maxCount)
            return;
        int count = fillUp ? maxCount - aliveCount : 1;
        for (int i = 0; i < count; i++)
        {
            if (limitTotal && spawnedCount >= maxCount)
                return;
            GameObject piece;
            RandomBlobMesh blob;
            if (sparePiece)
            {
                piece = sparePiece;
                sparePiece = null;
                blob = (RandomBlobMesh)piece.GetComponent(typeof(RandomBlobMesh));
                blob.Randomize();
            }
            else
            {
                // A new copy draws its own motion in its Start, before its first frame.
                piece = (GameObject)Instantiate(piecePrefab);
                blob = (RandomBlobMesh)piece.GetComponent(typeof(RandomBlobMesh));
            }
            PieceLifetime spin = (PieceLifetime)piece.GetComponent(typeof(PieceLifetime));
            // Without a spawn root the pieces stay where they are in the hierarchy.
            if (spawnRoot)
                piece.transform.parent = spawnRoot.transform;
            piece.transform.position = transform.position;
            spin.owner = gameObject;
            if (drift)
            {
                blob.moving = true;
                float x = Random.Range(-0.35f, 0.35f);
                float y = Random.Range(-2.0f, -1.0f);
                float z = Random.Range(-0.35f, 0.35f);
                blob.moveDirection = driftDirection + new Vector3(x, y, z);
                blob.moveBaseSpeed = driftSpeed - Random.Range(0.0f, 15.0f);
            }
            float life = randomLife ? Random.Range(lifeMin, lifeMax) : lifeMin;
            spin.lifeLeft = life;
            spin.lifeTotal = life;
            aliveCount += 1;
            spawnedCount += 1;
        }
    }

    public void ReleasePiece(GameObject piece)
    {
        // A held piece hands itself back every frame; it counts back once per life.
        if (sparePiece && piece == sparePiece)
            return;
        aliveCount -= 1;
        if (sparePiece == null)
            sparePiece = piece;
        else
            Destroy(piece);
    }
}
