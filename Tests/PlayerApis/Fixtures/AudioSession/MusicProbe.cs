using ZelvoEngine;

// Says where the music is when the player pauses and resumes it, as the application resigns and becomes active,
// and plays a movie of the data folder's "Raw" over the music when an input script's message asks.
public class MusicProbe : MonoBehaviour
{
    void PlayMovieOverTheMusic(string name)
    {
        iPhoneUtils.PlayMovie(name, Color.black, iPhoneMovieControlMode.Hidden, iPhoneMovieScalingMode.AspectFit);
    }

    void OnApplicationPause(bool pause)
    {
        AudioSource music = (AudioSource)GetComponent(typeof(AudioSource));
        Debug.Log("music at the " + (pause ? "pause" : "resume") + ": playing " + music.isPlaying + ", time " +
                  music.time.ToString("F2"));
    }
}
