using ZelvoEngine;

// A bell over the opening scene: its audio source rings the bell once each time the sky turns to its next
// colour, every secondsPerColour, the first time after firstRingSeconds.
public class BellRinger : MonoBehaviour
{
    public AudioClip bell;
    public float firstRingSeconds = 1.0f;
    public float secondsPerColour = 2.6666667f;
    public float volume = 0.8f;

    AudioSource source;
    float nextRing;

    void Start()
    {
        source = audio as AudioSource;
        nextRing = firstRingSeconds;
        // Without a source, a bell or a period there is nothing to ring.
        if (source == null || bell == null || secondsPerColour <= 0.0f)
            enabled = false;
    }

    void Update()
    {
        if (Time.time < nextRing)
            return;
        source.PlayOneShot(bell, volume);
        nextRing += secondsPerColour;
    }
}
