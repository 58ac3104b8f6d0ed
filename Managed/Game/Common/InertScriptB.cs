using ZelvoEngine;

// Carried by scene objects for the value the scene gives it; does nothing.
public class InertScriptB : MonoBehaviour
{
    public float value;
}
