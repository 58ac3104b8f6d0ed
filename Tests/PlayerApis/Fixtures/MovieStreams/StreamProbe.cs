using System;
using System.Collections;
using ZelvoEngine;

// Plays the movie at the address the test serves (MOVIE_STREAM_URL), or the raw file it names
// (MOVIE_STREAM_FILE), in frame 3 on yellow, to end on a touch; says when the player pauses and resumes. The
// chord beside it loops as the game's music. With DOWNLOAD_STREAM_URL, downloads that address as well and
// says how the download ended.
public class StreamProbe : MonoBehaviour
{
    void Start()
    {
        string download = Environment.GetEnvironmentVariable("DOWNLOAD_STREAM_URL");
        if (!string.IsNullOrEmpty(download))
            StartCoroutine(Download(download));
    }

    IEnumerator Download(string address)
    {
        WWW www = new WWW(address);
        yield return www;
        Debug.Log("download probe: " + www.bytes.Length + " bytes, error " +
                  (www.error == null ? "none" : "'" + www.error + "'"));
    }

    void Update()
    {
        if (Time.frameCount != 3)
            return;
        string file = Environment.GetEnvironmentVariable("MOVIE_STREAM_FILE");
        if (!string.IsNullOrEmpty(file))
            iPhoneUtils.PlayMovie(file, new Color(1, 1, 0, 1), iPhoneMovieControlMode.CancelOnTouch,
                                  iPhoneMovieScalingMode.AspectFit);
        else
            iPhoneUtils.PlayMovieURL(Environment.GetEnvironmentVariable("MOVIE_STREAM_URL"), new Color(1, 1, 0, 1),
                                     iPhoneMovieControlMode.CancelOnTouch, iPhoneMovieScalingMode.AspectFit);
        Debug.Log("stream probe: movie asked for at frame " + Time.frameCount);
    }

    void OnApplicationPause(bool pause)
    {
        Debug.Log("stream probe: OnApplicationPause(" + pause + ") at frame " + Time.frameCount);
    }
}
