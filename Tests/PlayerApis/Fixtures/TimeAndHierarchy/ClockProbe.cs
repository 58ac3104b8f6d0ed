using ZelvoEngine;

// A parent moved, turned and scaled with a child under it, read and changed through the transform's own
// calls, and a chain as deep as a hierarchy may be; the time manager's steps, limits and capture rate set
// and read back from a script.
public class ClockProbe : MonoBehaviour
{
    public Transform parent;
    public Transform child;

    int updates;
    int firstRendered;
    int fixedSteps;
    float timeBeforeCapture;
    float timeOfLoad;

    static string F(float value)
    {
        return value.ToString("0.0000");
    }

    static string V(Vector3 v)
    {
        return "(" + F(v.x) + ", " + F(v.y) + ", " + F(v.z) + ")";
    }

    void Start()
    {
        Debug.Log("hierarchy scale " + V(child.localScale) + " lossy " + V(child.lossyScale) + " root " +
                  child.root.name);
        Vector3 top = child.TransformPoint(new Vector3(0, 1, 0));
        Debug.Log("hierarchy points " + V(top) + " back " + V(child.InverseTransformPoint(top)) + " parent at " +
                  V(child.InverseTransformPoint(parent.position)) + " direction " +
                  V(child.InverseTransformDirection(new Vector3(0, 0, -1))));
        Debug.Log("hierarchy matrices " + V(child.localToWorldMatrix.MultiplyPoint(new Vector3(0, 1, 0))) + " " +
                  V(child.worldToLocalMatrix.MultiplyPoint(parent.position)));
        Debug.Log("hierarchy child of parent " + child.IsChildOf(parent) + ", of itself " + child.IsChildOf(child) +
                  ", parent of child " + parent.IsChildOf(child));
        Vector3 before = child.TransformDirection(Vector3.up);
        child.RotateAroundLocal(Vector3.zero, 1);
        Vector3 unturned = child.TransformDirection(Vector3.up);
        child.RotateAroundLocal(new Vector3(0, 0, 3), (float)(System.Math.PI / 2));
        Debug.Log("hierarchy turned " + V(before) + " " + V(unturned) + " " + V(child.TransformDirection(Vector3.up)));

        Debug.Log("time defaults step " + F(Time.fixedDeltaTime) + " max " + F(Time.maximumDeltaTime) + " capture " +
                  Time.captureFramerate);
        Time.maximumDeltaTime = 0.01f;
        string low = F(Time.maximumDeltaTime);
        Time.maximumDeltaTime = 5;
        string high = F(Time.maximumDeltaTime);
        Time.maximumDeltaTime = 0.1f;
        Time.fixedDeltaTime = 0.25f;
        Debug.Log("time max " + low + " " + high + ", raised by the step to " + F(Time.maximumDeltaTime));
        Time.fixedDeltaTime = 0;
        string smallest = F(Time.fixedDeltaTime);
        Time.fixedDeltaTime = 20;
        Debug.Log("time step " + smallest + " " + F(Time.fixedDeltaTime));
        Time.fixedDeltaTime = 0.02f;
        Time.maximumDeltaTime = 1.0f / 3;
    }

    // The longest chain there may be, its leaf 65536 levels below the root, joined in rounds of halves so
    // that no join walks far; then the moves that would reach below it.
    static void ChainToTheDepthBound()
    {
        Transform[] chain = new Transform[65537];
        for (int i = 0; i < chain.Length; i++)
            chain[i] = new GameObject(i == 0 ? "Chain" : "Link").transform;
        for (int piece = 1; piece < chain.Length; piece *= 2)
            for (int start = piece; start < chain.Length; start += 2 * piece)
                chain[start].parent = chain[start - 1];
        Transform root = chain[0];
        Transform leaf = chain[chain.Length - 1];
        root.position = new Vector3(5, 1, 0);
        int depth = 0;
        for (Transform t = leaf.parent; t != null; t = t.parent)
            depth++;
        Debug.Log("hierarchy chain depth " + depth + " at " + V(leaf.position) + " root " + leaf.root.name);

        Transform extra = new GameObject("Extra").transform;
        extra.parent = leaf;
        bool levelMore = extra.parent == null;
        root.parent = extra;
        bool belowAnother = root.parent == null;
        root.parent = leaf;
        Debug.Log("hierarchy refused: a level more " + levelMore + ", the chain below another root " + belowAnother +
                  ", the root below its leaf " + (root.parent == null) + ", leaf children " + leaf.childCount);
        Destroy(root.gameObject);
        Destroy(extra.gameObject);
    }

    void FixedUpdate()
    {
        // The fifth step, at 0.08 s, runs in a frame whose own time is past it.
        if (++fixedSteps == 5)
            Debug.Log("time in a fixed step " + F(Time.time) + " " + (Time.time == Time.fixedTime));
    }

    void Update()
    {
        ++updates;
        if (updates == 1)
            firstRendered = Time.renderedFrameCount;
        if (updates == 2)
            ChainToTheDepthBound();
        if (updates == 3)
        {
            parent.DetachChildren();
            Debug.Log("hierarchy detached " + (child.parent == null) + " " + parent.childCount + " at " +
                      V(child.position) + " root " + child.root.name);
        }
        if (updates == 10)
            Debug.Log("time frame " + (Time.renderedFrameCount - firstRendered) + " " +
                      (Time.renderedFrameCount == Time.frameCount) + ", fixed behind " +
                      (Time.fixedTime <= Time.time && Time.time < Time.fixedTime + Time.fixedDeltaTime) +
                      ", since load " + (Time.timeSinceLevelLoad == Time.time));
        if (updates == 20)
        {
            Time.captureFramerate = 25;
            timeBeforeCapture = Time.time;
        }
        if (updates == 22)
        {
            Debug.Log("time capture " + Time.captureFramerate + " " + F(Time.time - timeBeforeCapture) + " " +
                      F(Time.deltaTime));
            Time.captureFramerate = 0;
        }
        // A full load of the second level restarts the level's clock; the probe lives on through it.
        if (updates == 30)
        {
            DontDestroyOnLoad(gameObject);
            Application.LoadLevel(1);
        }
        if (updates == 31)
        {
            timeOfLoad = Time.time;
            Debug.Log("time loaded level " + Application.loadedLevel + " since load " + F(Time.timeSinceLevelLoad) +
                      ", time " + F(Time.time));
        }
        if (updates == 37)
            Debug.Log("time 6 frames on since load " + F(Time.timeSinceLevelLoad) + ", time " +
                      F(Time.time - timeOfLoad));
        if (updates == 60)
            Debug.Log("time smoothed " + F(Time.smoothDeltaTime) + " " + F(Time.deltaTime));
    }
}
