using ZelvoEngine;

// Holds values the scene gives it, one field of each kind a scene stores; nothing reads or writes them at run
// time.
public class FieldHolderScript : MonoBehaviour
{
    public float value;
    public string text;
    public GameObject target;
    public bool flag;
    public int count;
    public Vector3 offset;
    public Color tint;
    public Transform anchor;
    public float[] weights;
    public string[] labels;
    public GameObject[] targets;
    public double precise;
    public Vector2 size;
    public Quaternion turn;
    public Rect area;
    public LayerMask mask;
}
