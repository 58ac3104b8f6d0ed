using ZelvoEngine;

// Loads the build's second level as soon as the first one starts.
public class LoadNextLevel : MonoBehaviour
{
    void Start()
    {
        Application.LoadLevel(1);
    }
}
