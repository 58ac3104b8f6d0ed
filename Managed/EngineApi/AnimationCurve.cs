using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace ZelvoEngine
{
    // A float curve. The native curve lives behind the first field from construction until finalization.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class AnimationCurve
    {
        internal IntPtr m_Ptr;

        public AnimationCurve(params Keyframe[] keys)
        {
            INTERNAL_CALL_Init(this, keys);
        }

        public AnimationCurve()
        {
            INTERNAL_CALL_Init(this, null);
        }

        ~AnimationCurve()
        {
            Cleanup();
        }

        void Cleanup()
        {
            INTERNAL_CALL_Cleanup(this);
        }

        public Keyframe[] keys
        {
            get { return INTERNAL_CALL_GetKeys(this); }
            set { INTERNAL_CALL_SetKeys(this, value); }
        }

        public Keyframe this[int index]
        {
            get { return INTERNAL_CALL_GetKey_Internal(this, index); }
        }

        public extern int length { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern WrapMode preWrapMode
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern WrapMode postWrapMode
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public float Evaluate(float time)
        {
            return INTERNAL_CALL_Evaluate(this, time);
        }

        public int AddKey(float time, float value)
        {
            return INTERNAL_CALL_AddKey(this, time, value);
        }

        public int AddKey(Keyframe key)
        {
            return INTERNAL_CALL_AddKey_Internal(this, ref key);
        }

        public int MoveKey(int index, Keyframe key)
        {
            return INTERNAL_CALL_MoveKey(this, index, ref key);
        }

        public void RemoveKey(int index)
        {
            INTERNAL_CALL_RemoveKey(this, index);
        }

        public void SmoothTangents(int index, float weight)
        {
            INTERNAL_CALL_SmoothTangents(this, index, weight);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Init(AnimationCurve self, Keyframe[] keys);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Cleanup(AnimationCurve self);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetKeys(AnimationCurve self, Keyframe[] keys);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Keyframe[] INTERNAL_CALL_GetKeys(AnimationCurve self);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Keyframe INTERNAL_CALL_GetKey_Internal(AnimationCurve self, int index);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int INTERNAL_CALL_AddKey(AnimationCurve self, float time, float value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int INTERNAL_CALL_AddKey_Internal(AnimationCurve self, ref Keyframe key);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int INTERNAL_CALL_MoveKey(AnimationCurve self, int index, ref Keyframe key);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_RemoveKey(AnimationCurve self, int index);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SmoothTangents(AnimationCurve self, int index, float weight);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern float INTERNAL_CALL_Evaluate(AnimationCurve self, float time);
    }
}
