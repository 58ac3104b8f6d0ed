using ZelvoEngine;

// The script pass of a shader that another one falls back to: says, once, whose material and renderer it was
// applied for, and lets the pass after it draw.
public class PassLogger : ScriptableObject
{
    public Material material;
    public Renderer renderer;
    bool told;

    bool OnApply()
    {
        if (!told)
        {
            told = true;
            Debug.Log("script pass applied for " + material.name + " on " + renderer.gameObject.name);
        }
        return false;
    }
}
