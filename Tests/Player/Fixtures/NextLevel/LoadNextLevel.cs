using ZelvoEngine;

// Tells which built-in shader the player's resources hold, then loads the build's second level as soon as
// the first one starts.
public class LoadNextLevel : MonoBehaviour
{
    void Start()
    {
        Object shader = Resources.GetBuiltinResource(typeof(Shader), "Normal-Diffuse.shader", 0);
        Debug.Log(shader != null ? "built-in shader: " + shader.name : "built-in shader missing");
        Application.LoadLevel(1);
    }
}
