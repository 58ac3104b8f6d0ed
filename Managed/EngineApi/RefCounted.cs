using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace ZelvoEngine
{
    // A wrapper of a reference-counted engine record; it holds one reference until it is finalized.
    [StructLayout(LayoutKind.Sequential)]
    public class RefCounted
    {
        IntPtr m_Ptr;

        ~RefCounted()
        {
            Release();
        }

        void Release()
        {
            INTERNAL_CALL_Internal_ReleaseRefCounted(this);
        }

        public override bool Equals(object other)
        {
            return Compare(other as RefCounted, this);
        }

        public override int GetHashCode()
        {
            return m_Ptr.GetHashCode();
        }

        static bool Compare(RefCounted a, RefCounted b)
        {
            object oa = a;
            object ob = b;
            if (oa == null && ob == null)
                return true;
            if (oa == null)
                return b.m_Ptr == IntPtr.Zero;
            if (ob == null)
                return a.m_Ptr == IntPtr.Zero;
            return a.m_Ptr == b.m_Ptr;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_ReleaseRefCounted(RefCounted self);
    }
}
