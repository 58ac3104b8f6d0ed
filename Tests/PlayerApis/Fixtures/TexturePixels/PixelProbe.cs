using System;
using System.IO;
using ZelvoEngine;

// Textures made, painted, read, resized, packed and encoded by a script; the camera's picture read back
// after it is drawn. Each result is logged; the painted texture is written as "pixels.png" to the user's
// data folder, and shown on the quad in front of the camera.
public class PixelProbe : MonoBehaviour
{
    static readonly Color Green = new Color(0, 1, 0, 1);
    static readonly Color Blue = new Color(0, 0, 1, 1);
    Texture2D painted;
    bool readBack;

    static string Text(Color c)
    {
        return string.Format("({0:0.00}, {1:0.00}, {2:0.00}, {3:0.00})", c.r, c.g, c.b, c.a);
    }

    static Texture2D Solid(int width, int height, Color color)
    {
        Texture2D texture = new Texture2D(width, height);
        Color[] colors = new Color[width * height];
        for (int i = 0; i < colors.Length; ++i)
            colors[i] = color;
        texture.SetPixels(colors);
        texture.Apply();
        return texture;
    }

    void Start()
    {
        // A 4 x 4 texture: red at the bottom left, a green 2 x 2 block at the top right, the rest blue.
        painted = new Texture2D(4, 4, TextureFormat.RGB24, false);
        Color[] blue = new Color[16];
        for (int i = 0; i < 16; ++i)
            blue[i] = Blue;
        painted.SetPixels(blue);
        painted.SetPixel(0, 0, Color.red);
        painted.SetPixels(2, 2, 2, 2, new Color[] {Green, Green, Green, Green});
        painted.filterMode = FilterMode.Point;
        painted.Apply();
        Debug.Log("pixel 0 0 " + Text(painted.GetPixel(0, 0)) + ", 3 3 " + Text(painted.GetPixel(3, 3)) +
                  ", 1 2 " + Text(painted.GetPixel(1, 2)));
        Color[] block = painted.GetPixels(1, 1, 2, 2);
        Debug.Log("block " + block.Length + " " + Text(block[0]) + " " + Text(block[3]));
        // A block reaching past the top edge: its colours stay zero, and the texture says why.
        Color[] past = Solid(2, 2, Color.white).GetPixels(0, 0, 2, 3);
        Debug.Log("past edge " + past.Length + (past.Length == 6 ? " " + Text(past[5]) : ""));
        Debug.Log("bilinear " + Text(painted.GetPixelBilinear(0.375f, 0.5f)));
        byte[] png = painted.EncodeToPNG();
        string folder = Environment.GetFolderPath(Environment.SpecialFolder.LocalApplicationData);
        File.WriteAllBytes(Path.Combine(folder, "pixels.png"), png);
        Texture2D loaded = new Texture2D(2, 2);
        Debug.Log("reloaded " + loaded.LoadImage(png) + " " + loaded.width + "x" + loaded.height + " " +
                  Text(loaded.GetPixel(3, 3)));

        Texture2D resized = Solid(4, 4, Color.white);
        Debug.Log("resized " + resized.Resize(8, 2) + " " + resized.width + "x" + resized.height + " " +
                  resized.format);

        // A texture made where a destroyed one's pixels were: it starts cleared, not with the white it
        // would find in that memory.
        ZelvoEngine.Object.DestroyImmediate(Solid(8, 8, Color.white));
        Texture2D fresh = new Texture2D(8, 8);
        Debug.Log("fresh " + Text(fresh.GetPixel(4, 4)) + " " + Text(fresh.GetPixel(7, 7)));

        Texture2D atlas = new Texture2D(1, 1);
        Rect[] rects = atlas.PackTextures(new Texture2D[] {Solid(32, 32, Color.red), Solid(64, 64, Green),
                                                           Solid(32, 16, Blue)},
                                          2, 256);
        Debug.Log("atlas " + atlas.width + "x" + atlas.height);
        for (int i = 0; i < rects.Length; ++i)
            Debug.Log("packed " + i + " " + rects[i] + " " +
                      Text(atlas.GetPixelBilinear(rects[i].x + rects[i].width / 2,
                                                  rects[i].y + rects[i].height / 2)));

        GameObject.Find("Quad").renderer.material.mainTexture = painted;
    }

    void OnPostRender()
    {
        if (readBack || Time.frameCount < 3)
            return;
        readBack = true;
        // This device reads nothing back from the screen: the texture keeps what it held.
        Texture2D screen = Solid(16, 16, Color.white);
        screen.ReadPixels(new Rect(0, 0, 16, 16), 0, 0);
        screen.Apply();
        Debug.Log("read back " + Text(screen.GetPixel(8, 8)));
    }
}
