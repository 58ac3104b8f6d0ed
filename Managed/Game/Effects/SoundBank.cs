using ZelvoEngine;
using static Literals;

// The scene's clips, played by name through the audio directors; it also picks the music by the environment
// theme and keeps the scene's one heard audio listener on the object that should hear.
public class SoundBank : MonoBehaviour
{
    public AudioClip[] spareClips = new AudioClip[0];
    public AudioClip[] shotClips = new AudioClip[0];
    public AudioClip[] shotHitClips = new AudioClip[0];
    public AudioClip[] explosionClips = new AudioClip[0];
    public AudioClip[] impactClips = new AudioClip[0];
    public AudioClip[] ramClips = new AudioClip[0];
    public AudioClip menuMusic;
    public AudioClip missionMusic;
    public AudioClip alternateMissionMusic;
    public AudioClip ambience;
    public AudioClip alternateAmbience;
    public AudioClip overheatClip;
    public AudioClip cooldownClip;
    public AudioClip clickClip;
    public AudioClip ramShieldCue;
    public AudioClip lockOnCue;
    public AudioClip shieldCue;
    public AudioClip lockOnLoop;
    public AudioClip shieldLoop;
    public AudioClip ramShieldLoop;
    public AudioClip missileClip;
    public AudioClip manoeuvreClip;
    public AudioClip levelUpClip;
    public EnvironmentTheme environment;
    public GameObject listenerObject;
    public Object closestReporter;
    public Object closestLatched;
    public float closestDistance;

    public void Start()
    {
        SetListenerObject(GameObject.Find(ObjectNameGameController));
        closestDistance = float.PositiveInfinity;
        environment = GameObject.Find(ObjectNameEnvironment).GetComponent(typeof(EnvironmentTheme)) as EnvironmentTheme;
    }

    public void Update()
    {
        if (closestReporter != closestLatched)
        {
            closestDistance = float.PositiveInfinity;
            closestLatched = closestReporter;
        }
    }

    public AudioClip PickRandom(AudioClip[] clips)
    {
        if (clips.Length == 0)
            return null;
        return clips[Random.RandomRangeInt(0, clips.Length)];
    }

    public AudioClip CurrentMissionMusic()
    {
        return environment.alternateTheme ? alternateMissionMusic : missionMusic;
    }

    public AudioClip SpecialCue(int special)
    {
        switch (special)
        {
        case 0:
            return lockOnCue;
        case 1:
            return shieldCue;
        case 2:
            return ramShieldCue;
        }
        PrintToLog(TextUnknownSpecialCue + special);
        return null;
    }

    // The listener moves: the one on the previous object is switched off and the new object's own listener,
    // when it already has one from an earlier session, is switched back on instead of another being added.
    public void SetListenerObject(GameObject go)
    {
        if (go == listenerObject)
            return;
        if (listenerObject)
        {
            AudioListener previous = listenerObject.GetComponent(typeof(AudioListener)) as AudioListener;
            if (previous)
                previous.enabled = false;
        }
        AudioListener listener = go.GetComponent(typeof(AudioListener)) as AudioListener;
        if (listener)
            listener.enabled = true;
        else
            go.AddComponent(typeof(AudioListener));
        listenerObject = go;
        AudioDirector director = go.transform.GetComponent(typeof(AudioDirector)) as AudioDirector;
        if (director)
            director.Play();
    }

    public void ReportDistance(Object reporter, Vector3 position)
    {
        if (!listenerObject)
            return;
        float d = Vector3.Distance(position, listenerObject.transform.position);
        if (d < closestDistance && d > 0f)
        {
            closestDistance = d;
            closestReporter = reporter;
        }
    }
}
