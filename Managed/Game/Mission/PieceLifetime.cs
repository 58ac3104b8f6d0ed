using ZelvoEngine;

// The life of one spawned piece: counts it down, hands the piece back to its spawner (or ends it) once run out,
// and animates the piece's blob every frame.
public class PieceLifetime : MonoBehaviour
{
    public GameObject owner;
    public RandomBlobMesh blob;
    public float lifeTotal;
    public float lifeLeft;

    public void Awake()
    {
        blob = (RandomBlobMesh)GetComponent(typeof(RandomBlobMesh));
    }

    public void Update()
    {
        Step(Time.deltaTime);
    }

    // One frame of deltaTime seconds; the animation also runs on the frame in which the life runs out.
    public void Step(float deltaTime)
    {
        lifeLeft -= deltaTime;
        if (lifeLeft < 0)
        {
            if (owner)
                ((RandomSpawner)owner.GetComponent(typeof(RandomSpawner))).ReleasePiece(gameObject);
            else
                Destroy(gameObject);
        }
        if (!blob)
            return;
        float f = lifeLeft / lifeTotal;
        if (blob.fadeWithLife)
        {
            blob.alpha = blob.fullAlpha * f;
            QuadMeshUtility.SetMeshAlpha(blob.blobMesh, blob.alpha);
        }
        if (blob.grow)
        {
            blob.scale += blob.growthRate * deltaTime;
            blob.blobTransform.localScale = new Vector3(blob.scale, blob.scale, blob.scale);
        }
        if (blob.moving)
        {
            blob.blobTransform.localPosition += blob.moveDirection * (blob.moveSpeed * deltaTime);
            blob.moveSpeed = blob.slowWithLife ? f * blob.moveBaseSpeed : blob.moveBaseSpeed;
        }
        if (blob.spin)
        {
            blob.blobTransform.rotation = Quaternion.AngleAxis(blob.spinAngle, blob.spinAxis);
            blob.spinAngle += blob.spinRate * deltaTime;
        }
    }
}
