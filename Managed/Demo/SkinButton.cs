using ZelvoEngine;

// A button of the built-in GUI skin in the lower right corner that counts the taps on it.
public class SkinButton : MonoBehaviour
{
    int taps;

    void OnGUI()
    {
        if (GUI.Button(new Rect(200, 436, 110, 34), "Taps: " + taps))
            ++taps;
    }
}
