using System;
using System.Collections;
using ZelvoEngine;

// Downloads a web stream that the test's server sends slowly: its first level, a streamed level, is loaded
// as soon as it can be, while the download still runs; a coroutine that yields the download goes on only
// once it is done, and takes the bundle the stream's last level holds. Then two downloads of the stream at
// once, the first of them let go: once when both are complete, once while the second stalls half way.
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
        yield return StartCoroutine(DropTheFirstOfTwo());
        yield return StartCoroutine(DropTheFirstWhileTheSecondStalls());
    }

    // Two downloads of the stream, both complete: the second registers nothing of its own, as the first
    // holds every file open. When the first goes, the second takes them over.
    IEnumerator DropTheFirstOfTwo()
    {
        WWW first = new WWW(Environment.GetEnvironmentVariable("STREAM_PROBE_SERVER") + "/arriving.zelvoweb");
        yield return first;
        download = new WWW(Environment.GetEnvironmentVariable("STREAM_PROBE_SERVER") + "/arriving.zelvoweb");
        yield return download;
        first.Dispose();
        yield return null;
        Debug.Log("twice: first gone, both complete, Arrived " + Application.CanStreamedLevelBeLoaded("Arrived"));
        Application.LoadLevel("Arrived");
        yield return null;
        yield return null;
        AssetBundle bundle = download.assetBundle;
        Debug.Log("twice: kept download's bundle main " + Describe(bundle.mainAsset));
        bundle.Unload(true);
        download.Dispose();
        download = null;
    }

    // The second download stops sending at 60 % and holds its connection: its first level is complete, the
    // bundle's file is not. When the first goes, the second keeps the level loadable.
    IEnumerator DropTheFirstWhileTheSecondStalls()
    {
        WWW first = new WWW(Environment.GetEnvironmentVariable("STREAM_PROBE_SERVER") + "/arriving.zelvoweb");
        yield return first;
        download = new WWW(Environment.GetEnvironmentVariable("STREAM_PROBE_SERVER") + "/stalling.zelvoweb");
        while (download.progress < 0.55f)
            yield return null;
        first.Dispose();
        yield return null;
        Debug.Log("twice: first gone, second stalled, Arrived " + Application.CanStreamedLevelBeLoaded("Arrived") +
                  ", done " + download.isDone);
        download.Dispose();
        download = null;
        // The stalled connection notices at its next progress report, and its files close as it ends.
        while (Application.CanStreamedLevelBeLoaded("Arrived"))
            yield return null;
        Debug.Log("twice: both gone, Arrived False");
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
        Debug.Log("stream: bundle main " + Describe(found));
    }

    static string Describe(ZelvoEngine.Object found)
    {
        return found == null ? "null" : found.name + ":" + found.GetType().Name;
    }
}
