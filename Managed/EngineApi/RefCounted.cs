using System;
using System.Runtime.CompilerServices;

namespace ZelvoEngine
{
    // A wrapper that holds one reference on a reference-counted engine record from its creation until it is
    // collected. Two wrappers of one record are equal; a wrapper without record equals null.
#pragma warning disable 649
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
            return CompareRecords(this, other as RefCounted);
        }

        public override int GetHashCode()
        {
            return unchecked((int)m_Ptr.ToInt64());
        }

        static bool CompareRecords(RefCounted a, RefCounted b)
        {
            bool aNull = (object)a == null;
            bool bNull = (object)b == null;
            if (aNull && bNull)
                return true;
            if (aNull)
                return b.m_Ptr == IntPtr.Zero;
            if (bNull)
                return a.m_Ptr == IntPtr.Zero;
            return a.m_Ptr == b.m_Ptr;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_ReleaseRefCounted(RefCounted self);
    }
}
