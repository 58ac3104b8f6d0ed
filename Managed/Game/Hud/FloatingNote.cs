using ZelvoEngine;
using static Literals;

// A short label, with or without a number, that shows at a point of the HUD camera's view, grows, drifts
// along its own z axis, fades and destroys itself.
public class FloatingNote : MonoBehaviour
{
    const float NoteDepth = 0.4f;

    public GameObject hudObject;
    public HudController hud;
    public bool buildPending;
    public bool showNearMiss;
    public bool showCriticalHit;
    public bool showFire;
    public bool showCombo = true;
    public bool showScore;
    public int noteValue = 99;
    public float noteAlpha;
    public float noteScale;
    public float noteDelay;

    public void Start()
    {
        hudObject = GameObject.Find(ObjectNameHud);
        if (hudObject)
        {
            hud = (HudController)hudObject.GetComponent(typeof(HudController));
            buildPending = true;
        }
        else
        {
            buildPending = false;
            Destroy(gameObject);
        }
    }

    public void Main()
    {
    }

    public void Update()
    {
        float dt = Time.deltaTime;
        if (buildPending)
            Build();
        if (noteDelay > 0)
        {
            SetAlpha(0);
            noteDelay -= dt;
            if (noteDelay >= 0)
                return;
            noteAlpha = 1;
        }
        noteAlpha -= 1.1f * dt;
        noteScale += 2 * dt;
        transform.Translate(0, 0, 30 * dt);
        transform.localScale = new Vector3(noteScale, noteScale, noteScale);
        SetAlpha(noteAlpha);
        if (noteAlpha < 0)
        {
            SetAlpha(0);
            Destroy(gameObject);
        }
    }

    public void Build()
    {
        float cursor = -10;
        if (showCriticalHit)
            Hang(hud.CreateQuadElement(ObjectNameNoteLabelCriticalHit, 99, 157, 76, 15, 0, 0, NoteDepth));
        if (showFire)
            Hang(hud.CreateQuadElement(ObjectNameNoteLabelFire, 2, 157, 95, 15, 0, 0, NoteDepth));
        if (showNearMiss)
            Hang(hud.CreateQuadElement(ObjectNameNoteLabelNearMiss, 177, 157, 68, 15, 0, 0, NoteDepth));
        if (showCombo || showScore)
        {
            int n = Mathf.Min(noteValue, 999);
            noteValue = n;
            if (n < 10)
            {
                HangDigit(n, 0);
                cursor = -26;
            }
            else if (n < 100)
            {
                HangDigit(n / 10, 0);
                HangDigit(n % 10, -7);
                cursor = -24;
            }
            else
            {
                HangDigit(n / 100, 0);
                HangDigit(n % 100 / 10, -7);
                HangDigit(n % 10, -14);
                cursor = -30;
            }
            GameObject label = null;
            if (showCombo)
                label = hud.CreateQuadElement(ObjectNameNoteLabelCombo, 247, 157, 31, 15, 0, 0, NoteDepth);
            if (showScore)
                label = hud.CreateQuadElement(ObjectNameNoteLabelScore, 345, 157, 21, 15, 0, 0, NoteDepth);
            Hang(label);
            label.transform.Translate(cursor, 0, 0, Space.Self);
        }
        noteAlpha = 1;
        noteScale = 0.2f;
        buildPending = false;
    }

    void Hang(GameObject quad)
    {
        quad.transform.parent = transform;
        quad.transform.localPosition = new Vector3(0, -0.4f, 0);
    }

    void HangDigit(int digit, float shift)
    {
        GameObject quad = hud.CreateDigitElement(digit, NoteDepth);
        Hang(quad);
        if (shift != 0)
            quad.transform.Translate(shift, 0, 0, Space.Self);
    }

    public void SetAlpha(float alpha)
    {
        float a = Mathf.Clamp(alpha, 0, 1);
        foreach (Component found in GetComponentsInChildren(typeof(MeshFilter)))
        {
            Mesh mesh = ((MeshFilter)found).mesh;
            Color[] colors = new Color[mesh.vertexCount];
            int current = mesh.colors.Length;
            for (int i = 0; i < current; ++i)
                colors[i] = new Color(1, 1, 1, a);
            mesh.colors = colors;
        }
    }
}
