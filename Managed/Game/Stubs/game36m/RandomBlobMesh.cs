using ZelvoEngine;

public class RandomBlobMesh : MonoBehaviour
{
    public Transform blobTransform;
    public Mesh blobMesh;
    public float fullAlpha;
    public float alpha;
    public bool fadeWithLife;
    public bool grow;
    public float growthRate;
    public Vector3 moveDirection;
    public bool spin;
    public Vector3 spinAxis;
    public float spinAngle;
    public float spinRate;
    public bool moving;
    public float moveBaseSpeed;
    public float moveSpeed;
    public bool slowWithLife;
    public float scale;

    public void Randomize()
    {
    }
}
