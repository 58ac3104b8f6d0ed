using ZelvoEngine;

// Plays compressed music that ends while its queue fills its first buffers, and plays it again: the 0.8 s
// bell twice, the 4 s theme moved to half a second before its end and then played again, and the theme moved
// near its end, paused, resumed, and played once more after it ended.
public class ReplayProbe : MonoBehaviour
{
    AudioSource bell;
    AudioSource theme;

    void Start()
    {
        bell = (AudioSource)GetComponent(typeof(AudioSource));
        theme = (AudioSource)GameObject.Find("Theme").GetComponent(typeof(AudioSource));
    }

    void Update()
    {
        int frame = Time.frameCount;
        if (frame == 30)
        {
            Debug.Log("bell ended " + frame + ": playing " + bell.isPlaying);
            bell.Play();
        }
        if (frame == 35 || frame == 60)
            Debug.Log("bell " + frame + ": playing " + bell.isPlaying);
        if (frame == 60)
        {
            theme.Play();
            theme.time = 3.5f;
        }
        if (frame == 80)
        {
            Debug.Log("theme ended " + frame + ": playing " + theme.isPlaying);
            theme.Play();
        }
        if (frame == 85)
            Debug.Log("theme again " + frame + ": playing " + theme.isPlaying);
        if (frame == 100)
            theme.time = 3.2f;
        if (frame == 105)
        {
            theme.Pause();
            Debug.Log("paused " + frame + ": time " + theme.time.ToString("F2") + ", playing " + theme.isPlaying);
        }
        if (frame == 110)
            theme.Play();
        if (frame == 115)
            Debug.Log("resumed " + frame + ": time " + theme.time.ToString("F2") + ", playing " + theme.isPlaying);
        if (frame == 135)
        {
            Debug.Log("theme ended " + frame + ": playing " + theme.isPlaying);
            theme.Play();
        }
        if (frame == 140)
            Debug.Log("theme again " + frame + ": playing " + theme.isPlaying);
    }
}
