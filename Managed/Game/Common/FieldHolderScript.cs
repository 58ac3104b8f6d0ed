using ZelvoEngine;

// Holds values the scene gives it; nothing reads or writes them at run time.
public class FieldHolderScript : MonoBehaviour
{
    public float value;
    public string text;
    public GameObject target;
}
