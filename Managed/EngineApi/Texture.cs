namespace ZelvoEngine
{
    // Base of the texture wrappers; materials and shaders take and hand out textures through it.
    public class Texture : Object
    {
    }
}
