using System;

namespace ZelvoEngine
{
    // Keeps a serialized field out of the inspector; it is still saved and loaded.
    [AttributeUsage(AttributeTargets.Field)]
    public sealed class HideInInspector : Attribute
    {
    }
}
