namespace ZelvoEngine
{
    // A lens flare's look: the texture of its images and the quads drawn along the flare's line.
    public sealed class Flare : Object
    {
    }
}
