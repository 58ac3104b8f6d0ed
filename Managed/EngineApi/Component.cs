using System;
using System.Runtime.CompilerServices;

namespace ZelvoEngine
{
    public class Component : Object
    {
        public extern Transform transform { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern Component rigidbody { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern Component camera { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern Component light { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern Animation animation { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern Component constantForce { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern Renderer renderer { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern Component audio { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern Component guiText { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern Component networkView { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern Component guiElement { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern Component guiTexture { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern Component collider { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern Component hingeJoint { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern Component particleEmitter { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern GameObject gameObject { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern bool active
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern string tag
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public Component GetComponent(Type type)
        {
            return INTERNAL_CALL_GetComponent(this, type);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Component INTERNAL_CALL_GetComponent(Component self, Type type);

        public Component GetComponent(string type)
        {
            return gameObject.GetComponent(type);
        }

        public Component[] GetComponentsInChildren(Type type)
        {
            return GetComponentsInChildren(type, false);
        }

        public Component[] GetComponentsInChildren(Type type, bool includeInactive)
        {
            return gameObject.GetComponentsInChildren(type, includeInactive);
        }

        public Component[] GetComponents(Type type)
        {
            return INTERNAL_CALL_GetComponents(this, type);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Component[] INTERNAL_CALL_GetComponents(Component self, Type type);

        public bool CompareTag(string tag)
        {
            return INTERNAL_CALL_CompareTag(this, tag);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_CompareTag(Component self, string tag);

        public void SendMessage(string methodName)
        {
            INTERNAL_CALL_SendMessage(this, methodName, null);
        }

        public void SendMessage(string methodName, object value)
        {
            INTERNAL_CALL_SendMessage(this, methodName, value);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SendMessage(Component self, string methodName, object value);

        public void SendMessageUpwards(string methodName)
        {
            INTERNAL_CALL_SendMessageUpwards(this, methodName, null);
        }

        public void SendMessageUpwards(string methodName, object value)
        {
            INTERNAL_CALL_SendMessageUpwards(this, methodName, value);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SendMessageUpwards(Component self, string methodName, object value);

        public void BroadcastMessage(string methodName)
        {
            INTERNAL_CALL_BroadcastMessage(this, methodName, null);
        }

        public void BroadcastMessage(string methodName, object value)
        {
            INTERNAL_CALL_BroadcastMessage(this, methodName, value);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_BroadcastMessage(Component self, string methodName, object value);
    }

    public class Behaviour : Component
    {
        public extern bool enabled
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}
