using ZelvoEngine;

// Gives the looping chord 50 units from the listener a negative roll-off factor and one that is no finite
// number, then, paused, a time far past its end, a time it has, and, playing, a negative time, one that is
// no number and one a hair below 0; then gains that are no finite number and a one-shot far too loud.
public class ValueProbe : MonoBehaviour
{
    AudioSource far;

    void Start()
    {
        far = (AudioSource)GetComponent(typeof(AudioSource));
    }

    void Update()
    {
        int frame = Time.frameCount;
        if (frame == 15)
        {
            far.rolloffFactor = -1;
            Debug.Log("rolloff " + frame + ": " + far.rolloffFactor.ToString("F2"));
        }
        if (frame == 20)
        {
            far.rolloffFactor = float.PositiveInfinity;
            Debug.Log("rolloff " + frame + ": " + far.rolloffFactor.ToString("F2"));
        }
        if (frame == 30)
            far.Pause();
        if (frame == 35)
        {
            far.time = 1000;
            Debug.Log("past the end " + frame + ": playing " + far.isPlaying);
        }
        if (frame == 45)
            far.time = 2;
        if (frame == 50)
            Debug.Log("moved " + frame + ": time " + far.time.ToString("F2") + ", playing " + far.isPlaying);
        if (frame == 55)
        {
            far.time = -1;
            far.time = float.NaN;
            Debug.Log("refused " + frame + ": time " + far.time.ToString("F2") + ", playing " + far.isPlaying);
        }
        if (frame == 57)
        {
            far.time = -0.00001f;
            Debug.Log("just below zero " + frame + ": time " + far.time.ToString("F2") + ", playing " + far.isPlaying);
        }
        if (frame == 58)
        {
            far.minVolume = float.NaN;
            far.maxVolume = float.PositiveInfinity;
            far.volume = float.NaN;
            AudioListener.volume = float.NaN;
            far.PlayOneShot(far.clip, float.NaN);
            // The one-shot's gain under a loud source is past the largest float, and silenced by the listener
            // it is no number.
            far.PlayOneShot(far.clip, 1e30f);
            far.volume = 1e10f;
            AudioListener.volume = 0;
            AudioListener.volume = 1;
            far.volume = 1;
            Debug.Log("gains " + frame + ": volume " + far.volume.ToString("F2") + ", min " +
                      far.minVolume.ToString("F2") + ", max " + far.maxVolume.ToString("F2") + ", listener " +
                      AudioListener.volume.ToString("F2"));
        }
    }
}
