using System;
using System.Collections;
using System.Runtime.CompilerServices;

namespace ZelvoEngine
{
    public sealed partial class GameObject : Object
    {
        public GameObject()
        {
            INTERNAL_CALL_Internal_CreateGameObject(this, null);
        }

        public GameObject(string name)
        {
            INTERNAL_CALL_Internal_CreateGameObject(this, name);
        }

        public GameObject(string name, params Type[] components)
        {
            INTERNAL_CALL_Internal_CreateGameObject(this, name);
            foreach (Type type in components)
                AddComponent(type);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_CreateGameObject(GameObject self, string name);

        public Component GetComponent(Type type)
        {
            return INTERNAL_CALL_GetComponent(this, type);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Component INTERNAL_CALL_GetComponent(GameObject self, Type type);

        public Component GetComponent(string type)
        {
            return GetComponentByName(type);
        }

        Component GetComponentByName(string type)
        {
            return INTERNAL_CALL_GetComponentByName(this, type);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Component INTERNAL_CALL_GetComponentByName(GameObject self, string type);

        public Component[] GetComponents(Type type)
        {
            return INTERNAL_CALL_GetComponents(this, type);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Component[] INTERNAL_CALL_GetComponents(GameObject self, Type type);

        // Depth first, parent before children; an inactive object's own components are skipped unless
        // includeInactive, but its children are still visited.
        public Component[] GetComponentsInChildren(Type type, bool includeInactive)
        {
            ArrayList found = new ArrayList();
            CollectComponentsInChildren(type, includeInactive, found);
            return (Component[])found.ToArray(typeof(Component));
        }

        void CollectComponentsInChildren(Type type, bool includeInactive, ArrayList found)
        {
            if (includeInactive || active)
                found.AddRange(GetComponents(type));
            Transform own = transform;
            if (own == null)
                return;
            foreach (Transform child in own)
                child.gameObject.CollectComponentsInChildren(type, includeInactive, found);
        }

        public void PlayAnimation(Object animation)
        {
            INTERNAL_CALL_PlayAnimation(this, animation);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_PlayAnimation(GameObject self, Object animation);

        public void StopAnimation()
        {
            INTERNAL_CALL_StopAnimation(this);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_StopAnimation(GameObject self);

        public Component AddComponent(string className)
        {
            return INTERNAL_CALL_AddComponent(this, className);
        }

        public Component AddComponent(Type componentType)
        {
            return AddComponent(componentType.ToString());
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Component INTERNAL_CALL_AddComponent(GameObject self, string className);

        public GameObject gameObject
        {
            get { return this; }
        }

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

        public extern int layer
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern bool active
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern bool isStatic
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

        public bool CompareTag(string tag)
        {
            return INTERNAL_CALL_CompareTag(this, tag);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_CompareTag(GameObject self, string tag);

        public static GameObject Find(string name)
        {
            return INTERNAL_CALL_Find(name);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern GameObject INTERNAL_CALL_Find(string name);

        public static GameObject FindGameObjectWithTag(string tag)
        {
            return INTERNAL_CALL_FindGameObjectWithTag(tag);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern GameObject INTERNAL_CALL_FindGameObjectWithTag(string tag);

        public static GameObject FindWithTag(string tag)
        {
            return FindGameObjectWithTag(tag);
        }

        public static GameObject[] FindGameObjectsWithTag(string tag)
        {
            return INTERNAL_CALL_FindGameObjectsWithTag(tag);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern GameObject[] INTERNAL_CALL_FindGameObjectsWithTag(string tag);

        public void SendMessage(string methodName)
        {
            INTERNAL_CALL_SendMessage(this, methodName, null);
        }

        public void SendMessage(string methodName, object value)
        {
            INTERNAL_CALL_SendMessage(this, methodName, value);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SendMessage(GameObject self, string methodName, object value);

        public void SendMessageUpwards(string methodName)
        {
            INTERNAL_CALL_SendMessageUpwards(this, methodName, null);
        }

        public void SendMessageUpwards(string methodName, object value)
        {
            INTERNAL_CALL_SendMessageUpwards(this, methodName, value);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SendMessageUpwards(GameObject self, string methodName, object value);

        public void BroadcastMessage(string methodName)
        {
            INTERNAL_CALL_BroadcastMessage(this, methodName, null);
        }

        public void BroadcastMessage(string methodName, object value)
        {
            INTERNAL_CALL_BroadcastMessage(this, methodName, value);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_BroadcastMessage(GameObject self, string methodName, object value);

        public void SampleAnimation(AnimationClip animation, float time)
        {
            INTERNAL_CALL_SampleAnimation(this, animation, time);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SampleAnimation(GameObject self, AnimationClip animation, float time);
    }
}
