using System;

namespace ZelvoEngine
{
    // Marks a method that remote calls of a network view may reach.
    [AttributeUsage(AttributeTargets.Method, AllowMultiple = true)]
    public sealed class RPC : Attribute
    {
    }
}
