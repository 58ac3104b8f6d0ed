using System.Collections;
using ZelvoEngine;

public class DownloadRunner : MonoBehaviour
{
    public void Fetch(string url) { StartCoroutine(FetchBundle(url)); }

    IEnumerator FetchBundle(string url)
    {
        WWW www = new WWW(url);
        TestLog.Add("started");
        yield return www;
        TestLog.Add(www.isDone ? "done" : "not-done");
        if (www.error != null)
        {
            TestLog.Add("error:" + www.error);
            www.Dispose();
            yield break;
        }
        AssetBundle bundle = www.assetBundle;
        if (bundle == null)
        {
            TestLog.Add("no-bundle");
            www.Dispose();
            yield break;
        }
        TextAsset text = (TextAsset)bundle.Load("Greeting", typeof(TextAsset));
        TestLog.Add(text != null ? text.text : "no-text");
        TestLog.Add("main:" + (bundle.mainAsset != null ? bundle.mainAsset.name : "null"));
        TestLog.Add("all:" + bundle.LoadAll().Length);
        bundle.Unload(true);
        www.Dispose();
        TestLog.Add("unloaded");
    }
}
