using ZelvoEngine;

// Screenshots asked for by frame: in frame 2 a name that is replaced, a name with a folder (refused) and the
// name that stands; in frame 3 a name the test made a folder of (it cannot be stored); in frame 4 one more.
// The background changes with every frame, so each picture tells which frame it shows.
public class ScreenshotProbe : MonoBehaviour
{
    void Update()
    {
        int frame = Time.frameCount;
        ((Camera)GetComponent(typeof(Camera))).backgroundColor = new Color(0.1f * frame, 0.5f, 0.2f, 1);
        if (frame == 2)
        {
            Application.CaptureScreenshot("replaced.png");
            Application.CaptureScreenshot("shot.png");
            Application.CaptureScreenshot("../outside.png");
            Debug.Log("screenshot asked for in frame " + frame);
        }
        else if (frame == 3)
            Application.CaptureScreenshot("taken");
        else if (frame == 4)
            Application.CaptureScreenshot("later.png");
    }
}
