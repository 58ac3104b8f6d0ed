using ZelvoEngine;

// Plays the fixture's movie (red 0.3 s, green 0.6 s, blue 0.3 s) in frame 3, to end on a touch; says when
// the player pauses and resumes and when touches reach the game.
public class CancelProbe : MonoBehaviour
{
    void Update()
    {
        if (iPhoneInput.touchCount > 0)
            Debug.Log("cancel probe: the game sees a touch at frame " + Time.frameCount);
        if (Time.frameCount != 3)
            return;
        iPhoneUtils.PlayMovie("colours.avi", Color.black, iPhoneMovieControlMode.CancelOnTouch,
                              iPhoneMovieScalingMode.AspectFit);
        Debug.Log("cancel probe: movie asked for at frame " + Time.frameCount);
    }

    void OnApplicationPause(bool pause)
    {
        Debug.Log("cancel probe: OnApplicationPause(" + pause + ") at frame " + Time.frameCount);
    }
}
