using ZelvoEngine;

public class AudioDirector : MonoBehaviour
{
    public SoundBank soundBank;
    public AudioSource mainSource;

    public bool PlayOnSource(AudioClip clip, int priority, bool loop, float time, float volume, float rolloff,
                             float minVolume)
    {
        return false;
    }

    public void PlayClick()
    {
    }

    public void PlayLooped(AudioClip clip, bool fadeIn, bool loop)
    {
    }
}
