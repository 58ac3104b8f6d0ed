using ZelvoEngine;

// A fixed 10 x 10 white quad on its own object showing one 256-pixel tile of a 1024-pixel sheet.
public class FixedTileQuad : MonoBehaviour
{
    void Start()
    {
        QuadMeshUtility.BuildQuadOnObject(gameObject, 10, 10);
        QuadMeshUtility.SetUvRect(gameObject, new Vector2(768, 256), new Vector2(256, 256), 1024);
    }
}
