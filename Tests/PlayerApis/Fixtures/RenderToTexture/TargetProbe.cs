using ZelvoEngine;

// A render texture of its own, asked for its surface once, and set as the target for a few frames: the
// device refuses it, the texture stays on the screen and the camera goes on drawing.
public class TargetProbe : MonoBehaviour
{
    RenderTexture target;

    void Start()
    {
        target = new RenderTexture(64, 64, 16);
        Debug.Log("render textures " + SystemInfo.supportsRenderTextures + ", created " + target.Create() + " " +
                  target.IsCreated());
    }

    void Update()
    {
        if (Time.frameCount <= 5)
        {
            RenderTexture.active = target;
            Debug.Log("active is the screen: " + (RenderTexture.active == null));
        }
    }
}
