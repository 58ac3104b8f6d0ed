using ZelvoEngine;

// Streaks rushing along an anchor's view: the field sits 60 units ahead of the anchor, its up axis turned to
// the anchor's view mirrored in the horizontal plane, and its children fall along its local down axis.
public class StreakField : MonoBehaviour
{
    public Component anchor;
    public float[] streakSpeeds = new float[0];
    public GameObject streakPrefab;
    public int streakCount;

    public void Start()
    {
        Emit();
    }

    public void ClearChildren()
    {
        if (transform.childCount < 1)
            return;
        foreach (Transform child in transform)
            Destroy(child.gameObject);
    }

    public void Emit()
    {
        ClearChildren();
        streakSpeeds = new float[streakCount];
        for (int i = 0; i < streakCount; ++i)
        {
            GameObject streak = Instantiate(streakPrefab) as GameObject;
            streak.transform.parent = transform;
            float x = Random.Range(-60f, 60f);
            float y = Random.Range(0f, 250f);
            float z = Random.Range(-60f, 60f);
            streak.transform.localPosition = new Vector3(x, y, z);
            streakSpeeds[i] = Random.Range(450f, 650f);
        }
    }

    public void Update()
    {
        transform.position = anchor.transform.position + transform.forward * 60f;
        Vector3 f = anchor.transform.forward;
        transform.up = -Vector3.Reflect(-f, Vector3.up);
        if (transform.childCount < 1)
            return;
        int i = 0;
        foreach (Transform child in transform)
        {
            Vector3 local = child.localPosition;
            local.y -= streakSpeeds[i] * Time.deltaTime;
            if (local.y < -250f)
                local.y = Random.Range(0f, 30f);
            child.localPosition = local;
            ++i;
        }
    }
}
