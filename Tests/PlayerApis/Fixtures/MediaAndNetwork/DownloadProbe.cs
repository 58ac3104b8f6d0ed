using System;
using System.Collections;
using ZelvoEngine;

// Pictures downloaded one after another from the address the test serves (MEDIA_IMAGE_URL), each loaded into
// a texture once it has arrived and logged as "download <file>: <answer> <size> <format> middle <red> <green>
// <blue>", the middle pixel's channels in steps of 1/255; the player quits after the last.
public class DownloadProbe : MonoBehaviour
{
    static readonly string[] Files = {"plain.png", "srgb.png", "gamma045.png", "srgb-gamma045.png", "cmyk.jpg"};

    static int Step(float channel)
    {
        return Mathf.RoundToInt(channel * 255);
    }

    IEnumerator Start()
    {
        string url = Environment.GetEnvironmentVariable("MEDIA_IMAGE_URL");
        if (url == null)
            yield break;
        foreach (string file in Files)
        {
            WWW download = new WWW(url + "/" + file);
            yield return download;
            Texture2D texture = new Texture2D(2, 2);
            bool loaded = texture.LoadImage(download.bytes);
            Color middle = texture.GetPixel(texture.width / 2, texture.height / 2);
            Debug.Log("download " + file + ": " + loaded + " " + texture.width + "x" + texture.height + " " +
                      texture.format + " middle " + Step(middle.r) + " " + Step(middle.g) + " " + Step(middle.b));
        }
        Application.Quit();
    }
}
