using System;
using System.Runtime.CompilerServices;

namespace ZelvoEngine
{
    // Keyframed curves by path and property, and the events to call while the clip plays.
    public sealed class AnimationClip : Object
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern AnimationClip();

        public extern float length { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern float frameRate { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public void SetCurve(string relativePath, Type type, string propertyName, AnimationCurve curve)
        {
            INTERNAL_CALL_SetCurve(this, relativePath, type, propertyName, curve);
        }

        public void EnsureQuaternionContinuity()
        {
            INTERNAL_CALL_EnsureQuaternionContinuity(this);
        }

        public void ClearCurves()
        {
            INTERNAL_CALL_ClearCurves(this);
        }

        public void AddEvent(AnimationEvent evt)
        {
            INTERNAL_CALL_AddEvent(this, evt);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetCurve(AnimationClip self, string relativePath, Type type,
                                                  string propertyName, AnimationCurve curve);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_EnsureQuaternionContinuity(AnimationClip self);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_ClearCurves(AnimationClip self);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_AddEvent(AnimationClip self, AnimationEvent evt);
    }
}
