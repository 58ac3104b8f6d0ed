using ZelvoEngine;

// A debris piece: at start it draws its size, sheet cell, turn, spin and drift and builds a white quad of that
// size; the spawner draws the motion again when it reuses the piece, and the piece mover animates it.
public class RandomBlobMesh : MonoBehaviour
{
    public Transform blobTransform;
    public Mesh blobMesh;
    public float size;
    public float minSize;
    public float maxSize;
    public bool randomSize;
    public float sheetSize;
    public float cellSize;
    public int frameIndex;
    public float firstRowTop;
    public int minFrame;
    public int maxFrame;
    public bool randomFrame;
    public float fullAlpha;
    public float alpha;
    public bool fadeWithLife;
    public bool randomYaw;
    public bool randomMove;
    public bool grow;
    public float growthRate;
    public float maxGrowthRate;
    public float minGrowthRate;
    public bool randomGrowthRate;
    public Vector3 moveDirection;
    public bool moveIn3D;
    public bool spin;
    public bool randomSpin;
    public Vector3 spinAxis;
    public float spinAngle;
    public float spinRate;
    public float minSpinRate;
    public float maxSpinRate;
    public bool moving;
    public float moveBaseSpeed;
    public float moveSpeed;
    public float minMoveSpeed;
    public float maxMoveSpeed;
    public bool slowWithLife;
    public float scale;

    void Start()
    {
        MeshFilter filter = QuadMeshUtility.FilterOf(gameObject);
        Randomize();
        if (randomSize)
            size = Random.Range(minSize, maxSize);
        QuadMeshUtility.BuildQuadOnObject(gameObject, size, size);
        blobMesh = filter.mesh;
        if (randomFrame)
        {
            int k = Random.Range(minFrame, maxFrame);
            float columns = sheetSize / cellSize;
            float column = Mathf.Floor(k % columns);
            float row = Mathf.Floor(k / columns);
            float x = 1024 - column * cellSize;
            float y = firstRowTop - row * cellSize;
            blobMesh = QuadMeshUtility.SetMeshUvRect(blobMesh, new Vector2(x, y), new Vector2(cellSize, cellSize),
                                                     sheetSize);
            QuadMeshUtility.SetMeshColor(blobMesh, Color.white);
            frameIndex = k;
        }
        blobTransform = transform;
        filter.mesh = blobMesh;
    }

    // The draws run in this order: growth rate, yaw, spin axis (x, y, z) and rate, drift direction and speed.
    public void Randomize()
    {
        scale = 1;
        if (randomGrowthRate)
            growthRate = Random.Range(minGrowthRate, maxGrowthRate);
        if (randomYaw)
            transform.rotation = Quaternion.AngleAxis(Random.Range(0f, 360f), Vector3.up);
        if (randomSpin)
        {
            float x = Random.Range(0f, 1f);
            float y = Random.Range(0f, 1f);
            float z = Random.Range(0f, 1f);
            spinAxis = new Vector3(x, y, z).normalized;
            spinRate = Random.Range(minSpinRate, maxSpinRate);
            spinAngle = 0;
        }
        if (randomMove)
        {
            moving = true;
            Vector3 direction;
            if (moveIn3D)
            {
                float x = Random.Range(-1f, 1f);
                float y = Random.Range(-1f, 1f);
                float z = Random.Range(-1f, 1f);
                direction = new Vector3(x, y, z);
            }
            else
            {
                float x = Random.Range(0f, 1f);
                float z = Random.Range(0f, 1f);
                direction = new Vector3(x, 0, z);
            }
            moveDirection = direction.normalized;
            moveSpeed = Random.Range(minMoveSpeed, maxMoveSpeed);
            moveBaseSpeed = moveSpeed;
        }
    }
}
