namespace ZelvoEngine
{
    // How a source or the listener takes its velocity: with the fixed steps when a rigid body moves it
    // (Auto decides so on first use), else once per frame.
    public enum AudioVelocityUpdateMode
    {
        Auto = 0,
        Fixed = 1,
        Dynamic = 2,
    }
}
