using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace ZelvoEngine
{
    // A ping of an address. This player sends none: a ping is never done.
#pragma warning disable 169
    [StructLayout(LayoutKind.Sequential)]
    public sealed class Ping
    {
        IntPtr m_Ptr;

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Ping(string address);

        ~Ping()
        {
            DestroyPing();
        }

        void DestroyPing()
        {
            INTERNAL_CALL_DestroyPing(this);
        }

        public extern bool isDone { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern int time { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern string ip { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_DestroyPing(Ping self);
    }
#pragma warning restore 169
}
