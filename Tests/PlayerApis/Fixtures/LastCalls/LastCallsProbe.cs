using System;
using System.Text;
using ZelvoEngine;

// Downloads a body and posts a few bytes to the addresses the test serves (LAST_CALLS_URL), logging what both
// downloads read once both are done; loads built-ins by name, one that does not exist; and in the frame after
// the downloads were read releases every shader and looks one up again, reads what the release reset in a
// shader kept by name, and says it is done.
public class LastCallsProbe : MonoBehaviour
{
    WWW body;
    WWW post;
    int releaseFrame = -1;

    void Start()
    {
        string url = Environment.GetEnvironmentVariable("LAST_CALLS_URL");
        body = new WWW(url + "/body.txt");
        post = new WWW(url + "/post", Encoding.ASCII.GetBytes("posted"));

        Font font = Resources.GetBuiltinResource(typeof(Font), "Arial Rounded Bold.ttf", 15) as Font;
        Debug.Log("builtin font: " + (font != null ? font.name : "null"));
        Mesh cube = Resources.GetBuiltinResource(typeof(Mesh), "Cube.mb", 15) as Mesh;
        Debug.Log("builtin mesh: " + (cube != null ? cube.name : "null"));
        Debug.Log("builtin missing: " + (Resources.GetBuiltinResource(typeof(Mesh), "Nowhere.mb", 15) == null));
        Debug.Log("shader before: " + (Shader.Find("Diffuse") != null));
        Shader levels = Shader.Find("Test/Levels");
        levels.maximumLOD = 150;
        Debug.Log("shader levels: " + levels.maximumLOD);
    }

    void Update()
    {
        // Either may finish first: both are read once both are done, in one order.
        if (body != null && body.isDone && post.isDone)
        {
            Log("get", body);
            Log("post", post);
            body = null;
            releaseFrame = Time.frameCount + 1;
        }
        if (Time.frameCount == releaseFrame)
        {
            Shader.ClearAll();
            Debug.Log("shader after ClearAll: " + (Shader.Find("Diffuse") != null));
            Shader levels = Shader.Find("Test/Levels");
            Debug.Log("shader levels after ClearAll: " + Name(levels) + " " + levels.maximumLOD);
            Debug.Log("last calls probe: done");
        }
    }

    static string Name(ZelvoEngine.Object named)
    {
        return named == null ? "null" : named.name;
    }

    static void Log(string what, WWW www)
    {
        Debug.Log("www " + what + " url: " + www.url);
        Debug.Log("www " + what + " bytes: " + www.bytes.Length);
        Debug.Log("www " + what + " data: " + www.data);
        Debug.Log("www " + what + " uploadProgress: " + www.uploadProgress);
    }
}
