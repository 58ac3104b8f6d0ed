using System;
using System.Collections;

namespace ZelvoEngine
{
    // Lists components that a script needs on its game object.
    [AttributeUsage(AttributeTargets.Class, AllowMultiple = true)]
    public sealed class RequireComponent : Attribute
    {
        public Type m_Type0;
        public Type m_Type1;
        public Type m_Type2;

        public RequireComponent(Type requiredComponent)
        {
            m_Type0 = requiredComponent;
        }

        public RequireComponent(Type requiredComponent, Type requiredComponent2)
        {
            m_Type0 = requiredComponent;
            m_Type1 = requiredComponent2;
        }

        public RequireComponent(Type requiredComponent, Type requiredComponent2, Type requiredComponent3)
        {
            m_Type0 = requiredComponent;
            m_Type1 = requiredComponent2;
            m_Type2 = requiredComponent3;
        }
    }

    // Marks a script class as an editor script.
    [AttributeUsage(AttributeTargets.Class)]
    public sealed class EditModeAttribute : Attribute
    {
    }

    // Asked by the engine, by name, when it classifies a script class.
    class AttributeHelperEngine
    {
        static Type[] GetRequiredComponents(Type klass)
        {
            ArrayList found = null;
            while (klass != null && klass != typeof(MonoBehaviour))
            {
                object[] attributes = klass.GetCustomAttributes(typeof(RequireComponent), false);
                Type baseType = klass.BaseType;
                if (found == null && attributes.Length == 1 && baseType == typeof(MonoBehaviour))
                {
                    RequireComponent only = (RequireComponent)attributes[0];
                    return new Type[] { only.m_Type0, only.m_Type1, only.m_Type2 };
                }
                foreach (RequireComponent attribute in attributes)
                {
                    if (found == null)
                        found = new ArrayList();
                    if (attribute.m_Type0 != null)
                        found.Add(attribute.m_Type0);
                    if (attribute.m_Type1 != null)
                        found.Add(attribute.m_Type1);
                    if (attribute.m_Type2 != null)
                        found.Add(attribute.m_Type2);
                }
                klass = baseType;
            }
            if (found == null)
                return null;
            return (Type[])found.ToArray(typeof(Type));
        }

        static bool CheckIsEditorScript(Type klass)
        {
            while (klass != null && klass != typeof(MonoBehaviour))
            {
                if (klass.GetCustomAttributes(typeof(EditModeAttribute), false).Length != 0)
                    return true;
                klass = klass.BaseType;
            }
            return false;
        }
    }
}
