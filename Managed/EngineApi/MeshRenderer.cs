namespace ZelvoEngine
{
    // Draws the mesh of the game object's mesh filter, one sub-mesh per material slot.
    public sealed class MeshRenderer : Renderer
    {
    }
}
