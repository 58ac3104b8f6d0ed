using ZelvoEngine;
using static Literals;

// A unit quad showing one 32-pixel cell of a 1024-pixel sheet that can face the game camera, spin about an
// axis and drift (per frame, not per second); the scene data gives the motion.
public class SpinningMeshBuilder : MonoBehaviour
{
    public Transform ownTransform;
    public Camera cameraRef;
    public Transform cameraTransform;
    public float frameWidth = 32;
    public float frameHeight = 32;
    public float sheetWidth = 1024;
    public float sheetHeight = 1024;
    public Vector3 velocity = Vector3.zero;
    public float speedFactor;
    public Vector3 spinAxis = Vector3.zero;
    public float spinSpeed;
    public float spinAngle;
    public bool spin;
    public bool faceCamera;

    void Start()
    {
        ownTransform = transform;
        cameraRef = (Camera)GameObject.Find(ObjectNameCamera).camera;
        cameraTransform = cameraRef.transform;
        BuildQuad();
    }

    void Update()
    {
        if (faceCamera)
            ownTransform.up = -cameraTransform.forward;
        if (spin)
            Spin();
        ownTransform.localPosition = ownTransform.localPosition + velocity * speedFactor;
    }

    public void BuildQuad()
    {
        Mesh mesh = QuadMeshUtility.FilterOf(gameObject).mesh;
        mesh.Clear();
        mesh.vertices = QuadMeshUtility.QuadVertices(1, 1);
        mesh.triangles = QuadMeshUtility.FrontDownWinding;
        mesh.normals = new Vector3[4];
        ShowFrame(816);
    }

    public void ShowFrame(int frame)
    {
        QuadMeshUtility.FilterOf(gameObject).mesh.uv =
            QuadMeshUtility.SheetCellUv(frame, sheetWidth, sheetHeight, frameWidth, frameHeight);
    }

    public void Spin()
    {
        spinAngle += spinSpeed * Time.deltaTime;
        transform.rotation = Quaternion.AngleAxis(spinAngle, spinAxis);
    }
}
