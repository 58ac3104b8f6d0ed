using ZelvoEngine;

public class SoundBank : MonoBehaviour
{
    public AudioClip menuMusic;

    public AudioClip SpecialCue(int special)
    {
        return null;
    }
}
