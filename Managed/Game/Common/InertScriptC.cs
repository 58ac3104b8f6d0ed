using ZelvoEngine;

// Carried by scene objects; does nothing.
public class InertScriptC : MonoBehaviour
{
    void Start()
    {
    }
}
