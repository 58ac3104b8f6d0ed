using ZelvoEngine;

// Shows the number of frames played so far in the game object's GUI text.
public class FrameCounter : MonoBehaviour
{
    public string prefix = "Frame ";

    GUIText label;

    void Start()
    {
        label = GetComponent(typeof(GUIText)) as GUIText;
        if (label == null)
            enabled = false;
    }

    void Update()
    {
        label.text = prefix + Time.frameCount;
    }
}
