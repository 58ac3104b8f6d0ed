using ZelvoEngine;

public class SoundBank : MonoBehaviour
{
    public AudioClip[] explosionClips;
    public AudioClip lockOnLoop;
    public AudioClip shieldLoop;
    public AudioClip ramShieldLoop;

    public AudioClip PickRandom(AudioClip[] clips)
    {
        return null;
    }

    public AudioClip CurrentMissionMusic()
    {
        return null;
    }
}
