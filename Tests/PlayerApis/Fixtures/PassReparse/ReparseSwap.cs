using ZelvoEngine;

// The script pass between the grab pass and the pass that shows the grab texture: each time it is applied
// it asks for every shader to be parsed again, its own among them, and puts the picture under the grab
// texture's name; it draws nothing itself.
public class ReparseSwap : ScriptableObject
{
    public Material material;
    public Renderer renderer;

    bool OnApply()
    {
        Shader.ClearAll();
        if (PicturePainter.Picture != null)
            Shader.SetGlobalTexture("_GrabTexture", PicturePainter.Picture);
        return false;
    }
}
