using System;
using ZelvoEngine;

// Plays the movie at the address the test serves (MEDIA_MOVIE_URL) in frame 3, with a second address asked
// for at once after it, and 0.1 s after the movie ended an address the server does not have; says when the
// player pauses, resumes and quits (the frame count and the clock, which goes on while the player is paused).
// Asks a movie texture without an engine object for each of its answers.
public class MovieProbe : MonoBehaviour
{
    int resumedAt = -1;

    void Start()
    {
        MovieTexture movie = new MovieTexture();
        Attempt("Play", () => movie.Play());
        Attempt("Stop", () => movie.Stop());
        Attempt("Pause", () => movie.Pause());
        Attempt("audioClip", () => Debug.Log("movie texture audioClip " + movie.audioClip));
        Attempt("loop", () => Debug.Log("movie texture loop " + movie.loop));
        Attempt("set loop", () => movie.loop = true);
        Attempt("isPlaying", () => Debug.Log("movie texture isPlaying " + movie.isPlaying));
        Attempt("isReadyToPlay", () => Debug.Log("movie texture isReadyToPlay " + movie.isReadyToPlay));
    }

    static void Attempt(string what, Action call)
    {
        try
        {
            call();
            Debug.Log("movie texture " + what + " returned");
        }
        catch (NullReferenceException)
        {
            Debug.Log("movie texture " + what + " raised NullReferenceException");
        }
    }

    void Update()
    {
        if (resumedAt > 0 && Time.frameCount == resumedAt + 3)
        {
            iPhoneUtils.PlayMovieURL(Environment.GetEnvironmentVariable("MEDIA_MOVIE_URL") + ".missing", Color.black,
                                     iPhoneMovieControlMode.Full, iPhoneMovieScalingMode.None);
            Debug.Log("movie asked for again at frame " + Time.frameCount);
        }
        if (Time.frameCount != 3)
            return;
        Color background = new Color(1, 1, 0, 1);
        iPhoneUtils.PlayMovieURL("file:///movie.avi", background, iPhoneMovieControlMode.Hidden,
                                 iPhoneMovieScalingMode.AspectFit);
        string url = Environment.GetEnvironmentVariable("MEDIA_MOVIE_URL");
        iPhoneUtils.PlayMovieURL(url, background, iPhoneMovieControlMode.Hidden, iPhoneMovieScalingMode.AspectFit);
        iPhoneUtils.PlayMovieURL(url + "?again", background, iPhoneMovieControlMode.Hidden,
                                 iPhoneMovieScalingMode.AspectFit);
        Debug.Log("movie asked for at frame " + Time.frameCount);
    }

    void OnApplicationPause(bool pause)
    {
        Debug.Log("movie probe: OnApplicationPause(" + pause + ") at frame " + Time.frameCount);
        Debug.Log("player " + (pause ? "paused" : "resumed") + " at " + Time.realtimeSinceStartup.ToString("F3") +
                  " s");
        if (!pause && resumedAt < 0)
            resumedAt = Time.frameCount;
    }

    void OnApplicationQuit()
    {
        Debug.Log("movie probe: OnApplicationQuit at frame " + Time.frameCount);
    }
}
