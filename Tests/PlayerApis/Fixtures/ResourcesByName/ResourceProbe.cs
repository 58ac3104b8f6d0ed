using System;
using ZelvoEngine;

// Loads the resources of the data by name, by path and by type, and logs what each call gave as
// "res <case>: <value>": each object as its name and its type, "null" for none.
public class ResourceProbe : MonoBehaviour
{
    static void Log(string name, string value)
    {
        Debug.Log("res " + name + ": " + value);
    }

    static string Describe(ZelvoEngine.Object found)
    {
        return found == null ? "null" : found.name + " " + found.GetType().Name;
    }

    static string DescribeAll(ZelvoEngine.Object[] found)
    {
        string text = found.Length.ToString();
        foreach (ZelvoEngine.Object each in found)
            text += ", " + Describe(each);
        return text;
    }

    static string Failure(Action action)
    {
        try
        {
            action();
            return "accepted";
        }
        catch (Exception e)
        {
            return e.GetType().Name + " '" + e.Message + "'";
        }
    }

    void Start()
    {
        Log("load capitals", Describe(Resources.Load("TEXTURES/Tile")));
        TextAsset sub = (TextAsset)Resources.Load("Textures/Tile/SUB", typeof(TextAsset));
        Log("load text", sub == null ? "null" : sub.text);
        Log("load script", Describe(Resources.Load("textures/tile", typeof(TileMarker))));
        Log("load game object", Describe(Resources.Load("Textures/Tile", typeof(GameObject))));
        Log("load component", Describe(Resources.Load("Textures/Tile", typeof(Transform))));
        Log("load other type", Describe(Resources.Load("TexturesX", typeof(Material))));
        Log("load no such name", Describe(Resources.Load("Textures")) + " " + Describe(Resources.Load("textures/til")));
        Log("load all path", DescribeAll(Resources.LoadAll("Textures", typeof(TextAsset))));
        Log("load all entry", DescribeAll(Resources.LoadAll("textures/TILE", typeof(TextAsset))));
        Log("load all prefix", DescribeAll(Resources.LoadAll("Textures/Ti", typeof(TextAsset))));
        Log("load all everything", DescribeAll(Resources.LoadAll("", typeof(TextAsset))));
        Log("load all script", DescribeAll(Resources.LoadAll("", typeof(TileMarker))));
        Log("load all game object", DescribeAll(Resources.LoadAll("Textures", typeof(GameObject))));
        Log("load all object", DescribeAll(Resources.LoadAll("textures/tile", typeof(ZelvoEngine.Object))));
        Debug.Log("builtin lookups begin");
        Log("builtin unlisted", Describe(Resources.GetBuiltinResource(typeof(Font), "No Such.ttf", 15)));
        Log("builtin listed not stored", Describe(Resources.GetBuiltinResource(typeof(Texture2D), "Soft.psd", 15)));
        Debug.Log("builtin lookups end");
        Log("null type", Failure(delegate { Resources.Load("textures/tile", null); }) + " " +
                             Failure(delegate { Resources.LoadAll("textures", null); }));
    }
}
