using System;

namespace ZelvoEngine
{
    // Makes the private and protected fields of the class that carries it (not of its bases) serialized.
    [AttributeUsage(AttributeTargets.Class)]
    public sealed class SerializePrivateVariables : Attribute
    {
    }
}
