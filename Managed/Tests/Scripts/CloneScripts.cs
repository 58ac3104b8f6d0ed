using ZelvoEngine;

// Logs its wake-up and start with the name of its game object.
public class CloneCounter : MonoBehaviour
{
    void Awake() { TestLog.Add("Awake " + gameObject.name); }
    void Start() { TestLog.Add("Start " + gameObject.name); }
}

// Copies the game object of the given name from script, as spawning code does.
public class Spawner : MonoBehaviour
{
    public void Spawn(string name)
    {
        Object copy = Instantiate(GameObject.Find(name));
        TestLog.Add("spawned " + copy.name);
    }

    public void SpawnChecked(string name)
    {
        Object copy = Instantiate(GameObject.Find(name));
        TestLog.Add(copy == null ? "copy gone" : "spawned " + copy.name);
    }

    public void SpawnAt(string name)
    {
        GameObject copy = (GameObject)Instantiate(GameObject.Find(name), new Vector3(1, 2, 3), Quaternion.Euler(0, 90, 0));
        Vector3 p = copy.transform.position;
        string place = copy.transform.parent == null ? "root" : "child";
        TestLog.Add("placed " + copy.name + " at " + p.x + " " + p.y + " " + p.z + " as " + place);
    }

    public void SpawnBehaviour(string name)
    {
        CloneCounter original = (CloneCounter)GameObject.Find(name).GetComponent(typeof(CloneCounter));
        Object copy = Instantiate(original);
        TestLog.Add("copied " + copy.GetType().Name + " of " + ((Component)copy).gameObject.name);
    }

    public void SpawnNull()
    {
        try
        {
            Instantiate(null);
        }
        catch (System.NullReferenceException e)
        {
            TestLog.Add("refused '" + e.Message + "'");
        }
    }
}

// Its copies destroy themselves while they wake.
public class DestroysCopyInAwake : MonoBehaviour
{
    void Awake()
    {
        if (gameObject.name.EndsWith("(Clone)"))
            DestroyImmediate(gameObject);
    }
}
