using ZelvoEngine;

// The camera renders itself again from its own hooks: from "OnPreRender" into the left half of the screen
// (its own picture takes the right half), from "OnPostRender" as an overlay with a replacement shader, and
// from "OnRenderObject", inside its render loop, where it must be refused. A marker drawn for this camera
// alone shows in every picture of the frame. Each frame's cullings are logged in the next one.
public class HookProbe : MonoBehaviour
{
    public Shader overlay;
    public Mesh marker;
    public Material markerMaterial;
    bool busy;
    int culls;

    Camera Self()
    {
        return (Camera)camera;
    }

    void Update()
    {
        if (Time.frameCount > 1)
            Debug.Log("hooks cullings in frame " + (Time.frameCount - 1) + ": " + culls);
        culls = 0;
        Graphics.DrawMesh(marker, new Vector3(0, 2.5f, 0), Quaternion.identity, markerMaterial, 0, Self());
    }

    void OnPreCull()
    {
        ++culls;
    }

    void OnPreRender()
    {
        if (busy)
            return;
        busy = true;
        Camera self = Self();
        Rect own = self.rect;
        self.rect = new Rect(0, 0, 0.5f, 1);
        self.Render();
        self.rect = own;
        busy = false;
    }

    void OnPostRender()
    {
        if (busy)
            return;
        busy = true;
        Camera self = Self();
        CameraClearFlags flags = self.clearFlags;
        self.clearFlags = CameraClearFlags.Nothing;
        self.RenderWithShader(overlay, "");
        self.clearFlags = flags;
        busy = false;
    }

    void OnRenderObject()
    {
        Camera self = Self();
        if (busy || Camera.current != self)
            return;
        busy = true;
        self.Render();
        busy = false;
    }
}
