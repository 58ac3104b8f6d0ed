using ZelvoEngine;
using static Literals;

// Builds a 10 by 10 quad on its own object and scatters 100 scenery tiles in four height layers around it.
public class SceneryScatter : MonoBehaviour
{
    public Transform sceneryPrefab;
    public Mesh planeMesh;

    public void Awake()
    {
        planeMesh = QuadMeshUtility.BuildQuadOnObject(gameObject, 10, 10);
    }

    public void Start()
    {
        Scatter(10, 1820, 240, 300, 0, 0);
        Scatter(20, 1780, 210, 270, -200, 0);
        Scatter(40, 1200, 240, 330, -500, 1);
        Scatter(30, 600, 300, 390, -200, 2);
    }

    public void Scatter(int count, float baseHeight, float scaleMin, float scaleMax, float heightSpread,
                        int tileKind)
    {
        Transform parent = GameObject.Find(ObjectNameSceneryRoot).transform;
        for (int i = 0; i < count; i++)
        {
            float x = Random.Range(-1500.0f, 1500.0f);
            float y = baseHeight + Random.Range(heightSpread, 0.0f);
            float z = Random.Range(-1500.0f, 1500.0f);
            Transform piece = (Transform)Instantiate(sceneryPrefab);
            RandomTileQuad tile = (RandomTileQuad)piece.GetComponent(typeof(RandomTileQuad));
            piece.parent = parent;
            piece.position = transform.position + new Vector3(x, y, z);
            float s = Random.Range(scaleMin, scaleMax);
            piece.localScale = new Vector3(s, s, s);
            piece.localRotation = Quaternion.AngleAxis(Random.Range(0.0f, 360.0f), Vector3.up);
            tile.BuildTileQuad();
            tile.PickRandomTile(tileKind);
        }
    }
}
