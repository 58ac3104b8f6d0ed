using System.Collections;
using ZelvoEngine;
using static Literals;

// Moves, turns and fades one flat quad of the card carousel in real time, so that it runs while game time is
// stopped, and shows a rectangle of a 1024-pixel sheet on the quad's four vertices.
public class UiPanelAnimator : MonoBehaviour
{
    public Vector3 restPosition = Vector3.zero;
    public Vector3 targetPosition = Vector3.zero;
    public Quaternion targetRotation = new Quaternion(0f, 0f, 0f, 0f);
    public bool animating;
    public float frameX;
    public float frameY;
    public float frameWidth;
    public float frameHeight;
    public float lastRealTime = Time.realtimeSinceStartup;
    public float progress;
    public bool fadeMode;
    public float alpha;

    const float SheetSize = 1024f;

    public void Start()
    {
        SetAlpha(1f);
    }

    public void SetAlpha(float value)
    {
        float v = Mathf.Clamp(value, 0f, 1f);
        Mesh mesh = (GetComponent(typeof(MeshFilter)) as MeshFilter).mesh;
        Color tint = new Color(1f, 1f, 1f, v);
        mesh.colors = new Color[] { tint, tint, tint, tint };
        alpha = v;
    }

    public void ApplyUv()
    {
        float uLeft = frameX / SheetSize;
        float vTop = frameY / SheetSize;
        float uSize = frameWidth / SheetSize;
        float vSize = frameHeight / SheetSize;
        Mesh mesh = (GetComponent(typeof(MeshFilter)) as MeshFilter).mesh;
        Vector2[] uv = new Vector2[4];
        uv[3] = new Vector2(uLeft, vTop);
        uv[2] = new Vector2(uLeft + uSize, vTop);
        uv[1] = new Vector2(uLeft, vTop - vSize);
        uv[0] = new Vector2(uLeft + uSize, vTop - vSize);
        mesh.uv = uv;
        SetAlpha(1f);
    }

    public void SetFrameRect(float x, float y, bool immediate)
    {
        frameX = x;
        frameY = y;
        frameWidth = 446f;
        frameHeight = 84f;
        if (immediate)
        {
            ApplyUv();
            return;
        }
        StopCoroutine(MethodNameTimedStepRoutine);
        StartCoroutineByName(MethodNameTimedStepRoutine);
    }

    public void Play()
    {
        animating = true;
        progress = 0f;
    }

    public void Update()
    {
        float now = Time.realtimeSinceStartup;
        float d = now - lastRealTime;
        if (animating)
        {
            progress = Mathf.Clamp(progress + d / 0.5f, 0f, 1f);
            if (fadeMode)
            {
                float t = progress;
                SetAlpha(t < 0.5f ? 1f - 2f * t : 2f * (Mathf.Clamp(t + 0.25f, 0f, 1f) - 0.5f));
            }
            else
            {
                transform.localPosition = Vector3.Slerp(transform.localPosition, targetPosition, progress);
                transform.rotation = Quaternion.Slerp(transform.rotation, targetRotation, progress);
            }
            if (progress == 1f)
                animating = false;
        }
        lastRealTime = now;
    }

    // Fades out, switches to the current rectangle and fades back in, 0.25 s of real time each way.
    public IEnumerator FadeSwitchRoutine()
    {
        float fade = 1f;
        float previous = Time.realtimeSinceStartup;
        while (true)
        {
            float now = Time.realtimeSinceStartup;
            fade -= 4f * (now - previous);
            previous = now;
            SetAlpha(fade);
            bool last = fade < 0f;
            yield return null;
            if (last)
                break;
        }
        ApplyUv();
        fade = 0f;
        while (true)
        {
            float now = Time.realtimeSinceStartup;
            fade += 4f * (now - previous);
            previous = now;
            SetAlpha(fade);
            bool last = fade > 1f;
            if (last)
                fade = 1f;
            yield return null;
            if (last)
                break;
        }
    }

    // Slides towards the target pose for 2 s of real time, then lands on the target position.
    public IEnumerator ShowRoutine()
    {
        animating = true;
        float previous = Time.realtimeSinceStartup;
        float total = 0f;
        while (true)
        {
            float now = Time.realtimeSinceStartup;
            float d = now - previous;
            previous = now;
            total += d;
            transform.localPosition = Vector3.Slerp(transform.localPosition, targetPosition, 0.1f * d);
            transform.rotation = Quaternion.Slerp(Quaternion.identity, targetRotation, 0.1f * d);
            bool last = total > 2f;
            yield return null;
            if (last)
                break;
        }
        transform.localPosition = targetPosition;
        animating = false;
    }
}
