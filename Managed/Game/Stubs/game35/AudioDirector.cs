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

    public void PlayLooped(AudioClip clip, bool fadeIn, bool loop)
    {
    }

    public void StartFadeOut(float rate)
    {
    }

    public void PlayShot()
    {
    }

    public void PlayShotHit()
    {
    }

    public void PlayRam()
    {
    }

    public void PlayOverheat()
    {
    }

    public void PlayCooldown()
    {
    }

    public void PlayMissile()
    {
    }

    public void PlayManoeuvre()
    {
    }
}
