using ZelvoEngine;

// Gives the looping chord 50 units from the listener a negative roll-off factor and one that is no finite
// number, then, paused, a time far past
// its end, a time it has, and, playing, a negative time and one that is no number.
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
    }
}
