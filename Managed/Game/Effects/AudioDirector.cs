using System.Collections;
using ZelvoEngine;
using static Literals;

// The sound of one object: a pool of effect sources shared by priority (a lower number is more important,
// 10 marks a source that has not played yet), a main source for one looped clip with fades, and the game's
// named effects. While the gate is closed the pool starts nothing.
public class AudioDirector : MonoBehaviour
{
    public SoundBank soundBank;
    public AudioSource[] effectSources = new AudioSource[0];
    public int[] sourcePriorities = new int[0];
    public AudioSource mainSource;
    public bool effectsEnabled;

    const int UnplayedPriority = 10;

    public void Start()
    {
        soundBank = GameObject.Find(ObjectNameGameController).GetComponent(typeof(SoundBank)) as SoundBank;
        sourcePriorities = new int[effectSources.Length];
        for (int i = 0; i < sourcePriorities.Length; ++i)
            sourcePriorities[i] = UnplayedPriority;
    }

    // The first source in pool order that is idle or busy with an effect no more important than this one
    // takes the clip; a displaceable busy source wins over an idle one further on.
    public bool PlayOnSource(AudioClip clip, int priority, bool loop, float time, float volume, float rolloff,
                             float minVolume)
    {
        if (effectSources.Length == 0 || !effectsEnabled)
            return false;
        int chosen = -1;
        for (int i = 0; i < effectSources.Length; ++i)
        {
            if (!effectSources[i].isPlaying || priority <= sourcePriorities[i])
            {
                chosen = i;
                break;
            }
        }
        if (chosen < 0)
            return false;
        AudioSource source = effectSources[chosen];
        source.Stop();
        source.clip = clip;
        source.loop = loop;
        source.time = time;
        source.maxVolume = volume;
        source.volume = volume;
        source.rolloffFactor = rolloff;
        source.minVolume = minVolume;
        source.Play();
        sourcePriorities[chosen] = priority;
        return true;
    }

    void PlayEffect(AudioClip clip, int priority, float volume, float rolloff, float minVolume)
    {
        PlayOnSource(clip, priority, false, 0f, volume, rolloff, minVolume);
    }

    public void PlaySpare()
    {
        PlayEffect(soundBank.PickRandom(soundBank.spareClips), 2, 0.7f, 0.1f, 0f);
    }

    public void PlayShot()
    {
        PlayEffect(soundBank.PickRandom(soundBank.shotClips), 2, 0.4f, 0.1f, 0f);
    }

    public void PlayShotHit()
    {
        effectsEnabled = true;
        PlayEffect(soundBank.PickRandom(soundBank.shotHitClips), 1, 1f, 1f, 1f);
    }

    public void PlayExplosion()
    {
        effectsEnabled = true;
        if (!soundBank)
            return;
        PrintToLog(TextExplosionLogBank + soundBank + TextExplosionLogClips + soundBank.explosionClips +
                   TextExplosionLogTime + Time.realtimeSinceStartup);
        PlayEffect(soundBank.PickRandom(soundBank.explosionClips), 1, 1f, 0f, 1f);
    }

    public void PlayImpact()
    {
        effectsEnabled = true;
        PlayEffect(soundBank.PickRandom(soundBank.impactClips), 1, 1f, 0f, 0f);
    }

    public void PlayRam()
    {
        effectsEnabled = true;
        PlayEffect(soundBank.PickRandom(soundBank.ramClips), 1, 1f, 0f, 0f);
    }

    public void PlayOverheat()
    {
        PlayEffect(soundBank.overheatClip, 1, 0.5f, 0.1f, 0f);
    }

    public void PlayCooldown()
    {
        PlayEffect(soundBank.cooldownClip, 1, 1f, 0.1f, 0f);
    }

    public void PlayClick()
    {
        PlayEffect(soundBank.clickClip, 1, 1f, 0f, 0f);
    }

    public void PlayMissile()
    {
        PlayEffect(soundBank.missileClip, 1, 1f, 0f, 0f);
    }

    public void PlayManoeuvre()
    {
        PlayEffect(soundBank.manoeuvreClip, 2, 1f, 0f, 0f);
    }

    public void PlayLevelUp()
    {
        PlayEffect(soundBank.levelUpClip, 1, 1f, 0f, 0f);
    }

    public void PlayLooped(AudioClip clip, bool fadeIn, bool loop)
    {
        if (!mainSource)
            return;
        mainSource.clip = clip;
        mainSource.loop = loop;
        mainSource.volume = 1f;
        mainSource.rolloffFactor = 0f;
        if (fadeIn)
        {
            mainSource.volume = 0f;
            StartFadeIn(0.7f);
        }
        mainSource.Play();
    }

    public IEnumerator FadeIn(float rate)
    {
        return FadeInRoutine(rate);
    }

    public IEnumerator FadeOut(float rate)
    {
        return FadeOutRoutine(rate);
    }

    // The volume rises by rate per second of game time; the last value set is the first at or above 1.
    IEnumerator FadeInRoutine(float rate)
    {
        float volume = 0f;
        if (!mainSource)
            yield break;
        mainSource.Play();
        while (volume < 1f)
        {
            volume += Time.deltaTime * rate;
            mainSource.volume = volume;
            yield return null;
        }
    }

    // Starts from full volume whatever the source had, and stops the source once silent.
    IEnumerator FadeOutRoutine(float rate)
    {
        float volume = 1f;
        if (!mainSource)
            yield break;
        while (0f < volume)
        {
            volume -= Time.deltaTime * rate;
            mainSource.volume = volume;
            yield return null;
        }
        mainSource.Stop();
    }

    public void StartFadeIn(float rate)
    {
        StartCoroutine(MethodNameFadeIn, rate);
    }

    public void StartFadeOut(float rate)
    {
        StartCoroutine(MethodNameFadeOut, rate);
    }

    public void Play()
    {
        effectsEnabled = true;
        foreach (AudioSource source in effectSources)
            source.Play();
    }

    public void Stop()
    {
        effectsEnabled = false;
        foreach (AudioSource source in effectSources)
            source.Stop();
    }

    public void DisableEffects()
    {
        effectsEnabled = false;
    }
}
