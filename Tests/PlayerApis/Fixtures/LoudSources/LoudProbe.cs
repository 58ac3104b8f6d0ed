using ZelvoEngine;

// A looping chord ten billion units away, rolled off by a factor of 1e38 so that none of it arrives, is set
// louder than any gain there is (its volume times the listener's is past the largest float, and nothing is
// NaN); then a looping chime, playing, has its clip taken away.
public class LoudProbe : MonoBehaviour
{
    public AudioSource far;
    public AudioSource cleared;

    static string Name(ZelvoEngine.Object named)
    {
        return named == null ? "null" : named.name;
    }

    void Update()
    {
        int frame = Time.frameCount;
        if (frame == 5)
        {
            far.volume = 1e10f;
            AudioListener.volume = 1e30f;
            Debug.Log("far " + frame + ": volume " + far.volume.ToString("E0") + ", listener " +
                      AudioListener.volume.ToString("E0") + ", rolloff " + far.rolloffFactor.ToString("E0") +
                      ", playing " + far.isPlaying);
        }
        if (frame == 30)
        {
            cleared.Play();
            Debug.Log("cleared " + frame + ": clip " + Name(cleared.clip) + ", playing " + cleared.isPlaying);
        }
        if (frame == 45)
        {
            cleared.clip = null;
            Debug.Log("cleared " + frame + ": clip " + Name(cleared.clip) + ", playing " + cleared.isPlaying);
        }
    }
}
