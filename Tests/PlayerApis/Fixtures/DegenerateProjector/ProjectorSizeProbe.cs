using ZelvoEngine;

// Gives the projector one setting a frame from the second and reads back what it keeps: frustums of no size
// (orthographic sizes 0, NaN and 1e-39, the last kept for a second frame, a perspective field of view of 0),
// a sound one, a field of view of 180, perspective clip planes of large far to near ratios, huge orthographic
// frustums, a tiny one, and a position that is no number (kept for a second frame) before a sound one again;
// then the settings the projection itself holds though they look odd (a negative size, a negative aspect in
// both projections, an orthographic near plane behind the projector), a near plane beyond the far one, and a
// rotation that is no number (kept for a second frame) before a sound one.
public class ProjectorSizeProbe : MonoBehaviour
{
    public Projector slide;

    void Update()
    {
        int frame = Time.frameCount;
        switch (frame)
        {
        case 2:
            slide.orthographicSize = 0;
            break;
        case 3:
            slide.orthographicSize = float.NaN;
            break;
        case 4:
            slide.orthographicSize = 1e-39f;
            break;
        case 6:
            slide.orthographicSize = 1.4f;
            slide.orthographic = false;
            slide.fieldOfView = 0;
            break;
        case 7:
            slide.fieldOfView = 30;
            break;
        case 8:
            slide.fieldOfView = 180;
            break;
        case 9:
            slide.fieldOfView = 30;
            slide.nearClipPlane = 0.01f;
            slide.farClipPlane = 1e6f;
            break;
        case 10:
            slide.nearClipPlane = 0.3f;
            slide.farClipPlane = 1e7f;
            break;
        case 11:
            slide.nearClipPlane = 1;
            slide.farClipPlane = 1e8f;
            break;
        case 12:
            slide.orthographic = true;
            slide.orthographicSize = 1e30f;
            slide.farClipPlane = 1e38f;
            break;
        case 13:
            slide.orthographicSize = 1.4f;
            slide.aspectRatio = 1e30f;
            break;
        case 14:
            slide.aspectRatio = 1;
            slide.farClipPlane = 20;
            slide.orthographicSize = 1e-20f;
            break;
        case 15:
            slide.orthographicSize = 1.4f;
            slide.transform.position = new Vector3(float.NaN, 0, -5);
            break;
        case 17:
            slide.transform.position = new Vector3(-2, 0, -5);
            break;
        case 18:
            slide.orthographicSize = -1.4f;
            break;
        case 19:
            slide.orthographicSize = 1.4f;
            slide.aspectRatio = -1;
            break;
        case 20:
            slide.orthographic = false;
            break;
        case 21:
            slide.orthographic = true;
            slide.aspectRatio = 1;
            slide.nearClipPlane = -5;
            break;
        case 22:
            slide.nearClipPlane = 20;
            slide.farClipPlane = 1;
            break;
        case 23:
            slide.nearClipPlane = 1;
            slide.farClipPlane = 20;
            break;
        case 24:
            slide.transform.rotation = new Quaternion(float.NaN, 0, 0, 1);
            break;
        case 26:
            slide.transform.rotation = Quaternion.identity;
            break;
        default:
            return;
        }
        Debug.Log("projector " + frame + ": orthographic " + slide.orthographic + " size " + slide.orthographicSize +
                  " field of view " + slide.fieldOfView + " aspect " + slide.aspectRatio + " clip " +
                  slide.nearClipPlane + " to " + slide.farClipPlane + " at x " + slide.transform.position.x +
                  (frame >= 24 ? " rotation x " + slide.transform.rotation.x : ""));
    }
}
