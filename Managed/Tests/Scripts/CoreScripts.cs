using ZelvoEngine;

// Moves along world x and turns about y each frame, and keeps what the managed side computed of its pose.
public class MovingScript : MonoBehaviour
{
    public Matrix4x4 managedLocalToWorld;
    public Matrix4x4 managedTRS;

    void Update()
    {
        transform.Translate(new Vector3(1, 0, 0), Space.World);
        transform.rotation = transform.rotation * Quaternion.AngleAxis(30, Vector3.up);
        transform.localScale = new Vector3(1, 2, 1);
        managedLocalToWorld = transform.localToWorldMatrix;
        managedTRS = Matrix4x4.TRS(transform.position, transform.rotation, transform.localScale);
    }
}

// Static entry points the native tests call to drive Debug and PlayerPrefs.
public static class CoreCalls
{
    public static void LogLevels(GameObject context)
    {
        Debug.Log(42);
        Debug.Log(null);
        Debug.LogWarning("careful", context);
        Debug.LogError("broken");
    }

    public static string LogErrorOfNull()
    {
        try
        {
            Debug.LogError(null);
        }
        catch (System.NullReferenceException)
        {
            return "raised";
        }
        return "returned";
    }

    public static string SetStringReports(string key)
    {
        try
        {
            PlayerPrefs.SetString(key, "value");
        }
        catch (PlayerPrefsException)
        {
            return "raised";
        }
        return "stored";
    }

    public static void StorePreferences()
    {
        PlayerPrefs.SetInt("lives", 3);
        PlayerPrefs.SetFloat("speed", 2.5F);
        PlayerPrefs.SetString("pilot", "Ærøskøbing ✈");
    }

    public static string ReadPreferences()
    {
        return PlayerPrefs.GetInt("lives") + "|" + PlayerPrefs.GetFloat("speed") + "|" +
               PlayerPrefs.GetString("pilot") + "|" + PlayerPrefs.HasKey("lives") + "|" +
               PlayerPrefs.GetInt("speed") + "|" + PlayerPrefs.GetString("absent") + "|" +
               PlayerPrefs.GetString("absent", "fallback") + "|" + PlayerPrefs.GetFloat("absent");
    }

    public static void DeleteLives()
    {
        PlayerPrefs.DeleteKey("lives");
    }
}

public static class AssetCalls
{
    public static void DestroyNow(Object target, bool allowDestroyingAssets)
    {
        Object.DestroyImmediate(target, allowDestroyingAssets);
    }

    public static string TextAndBytes(TextAsset asset)
    {
        return asset.text + "|" + asset.bytes.Length + "|" + asset;
    }
}

public static class CrashCalls
{
    // Application.CommitSuicide is internal to the engine assembly.
    public static void CommitSuicide(int mode)
    {
        typeof(Application)
            .GetMethod("CommitSuicide", System.Reflection.BindingFlags.NonPublic | System.Reflection.BindingFlags.Static)
            .Invoke(null, new object[] {mode});
    }
}
