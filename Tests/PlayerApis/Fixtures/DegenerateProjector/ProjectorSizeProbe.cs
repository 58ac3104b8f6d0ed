using ZelvoEngine;

// Gives the projector frustums of no size, one a frame from the second (orthographic sizes 0, NaN and 1e-20,
// the last kept for a second frame, then a perspective field of view of 0), then a sound one again, and reads
// back what it keeps.
public class ProjectorSizeProbe : MonoBehaviour
{
    public Projector slide;

    void Update()
    {
        int frame = Time.frameCount;
        if (frame == 2)
            slide.orthographicSize = 0;
        else if (frame == 3)
            slide.orthographicSize = float.NaN;
        else if (frame == 4)
            slide.orthographicSize = 1e-20f;
        else if (frame == 6)
        {
            slide.orthographicSize = 1.4f;
            slide.orthographic = false;
            slide.fieldOfView = 0;
        }
        else if (frame == 7)
            slide.fieldOfView = 30;
        else
            return;
        Debug.Log("projector " + frame + ": orthographic " + slide.orthographic + " size " + slide.orthographicSize +
                  " field of view " + slide.fieldOfView);
    }
}
