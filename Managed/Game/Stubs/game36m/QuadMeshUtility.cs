using ZelvoEngine;

public class QuadMeshUtility : MonoBehaviour
{
    public static Mesh BuildQuadOnObject(GameObject target, float width, float depth)
    {
        return null;
    }

    public static void SetMeshAlpha(Mesh mesh, float alpha)
    {
    }
}
