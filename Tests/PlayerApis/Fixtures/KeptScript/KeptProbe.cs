using ZelvoEngine;

// A behaviour kept across level loads whose script asset lies in the first level's own file: it loads a level
// additively, whose helper, kept too, has its script in that level's file; then two full loads. Both report
// from their Update after each full load.
public class KeptProbe : MonoBehaviour
{
    public static int loads;
    int reported = -1;
    bool added;

    void Start()
    {
        DontDestroyOnLoad(gameObject);
    }

    void Update()
    {
        if (!added)
        {
            added = true;
            Application.LoadLevelAdditive("Extra");
            return;
        }
        if (reported == loads)
            return;
        reported = loads;
        Debug.Log("kept: running after " + loads + " loads, level " + Application.loadedLevel + " '" +
                  Application.loadedLevelName + "'");
        if (loads < 2)
            Application.LoadLevel(loads + 1);
    }

    void OnLevelWasLoaded(int level)
    {
        ++loads;
        Debug.Log("kept: loaded " + level);
    }
}

public class KeptHelper : MonoBehaviour
{
    int reported = -1;

    void Start()
    {
        DontDestroyOnLoad(gameObject);
    }

    void Update()
    {
        if (reported == KeptProbe.loads)
            return;
        reported = KeptProbe.loads;
        Debug.Log("helper: running after " + reported + " loads");
    }
}
