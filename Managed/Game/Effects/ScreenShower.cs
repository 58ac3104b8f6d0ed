using ZelvoEngine;

// Small streaks falling steeply over the whole screen and drifting left, drawn in screen pixels after the
// camera has rendered the scene. Off until the theme switcher turns it on; while off nothing moves.
public class ScreenShower : MonoBehaviour
{
    public Vector3[] streakPositions = new Vector3[0];
    public float[] streakSpeeds = new float[0];
    public Texture streakTexture;
    public int streakCount = 7;
    public Vector3 fallDirection = new Vector3(0.3f, 0.7f, 0f).normalized;
    public new bool active;

    const float StreakSize = 32f;

    public void Start()
    {
        streakPositions = new Vector3[streakCount];
        streakSpeeds = new float[streakCount];
        for (int i = 0; i < streakCount; ++i)
        {
            streakPositions[i] = RandomPointOnScreen();
            streakSpeeds[i] = RandomSpeed();
        }
        active = false;
    }

    public Vector3 RandomPointAboveTop()
    {
        float h = Screen.height;
        float x = Random.Range(0f, Screen.width);
        float y = Random.Range(h, h + StreakSize);
        return new Vector3(x, y, 0f);
    }

    public Vector3 RandomPointOnScreen()
    {
        float x = Random.Range(0f, Screen.width);
        float y = Random.Range(0f, Screen.height);
        return new Vector3(x, y, 0f);
    }

    public float RandomSpeed()
    {
        return Random.Range(1400f, 1800f);
    }

    public void DrawStreak(Vector3 position)
    {
        Graphics.DrawTexture(new Rect(position.x, position.y, StreakSize, StreakSize), streakTexture);
    }

    public void OnPostRender()
    {
        if (!active)
            return;
        fallDirection = new Vector3(0.3f, 0.7f, 0f).normalized;
        GL.LoadPixelMatrix();
        float w = Screen.width;
        for (int i = 0; i < streakPositions.Length; ++i)
        {
            DrawStreak(streakPositions[i]);
            Vector3 p = streakPositions[i] - fallDirection * (Time.deltaTime * streakSpeeds[i]);
            streakPositions[i] = p;
            if (p.x < -StreakSize || p.x > w + StreakSize || p.y < -StreakSize)
            {
                streakPositions[i] = RandomPointAboveTop();
                streakSpeeds[i] = RandomSpeed();
            }
        }
    }
}
