using ZelvoEngine;

public class SoundBank : MonoBehaviour
{
    public AudioClip ambience;
    public AudioClip alternateAmbience;

    public void SetListenerObject(GameObject go)
    {
    }
}
