using ZelvoEngine;

// Reads the looping music's clock as it plays, sets its time while it plays and then pauses it, gives the
// looping chord beside it a pitch that is no number before moving the music again, and reads the clock
// across a pause and the play after it.
public class MusicClock : MonoBehaviour
{
    AudioSource music;
    AudioSource chord;

    void Start()
    {
        music = (AudioSource)GetComponent(typeof(AudioSource));
        chord = (AudioSource)GameObject.Find("Chord").GetComponent(typeof(AudioSource));
    }

    void Update()
    {
        int frame = Time.frameCount;
        if (frame % 10 == 0 && frame <= 50)
            Debug.Log("clock " + frame + ": time " + music.time.ToString("F2") + ", playing " + music.isPlaying);
        if (frame == 60)
        {
            music.time = 1;
            music.Pause();
        }
        if (frame == 61 || frame == 70)
            Debug.Log("paused " + frame + ": playing " + music.isPlaying);
        if (frame == 75)
            music.Play();
        if (frame == 80)
        {
            chord.pitch = float.NaN;
            Debug.Log("pitch " + chord.pitch.ToString("F2"));
            music.time = 1;
        }
        if (frame == 85)
            Debug.Log("moved " + frame + ": playing " + music.isPlaying);
        if (frame == 90)
        {
            Debug.Log("before the pause " + frame + ": time " + music.time.ToString("F2"));
            music.Pause();
            Debug.Log("pause " + frame + ": time " + music.time.ToString("F2") + ", playing " + music.isPlaying);
        }
        if (frame == 95)
        {
            Debug.Log("still paused " + frame + ": time " + music.time.ToString("F2"));
            music.Play();
        }
        if (frame == 100)
            Debug.Log("resumed " + frame + ": time " + music.time.ToString("F2") + ", playing " + music.isPlaying);
    }
}
