using ZelvoEngine;

// Plays the movies of the data folder's "Raw" one after another on black, each two frames after the player
// resumed from the one before (so that the game's own picture is drawn between them), and quits after the
// last.
public class EncodedMovieProbe : MonoBehaviour
{
    const iPhoneMovieScalingMode Fit = iPhoneMovieScalingMode.AspectFit;
    static readonly string[] names = {
        "narrow.m4v", "even.mp4", "square.mov", "portrait.mp4", "hd.mp4", "hd720.mp4", "sd709.mp4", "full.mp4",
        "shape.m4v", "shape.m4v", "shape.m4v", "single.m4v", "slow.mp4", "turned90.mp4", "turned180.mp4",
        "turned270.mp4", "wide.mp4", "joined.ts", "tone.mp4", "tone51.mp4", "silent.mp4", "cut.mp4", "empty.m4v",
        "noise.m4v", "sound.m4v", "longsound.mp4", "cover.m4a", "early22.mov", "early48.mov", "gap.ts", "back.ts",
    };
    static readonly iPhoneMovieScalingMode[] modes = {
        Fit, Fit, iPhoneMovieScalingMode.None, Fit, Fit, Fit, Fit, Fit, Fit,
        iPhoneMovieScalingMode.AspectFill, iPhoneMovieScalingMode.None, Fit, iPhoneMovieScalingMode.Fill, Fit, Fit,
        Fit, Fit, Fit, Fit, Fit, Fit, Fit, Fit, Fit, Fit, Fit, Fit, Fit, Fit, Fit, Fit,
    };
    int next = 0;
    bool playing = false;
    int resumedAt = 0;

    void Update()
    {
        if (playing || Time.frameCount < resumedAt + 2)
            return;
        if (next == names.Length)
        {
            Debug.Log("movies done");
            Application.Quit();
            next++;
            return;
        }
        if (next > names.Length)
            return;
        Debug.Log("movie " + names[next] + " " + modes[next]);
        playing = true;
        iPhoneUtils.PlayMovie(names[next], Color.black, iPhoneMovieControlMode.Full, modes[next]);
        next++;
    }

    void OnApplicationPause(bool pause)
    {
        Debug.Log("movie paused " + pause);
        if (!pause)
        {
            playing = false;
            resumedAt = Time.frameCount;
        }
    }
}
