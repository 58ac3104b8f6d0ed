using System;
using System.Text;
using ZelvoEngine;
using Object = ZelvoEngine.Object;

// Walks through the levels of the build and the downloads of the test's server, one step a frame, and says
// what it reads back: a full load by name, an additive load on top of it, text assets, a bundle loaded by name
// and type and unloaded both ways, and a level that comes in a web stream. It survives every load.
public class LevelProbe : MonoBehaviour
{
    public TextAsset notes;
    public AssetBundle localBundle;

    int step;
    int levelsLoaded;
    string server;
    WWW download;
    AssetBundle bundle;
    Object keptTexture;
    Object keptMaterial;
    Object loadedPrefab;
    WWW kept;
    AssetBundle shared;
    int goneAt;

    void Start()
    {
        DontDestroyOnLoad(gameObject);
        server = Environment.GetEnvironmentVariable("LEVELS_PROBE_SERVER");
    }

    void Update()
    {
        switch (step)
        {
            case 0:
                Report("start");
                ReportStreamable();
                ReportText();
                ReportLocalBundle();
                Application.LoadLevel("Second");
                Application.LoadLevel("Nowhere");
                Debug.Log("level: loading " + Application.isLoadingLevel);
                step = 1;
                break;
            case 1:
                if (levelsLoaded == 0)
                    return;
                Application.LoadLevelAdditive("Extra");
                step = 2;
                break;
            case 2:
                Report("additive");
                Fetch();
                step = 3;
                break;
            case 3:
                if (!Arrived())
                    return;
                bundle = download.assetBundle;
                Debug.Log("level: Streamed " + Application.CanStreamedLevelBeLoaded("Streamed"));
                ReportBundle();
                ReportUtility();
                keptTexture = bundle.Load("thing");
                keptMaterial = bundle.Load("thing", typeof(Material));
                bundle.Unload(false);
                Debug.Log("unload false: bundle " + Gone(bundle) + ", texture " + Describe(keptTexture) +
                          ", material " + Describe(keptMaterial) + ", Streamed " +
                          Application.CanStreamedLevelBeLoaded("Streamed"));
                Fetch();
                step = 4;
                break;
            case 4:
                if (!Arrived())
                    return;
                bundle = download.assetBundle;
                keptTexture = bundle.Load("thing");
                loadedPrefab = bundle.Load("prefab", typeof(GameObject));
                Debug.Log("reloaded: " + Describe(keptTexture) + " " + Describe(loadedPrefab));
                bundle.Unload(true);
                Debug.Log("unload true: bundle " + Gone(bundle) + ", texture " + Gone(keptTexture) + ", prefab " +
                          Gone(loadedPrefab) + ", Streamed " + Application.CanStreamedLevelBeLoaded("Streamed"));
                Fetch();
                step = 5;
                break;
            case 5:
                if (!Arrived())
                    return;
                bundle = download.assetBundle;
                Application.LoadLevel("Streamed");
                Debug.Log("level: streamed loading " + Application.isLoadingLevel + " " +
                          Application.CanStreamedLevelBeLoaded("Streamed"));
                step = 6;
                break;
            case 6:
                if (levelsLoaded < 2)
                    return;
                Report("streamed");
                Debug.Log("level: done");
                Fetch("/takeover.zelvoweb");
                step = 7;
                break;
            case 7:
                if (!Arrived())
                    return;
                TakeOver(false);
                Fetch("/beside.zelvoweb");
                step = 8;
                break;
            case 8:
                if (!Arrived())
                    return;
                TakeOver(true);
                Fetch("/beside.zelvoweb");
                step = 9;
                break;
            case 9:
                if (!Arrived())
                    return;
                TakeOver(false);
                Fetch("/twice.zelvoweb");
                step = 10;
                break;
            case 10:
                if (!Arrived())
                    return;
                kept = download;
                shared = download.assetBundle;
                // The same stream again: its file is open already, so it reads none.
                Fetch("/twice.zelvoweb");
                step = 11;
                break;
            case 11:
                if (!Arrived())
                    return;
                Debug.Log("shared: second bundle " + Describe(download.assetBundle));
                // Gone, the second download closes what it registered, which is nothing: the first one's
                // bundle still reads its file, from which nothing is loaded yet.
                download.Dispose();
                goneAt = Time.frameCount;
                step = 12;
                break;
            case 12:
                if (Time.frameCount < goneAt + 2)
                    return;
                Debug.Log("shared: first bundle's note " + Describe(shared.Load("note")));
                shared.Unload(true);
                kept.Dispose();
                Debug.Log("takeover: done");
                step = 13;
                break;
        }
    }

    void OnLevelWasLoaded(int level)
    {
        ++levelsLoaded;
        Report("loaded " + level);
    }

    void Report(string what)
    {
        Color ambient = RenderSettings.ambientLight;
        Debug.Log(string.Format("level: {0}: {1} '{2}' of {3}, objects{4}{5}{6}{7}, ambient {8:F1} {9:F1} {10:F1}",
                                what, Application.loadedLevel, Application.loadedLevelName,
                                Application.levelCount, Present("StartThing"), Present("SecondThing"),
                                Present("ExtraThing"), Present("StreamedThing"), ambient.r, ambient.g,
                                ambient.b));
    }

