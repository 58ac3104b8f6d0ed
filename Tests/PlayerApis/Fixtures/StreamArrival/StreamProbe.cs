using System;
using System.Collections;
using ZelvoEngine;

// Downloads a web stream that the test's server sends slowly: its first level, a streamed level, is loaded
// as soon as it can be, while the download still runs; a coroutine that yields the download goes on only
// once it is done, and takes the bundle the stream's last level holds. Then two downloads of the stream at
// once, the first of them let go: once when both are complete, once while the second stalls half way. Then
// a stream of the level alone, asked for the bundle it lacks; a second download of the stream whose bundle
// the first handed out; and the stream damaged after its level, sent at once.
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
        yield return StartCoroutine(AskALevelStreamForItsBundle());
        yield return StartCoroutine(AskTheSecondDownloadForTheBundle());
        yield return StartCoroutine(LoadTheLevelBeforeTheDamage());
    }

    // A stream without a bundle answers null and goes on serving its level, which loads.
    IEnumerator AskALevelStreamForItsBundle()
    {
        download = new WWW(Environment.GetEnvironmentVariable("STREAM_PROBE_SERVER") + "/alone.zelvoweb");
        yield return download;
        yield return null;
        Debug.Log("alone: done, Arrived " + Application.CanStreamedLevelBeLoaded("Arrived"));
        AssetBundle none = download.assetBundle;
        Debug.Log("alone: bundle " + Describe(none) + ", Arrived " + Application.CanStreamedLevelBeLoaded("Arrived"));
        yield return null;
        yield return null;
        Debug.Log("alone: two frames later, Arrived " + Application.CanStreamedLevelBeLoaded("Arrived"));
        Application.LoadLevel("Arrived");
        yield return null;
        yield return null;
        download.Dispose();
        download = null;
    }

    // The first download's bundle is handed out: the second, which holds none of the stream's files, says so.
    IEnumerator AskTheSecondDownloadForTheBundle()
    {
        WWW first = new WWW(Environment.GetEnvironmentVariable("STREAM_PROBE_SERVER") + "/arriving.zelvoweb");
        yield return first;
        AssetBundle held = first.assetBundle;
        WWW second = new WWW(Environment.GetEnvironmentVariable("STREAM_PROBE_SERVER") + "/arriving.zelvoweb");
        yield return second;
        yield return null;
        Debug.Log("held: second bundle " + Describe(second.assetBundle) + ", first bundle main " +
                  Describe(held.mainAsset));
        held.Unload(true);
        second.Dispose();
        first.Dispose();
        yield return null;
        yield return null;
    }

    // The bytes after the level are damaged and come in one piece with it: the level is served all the same.
    IEnumerator LoadTheLevelBeforeTheDamage()
    {
        download = new WWW(Environment.GetEnvironmentVariable("STREAM_PROBE_SERVER") + "/damaged.zelvoweb");
        yield return download;
        yield return null;
        Debug.Log("damaged: error '" + download.error + "', Arrived " + Application.CanStreamedLevelBeLoaded("Arrived"));
        Application.LoadLevel("Arrived");
        yield return null;
        yield return null;
        download.Dispose();
        download = null;
        yield return null;
        Debug.Log("damaged: gone, Arrived " + Application.CanStreamedLevelBeLoaded("Arrived"));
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
                  ", done " + (download != null && download.isDone));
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
