using ZelvoEngine;

// Each level plays a silent looping chord, whose time the script sets far past its end (OpenAL refuses such an
// offset and keeps the error until it is read). The first level plays the 0.8 s bell as looping compressed
// music; after the first error the script moves the music, which makes the music's queue again, and after the
// second it loads the second level, whose 96 kHz stereo clip gets its buffer as it loads. There, after a third
// error, the script plays that clip on a source the first level's released.
public class RecoveryProbe : MonoBehaviour
{
    void Update()
    {
        int frame = Time.frameCount;
        AudioSource quiet = (AudioSource)GameObject.Find("Quiet").GetComponent(typeof(AudioSource));
        if (Application.loadedLevel == 1)
        {
            AudioSource high = (AudioSource)GameObject.Find("High").GetComponent(typeof(AudioSource));
            if (frame == 75)
            {
                quiet.time = 1000;
                high.Play();
            }
            if (frame == 80)
                Debug.Log("high rate " + frame + ": length " + high.clip.length.ToString("F2") + ", playing " +
                          high.isPlaying);
            return;
        }
        AudioSource music = (AudioSource)GameObject.Find("Music").GetComponent(typeof(AudioSource));
        if (frame == 45)
            Debug.Log("short loop " + frame + ": playing " + music.isPlaying);
        if (frame == 50)
        {
            quiet.time = 1000;
            music.time = 0.2f;
        }
        if (frame == 55)
            Debug.Log("moved " + frame + ": time " + music.time.ToString("F2") + ", playing " + music.isPlaying);
        if (frame == 60)
        {
            quiet.time = 1000;
            Application.LoadLevel(1);
        }
    }
}
