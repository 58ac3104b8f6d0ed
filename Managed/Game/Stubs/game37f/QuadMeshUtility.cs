using ZelvoEngine;

public class QuadMeshUtility : MonoBehaviour
{
    public static GameObject CreateQuadObject(GameObject parent, int layer, GameObject template, float textureSize,
                                              string name, float u, float v, float width, float height, float x,
                                              float y, float z)
    {
        GameObject copy = (GameObject)Object.Instantiate(template);
        copy.name = name;
        copy.transform.parent = parent.transform;
        copy.transform.localPosition = new Vector3(x, y, z);
        copy.layer = layer;
        return copy;
    }

    public static void SetUvRect(GameObject target, Vector2 topLeft, Vector2 size, float textureSize)
    {
    }

    public static void SetActiveRecursive(GameObject root, bool active)
    {
        root.active = active;
    }

    public static void ShowTime(GameObject minutesRow, GameObject secondsRow, GameObject hundredthsRow, float seconds)
    {
    }
}
