using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace ZelvoEngine
{
    // A script call at a time of a clip. Events the engine hands to a receiver are read-only and go out of
    // scope when the receiver returns.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class AnimationEvent
    {
#pragma warning disable 169 // written by the engine
        IntPtr m_Ptr;
        int m_Source;
#pragma warning restore 169

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern AnimationEvent();

        ~AnimationEvent()
        {
            Destroy();
        }

        void Destroy()
        {
            INTERNAL_CALL_Destroy(this);
        }

        public extern float time { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern string functionName { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern string data { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern int messageOptions { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern AnimationState animationState { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Destroy(AnimationEvent self);
    }
}
