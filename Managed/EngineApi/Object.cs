using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace ZelvoEngine
{
    // Native code reads and writes the two fields by position: keep them first and in this order.
    [StructLayout(LayoutKind.Sequential)]
    public class Object
    {
        private int m_InstanceID;
        private IntPtr m_CachedPointer;

        public Object()
        {
        }

        public override bool Equals(object other)
        {
            return CompareBaseObjects(this, other as Object);
        }

        public override int GetHashCode()
        {
            return m_InstanceID;
        }

        public int GetInstanceID()
        {
            return m_InstanceID;
        }

        static bool CompareBaseObjects(Object lhs, Object rhs)
        {
            return INTERNAL_CALL_CompareBaseObjects(lhs, rhs);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_CompareBaseObjects(Object lhs, Object rhs);

        public static implicit operator bool(Object exists)
        {
            return !CompareBaseObjects(exists, null);
        }

        public static bool operator ==(Object lhs, Object rhs)
        {
            return CompareBaseObjects(lhs, rhs);
        }

        public static bool operator !=(Object lhs, Object rhs)
        {
            return !CompareBaseObjects(lhs, rhs);
        }

        public static Object Instantiate(Object original)
        {
            return INTERNAL_CALL_Internal_CloneSingle(original);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Object INTERNAL_CALL_Internal_CloneSingle(Object data);

        public static Object Instantiate(Object original, Vector3 position, Quaternion rotation)
        {
            return INTERNAL_CALL_Internal_InstantiateSingle(original, ref position, ref rotation);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Object INTERNAL_CALL_Internal_InstantiateSingle(Object data, ref Vector3 pos, ref Quaternion rot);

        public static void Destroy(Object obj)
        {
            INTERNAL_CALL_Destroy(obj, 0.0F);
        }

        public static void Destroy(Object obj, float t)
        {
            INTERNAL_CALL_Destroy(obj, t);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Destroy(Object obj, float t);

        public static void DestroyObject(Object obj)
        {
            INTERNAL_CALL_DestroyObject(obj, 0.0F);
        }

        public static void DestroyObject(Object obj, float t)
        {
            INTERNAL_CALL_DestroyObject(obj, t);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_DestroyObject(Object obj, float t);

        public static void DestroyImmediate(Object obj)
        {
            INTERNAL_CALL_DestroyImmediate(obj, false);
        }

        public static void DestroyImmediate(Object obj, bool allowDestroyingAssets)
        {
            INTERNAL_CALL_DestroyImmediate(obj, allowDestroyingAssets);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_DestroyImmediate(Object obj, bool allowDestroyingAssets);

        public static Object[] FindObjectsOfType(Type type)
        {
            return INTERNAL_CALL_FindObjectsOfType(type);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Object[] INTERNAL_CALL_FindObjectsOfType(Type type);

        public static Object[] FindSceneObjectsOfType(Type type)
        {
            return INTERNAL_CALL_FindSceneObjectsOfType(type);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Object[] INTERNAL_CALL_FindSceneObjectsOfType(Type type);

        public static Object[] FindObjectsOfTypeIncludingAssets(Type type)
        {
            return INTERNAL_CALL_FindObjectsOfTypeIncludingAssets(type);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Object[] INTERNAL_CALL_FindObjectsOfTypeIncludingAssets(Type type);

        public static Object[] FindObjectsOfTypeAll(Type type)
        {
            return INTERNAL_CALL_FindObjectsOfTypeAll(type);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Object[] INTERNAL_CALL_FindObjectsOfTypeAll(Type type);

        public static Object FindObjectOfType(Type type)
        {
            Object[] objects = FindObjectsOfType(type);
            if (objects != null && objects.Length > 0)
                return objects[0];
            return null;
        }

        public extern string name
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern int hideFlags
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public override string ToString()
        {
            return name;
        }

        public static void DontDestroyOnLoad(Object target)
        {
            INTERNAL_CALL_DontDestroyOnLoad(target);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_DontDestroyOnLoad(Object target);
    }
}
