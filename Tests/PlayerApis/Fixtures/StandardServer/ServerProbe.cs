using System;
using System.Collections;
using ZelvoEngine;

// Downloads from a server built on Python's standard library: a file, a large upload the server reads
// slowly (its progress sampled along the way, each sample beside what the server had read by then), and two
// addresses that ask for credentials, without and with a user part. With SERVER_PROBE "codings": a text the
// server sends gzip-encoded, with its length and in chunks, and redirects between the plain server and its
// TLS twin at SECURE_SERVER.
public class ServerProbe : MonoBehaviour
{
    // Over the download library's 1 MB threshold for "Expect: 100-continue", and four times the largest
    // send buffer of the system's default settings.
    const int UploadSize = 16 * 1024 * 1024;

    string server;
    bool done;

    void Start()
    {
        server = Environment.GetEnvironmentVariable("STANDARD_SERVER");
        if (Environment.GetEnvironmentVariable("SERVER_PROBE") == "codings")
            StartCoroutine(Codings());
        else
            StartCoroutine(Probe());
    }

    void Update()
    {
        // The downloads run beside a clock that does not wait for them; once they are over, the remaining
        // frames go by quickly.
        if (!done)
            System.Threading.Thread.Sleep(5);
    }

    IEnumerator Probe()
    {
        WWW file = new WWW(server + "/pattern.bin");
        yield return file;
        byte[] bytes = file.bytes;
        bool pattern = true;
        for (int i = 0; i < bytes.Length; i++)
            pattern = pattern && bytes[i] == (byte)(i * 7 % 251);
        Debug.Log("server: file error " + Quoted(file.error) + ", " + bytes.Length + " bytes, pattern " + pattern +
                  ", progress " + file.progress);

        byte[] body = new byte[UploadSize];
        for (int i = 0; i < body.Length; i++)
            body[i] = (byte)(i % 253);
        WWW upload = new WWW(server + "/upload", body);
        int samples = 0;
        while (!upload.isDone)
        {
            // The progress first, then what the server has read: the count can only have grown meanwhile.
            float progress = upload.uploadProgress;
            WWW read = new WWW(server + "/uploaded");
            yield return read;
            samples++;
            Debug.Log("server: sample " + progress.ToString("R") + " read " + read.data);
        }
        Debug.Log("server: upload error " + Quoted(upload.error) + ", answer '" + upload.data + "', progress " +
                  upload.uploadProgress + ", sampled " + (samples > 0));

        WWW refused = new WWW(server + "/auth");
        yield return refused;
        Debug.Log("server: auth error " + Quoted(refused.error) + ", answer '" + refused.data + "'");

        WWW allowed = new WWW(server.Replace("http://", "http://player:s3cret@") + "/private");
        yield return allowed;
        Debug.Log("server: private error " + Quoted(allowed.error) + ", answer '" + allowed.data + "'");

        Debug.Log("server: done");
        done = true;
    }

    IEnumerator Codings()
    {
        WWW text = new WWW(server + "/text.txt");
        yield return text;
        foreach (string name in new string[] { "/coded.txt", "/coded-chunked.txt" })
        {
            WWW coded = new WWW(server + name);
            yield return coded;
            Debug.Log("coded: " + name + " error " + Quoted(coded.error) + ", " + coded.bytes.Length +
                      " bytes, text " + (coded.data == text.data) + ", progress " + coded.progress);
        }

        string secure = Environment.GetEnvironmentVariable("SECURE_SERVER");
        foreach (string address in new string[] { secure + "/pattern.bin", secure + "/down", secure + "/across",
                                                  server + "/up" })
        {
            WWW moved = new WWW(address);
            yield return moved;
            Debug.Log("redirect: " + address.Replace(secure, "https:").Replace(server, "http:") + " error " +
                      Quoted(moved.error) + ", " + moved.bytes.Length + " bytes");
        }
        Debug.Log("coded: done");
        done = true;
    }

    static string Quoted(string text)
    {
        return text == null ? "null" : "'" + text + "'";
    }
}
