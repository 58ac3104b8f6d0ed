using System;
using System.Collections;
using ZelvoEngine;

// Everything that names an address, at addresses that carry a user name and password
// (CREDENTIAL_PROBE_USER, "name:password") for the test's server (CREDENTIAL_PROBE_SERVER, "host:port"): a
// download refused, one of a port that takes no connection, one without a scheme, the damaged text of a
// download the server answers only with the credentials, the bundle of data that is no stream and of a
// stream that holds none, a damaged web stream, an address opened, and movies each way they fail (an
// address of another scheme, a refusal, a port that takes no connection, a playlist's missing part, a file cut
// short). Says what each answered.
public class CredentialProbe : MonoBehaviour
{
    string user;
    string server;

    void Start()
    {
        user = Environment.GetEnvironmentVariable("CREDENTIAL_PROBE_USER");
        server = Environment.GetEnvironmentVariable("CREDENTIAL_PROBE_SERVER");
        StartCoroutine(Probe());
    }

    string At(string path)
    {
        return "http://" + user + "@" + server + path;
    }

    IEnumerator Probe()
    {
        yield return StartCoroutine(Download("refused", At("/refused")));
        yield return StartCoroutine(Download("unreachable", "http://" + user + "@127.0.0.1:1/nothing"));
        yield return StartCoroutine(Download("no scheme", user + "@" + server + "/nothing"));

        WWW text = new WWW(At("/private.txt"));
        yield return text;
        Debug.Log("probe: private text '" + text.data + "'");
        text.Dispose();

        WWW none = new WWW(At("/private.txt"));
        yield return none;
        Debug.Log("probe: text's bundle " + (none.assetBundle == null ? "null" : "found"));
        none.Dispose();
        WWW alone = new WWW(At("/alone.zelvoweb"));
        yield return alone;
        Debug.Log("probe: level stream's bundle " + (alone.assetBundle == null ? "null" : "found"));
        alone.Dispose();
        yield return StartCoroutine(Download("damaged stream", At("/damaged.zelvoweb")));

        Application.OpenURL(At("/page"));

        Play("ftp://" + user + "@" + server + "/movie.ts");
        yield return null;
        Play(At("/refused.ts"));
        yield return null;
        Play("http://" + user + "@127.0.0.1:1/movie.ts");
        yield return null;
        Play(At("/list.m3u8"));
        yield return null;
        Play(At("/cut.mp4"));
        yield return null;
        Debug.Log("probe: done");
    }

    IEnumerator Download(string name, string address)
    {
        WWW download = new WWW(address);
        yield return download;
        Debug.Log("probe: " + name + " failed " + (download.error != null));
        download.Dispose();
    }

    // The player is paused while a movie plays: the coroutine's next step comes once it has ended.
    void Play(string address)
    {
        iPhoneUtils.PlayMovieURL(address, new Color(1, 1, 0, 1), iPhoneMovieControlMode.Hidden,
                                 iPhoneMovieScalingMode.AspectFit);
        Debug.Log("probe: movie asked for");
    }

    void OnApplicationPause(bool pause)
    {
        Debug.Log("probe: paused " + pause);
    }
}
