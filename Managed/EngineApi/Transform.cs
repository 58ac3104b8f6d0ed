namespace ZelvoEngine
{
    // Position, rotation, scale and the parent-child hierarchy of a game object.
    public class Transform : Component
    {
    }
}
