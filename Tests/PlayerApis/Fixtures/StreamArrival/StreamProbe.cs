using System;
using System.Collections;
using ZelvoEngine;

// Downloads a web stream that the test's server sends slowly: its first level, a streamed level, is loaded
// as soon as it can be, while the download still runs; a coroutine that yields the download goes on only
// once it is done, and takes the bundle the stream's last level holds.
public class StreamProbe : MonoBehaviour
{
    WWW download;
    bool ready;

    void Start()
    {
        DontDestroyOnLoad(gameObject);
        StartCoroutine(Fetch());
    }

    IEnumerator Fetch()
    {
        download = new WWW(Environment.GetEnvironmentVariable("STREAM_PROBE_SERVER") + "/arriving.zelvoweb");
        Debug.Log("stream: asked, Arrived " + Application.CanStreamedLevelBeLoaded("Arrived") + ", done " +
                  download.isDone);
        yield return download;
        Debug.Log("stream: resumed, done " + download.isDone + ", error '" + download.error + "', progress " +
                  download.progress);
        AssetBundle bundle = download.assetBundle;
        DescribeMain(bundle.mainAsset);
        bundle.Unload(true);
        Debug.Log("stream: unloaded, Arrived " + Application.CanStreamedLevelBeLoaded("Arrived"));
    }

    void Update()
    {
        if (!ready && download != null && Application.CanStreamedLevelBeLoaded("Arrived"))
        {
            ready = true;
            Debug.Log("stream: Arrived ready, done " + download.isDone);
            Application.LoadLevel("Arrived");
        }
        // The download runs beside a clock that does not wait for it.
        System.Threading.Thread.Sleep(2);
    }

    void OnLevelWasLoaded(int level)
    {
        Debug.Log("stream: loaded " + level + ", ArrivedThing " + (GameObject.Find("ArrivedThing") != null) +
                  ", done " + download.isDone);
    }

    static void DescribeMain(ZelvoEngine.Object found)
    {
        Debug.Log("stream: bundle main " + (found == null ? "null" : found.name + ":" + found.GetType().Name));
    }
}
