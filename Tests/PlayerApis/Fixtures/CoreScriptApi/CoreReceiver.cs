using ZelvoEngine;

public class CoreReceiver : MonoBehaviour
{
    void Hear(string text)
    {
        MonoBehaviour.PrintToLog("heard by " + gameObject.name + ": " + text);
    }
}

public class CoreAsset : ScriptableObject
{
}
