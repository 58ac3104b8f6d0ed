namespace ZelvoEngine
{
    // The base of every component that draws: mesh, skinned mesh, line, trail and particle renderers.
    public class Renderer : Component
    {
    }
}
