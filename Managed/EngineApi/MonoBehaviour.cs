using System.Collections;
using System.Runtime.CompilerServices;

namespace ZelvoEngine
{
    // Base of every script behaviour. The engine creates and binds instances before their constructors run.
    public class MonoBehaviour : Behaviour
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern MonoBehaviour();

        public void Invoke(string methodName, float time)
        {
            INTERNAL_CALL_Invoke(this, methodName, time);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Invoke(MonoBehaviour self, string methodName, float time);

        public void InvokeRepeating(string methodName, float time, float repeatRate)
        {
            INTERNAL_CALL_InvokeRepeating(this, methodName, time, repeatRate);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_InvokeRepeating(MonoBehaviour self, string methodName, float time,
                                                         float repeatRate);

        public void CancelInvoke()
        {
            INTERNAL_CALL_Internal_CancelInvokeAll(this);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_CancelInvokeAll(MonoBehaviour self);

        public void CancelInvoke(string methodName)
        {
            INTERNAL_CALL_CancelInvoke(this, methodName);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_CancelInvoke(MonoBehaviour self, string methodName);

        public bool IsInvoking()
        {
            return INTERNAL_CALL_Internal_IsInvokingAll(this);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_Internal_IsInvokingAll(MonoBehaviour self);

        public bool IsInvoking(string methodName)
        {
            return INTERNAL_CALL_IsInvoking(this, methodName);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_IsInvoking(MonoBehaviour self, string methodName);

        public Coroutine StartCoroutine(IEnumerator routine)
        {
            return StartCoroutine_Auto(routine);
        }

        public Coroutine StartCoroutine_Auto(IEnumerator routine)
        {
            return INTERNAL_CALL_StartCoroutine_Auto(this, routine);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Coroutine INTERNAL_CALL_StartCoroutine_Auto(MonoBehaviour self, IEnumerator routine);

        public Coroutine StartCoroutine(string methodName, object value)
        {
            return INTERNAL_CALL_StartCoroutine(this, methodName, value);
        }

        public Coroutine StartCoroutine(string methodName)
        {
            return StartCoroutineByName(methodName);
        }

        public Coroutine StartCoroutineByName(string methodName)
        {
            return INTERNAL_CALL_StartCoroutine(this, methodName, null);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Coroutine INTERNAL_CALL_StartCoroutine(MonoBehaviour self, string methodName, object value);

        public void StopCoroutine(string methodName)
        {
            INTERNAL_CALL_StopCoroutine(this, methodName);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_StopCoroutine(MonoBehaviour self, string methodName);

        public void StopAllCoroutines()
        {
            INTERNAL_CALL_StopAllCoroutines(this);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_StopAllCoroutines(MonoBehaviour self);

        public static void PrintToLog(object message)
        {
            Debug.Log(message);
        }

        public extern bool useGUILayout
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }

    // A script-defined asset: a script object without game object.
    public class ScriptableObject : Object
    {
        // Gives an instance made with the new operator its own engine object; one the engine made keeps its own.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern ScriptableObject();

        public void SetDirty()
        {
            INTERNAL_CALL_SetDirty(this);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetDirty(ScriptableObject self);

        public static ScriptableObject CreateInstance(string className)
        {
            return INTERNAL_CALL_CreateInstance(className);
        }

        public static ScriptableObject CreateInstance(System.Type type)
        {
            return CreateInstance(type.Name);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern ScriptableObject INTERNAL_CALL_CreateInstance(string className);
    }

    // The handle of a running coroutine. Only the engine makes these.
    [System.Runtime.InteropServices.StructLayout(System.Runtime.InteropServices.LayoutKind.Sequential)]
    public sealed class Coroutine : YieldInstruction
    {
        private System.IntPtr m_Ptr;

        private Coroutine()
        {
        }

        void ReleaseCoroutine()
        {
            INTERNAL_CALL_ReleaseCoroutine(this);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_ReleaseCoroutine(Coroutine self);

        ~Coroutine()
        {
            ReleaseCoroutine();
        }
    }
}
