using ZelvoEngine;

// The script object of a shader's script pass: its two leading fields are the material being set and the
// renderer being drawn; OnApply sets a green pass of its own, which the renderer then draws with.
public class PaintingPass : ScriptableObject
{
    public Material material;
    public Renderer renderer;
    static Material paint;

    bool OnApply()
    {
        if (paint == null)
            paint = new Material("Shader \"Test/Paint\" { SubShader { Pass { Cull Off Color (0,1,0,1) } } }");
        TestLog.Add("Apply " + (material != null ? material.name : "none") + " " +
                    (renderer != null ? renderer.gameObject.name : "none"));
        paint.SetPass(0);
        return true;
    }

    bool OnCleanup()
    {
        TestLog.Add("Cleanup");
        return false;
    }
}
