using System;
using ZelvoEngine;
using Object = ZelvoEngine.Object;

// Makes the asset and network calls a player script can reach but this player never carries out, and logs
// what each left behind as "an <case>: <value>": an asset written by path, an asset loaded by path, a bundle
// preloaded, and a bit stream made by the script (the engine hands real ones only to a connected view).
public class AssetNetworkProbe : MonoBehaviour
{
    public TextAsset notes;
    public AssetBundle bundle;

    static void Say(string name, string value)
    {
        Debug.Log("an " + name + ": " + value);
    }

    static string Outcome(Action call)
    {
        try
        {
            call();
            return "returned";
        }
        catch (Exception e)
        {
            return e.GetType().Name + " '" + e.Message + "'";
        }
    }

    static string Describe(Object found)
    {
        return found == null ? "null" : found.name + ":" + found.GetType().Name;
    }

    void Start()
    {
        Say("CreateAsset", Outcome(() => AssetUtility.CreateAsset(notes, "Assets/made.asset")) + ", objects at path " +
                               AssetUtility.GetObjectCountAtPath("Assets/made.asset") + ", text '" + notes.text + "'");

        // A resource name and the data's own file both hold objects; neither is a path this player loads from.
        Object atPath = null;
        string outcome = Outcome(() => atPath = Resources.LoadAssetAtPath("notes", typeof(TextAsset)));
        Say("LoadAssetAtPath resource name", outcome + " " + Describe(atPath));
        outcome = Outcome(() => atPath = Resources.LoadAssetAtPath("mainData", typeof(Object)));
        Say("LoadAssetAtPath data file", outcome + " " + Describe(atPath));

        Say("Preload", Outcome(() => bundle.Preload()) + ", main " + Describe(bundle.mainAsset) + ", load " +
                           Describe(bundle.Load("notes", typeof(TextAsset))));

        BitStream stream = new BitStream();
        Say("isWriting", Outcome(() => { bool writing = stream.isWriting; }));
        Say("char", Outcome(() => { char value = 'z'; stream.Serialize(ref value); }));
        Say("short", Outcome(() => { short value = 7; stream.Serialize(ref value); }));
        Say("int", Outcome(() => { int value = 7; stream.Serialize(ref value); }));
        Say("float", Outcome(() => { float value = 7; stream.Serialize(ref value); }));
        Say("float delta", Outcome(() => { float value = 7; stream.Serialize(ref value, 0.5f); }));
        Say("Quaternion", Outcome(() => { Quaternion value = Quaternion.identity; stream.Serialize(ref value); }));
        Say("Vector3", Outcome(() => { Vector3 value = Vector3.one; stream.Serialize(ref value, 0.5f); }));
        Say("NetworkViewID", Outcome(() => { NetworkViewID value = NetworkViewID.unassigned; stream.Serialize(ref value); }));
        Say("string", Outcome(() => { string value = "text"; stream.Serialize(ref value); }));
    }
}
