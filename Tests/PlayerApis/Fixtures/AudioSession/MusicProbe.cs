using ZelvoEngine;

// Says where the music is when the player pauses and resumes it, as the application resigns and becomes active.
public class MusicProbe : MonoBehaviour
{
    void OnApplicationPause(bool pause)
    {
        AudioSource music = (AudioSource)GetComponent(typeof(AudioSource));
        Debug.Log("music at the " + (pause ? "pause" : "resume") + ": playing " + music.isPlaying + ", time " +
                  music.time.ToString("F2"));
    }
}
