using System;
using System.Reflection;

namespace ZelvoEngine
{
    // Late-bound calls for the engine when an argument does not fit the parameter as it is.
    class SetupCoroutine
    {
        const BindingFlags InstanceFlags = BindingFlags.Instance | BindingFlags.Public | BindingFlags.NonPublic
                                           | BindingFlags.InvokeMethod;
        const BindingFlags StaticFlags = BindingFlags.Static | BindingFlags.Public | BindingFlags.NonPublic
                                         | BindingFlags.InvokeMethod;

        public static object InvokeMember(object behaviour, string name, object variable)
        {
            object[] args = null;
            if (variable != null)
                args = new object[] { variable };
            return behaviour.GetType().InvokeMember(name, InstanceFlags, null, behaviour, args, null, null, null);
        }

        public static object InvokeStatic(Type klass, string name, object variable)
        {
            object[] args = null;
            if (variable != null)
                args = new object[] { variable };
            return klass.InvokeMember(name, StaticFlags, null, null, args, null, null, null);
        }
    }
}
