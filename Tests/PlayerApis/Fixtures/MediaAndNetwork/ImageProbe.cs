using System;
using System.IO;
using ZelvoEngine;

// Pictures the test left in the user's data folder, loaded into textures: each result is logged as
// "image <file>: <answer> <size> <format>" with the colours of the corners and the middle; the colour
// picture is shown on the panel.
public class ImageProbe : MonoBehaviour
{
    static readonly string[] Files = {"colour.jpg", "grey.jpg", "cut.jpg", "cmyk.jpg", "empty.jpg", "large.jpg"};

    static string Text(Color c)
    {
        return string.Format("({0:0.0}, {1:0.0}, {2:0.0})", c.r, c.g, c.b);
    }

    void Start()
    {
        string folder = Environment.GetFolderPath(Environment.SpecialFolder.LocalApplicationData);
        foreach (string file in Files)
        {
            string path = Path.Combine(folder, file);
            if (!File.Exists(path))
                continue;
            Texture2D texture = new Texture2D(2, 2);
            bool loaded = texture.LoadImage(File.ReadAllBytes(path));
            int w = texture.width, h = texture.height;
            Debug.Log("image " + file + ": " + loaded + " " + w + "x" + h + " " + texture.format +
                      " bottom left " + Text(texture.GetPixel(0, 0)) + " bottom right " +
                      Text(texture.GetPixel(w - 1, 0)) + " top left " + Text(texture.GetPixel(0, h - 1)) +
                      " top right " + Text(texture.GetPixel(w - 1, h - 1)) + " middle " +
                      Text(texture.GetPixel(w / 2, h / 2)));
            if (file == "colour.jpg")
            {
                texture.filterMode = FilterMode.Point;
                renderer.material.mainTexture = texture;
            }
        }
    }
}
