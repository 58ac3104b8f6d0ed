using ZelvoEngine;

public class AudioDirector : MonoBehaviour
{
    public AudioSource mainSource;

    public void PlayLevelUp()
    {
    }
}