    static string Present(string name)
    {
        return GameObject.Find(name) != null ? " " + name : "";
    }

    static void ReportStreamable()
    {
        StringBuilder line = new StringBuilder("streamable:");
        foreach (int index in new int[] {-1, 0, 2, 3})
            line.Append(" " + index + "=" + Application.CanStreamedLevelBeLoaded(index));
        foreach (string name in new string[] {"Start", "Extra", "SECOND", "Streamed", "Nowhere"})
            line.Append(" " + name + "=" + Application.CanStreamedLevelBeLoaded(name));
        Debug.Log(line.ToString());
    }

    void ReportText()
    {
        byte[] bytes = notes.bytes;
        Debug.Log("text: '" + notes.text + "' " + bytes.Length + " bytes, [11]=" + bytes[11] + " last=" +
                  (char)bytes[bytes.Length - 1]);
    }

    // A bundle stored in the level itself came with no download: unloading it leaves it be.
    void ReportLocalBundle()
    {
        Debug.Log("local bundle: " + Describe(localBundle.Load("NOTES", typeof(TextAsset))) + " main " +
                  Describe(localBundle.mainAsset));
        localBundle.Unload(false);
        Debug.Log("local bundle after unload: " + Describe(localBundle) + " " +
                  Describe(localBundle.Load("notes")));
    }

    void Fetch()
    {
        Fetch("/probe.zelvoweb");
    }

    void Fetch(string path)
    {
        download = new WWW(server + path);
    }

    // A stream whose inner file is named like the player's own "mainData": whatever bundle the download
    // hands out and however it is unloaded, the player's file and the managers it holds stay.
    void TakeOver(bool unloadAll)
    {
        AssetBundle taken = download.assetBundle;
        Debug.Log("takeover: bundle " + Describe(taken) + ", main " +
                  (taken == null ? "-" : Describe(taken.mainAsset)));
        if (taken != null)
            taken.Unload(unloadAll);
        Debug.Log("takeover: unload " + unloadAll + ", mainData objects " +
                  AssetUtility.GetObjectCountAtPath("mainData") + ", beside objects " +
                  AssetUtility.GetObjectCountAtPath("bundles/beside") + ", fixedDeltaTime " +
                  Time.fixedDeltaTime.ToString("F4"));
    }

    bool Arrived()
    {
        if (download.isDone)
        {
            Debug.Log("download: error '" + download.error + "' progress " + download.progress);
            return true;
        }
        // The download runs beside a clock that does not wait for it.
        System.Threading.Thread.Sleep(2);
        return false;
    }

    void ReportBundle()
    {
        Debug.Log("bundle: main " + Describe(bundle.mainAsset));
        string[][] loads = {
            new string[] {"thing", "Object"}, new string[] {"thing", "Material"}, new string[] {"THING", "Texture2D"},
            new string[] {"thing", "Mesh"}, new string[] {"prefab", "GameObject"},
            new string[] {"prefab", "Transform"}, new string[] {"Capitals", "Object"},
            new string[] {"capitals", "Object"}, new string[] {"readme", "TextAsset"}, new string[] {"missing", "Object"}};
        foreach (string[] load in loads)
            Debug.Log("bundle: load " + load[0] + " " + load[1] + " -> " +
                      Describe(bundle.Load(load[0], TypeOf(load[1]))));
        foreach (string type in new string[] {"Object", "Texture2D", "Component", "Mesh"})
        {
            StringBuilder line = new StringBuilder("bundle: all " + type + " ->");
            foreach (Object found in bundle.LoadAll(TypeOf(type)))
                line.Append(" " + Describe(found));
            Debug.Log(line.ToString());
        }
        try
        {
            bundle.Load("thing", null);
            Debug.Log("bundle: null type answered");
        }
        catch (NullReferenceException)
        {
            Debug.Log("bundle: null type raises");
        }
    }

    static void ReportUtility()
    {
        int count = AssetUtility.GetObjectCountAtPath("bundles/probe");
        Debug.Log("utility: " + count + " objects, first " +
                  Describe(AssetUtility.LoadWithPathAndFileID("bundles/probe", 0)) + ", past the end " +
                  Describe(AssetUtility.LoadWithPathAndFileID("bundles/probe", count)) + ", created " +
                  Describe(AssetUtility.CreateEngineObject("Material")) + ", unknown " +
                  Describe(AssetUtility.CreateEngineObject("NoSuchClass")));
        AssetUtility.SaveAsset(null);
        AssetUtility.AddAssetToSameFile(null, null);
    }

    static Type TypeOf(string name)
    {
        return name == "Object" ? typeof(Object) : typeof(Object).Assembly.GetType("ZelvoEngine." + name);
    }

    static string Describe(Object found)
    {
        return found == null ? "null" : found.name + ":" + found.GetType().Name;
    }

    static bool Gone(Object thing)
    {
        return thing == null;
    }
}
